#pragma once

#include <gtk/gtk.h>

#include "platform/web_view.h"

namespace qprism::gtk {

// The texture as PNG, lossless: decoding gives exactly the texture's pixels. An opaque picture is
// written as RGB at zlib level 3 without row filters, which takes about a quarter of the
// toolkit's own encoder's time (level 6, adaptive filters) for a file of about the same size;
// a picture with any translucent pixel goes through the toolkit's encoder unchanged. Empty when
// encoding fails.
PngBytes encodePng(GdkTexture* texture);

}  // namespace qprism::gtk
