// Window locations and the web view data folder.

#include <string>

#include "corvel/shell/window_location.hpp"

namespace corvel::shell {

std::string internal_origin(bool use_https_scheme) {
  std::string origin = use_https_scheme ? "https://" : "http://";
  origin.append(internal_host);
  return origin;
}

std::expected<Url, std::string> resolve_window_location(const WindowLocation& location,
                                                        const std::optional<Url>& frontend_url,
                                                        const Url& internal_origin) {
  if (const auto* url = std::get_if<Url>(&location)) return *url;
  const std::string& path = std::get<AppPath>(location).path;
  std::expected<Url, UrlError> base =
      frontend_url ? std::expected<Url, UrlError>(*frontend_url) : Url::parse("/", &internal_origin);
  if (base && path != "index.html") base = Url::parse(path, &*base);
  if (!base) return std::unexpected("application path \"" + path + "\" does not resolve: " + base.error().message);
  return std::move(*base);
}

std::optional<std::string> webview_data_folder(const WindowConfig& window, std::string_view identifier,
                                               const std::optional<std::string>& local_app_data) {
  if (window.data_directory) return window.data_directory;
  if (!local_app_data) return std::nullopt;
  // Windows folders are written with backslashes (C:\Users\...), the others
  // with slashes.
  const char separator = local_app_data->find('\\') != std::string::npos ? '\\' : '/';
  std::string folder = *local_app_data;
  if (!folder.empty() && folder.back() != separator) folder += separator;
  folder.append(identifier);
  return folder;
}

}  // namespace corvel::shell
