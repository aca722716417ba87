#include "gtk/image/pixbuf_decoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

#include "gtk/gobject_ref.hpp"

namespace corvel::shell::gtk {

namespace {

using images::DecodedImage;
using images::ImageFormat;

const char* loader_type(ImageFormat format) {
  switch (format) {
    case ImageFormat::png:
      return "png";
    case ImageFormat::ico:
      return "ico";
    case ImageFormat::bmp:
      return "bmp";
    case ImageFormat::jpeg:
      return "jpeg";
  }
  return "";
}

// Straight RGBA rows without padding, from a pixbuf of 8-bit RGB or RGBA
// (GdkPixbuf's alpha is not premultiplied).
std::expected<DecodedImage, images::DecodeError> copy_pixels(const GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
  const int row_stride = gdk_pixbuf_get_rowstride(pixbuf);
  if (width <= 0 || height <= 0 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (has_alpha ? 4 : 3)) {
    return std::unexpected(std::string{"the image decoded to pixels in a layout the shell cannot use"});
  }
  const auto size = images::check_image_size(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  if (!size) {
    return std::unexpected(images::DecodeError{size.error(), images::DecodeError::Kind::page_text});
  }
  DecodedImage image;
  image.size = *size;
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
  std::uint8_t* target = image.rgba.data();
  for (int y = 0; y < height; ++y) {
    const guint8* row = source + static_cast<std::ptrdiff_t>(y) * row_stride;
    for (int x = 0; x < width; ++x) {
      const guint8* pixel = row + static_cast<std::ptrdiff_t>(x) * channels;
      *target++ = pixel[0];
      *target++ = pixel[1];
      *target++ = pixel[2];
      *target++ = has_alpha ? pixel[3] : 0xFF;
    }
  }
  return image;
}

// The loader's own reading of the size, before it takes pixel memory: the
// core checked the header, but a loader may read a size of its own from the
// data. A size over the limits is turned to 0 x 0, which tells the loader to
// stop without allocating anything.
struct SizeCheck {
  std::string refusal;

  static void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    const auto allowed = images::check_image_size(static_cast<std::uint64_t>(std::max(width, 0)),
                                                  static_cast<std::uint64_t>(std::max(height, 0)));
    if (!allowed) {
      check->refusal = allowed.error();
      gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
  }
};

}  // namespace

std::expected<DecodedImage, images::DecodeError> PixbufDecoder::decode(std::span<const std::uint8_t> bytes,
                                                                       ImageFormat format) const {
  const std::string_view name = images::format_name(format);
  SizeCheck size_check;  // outlives the loader that calls it
  GError* raw_error = nullptr;
  const auto loader =
      GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type(loader_type(format), &raw_error));
  GErrorPtr error{raw_error};
  if (!loader) {
    return std::unexpected("this system has no decoder for " + std::string{name} + " images");
  }
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(&SizeCheck::on_size_prepared), &size_check);

  raw_error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw_error) != FALSE;
  error.reset(raw_error);
  // A loader is always closed, also after a failed write, or GdkPixbuf warns
  // when it goes; after a failed write its error says nothing new.
  raw_error = nullptr;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &raw_error : nullptr) != FALSE;
  if (written) {
    error.reset(raw_error);
  }
  if (!size_check.refusal.empty()) {
    return std::unexpected(images::DecodeError{size_check.refusal, images::DecodeError::Kind::page_text});
  }
  if (!written || !closed) {
    // The library's own wording stays with it: the page hears what failed.
    return std::unexpected("the " + std::string{name} + " data cannot be decoded");
  }

  // Owned by the loader, which outlives the copy.
  const GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr) {
    return std::unexpected("the " + std::string{name} + " data holds no image");
  }
  return copy_pixels(pixbuf);
}

}  // namespace corvel::shell::gtk
