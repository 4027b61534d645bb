// The least a program can do on this stack to run the self-test flow or the screenshot tour:
// raw WebKitGTK, no application object, no abstractions. q-prism is measured against it.
//
// Built twice. `floor` uses the settings q-prism uses for its unattended runs. `plain`
// (BENCH_ENGINE_DEFAULTS) leaves every setting at the engine's and the toolkit's default, as a
// newcomer's first WebKitGTK program would: persistent network session, white view background, no
// dark preference, a decorated window on screen. `plain --show` only shows the page in a
// 1180x780 window until it is ended: the reference for the interactive start.
//
// Both serve the page's folder through an address scheme of their own, as q-prism does: a page
// of module scripts does not run from a file: address with the engine's defaults, and the least
// a program can do to run it is a handler that hands the engine each file as it is asked for
// (no checks on the path: the floor pays for nothing q-prism does on top).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "contract/page_scripts.h"
#include "automation/screenshot_tour.h"

namespace {

namespace s = qprism::scripts;

struct Run {
    WebKitWebView* view = nullptr;
    std::string out;  // picture for the self-test, folder for the tour
    bool tour = false;
    std::string summary = "nil";
    std::string state;
    std::vector<qprism::Scene> scenes;
    std::size_t scene = 0;
    // Time spent inside the scene scripts, which wait on the page's own timers; the benchmark
    // takes it out to compare what is left.
    gint64 sceneStart = 0;
    gint64 inScenes = 0;
};

[[noreturn]] void finish(const std::string& line, int status) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::exit(status);
}

std::string valueText(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value)) return "nil";
    char* text = jsc_value_to_string(value);
    std::string s = text ? text : "";
    g_free(text);
    return s;
}

constexpr const char* kScheme = "bench";
std::string servedFolder;

const char* contentType(const std::string& path) {
    struct Kind { const char* suffix; const char* type; };
    static constexpr Kind kinds[] = {{".html", "text/html"}, {".js", "text/javascript"}, {".mjs", "text/javascript"},
                                     {".css", "text/css"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
                                     {".json", "application/json"}};
    for (const Kind& kind : kinds) {
        const std::size_t n = std::strlen(kind.suffix);
        if (path.size() >= n && path.compare(path.size() - n, n, kind.suffix) == 0) return kind.type;
    }
    return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const std::string path = servedFolder + webkit_uri_scheme_request_get_path(request);
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    GFileInputStream* stream = g_file_read(file, nullptr, &error);
    g_object_unref(file);
    if (!stream) {
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), -1);
    webkit_uri_scheme_response_set_content_type(response, contentType(path));
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void moveOffscreen(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (surface && GDK_IS_X11_SURFACE(surface))
        XMoveWindow(GDK_SURFACE_XDISPLAY(surface), gdk_x11_surface_get_xid(GDK_X11_SURFACE(surface)), -6000, -6000);
}

void snapshot(Run* run, void (*then)(Run*, GBytes*));

void writePng(const std::string& path, GBytes* png) {
    gsize size = 0;
    const void* data = g_bytes_get_data(png, &size);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void runScene(Run* run);

void sceneShot(Run* run, GBytes* png) {
    const qprism::Scene& scene = run->scenes[run->scene];
    if (!png) finish("FAIL " + scene.fileName + ": no picture", 1);
    writePng(run->out + "/" + scene.fileName, png);
    g_bytes_unref(png);
    ++run->scene;
    runScene(run);
}

void runScene(Run* run) {
    if (run->scene == run->scenes.size())
        finish("Wrote " + std::to_string(run->scenes.size()) + " pictures to " + run->out + "; scenes took " +
                   std::to_string(run->inScenes / 1000) + " ms",
               0);
    run->sceneStart = g_get_monotonic_time();
    const std::string& body = run->scenes[run->scene].script;
    webkit_web_view_call_async_javascript_function(
        run->view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, "floor", nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* run = static_cast<Run*>(data);
            run->inScenes += g_get_monotonic_time() - run->sceneStart;
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (error) finish("FAIL " + run->scenes[run->scene].fileName + ": " + error->message, 1);
            g_clear_object(&value);
            g_timeout_add(400, [](gpointer data) -> gboolean {
                snapshot(static_cast<Run*>(data), sceneShot);
                return G_SOURCE_REMOVE;
            }, run);
        },
        run);
}

void snapshot(Run* run, void (*then)(Run*, GBytes*)) {
    struct Call {
        Run* run;
        void (*then)(Run*, GBytes*);
    };
    webkit_web_view_get_snapshot(
        run->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            Call call = *static_cast<Call*>(data);
            delete static_cast<Call*>(data);
            GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            GBytes* png = texture ? gdk_texture_save_to_png_bytes(texture) : nullptr;
            g_clear_object(&texture);
            call.then(call.run, png);
        },
        new Call{run, then});
}

void evaluate(Run* run, const std::string& script, void (*then)(Run*, JSCValue*, GError*)) {
    struct Call {
        Run* run;
        void (*then)(Run*, JSCValue*, GError*);
    };
    webkit_web_view_evaluate_javascript(
        run->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, "floor", nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            Call call = *static_cast<Call*>(data);
            delete static_cast<Call*>(data);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            call.then(call.run, value, error);
        },
        new Call{run, then});
}

void startSelfTest(Run* run) {
    evaluate(run, s::startScript, [](Run* run, JSCValue* value, GError* error) {
        if (error) finish(std::string("FAIL start: ") + error->message, 1);
        run->summary = valueText(value);
        g_timeout_add(4000, [](gpointer data) -> gboolean {
            evaluate(static_cast<Run*>(data), s::readScript, [](Run* run, JSCValue* value, GError* error) {
                if (error) finish(std::string("FAIL read: ") + error->message, 1);
                if (value && jsc_value_is_string(value)) run->state = valueText(value);
                snapshot(run, [](Run* run, GBytes* png) {
                    if (png) writePng(run->out, png);
                    finish("DONE summary=" + run->summary + " state=" + run->state, png ? 0 : 1);
                });
            });
            return G_SOURCE_REMOVE;
        }, run);
    });
}

}  // namespace

#ifdef BENCH_ENGINE_DEFAULTS
constexpr bool engineDefaults = true;
#else
constexpr bool engineDefaults = false;
#endif

int main(int argc, char** argv) {
    const bool show = argc == 3 && std::strcmp(argv[1], "--show") == 0;
    if (!show && (argc != 4 || (std::strcmp(argv[1], "--selftest") != 0 && std::strcmp(argv[1], "--shots") != 0))) {
        std::fprintf(stderr, "usage: %s --selftest <picture.png> | --shots <folder>  <index.html>\n"
                             "       %s --show <index.html>\n", argv[0], argv[0]);
        return 2;
    }
    const char* page = argv[argc - 1];
    static Run run;
    run.tour = std::strcmp(argv[1], "--shots") == 0;
    run.out = show ? "" : argv[2];
    if (run.tour) {
        run.scenes = qprism::tourScenes();
        g_mkdir_with_parents(run.out.c_str(), 0755);
    }

    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check()) finish("FAIL display", 1);
    {
        char* folder = g_path_get_dirname(page);
        char* absolute = g_canonicalize_filename(folder, nullptr);
        servedFolder = absolute;
        g_free(absolute);
        g_free(folder);
        WebKitWebContext* context = webkit_web_context_get_default();
        webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);
        // q-prism marks its scheme secure; a first program would not know to.
        if (!engineDefaults)
            webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), kScheme);
    }
    if (!engineDefaults) {
        // Same page rendering as q-prism: it asks for the dark variant, which the page sees.
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
        WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
        run.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(run.view);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(run.view, &clear);
    } else {
        run.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    }

    g_signal_connect(run.view, "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer) -> gboolean {
        finish(std::string("FAIL load: ") + error->message, 1);
    }), nullptr);
    g_signal_connect(run.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
        if (event != WEBKIT_LOAD_FINISHED || run.out.empty()) return;
        // The engine can report a page of modules loaded before the modules ran; q-prism waits for
        // the page to say it is wired, and so does the floor, with the same script.
        webkit_web_view_call_async_javascript_function(
            run.view, s::untilWired.c_str(), static_cast<gssize>(s::untilWired.size()), nullptr, nullptr, "floor",
            nullptr,
            [](GObject* source, GAsyncResult* result, gpointer) {
                JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                g_clear_object(&value);
                if (run.tour)
                    runScene(&run);
                else
                    startSelfTest(&run);
            },
            nullptr);
    }), nullptr);

    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_default_size(window, 1180, 780);
    gtk_window_set_child(window, GTK_WIDGET(run.view));
    if (!engineDefaults && !show) gtk_window_set_decorated(window, FALSE);

    char* base = g_path_get_basename(page);
    const std::string uri = std::string(kScheme) + "://page/" + base;
    g_free(base);
    webkit_web_view_load_uri(run.view, uri.c_str());

    if (engineDefaults || show) {
        gtk_window_present(window);
    } else {
        gtk_widget_realize(GTK_WIDGET(window));
        moveOffscreen(window);
        gtk_window_present(window);
        moveOffscreen(window);
    }

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 1;
}
