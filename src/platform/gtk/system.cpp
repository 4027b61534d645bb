#include "platform/gtk/system.h"

#include "platform/gtk/gobject_ptr.h"

namespace qprism::gtk {

std::optional<std::filesystem::path> ExecutableBundle::resourcesFolder() const {
    GErrorPtr error;
    GCharPtr exe(g_file_read_link("/proc/self/exe", out(error)));
    if (!exe) return std::nullopt;
    const std::filesystem::path bin = std::filesystem::path(exe.get()).parent_path();
    return (bin / ".." / "share" / "q-prism").lexically_normal();
}

std::optional<std::string> ExecutableBundle::shortVersion() const {
    if (version_.empty()) return std::nullopt;
    return version_;
}

std::filesystem::path ExecutableBundle::currentDirectory() const {
    GCharPtr cwd(g_get_current_dir());
    return cwd.get();
}

namespace {

GAppLaunchContext* launchContext() {
    GdkDisplay* display = gdk_display_get_default();
    return display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : nullptr;
}

void launchUri(const std::string& uri) {
    GObjectPtr<GAppLaunchContext> context = GObjectPtr<GAppLaunchContext>::adopt(launchContext());
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), context.get(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
            // Nobody to tell: an address that nothing accepts is dropped.
            GErrorPtr ignored;
            g_app_info_launch_default_for_uri_finish(result, out(ignored));
        },
        nullptr);
}

struct Reveal {
    std::string fileUri;
    std::string folderUri;
};

void revealFallback(const Reveal& reveal) { launchUri(reveal.folderUri); }

}  // namespace

void GioDesktop::openUri(const std::string& uri) { launchUri(uri); }

void GioDesktop::showFileSelected(const std::filesystem::path& file) {
    GCharPtr fileUri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
    GCharPtr folderUri(g_filename_to_uri(file.parent_path().c_str(), nullptr, nullptr));
    if (!fileUri || !folderUri) return;
    auto* reveal = new Reveal{fileUri.get(), folderUri.get()};
    g_bus_get(
        G_BUS_TYPE_SESSION, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Reveal> pending(static_cast<Reveal*>(data));
            GErrorPtr error;
            GObjectPtr<GDBusConnection> bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, out(error)));
            if (!bus) {
                revealFallback(*pending);
                return;
            }
            GVariantBuilder uris;
            g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
            g_variant_builder_add(&uris, "s", pending->fileUri.c_str());
            g_dbus_connection_call(
                bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                [](GObject* source, GAsyncResult* callResult, gpointer callData) {
                    std::unique_ptr<Reveal> answered(static_cast<Reveal*>(callData));
                    GErrorPtr callError;
                    const GVariantPtr reply(
                        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), callResult, out(callError)));
                    if (reply) return;
                    // No file manager answers: the folder at least, without the selection.
                    revealFallback(*answered);
                },
                pending.release());
        },
        reveal);
}

}  // namespace qprism::gtk
