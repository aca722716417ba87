#pragma once
// The image decoder of this build's platform, for the decoder contract test.

#include <memory>

#include "modules/image/image_decoder.hpp"

namespace corvel::shell::testing {

std::unique_ptr<images::ImageDecoder> make_platform_decoder();

}  // namespace corvel::shell::testing
