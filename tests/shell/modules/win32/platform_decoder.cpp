#include "support/platform_decoder.hpp"

#include <stdexcept>

#include "win32/image/wic_decoder.hpp"

namespace corvel::shell::testing {

std::unique_ptr<images::ImageDecoder> make_platform_decoder() {
  auto decoder = win32::WicDecoder::create();
  if (!decoder) {
    throw std::runtime_error(decoder.error());
  }
  return std::move(*decoder);
}

}  // namespace corvel::shell::testing
