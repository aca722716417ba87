// The document-start script: the page-side files in order, and the labels
// and token given to them as a JSON object.

#include <gtest/gtest.h>

#include "bridge/document_script.hpp"
#include "corvel_shell_bridge_embedded.hpp"

namespace corvel::shell::bridge {
namespace {

TEST(DocumentScript, WrapsTheBridgeFilesAroundTheSettings) {
  const std::string script = document_start_script({"main", "view \"1\"\n", "0123"});
  const auto bridge_at = script.find(scripts::bridge);
  const auto settings_at = script.find(R"({"token":"0123","webviewLabel":"view \"1\"\n","windowLabel":"main"})");
  const auto transport_at = script.find(scripts::transport);
  const auto drag_at = script.find(scripts::drag_region);
  ASSERT_NE(bridge_at, std::string::npos);
  ASSERT_NE(settings_at, std::string::npos);
  ASSERT_NE(transport_at, std::string::npos);
  ASSERT_NE(drag_at, std::string::npos);
  EXPECT_LT(bridge_at, settings_at);
  EXPECT_LT(settings_at, transport_at);
  EXPECT_LT(transport_at, drag_at);
  EXPECT_TRUE(script.starts_with("(function () {\n"));
  EXPECT_TRUE(script.ends_with("})();\n"));
}

}  // namespace
}  // namespace corvel::shell::bridge
