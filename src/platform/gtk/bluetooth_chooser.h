#pragma once

// The native window where the user picks the device a page asked for, among those nearby that
// offer what it asks; it searches while open and answers the page's request when it closes.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "devices/bluetooth_rules.h"
#include "platform/gtk/bluetooth_state.h"
#include "platform/gtk/bluez.h"

namespace qprism::gtk::bluetooth {

struct Chooser {
    Chooser(State* s, ReplyPtr r, std::vector<std::string> u, devices::DeviceFilter f, std::string a)
        : state(s), reply(std::move(r)), services(std::move(u)), filter(std::move(f)), adapter(std::move(a)) {}
    State* state;
    ReplyPtr reply;
    std::vector<std::string> services;  // every service the page may use
    devices::DeviceFilter filter;
    std::string adapter;
    std::map<std::string, devices::SeenDevice> seen;
    std::map<std::string, std::string> manufacturer;  // path → manufacturerJson, for the pick only
    std::vector<std::string> rows;  // the paths listed, in order
    GtkWindow* window = nullptr;
    GtkListBox* list = nullptr;
    GtkLabel* status = nullptr;
    GtkWidget* connect = nullptr;
    bool searching = false;

    void redraw();
    // Answers the page (the device at `path` picked, or none), stops the search and closes the
    // window; the chooser is gone after it.
    void finish(std::optional<std::string> path);
};

// Opens the chooser on `adapter` with the devices already in `objects`, and starts the search.
void openChooser(State* s, ReplyPtr reply, std::vector<std::string> services, devices::DeviceFilter filter,
                 std::string adapter, const std::vector<Object>& objects);

}  // namespace qprism::gtk::bluetooth
