#include "platform/gtk/about_dialog.h"

namespace qprism::gtk {

AboutDialog::~AboutDialog() {
    if (dialog_) gtk_window_destroy(dialog_.get());
}

void AboutDialog::present(GtkWindow* over) {
    if (!dialog_) {
        GtkAboutDialog* about = GTK_ABOUT_DIALOG(gtk_about_dialog_new());
        gtk_about_dialog_set_program_name(about, "Q-Prism");
        gtk_about_dialog_set_version(about, info_.version.c_str());
        gtk_about_dialog_set_website(about, info_.website.c_str());
        GtkIconTheme* icons = gtk_icon_theme_get_for_display(gdk_display_get_default());
        // A relocated install keeps its icon in share/icons beside share/q-prism.
        if (const auto resources = info_.bundle.resourcesFolder())
            gtk_icon_theme_add_search_path(icons, (resources->parent_path() / "icons").c_str());
        // Without an icon the dialog would show a broken image instead.
        if (gtk_icon_theme_has_icon(icons, info_.iconName.c_str()))
            gtk_about_dialog_set_logo_icon_name(about, info_.iconName.c_str());
        // The dialog's own link handling pops up an error dialog when no browser is set.
        g_signal_connect(about, "activate-link", G_CALLBACK(+[](GtkAboutDialog*, const char* uri, gpointer data) -> gboolean {
                             static_cast<Desktop*>(data)->openUri(uri);
                             return TRUE;
                         }),
                         &info_.desktop);
        gtk_window_set_hide_on_close(GTK_WINDOW(about), TRUE);
        dialog_ = GObjectPtr<GtkWindow>::retain(GTK_WINDOW(about));
    }
    gtk_window_set_transient_for(dialog_.get(), over);
    gtk_window_present(dialog_.get());
}

}  // namespace qprism::gtk
