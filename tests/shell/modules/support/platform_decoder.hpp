#pragma once
// The image decoder of the platform this test program is built for (one
// source per platform, picked by CMake); throws when it cannot be made.

#include <memory>

#include "modules/images/image_decoder.hpp"

namespace corvel::shell::testing {

std::unique_ptr<images::ImageDecoder> make_platform_decoder();

}  // namespace corvel::shell::testing
