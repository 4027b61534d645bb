// Kept apart: Xlib's macros and its `Window` type must not meet the rest of the code.
#include "platform/gtk/x11_window.h"

#include <initializer_list>

#include <gdk/x11/gdkx.h>

namespace qprism::gtk {

void markAsAccessory(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return;
    gdk_x11_surface_set_skip_taskbar_hint(GDK_X11_SURFACE(surface), TRUE);
    gdk_x11_surface_set_skip_pager_hint(GDK_X11_SURFACE(surface), TRUE);
    // A user time of 0 asks the window manager not to focus the window when it maps.
    gdk_x11_surface_set_user_time(GDK_X11_SURFACE(surface), 0);
}

void setEmptyColour(GtkWindow* window, int red, int green, int blue) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return;
    Display* display = GDK_SURFACE_XDISPLAY(surface);
    const ::Window xid = gdk_x11_surface_get_xid(GDK_X11_SURFACE(surface));
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xid, &attributes) || !attributes.visual) return;
    const Visual* v = attributes.visual;
    // Each channel scaled into its mask; a visual with alpha gets it opaque.
    const auto channel = [](int value, unsigned long mask) {
        if (!mask) return 0UL;
        int shift = 0;
        while (!((mask >> shift) & 1UL)) ++shift;
        return ((static_cast<unsigned long>(value) * (mask >> shift) + 127) / 255) << shift;
    };
    unsigned long pixel = channel(red, v->red_mask) | channel(green, v->green_mask) | channel(blue, v->blue_mask);
    if (attributes.depth == 32) pixel |= 0xffffffffUL & ~(v->red_mask | v->green_mask | v->blue_mask);
    XSetWindowBackground(display, xid, pixel);
}

bool placeWindow(GtkWindow* window, int x, int y) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
    XMoveWindow(GDK_SURFACE_XDISPLAY(surface), gdk_x11_surface_get_xid(GDK_X11_SURFACE(surface)), x, y);
    return true;
}

namespace {

// Mesa's hardware drivers reach the GPU through DRI3 or DRI2, the proprietary NVIDIA driver
// through its own extension; a server with none of them leaves GL to a software rasteriser.
bool offersDirectRendering(Display* x) {
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(x, name, &opcode, &event, &error)) return true;
    }
    return false;
}

}  // namespace

bool drawsInSoftwareOnly(GdkDisplay* display) {
    if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
    return !offersDirectRendering(GDK_DISPLAY_XDISPLAY(display));
}

std::optional<bool> xServerOffersDirectRendering(const std::string& name) {
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return std::nullopt;
    const bool direct = offersDirectRendering(x);
    XCloseDisplay(x);
    return direct;
}

}  // namespace qprism::gtk
