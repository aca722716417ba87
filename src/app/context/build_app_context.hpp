#pragma once
// The program's application context: every setting is a constant of the
// executable, filled into the shell's AppContext once at start.

#include <stdexcept>
#include <string_view>

#include "corvel/product.hpp"
#include "corvel/shell/app_context.hpp"

namespace corvel::app {

// The compiled-in settings cannot make a context (an invalid URL or version
// text). Thrown on the context-creation thread, whose body reports it; start-up
// then ends with exit code 101.
class ContextCreationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The texts the context is made from; the defaults are the build's settings
// (cmake/product.cmake and the CORVEL_APP_URL cache variable).
struct ProductSettings {
  std::string_view product_name = product::name;
  std::string_view version = product::version;
  std::string_view identifier = product::identifier;
  std::string_view app_url = product::app_url;
  std::string_view package_name = product::package_name;
  std::string_view authors = product::authors;
  std::string_view description = product::description;
};

// Builds the context from the build's settings, taking over `assets`.
// Throws ContextCreationError when a setting is invalid.
shell::AppContext build_app_context(shell::AssetSet assets);

// The same from the given settings.
shell::AppContext build_app_context(const ProductSettings& settings, shell::AssetSet assets);

}  // namespace corvel::app
