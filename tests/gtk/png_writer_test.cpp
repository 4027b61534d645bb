// The page picture's encoder against the toolkit's decoder: whatever it writes must decode to
// exactly the pixels it was given.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gtk/png_writer.h"

namespace qprism::gtk {
namespace {

struct Case {
    const char* name;
    int width, height;
    bool translucent;  // one pixel with alpha below 255
    std::uint8_t colourType;  // IHDR: 2 RGB, 6 RGBA
};

// Premultiplied BGRA bytes in memory order (the cairo-style format a snapshot comes in), with
// edges, gradients and flat areas so that every row filter and the compressor have work.
GdkTexture* texture(const Case& c) {
    const auto w = static_cast<std::size_t>(c.width), h = static_cast<std::size_t>(c.height);
    std::vector<guchar> data(w * h * 4);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            guchar* p = &data[(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4];
            p[0] = static_cast<guchar>((x * 7) ^ y);
            p[1] = static_cast<guchar>(x < c.width / 2 ? 12 : y * 3);
            p[2] = static_cast<guchar>(x == y ? 255 : 11);
            p[3] = 255;
        }
    }
    if (c.translucent) {
        guchar* p = &data[0];
        p[0] = 40, p[1] = 20, p[2] = 10, p[3] = 128;
    }
    GBytes* bytes = g_bytes_new(data.data(), data.size());
    GdkTexture* t = gdk_memory_texture_new(c.width, c.height, GDK_MEMORY_B8G8R8A8_PREMULTIPLIED, bytes,
                                           static_cast<gsize>(c.width) * 4);
    g_bytes_unref(bytes);
    return t;
}

std::vector<guchar> pixels(GdkTexture* t) {
    const auto w = static_cast<std::size_t>(gdk_texture_get_width(t));
    std::vector<guchar> out(w * static_cast<std::size_t>(gdk_texture_get_height(t)) * 4);
    gdk_texture_download(t, out.data(), static_cast<gsize>(gdk_texture_get_width(t)) * 4);
    return out;
}

TEST(PngWriter, DecodesToTheSamePixels) {
    const Case cases[] = {
        {"opaque page-sized", 1180, 780, false, 2},
        {"opaque single pixel", 1, 1, false, 2},
        {"opaque odd width", 333, 7, false, 2},
        {"one translucent pixel: the toolkit's encoder", 64, 32, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GdkTexture* source = texture(c);
        const PngBytes png = encodePng(source);
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], c.colourType);
        GBytes* bytes = g_bytes_new(png.data(), png.size());
        GError* error = nullptr;
        GdkTexture* decoded = gdk_texture_new_from_bytes(bytes, &error);
        g_bytes_unref(bytes);
        ASSERT_NE(decoded, nullptr) << (error ? error->message : "");
        EXPECT_EQ(gdk_texture_get_width(decoded), c.width);
        EXPECT_EQ(gdk_texture_get_height(decoded), c.height);
        EXPECT_EQ(pixels(decoded), pixels(source));
        g_object_unref(decoded);
        g_object_unref(source);
    }
}

}  // namespace
}  // namespace qprism::gtk
