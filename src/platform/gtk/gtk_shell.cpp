#include "platform/gtk/gtk_shell.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_web_view.h"
#include "platform/gtk/x11_window.h"

namespace qprism::gtk {
namespace {

using namespace std::chrono_literals;

constexpr int kOffscreen = -6000;

std::optional<int> readInt(Settings& settings, const std::string& group, const char* key) {
    const auto text = settings.getString(group, key);
    if (!text) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

// A message dialog over `parent`, modal, with `buttons` in order and the first the default. `done`
// gets the index of the chosen one, or nothing when the dialog was closed; it never runs a loop
// of its own.
void presentMessage(GtkWindow* parent, GtkMessageType type, const Alert& alert,
                    std::function<void(Dialogs::Answer)> done) {
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                               alert.message.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", alert.informative.c_str());
    std::vector<std::string> buttons = alert.buttons;
    if (buttons.empty()) buttons.emplace_back("OK");
    // Response ids of our own are the buttons' indexes; GTK's own (closing) are negative.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<int>(i));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    using Done = std::function<void(Dialogs::Answer)>;
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
            // Taken out first: destroying the dialog lets go of the handler's data.
            Done answer = std::move(*static_cast<Done*>(data));
            gtk_window_destroy(GTK_WINDOW(d));
            if (answer) answer(response >= 0 ? Dialogs::Answer(static_cast<std::size_t>(response)) : std::nullopt);
        }),
        new Done(std::move(done)), [](gpointer data, GClosure*) { delete static_cast<Done*>(data); }, GConnectFlags{});
    gtk_window_present(GTK_WINDOW(dialog));
}

class GtkMainWindow final : public Window {
public:
    GtkMainWindow(GtkWindow* window, Settings& settings, MainLoop& loop)
        : window_(GObjectPtr<GtkWindow>::retain(window)), settings_(settings), loop_(loop) {}

    ~GtkMainWindow() override {
        if (saveTimer_) loop_.cancel(*saveTimer_);
        g_signal_handlers_disconnect_by_data(window_.get(), this);
    }

    void orderFrontOffscreen() override {
        GtkWindow* w = window_.get();
        gtk_widget_realize(GTK_WIDGET(w));
        markAsAccessory(w);
        placeWindow(w, kOffscreen, kOffscreen);
        gtk_window_present(w);
        // Window managers may place a window on mapping; ask again once it is mapped.
        placeWindow(w, kOffscreen, kOffscreen);
    }

    void showRemembering(const std::string& autosaveName) override {
        autosaveName_ = autosaveName;
        GtkWindow* w = window_.get();
        restoreFrame();
        g_signal_connect_swapped(w, "notify::default-width", G_CALLBACK(+[](GtkMainWindow* self) { self->scheduleSave(); }), this);
        g_signal_connect_swapped(w, "notify::default-height", G_CALLBACK(+[](GtkMainWindow* self) { self->scheduleSave(); }), this);
        g_signal_connect_swapped(w, "notify::maximized", G_CALLBACK(+[](GtkMainWindow* self) { self->scheduleSave(); }), this);
        g_signal_connect_swapped(w, "close-request", G_CALLBACK(+[](GtkMainWindow* self) -> gboolean {
                                     self->saveFrame();
                                     return FALSE;
                                 }),
                                 this);
        // Without it the first frame on an X server without a compositor is whatever lay under
        // the window (black, or another window) until the toolkit draws: the page's colour instead.
        gtk_widget_realize(GTK_WIDGET(w));
        setEmptyColour(w, kWindowBackground.red, kWindowBackground.green, kWindowBackground.blue);
        gtk_window_present(w);
    }

    void showPageGone(std::function<void()> onReload) override {
        presentMessage(window_.get(), GTK_MESSAGE_WARNING,
                       {"The page stopped working", "Its content process ended twice in a short time.", {"Reload"}},
                       [onReload = std::move(onReload)](Dialogs::Answer answer) {
                           if (answer == 0u) onReload();
                       });
    }

private:
    void restoreFrame() {
        // Anything unreadable or implausible means the default frame.
        const auto width = readInt(settings_, autosaveName_, "width");
        const auto height = readInt(settings_, autosaveName_, "height");
        if (width && height && *width >= kMinimumWidth && *height >= kMinimumHeight && *width <= 32767 &&
            *height <= 32767)
            gtk_window_set_default_size(window_.get(), *width, *height);
        if (settings_.getString(autosaveName_, "maximized") == "true") gtk_window_maximize(window_.get());
    }

    void scheduleSave() {
        // Resizing notifies many times a second; one write after it settles is enough.
        if (saveTimer_) loop_.cancel(*saveTimer_);
        saveTimer_ = loop_.postAfter(500ms, [this] {
            saveTimer_.reset();
            saveFrame();
        });
    }

    void saveFrame() {
        if (saveTimer_) {
            loop_.cancel(*saveTimer_);
            saveTimer_.reset();
        }
        const bool maximized = gtk_window_is_maximized(window_.get());
        std::vector<std::pair<std::string, std::string>> frame = {{"maximized", maximized ? "true" : "false"}};
        // The size to come back to is the unmaximized one, which GTK keeps as the default size.
        int width = 0;
        int height = 0;
        gtk_window_get_default_size(window_.get(), &width, &height);
        if (width > 0 && height > 0) {
            frame.emplace_back("width", std::to_string(width));
            frame.emplace_back("height", std::to_string(height));
        }
        settings_.setStrings(autosaveName_, frame);
    }

    GObjectPtr<GtkWindow> window_;
    Settings& settings_;
    MainLoop& loop_;
    std::string autosaveName_;
    std::optional<MainLoop::TimerId> saveTimer_;
};

}  // namespace

GtkShell::GtkShell(GtkApplication* app, Settings& settings, MainLoop& loop)
    : app_(app), settings_(settings), loop_(loop), scheme_(webkit_web_context_get_default()) {}

void GtkShell::installStyle() {
    GObjectPtr<GtkCssProvider> provider = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
    const std::string css = "window.qprism { background-color: " + cssColor(kWindowBackground) + "; }";
    gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

std::unique_ptr<WebView> GtkShell::createWebView(bool unattended, NavigationDelegate& delegate) {
    // Unattended runs are never looked at, so they never pay for compositing; an interactive view
    // composites wherever a GPU does the work.
    const bool composite = !unattended && !drawsInSoftwareOnly(gdk_display_get_default());
    auto view = std::make_unique<GtkWebView>(WebViewOptions{.ephemeral = unattended,
                                                            .acceleratedCompositing = composite,
                                                            .unattended = unattended,
                                                            .storeInUse = storeInUse_ && !unattended,
                                                            .mayCapture = !unattended,
                                                            .mayUseBluetooth = !unattended},
                                             scheme_, delegate);
    views_.insert(view.get());
    return view;
}

std::unique_ptr<Window> GtkShell::createWindow(bool unattended, WebView& content) {
    // Only a view of ours has a widget to put in a window.
    const auto made = std::find_if(views_.begin(), views_.end(), [&content](GtkWebView* v) { return v == &content; });
    if (made == views_.end()) g_error("createWindow was given a web view this shell did not make");
    GtkWidget* view = (*made)->widget();
    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app_));
    gtk_window_set_title(window, "Q-Prism");
    gtk_widget_set_size_request(GTK_WIDGET(window), kMinimumWidth, kMinimumHeight);
    gtk_widget_add_css_class(GTK_WIDGET(window), "qprism");
    gtk_widget_set_hexpand(view, TRUE);
    gtk_widget_set_vexpand(view, TRUE);

    GtkWidget* bar = nullptr;
    int barHeight = 0;
    if (unattended) {
        gtk_window_set_decorated(window, FALSE);
        gtk_window_set_child(window, view);
    } else {
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        if (menuBar_) {
            bar = gtk_popover_menu_bar_new_from_model(menuBar_);
            gtk_box_append(GTK_BOX(box), bar);
        }
        gtk_box_append(GTK_BOX(box), view);
        gtk_window_set_child(window, box);
        // The page, not the window, gets 1180×780: the bar's height comes on top.
        if (bar) gtk_widget_measure(bar, GTK_ORIENTATION_VERTICAL, -1, nullptr, &barHeight, nullptr, nullptr);
    }
    gtk_window_set_default_size(window, kContentWidth, kContentHeight + barHeight);
    return std::make_unique<GtkMainWindow>(window, settings_, loop_);
}

GtkWindow* GtkShell::mainWindow() const {
    // The only application window; dialogs are not the application's windows.
    for (GList* w = gtk_application_get_windows(app_); w; w = w->next)
        if (GTK_IS_APPLICATION_WINDOW(w->data)) return GTK_WINDOW(w->data);
    return nullptr;
}

void GtkShell::terminate() { g_application_quit(G_APPLICATION(app_)); }

void GtkDialogs::show(const Alert& alert, std::function<void(Answer)> done) {
    presentMessage(shell_.mainWindow(), GTK_MESSAGE_INFO, alert, std::move(done));
}

}  // namespace qprism::gtk
