#include "platform/gtk/bluetooth_chooser.h"

namespace qprism::gtk::bluetooth {

namespace {

void onRowActivated(GtkListBox*, GtkListBoxRow* row, gpointer data) {
    auto* c = static_cast<Chooser*>(data);
    const int i = gtk_list_box_row_get_index(row);
    if (i >= 0 && static_cast<std::size_t>(i) < c->rows.size()) c->finish(c->rows[static_cast<std::size_t>(i)]);
}

void onSelected(GtkListBox*, GtkListBoxRow* row, gpointer data) {
    gtk_widget_set_sensitive(static_cast<Chooser*>(data)->connect, row != nullptr);
}

}  // namespace

void Chooser::redraw() {
    const auto* chosen = gtk_list_box_get_selected_row(list);
    const std::string had = chosen && gtk_list_box_row_get_index(const_cast<GtkListBoxRow*>(chosen)) >= 0
                                ? rows[static_cast<std::size_t>(gtk_list_box_row_get_index(const_cast<GtkListBoxRow*>(chosen)))]
                                : std::string();
    std::vector<devices::SeenDevice> all;
    for (const auto& [path, d] : seen) all.push_back(d);
    const auto shown = devices::chooserRows(all, filter);
    g_signal_handlers_block_by_func(list, reinterpret_cast<gpointer>(onSelected), this);
    while (GtkListBoxRow* row = gtk_list_box_get_row_at_index(list, 0)) gtk_list_box_remove(list, GTK_WIDGET(row));
    rows.clear();
    for (const auto& d : shown) {
        GtkWidget* label = gtk_label_new(devices::chooserLabel(d).c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        gtk_widget_set_margin_start(label, 8);
        gtk_widget_set_margin_end(label, 8);
        gtk_widget_set_margin_top(label, 6);
        gtk_widget_set_margin_bottom(label, 6);
        gtk_list_box_append(list, label);
        rows.push_back(d.path);
        if (d.path == had) gtk_list_box_select_row(list, gtk_list_box_get_row_at_index(list, static_cast<int>(rows.size() - 1)));
    }
    g_signal_handlers_unblock_by_func(list, reinterpret_cast<gpointer>(onSelected), this);
    gtk_widget_set_sensitive(connect, gtk_list_box_get_selected_row(list) != nullptr);
    std::string line = searching ? "Searching…" : "Not searching.";
    if (rows.empty()) line += " No device offering what the page asks for yet.";
    gtk_label_set_text(status, line.c_str());
}

void Chooser::finish(std::optional<std::string> path) {
    State* s = state;
    s->chooser = nullptr;
    if (searching) call(s, adapter, kAdapter, "StopDiscovery", nullptr, nullptr, kCallMs, [](GVariant*, const GError*) {});
    if (path) {
        const std::string id = "device-" + std::to_string(s->nextId++);
        const auto& d = seen[*path];
        s->picked[id] = Picked{*path, d.name, services, false};
        const auto data = manufacturer.find(*path);
        reply->send("{\"id\":" + json(id) + ",\"name\":" + json(d.name) +
                    (data != manufacturer.end() ? ",\"manufacturerData\":" + data->second : std::string()) + "}");
    } else {
        reply->send(errorJson("NotFoundError", "no device was chosen"));
    }
    GtkWindow* w = window;
    g_signal_handlers_disconnect_by_data(w, this);
    g_signal_handlers_disconnect_by_data(list, this);
    delete this;
    gtk_window_destroy(w);
}

void openChooser(State* s, ReplyPtr reply, std::vector<std::string> services, devices::DeviceFilter filter,
                 std::string adapter, const std::vector<Object>& objects) {
    auto* c = new Chooser(s, std::move(reply), std::move(services), std::move(filter), std::move(adapter));
    for (const auto& o : objects) {
        if (o.iface != kDevice) continue;
        c->seen[o.path] = seenDevice(o.path, o.props.get());
        if (auto m = manufacturerJson(o.props.get())) c->manufacturer[o.path] = *m;
    }
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(s->view));
    c->window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(c->window, "Choose a device");
    if (root && GTK_IS_WINDOW(root)) gtk_window_set_transient_for(c->window, GTK_WINDOW(root));
    gtk_window_set_modal(c->window, TRUE);
    gtk_window_set_default_size(c->window, 440, 320);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_widget_set_margin_start(box, 12);
    gtk_widget_set_margin_end(box, 12);
    gtk_widget_set_margin_top(box, 12);
    gtk_widget_set_margin_bottom(box, 12);
    GtkWidget* head = gtk_label_new("The trainer asks to connect to a Bluetooth device. Pick one, or cancel.");
    gtk_label_set_wrap(GTK_LABEL(head), TRUE);
    gtk_label_set_xalign(GTK_LABEL(head), 0);
    c->status = GTK_LABEL(gtk_label_new(""));
    gtk_label_set_xalign(c->status, 0);
    c->list = GTK_LIST_BOX(gtk_list_box_new());
    gtk_list_box_set_selection_mode(c->list, GTK_SELECTION_SINGLE);
    GtkWidget* scroll = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroll), GTK_WIDGET(c->list));
    gtk_widget_set_vexpand(scroll, TRUE);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_halign(buttons, GTK_ALIGN_END);
    GtkWidget* cancel = gtk_button_new_with_mnemonic("_Cancel");
    c->connect = gtk_button_new_with_mnemonic("C_onnect");
    gtk_box_append(GTK_BOX(buttons), cancel);
    gtk_box_append(GTK_BOX(buttons), c->connect);
    gtk_box_append(GTK_BOX(box), head);
    gtk_box_append(GTK_BOX(box), GTK_WIDGET(c->status));
    gtk_box_append(GTK_BOX(box), scroll);
    gtk_box_append(GTK_BOX(box), buttons);
    gtk_window_set_child(c->window, box);
    // Escape cancels, as in the desktop's own dialogs.
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
                                         gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType(0)),
                                                          gtk_named_action_new("window.close")));
    gtk_widget_add_controller(GTK_WIDGET(c->window), keys);
    g_signal_connect(c->list, "row-activated", G_CALLBACK(onRowActivated), c);
    g_signal_connect(c->list, "row-selected", G_CALLBACK(onSelected), c);
    g_signal_connect(cancel, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         static_cast<Chooser*>(data)->finish(std::nullopt);
                     }), c);
    g_signal_connect(c->connect, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         auto* ch = static_cast<Chooser*>(data);
                         GtkListBoxRow* row = gtk_list_box_get_selected_row(ch->list);
                         const int i = row ? gtk_list_box_row_get_index(row) : -1;
                         if (i >= 0) ch->finish(ch->rows[static_cast<std::size_t>(i)]);
                     }), c);
    g_signal_connect(c->window, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer data) -> gboolean {
                         static_cast<Chooser*>(data)->finish(std::nullopt);
                         return TRUE;
                     }), c);
    s->chooser = c;
    c->searching = true;
    c->redraw();
    gtk_window_present(c->window);
    gtk_widget_grab_focus(GTK_WIDGET(c->list));

    // Bluetooth LE devices; only those that advertise the services, unless some are looked for by name.
    GVariantBuilder discovery;
    g_variant_builder_init(&discovery, G_VARIANT_TYPE("a{sv}"));
    if (c->filter.namePrefixes.empty()) {
        GVariantBuilder uuids;
        g_variant_builder_init(&uuids, G_VARIANT_TYPE("as"));
        for (const auto& u : c->filter.advertised) g_variant_builder_add(&uuids, "s", u.c_str());
        g_variant_builder_add(&discovery, "{sv}", "UUIDs", g_variant_builder_end(&uuids));
    }
    g_variant_builder_add(&discovery, "{sv}", "Transport", g_variant_new_string("le"));
    const std::string path = c->adapter;
    call(s, path, kAdapter, "SetDiscoveryFilter", g_variant_new("(a{sv})", &discovery), nullptr, kCallMs,
         [s, path](GVariant*, const GError*) {
             call(s, path, kAdapter, "StartDiscovery", nullptr, nullptr, kCallMs, [s](GVariant*, const GError* error) {
                 if (!error || !s->chooser) return;
                 s->chooser->searching = false;
                 s->chooser->redraw();
             });
         });
}

}  // namespace qprism::gtk::bluetooth
