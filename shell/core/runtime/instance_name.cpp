#include "runtime/instance_name.hpp"

#include "corvel/digest.hpp"
#include "corvel/shell/window_location.hpp"

namespace corvel::shell::detail {

std::expected<std::string, std::string> instance_name(const AppContext& context,
                                                      const std::optional<std::string>& local_app_data) {
  std::string profile = context.identity.identifier;
  for (const WindowConfig& window : context.windows) {
    if (window.create) {
      if (auto folder = webview_data_folder(window, context.identity.identifier, local_app_data)) {
        profile = std::move(*folder);
      }
      break;
    }
  }
  const auto digest = digest::sha256(profile);
  if (!digest) {
    return std::unexpected(digest.error());
  }
  constexpr std::size_t kept_hex_digits = 32;
  return "corvel-" + digest::to_hex(*digest).substr(0, kept_hex_digits);
}

}  // namespace corvel::shell::detail
