/*
 * Gives the shared decoder tests a PixbufDecoder as this platform's image decoder.
 */
#include "support/platform_decoder.hpp"

#include "gtk/image/pixbuf_decoder.hpp"

namespace corvel::shell::testing {

std::unique_ptr<images::ImageDecoder> make_platform_decoder() { return std::make_unique<gtk::PixbufDecoder>(); }

}  // namespace corvel::shell::testing
