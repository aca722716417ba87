#pragma once
// The image decoder on Windows: the Windows Imaging Component, with the
// decoder of the one container format the core recognised.
//
// The decoder belongs to the thread that made it (it holds that thread's
// COM apartment): use and destroy it there, in the shell on the loop thread.

#include <wincodec.h>
#include <wrl/client.h>

#include <memory>

#include "win32/image/com_apartment.hpp"
#include "modules/images/image_decoder.hpp"

namespace corvel::shell::win32 {

class WicDecoder final : public images::ImageDecoder {
 public:
  // Fails when COM or the imaging factory is not available.
  static std::expected<std::unique_ptr<WicDecoder>, std::string> create();

  std::expected<images::DecodedImage, images::DecodeError> decode(std::span<const std::uint8_t> bytes,
                                                                  images::ImageFormat format) const override;

 private:
  WicDecoder() = default;

  ComApartment apartment_;  // first in, last out: the factory is released inside it
  Microsoft::WRL::ComPtr<IWICImagingFactory> factory_;
};

}  // namespace corvel::shell::win32
