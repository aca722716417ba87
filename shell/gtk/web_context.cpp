#include "gtk/web_context.hpp"

#include <gio/gio.h>

#include "gtk/downloads.hpp"
#include "gtk/webkit_webview.hpp"

namespace corvel::shell::gtk {

namespace {

GObjectRef<WebKitWebsiteDataManager> make_data_manager(const backend::WindowRequest& request) {
  if (request.config.incognito) {
    return GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  }
  if (!request.data_directory) {
    return GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(nullptr));
  }
  const std::string& data = *request.data_directory;
  const std::string cache = data + "/cache";
  auto manager = GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  const std::string cookies = data + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return manager;
}

void use_proxy(WebKitWebsiteDataManager* manager, const Url& proxy) {
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.href().c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
}

// Only the internal origin's requests reach the asset set: a page on another
// host of the scheme is no page of the shell's, and has nothing to show.
std::expected<backend::InternalResponse, std::string> internal_response(WebKitURISchemeRequest* request) {
  backend::WindowEvents* events = WebkitNativeWebview::events_of(webkit_uri_scheme_request_get_web_view(request));
  if (events == nullptr) return std::unexpected(std::string{"no web view of the shell asked"});
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const auto url = Url::parse(uri != nullptr ? uri : "");
  if (!url || url->host() != internal_scheme_origin().host()) {
    return std::unexpected(std::string{"not the shell's origin"});
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  return events->internal_request(path != nullptr ? path : "/");
}

void answer_internal_request(WebKitURISchemeRequest* request, gpointer) {
  auto response = internal_response(request);
  if (!response) {
    const GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, response.error().c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_data(
      response->bytes.data(), static_cast<gssize>(response->bytes.size()), nullptr));
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(response->bytes.size()),
                                   response->mime_type.c_str());
}

}  // namespace

Url internal_scheme_origin() { return Url::parse(std::string{internal_scheme} + "://localhost").value(); }

GObjectRef<WebKitWebContext> make_web_context(const backend::WindowRequest& request) {
  const auto manager = make_data_manager(request);
  if (request.config.proxy_url) {
    use_proxy(manager.get(), *request.config.proxy_url);
  }
  auto context = GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  webkit_web_context_register_uri_scheme(context.get(), internal_scheme, guarded<answer_internal_request>, nullptr,
                                         nullptr);
  watch_downloads(context.get());
  return context;
}

}  // namespace corvel::shell::gtk
