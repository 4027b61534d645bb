// What PNG encoding costs for one picture, and what other zlib levels and row filters would cost:
// time (median of N), size, and whether the file decodes to exactly the same pixels as the
// toolkit's own encoding (the one q-prism uses).
//
//   pngcost <picture.png> [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <png.h>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<guchar> pixelsOf(GBytes* png, int& w, int& h) {
    GError* error = nullptr;
    GdkTexture* texture = gdk_texture_new_from_bytes(png, &error);
    if (!texture) {
        std::fprintf(stderr, "pngcost: cannot decode: %s\n", error->message);
        std::exit(1);
    }
    w = gdk_texture_get_width(texture);
    h = gdk_texture_get_height(texture);
    std::vector<guchar> data(static_cast<std::size_t>(w) * h * 4);
    gdk_texture_download(texture, data.data(), static_cast<gsize>(w) * 4);
    g_object_unref(texture);
    return data;
}

// Premultiplied native-endian ARGB (what GdkTexture hands out) to straight RGBA rows.
std::vector<guchar> straightRgba(const std::vector<guchar>& argb, int w, int h, bool& opaque) {
    std::vector<guchar> rgba(argb.size());
    opaque = true;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
        guint32 v;
        std::memcpy(&v, &argb[i * 4], 4);
        const guint a = v >> 24;
        guint r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
        if (a != 255) {
            opaque = false;
            if (a) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
        }
        rgba[i * 4] = static_cast<guchar>(r);
        rgba[i * 4 + 1] = static_cast<guchar>(g);
        rgba[i * 4 + 2] = static_cast<guchar>(b);
        rgba[i * 4 + 3] = static_cast<guchar>(a);
    }
    return rgba;
}

std::vector<guchar> encode(const std::vector<guchar>& rgba, int w, int h, bool alpha, int level, int filters) {
    std::vector<guchar> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<guchar>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // rows stay RGBA; the A byte is dropped
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * w * 4]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

template <typename F>
double medianMs(int rounds, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i) {
        const auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture.png> [rounds]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    gchar* file = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(argv[1], &file, &size, nullptr)) return 1;
    GBytes* original = g_bytes_new_take(file, size);
    GdkTexture* texture = gdk_texture_new_from_bytes(original, nullptr);
    int w = 0, h = 0;
    const std::vector<guchar> reference = pixelsOf(original, w, h);

    GBytes* ours = nullptr;
    const double toolkit = medianMs(rounds, [&] {
        if (ours) g_bytes_unref(ours);
        ours = gdk_texture_save_to_png_bytes(texture);
    });
    std::printf("%dx%d picture\n%-34s %8.1f ms %9zu bytes\n", w, h, "toolkit (gdk_texture_save_to_png)", toolkit,
                g_bytes_get_size(ours));

    std::vector<guchar> argb(static_cast<std::size_t>(w) * h * 4);
    const double download = medianMs(rounds, [&] { gdk_texture_download(texture, argb.data(), static_cast<gsize>(w) * 4); });
    bool opaque = true;
    const std::vector<guchar> rgba = straightRgba(argb, w, h, opaque);
    std::printf("(download to memory %.1f ms, every pixel opaque: %s)\n", download, opaque ? "yes" : "no");

    const struct {
        const char* name;
        int filters;
    } filterSets[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB}, {"up", PNG_FILTER_UP},
                      {"paeth", PNG_FILTER_PAETH}, {"all (adaptive)", PNG_ALL_FILTERS}};
    for (const bool alpha : {true, false}) {
        if (!alpha && !opaque) continue;
        for (const int level : {1, 3, 6}) {
            for (const auto& f : filterSets) {
                std::vector<guchar> png;
                const double ms = medianMs(rounds, [&] { png = encode(rgba, w, h, alpha, level, f.filters); });
                GBytes* bytes = g_bytes_new(png.data(), png.size());
                int w2 = 0, h2 = 0;
                const bool same = pixelsOf(bytes, w2, h2) == reference && w2 == w && h2 == h;
                g_bytes_unref(bytes);
                char name[64];
                std::snprintf(name, sizeof name, "libpng %s level %d, filter %s", alpha ? "RGBA" : "RGB", level, f.name);
                std::printf("%-34s %8.1f ms %9zu bytes  %s\n", name, ms + download, png.size(),
                            same ? "same pixels" : "DIFFERENT PIXELS");
            }
        }
    }
    g_bytes_unref(ours);
    g_object_unref(texture);
    g_bytes_unref(original);
    return 0;
}
