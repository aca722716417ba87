#pragma once
// Where a declared window's web view goes and where it keeps its profile.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "corvel/shell/window_config.hpp"
#include "corvel/url.hpp"

namespace corvel::shell {

// The host of the internal origin for a backend that serves the shell's
// content under a web scheme.
inline constexpr std::string_view internal_host = "corvel.localhost";

// That origin: "http://corvel.localhost", or "https://corvel.localhost" for
// windows that use the https scheme. Only a backend that answers requests
// for it itself serves its content there; the core asks the backend for
// the origin it serves (backend::Backend::internal_origin).
std::string internal_origin(bool use_https_scheme);

// An absolute URL as it is; an application path against the frontend location
// or, when that is not set, the internal origin the backend serves
// (`internal_origin`, an origin without a path). "index.html" stands for the
// base itself; any other path is resolved relative to it. Fails when the path
// does not resolve to a URL.
[[nodiscard]] std::expected<Url, std::string> resolve_window_location(const WindowLocation& location,
                                                                      const std::optional<Url>& frontend_url,
                                                                      const Url& internal_origin);

// The folder the web view keeps cookies, storage and cache in: the window's
// own dataDirectory when set, otherwise `identifier` inside the user's local
// application-data folder, or nothing (the engine's default location) when
// that folder could not be found. Paths are UTF-8 text; the identifier is
// joined with the separator the folder is written with.
std::optional<std::string> webview_data_folder(const WindowConfig& window, std::string_view identifier,
                                               const std::optional<std::string>& local_app_data);

}  // namespace corvel::shell
