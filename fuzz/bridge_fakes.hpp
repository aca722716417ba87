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
#include "modules/menus/native_menus.hpp"
#include "modules/menus/window_menus.hpp"
#include "modules/paths/path_rules.hpp"
#include "modules/resources/resource_table.hpp"
#include "modules/services/module_services.hpp"

namespace corvel::shell::fuzzing {

// Folders in the form of one system's paths, one of them missing.
class FakeFolders final : public paths::UserFolders {
 public:
  explicit FakeFolders(paths::PathStyle style) : windows_(style == paths::PathStyle::windows) {}
  std::expected<std::string, std::string> folder(paths::UserFolder kind) const override {
    if (kind == paths::UserFolder::video) return std::unexpected(std::string{"no video folder"});
    if (kind == paths::UserFolder::home) return windows_ ? "C:\\Users\\u" : "/home/u";
    return windows_ ? "C:\\Users\\u\\AppData\\Roaming" : "/home/u/other";
  }

 private:
  bool windows_;
};

// Any data that passed the shared checks decodes to 2 x 1 fixed pixels.
class FakeDecoder final : public images::ImageDecoder {
 public:
  std::expected<images::DecodedImage, images::DecodeError> decode(std::span<const std::uint8_t>,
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

// What one page's calls work with beyond its window: the shell's services
// and the calling web view's resource table and window menus.
class PageServices {
 public:
  services::ModuleServices services(paths::PathStyle path_style) {
    return {
        .folders = path_style == paths::PathStyle::windows ? windows_folders_ : posix_folders_,
        .decoder = decoder_,
        .events = bus_,
        .scripts = sink_,
        .app_identifier = "vud.izuvozudezir.ovazeru",
        .path_style = path_style,
        .current_directory = path_style == paths::PathStyle::windows ? "C:\\work" : "/work",
    };
  }
  resources::ResourceTable& resources() { return table_; }
  menus::WindowMenus& menus() { return menus_; }

 private:
  FakeFolders posix_folders_{paths::PathStyle::posix};
  FakeFolders windows_folders_{paths::PathStyle::windows};
  FakeDecoder decoder_;
  events::EventBus bus_;
  DiscardingSink sink_;
  resources::ResourceTable table_;
  FakeNativeMenus native_menus_;
  menus::WindowMenus menus_{native_menus_, [](const menus::MenuClick&) {}};
};

}  // namespace corvel::shell::fuzzing
