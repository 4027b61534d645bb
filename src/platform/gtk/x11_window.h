#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace qprism::gtk {

// Unattended windows: no taskbar or pager entry and no focus when mapped. X11 only; elsewhere
// these do nothing. Call on a realized, not yet mapped window.
void markAsAccessory(GtkWindow* window);
// The colour the X server fills the window with before the toolkit has drawn into it (shown at
// once when it maps, and in the strip a resize uncovers). X11 only. Call on a realized window.
void setEmptyColour(GtkWindow* window, int red, int green, int blue);
// Moves the window's content to (x, y) on X11; returns false where windows cannot be placed.
bool placeWindow(GtkWindow* window, int x, int y);
// True when the display can only draw with GL emulated on the CPU: an X server that offers no
// direct rendering (Xvfb, most VNC servers). There the toolkit's GL renderer and the engine's
// accelerated compositing cost CPU and memory and draw the same pixels as plain software drawing.
// Other backends are trusted to bring their own GPU path.
bool drawsInSoftwareOnly(GdkDisplay* display);
// The same question of the X server `name` (DISPLAY's form), before the toolkit has started:
// true when it offers direct rendering, nothing when it cannot be opened.
std::optional<bool> xServerOffersDirectRendering(const std::string& name);

}  // namespace qprism::gtk
