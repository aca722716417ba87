#pragma once
// The module services and native menus of one page over fakes, for the
// bridge fuzzer. The unit tests' own fakes for these live in GoogleTest
// support code, which the fuzz build (libc++) cannot link.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "modules/events/event_bus.hpp"
#include "modules/menu/menu_call.hpp"
#include "modules/menu/native_menus.hpp"
#include "modules/menu/window_menus.hpp"
#include "modules/path/path_rules.hpp"
#include "modules/resources/resource_table.hpp"
#include "modules/services/module_services.hpp"

namespace corvel::shell::fuzzing {

// POSIX folders, one of them missing.
class FakeFolders final : public paths::UserFolders {
 public:
  std::expected<std::string, std::string> folder(paths::UserFolder kind) const override {
    if (kind == paths::UserFolder::video) return std::unexpected(std::string{"no video folder"});
    return kind == paths::UserFolder::home ? "/home/u" : "/home/u/other";
  }
};

// Any data that passed the shared checks decodes to 2 x 1 fixed pixels.
class FakeDecoder final : public images::ImageDecoder {
 public:
  std::expected<images::DecodedImage, std::string> decode(std::span<const std::uint8_t>,
                                                          images::ImageFormat) const override {
    return images::DecodedImage{{1, 2, 3, 4, 5, 6, 7, 8}, {2, 1}};
  }
};

class DiscardingSink final : public services::ScriptSink {
 public:
  void evaluate_in(std::string_view, std::string) override {}
};

class FakeNativeMenus final : public menus::NativeMenus {
 public:
  std::expected<void, std::string> set_menu_bar(const menus::NativeMenu&) override { return {}; }
  void remove_menu_bar() override {}
  std::expected<void, std::string> popup(const menus::NativeMenu&, std::optional<LogicalPosition>) override {
    return {};
  }
  void close_popup() override {}
  void update_item(const menus::NativeItem&) override {}
};

// What one page's calls work with: the shell's services and the calling web
// view's resource table and window menus.
class PageServices {
 public:
  services::ModuleServices services(std::string_view label) {
    return {
        .folders = folders_,
        .decoder = decoder_,
        .events = bus_,
        .scripts = sink_,
        .app_identifier = "vud.izuvozudezir.ovazeru",
        .path_style = paths::PathStyle::posix,
        .current_directory = "/work",
        .webview_label = label,
        .window_label = label,
        .resources = table_,
    };
  }
  menus::MenuCall menu_call(std::string_view label) { return {table_, menus_, label, label}; }

 private:
  FakeFolders folders_;
  FakeDecoder decoder_;
  events::EventBus bus_;
  DiscardingSink sink_;
  resources::ResourceTable table_;
  FakeNativeMenus native_menus_;
  menus::WindowMenus menus_{native_menus_, [](const menus::MenuClick&) {}};
};

}  // namespace corvel::shell::fuzzing
