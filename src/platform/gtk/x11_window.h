#pragma once

#include <gtk/gtk.h>

namespace qprism::gtk {

// Unattended windows: no taskbar or pager entry and no focus when mapped. X11 only; elsewhere
// these do nothing. Call on a realized, not yet mapped window.
void markAsAccessory(GtkWindow* window);
// Moves the window's content to (x, y) on X11; returns false where windows cannot be placed.
bool placeWindow(GtkWindow* window, int x, int y);

}  // namespace qprism::gtk
