#include "platform/gtk/png_writer.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace qprism::gtk {
namespace {

PngBytes toolkitPng(GdkTexture* texture) {
    GBytes* png = gdk_texture_save_to_png_bytes(texture);
    if (!png) return {};
    gsize size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(png, &size));
    PngBytes out(bytes, bytes + size);
    g_bytes_unref(png);
    return out;
}

// Rows of R, G, B from the texture's premultiplied native-endian ARGB; false at the first pixel
// that is not opaque (only then would premultiplication have changed the colour).
bool opaqueRgb(const std::vector<guchar>& argb, std::size_t pixels, std::vector<guchar>& rgb) {
    rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        guint32 v;
        std::memcpy(&v, &argb[i * 4], 4);
        if ((v >> 24) != 0xff) return false;
        rgb[i * 3] = static_cast<guchar>(v >> 16);
        rgb[i * 3 + 1] = static_cast<guchar>(v >> 8);
        rgb[i * 3 + 2] = static_cast<guchar>(v);
    }
    return true;
}

bool writeRgb(const std::vector<guchar>& rgb, int width, int height, PngBytes& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<PngBytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Measured on the self-test's page: level 3 unfiltered is as small as level 6 with adaptive
    // filters, at a quarter of the time; the page's large flat areas need no filter.
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y) * stride]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

PngBytes encodePng(GdkTexture* texture) {
    const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    if (width <= 0 || height <= 0) return {};
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<guchar> argb(pixels * 4);
    gdk_texture_download(texture, argb.data(), static_cast<gsize>(width) * 4);
    std::vector<guchar> rgb;
    if (!opaqueRgb(argb, pixels, rgb)) return toolkitPng(texture);
    PngBytes out;
    if (!writeRgb(rgb, width, height, out)) return toolkitPng(texture);
    return out;
}

}  // namespace qprism::gtk
