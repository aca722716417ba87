#pragma once
// The image decoder on Linux: GdkPixbuf, with the loader of the one format
// the core recognised, so no other loader ever sees a page's bytes.

#include "modules/images/image_decoder.hpp"

namespace corvel::shell::gtk {

class PixbufDecoder final : public images::ImageDecoder {
 public:
  std::expected<images::DecodedImage, images::DecodeError> decode(std::span<const std::uint8_t> bytes,
                                                                  images::ImageFormat format) const override;
};

}  // namespace corvel::shell::gtk
