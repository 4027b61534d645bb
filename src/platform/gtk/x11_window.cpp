// Kept apart: Xlib's macros and its `Window` type must not meet the rest of the code.
#include "platform/gtk/x11_window.h"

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

bool placeWindow(GtkWindow* window, int x, int y) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
    XMoveWindow(GDK_SURFACE_XDISPLAY(surface), gdk_x11_surface_get_xid(GDK_X11_SURFACE(surface)), x, y);
    return true;
}

}  // namespace qprism::gtk
