#pragma once

#include <span>

#include "platform/gtk/gtk_menu.h"

namespace qprism {

struct Application;

// Every command of the menu bar, one row each; a new menu item is an item in the model and a row here.
std::span<const gtk::MenuCommand<Application>> menuCommands();

}  // namespace qprism
