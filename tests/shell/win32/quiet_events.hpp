/*
 * Gives every WindowEvents callback an empty body or an empty result, so a main window test can
 * create a window and override only the events it checks. internal_request refuses every request
 * with an error text, so no internal response is ever served.
 */
#pragma once
// Window events that nobody listens to; a test overrides the ones it watches.

#include <string>

#include "runtime/backend.hpp"

namespace corvel::shell::win32 {

class QuietEvents : public backend::WindowEvents {
 public:
  virtual ~QuietEvents() = default;
  std::string document_start_script() override { return {}; }
  bridge::WorldScripts document_start_scripts_in_worlds() override { return {}; }
  std::string web_view_script() override { return {}; }
  void content_loading(std::string_view) override {}
  void navigation_completed(std::string_view) override {}
  void url_changed(std::string_view) override {}
  void bridge_message(std::string_view, std::string_view, backend::BridgeReply) override {}
  void bridge_message_too_large(std::string_view, std::size_t, backend::BridgeReply) override {}
  std::expected<backend::InternalResponse, std::string> internal_request(std::string_view) override {
    return std::unexpected(std::string{"none"});
  }
  void window_destroyed() override {}
  void resized(LogicalSize) override {}
  void moved(LogicalPosition) override {}
  void focus_changed(bool) override {}
  void scale_changed(double) override {}
  void theme_changed(Theme) override {}
  void close_requested() override {}
};

}  // namespace corvel::shell::win32
