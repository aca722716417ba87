#pragma once
// The shell's services over fakes, for calling the path, image, resources
// and event commands as the bridge does.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_caller.hpp"
#include "modules/services/module_services.hpp"

namespace corvel::shell::testing {

// Folders of a POSIX system with one folder missing (video).
class FakeFolders final : public paths::UserFolders {
 public:
  std::expected<std::string, std::string> folder(paths::UserFolder kind) const override;
};

// Decodes nothing itself: answers a 2 x 1 image of fixed pixels for any data
// that passed the shared checks.
class FakeDecoder final : public images::ImageDecoder {
 public:
  std::expected<images::DecodedImage, images::DecodeError> decode(std::span<const std::uint8_t> bytes,
                                                                  images::ImageFormat format) const override;
};

class RecordingSink final : public services::ScriptSink {
 public:
  void evaluate_in(std::string_view webview_label, std::string script) override {
    evaluated.emplace_back(std::string{webview_label}, std::move(script));
  }
  std::vector<std::pair<std::string, std::string>> evaluated;
};

// One shell with two web views, "main" (window "main") and "side" (window
// "side"), each with its own resource table.
class ServicesHarness {
 public:
  // A call from `webview` (whose window has the same label).
  CommandResult call(std::string_view module, std::string_view command, const Json& args,
                     std::string_view webview = "main");
  // What the runtime hands these modules.
  services::ModuleServices services();

  // POSIX answers from the path commands; the image tests use the running
  // system's rules, for the files they open.
  paths::PathStyle path_style = paths::PathStyle::posix;
  FakeFolders folders;
  FakeDecoder decoder;
  events::EventBus bus;
  RecordingSink sink;
  std::map<std::string, resources::ResourceTable, std::less<>> tables;
  FakeCaller caller;
};

// A command's failures: each request with the error text it must get.
struct BadRequest {
  std::string_view command;
  std::string_view args;  // JSON
  std::string_view error;
};
void expect_errors(ServicesHarness& harness, std::string_view module, std::span<const BadRequest> requests);

}  // namespace corvel::shell::testing
