#include <stdexcept>

#include "image/wic_decoder.hpp"
#include "support/platform_decoder.hpp"

namespace corvel::shell::testing {

std::unique_ptr<images::ImageDecoder> make_platform_decoder() {
  auto decoder = win32::WicDecoder::create();
  if (!decoder) {
    throw std::runtime_error(decoder.error());
  }
  return std::move(*decoder);
}

}  // namespace corvel::shell::testing
