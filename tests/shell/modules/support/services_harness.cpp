#include "support/services_harness.hpp"

#include <gtest/gtest.h>

#include "modules/module.hpp"

namespace corvel::shell::testing {

std::expected<std::string, std::string> FakeFolders::folder(paths::UserFolder kind) const {
  using paths::UserFolder;
  switch (kind) {
    case UserFolder::home:
      return "/home/u";
    case UserFolder::data:
    case UserFolder::local_data:
      return "/home/u/.local/share";
    case UserFolder::video:
      return std::unexpected(std::string{"XDG_VIDEOS_DIR is not set in /home/u/.config/user-dirs.dirs"});
    default:
      return "/home/u/other";
  }
}

std::expected<images::DecodedImage, images::DecodeError> FakeDecoder::decode(std::span<const std::uint8_t>,
                                                                             images::ImageFormat) const {
  return images::DecodedImage{{1, 2, 3, 4, 5, 6, 7, 8}, {2, 1}};
}

services::ModuleServices ServicesHarness::services() {
  return {
      .folders = folders,
      .decoder = decoder,
      .events = bus,
      .scripts = sink,
      .app_identifier = "vud.izuvozudezir.ovazeru",
      .path_style = path_style,
      .current_directory = "/work",
  };
}

CommandResult ServicesHarness::call(std::string_view module, std::string_view command, const Json& args,
                                    std::string_view webview) {
  const services::ModuleServices shell = services();
  const GrantList none;
  return modules::call_module({module, command, args, {caller.context.access, none}},
                              caller.scope(webview, tables[std::string{webview}], &shell));
}

void expect_errors(ServicesHarness& harness, std::string_view module, std::span<const BadRequest> requests) {
  for (const auto& [command, args, error] : requests) {
    const auto answer = harness.call(module, command, Json::parse(args));
    if (answer.has_value()) {
      ADD_FAILURE() << command << " " << args << " answered " << answer->dump();
      continue;
    }
    EXPECT_EQ(answer.error(), error) << command << " " << args;
  }
}

}  // namespace corvel::shell::testing
