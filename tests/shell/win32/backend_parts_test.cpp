// The Windows backend's pieces that need no window: the bridge's envelope,
// pixel arithmetic, and what the loader is asked for on behalf of a window.

#include <gtest/gtest.h>

#include "win32/backend/bridge_envelope.hpp"
#include "win32/backend/display.hpp"
#include "win32/backend/runtime_environment.hpp"
#include "win32/backend/wide_text.hpp"

namespace corvel::shell::win32 {
namespace {

TEST(BridgeEnvelope, TakesOnlyTheTransportsObject) {
  using Result = std::optional<BridgeEnvelope>;
  const std::pair<std::string, Result> cases[] = {
      {R"({"token":"0123","body":"{\"id\":1}"})", BridgeEnvelope{"0123", "{\"id\":1}"}},
      {R"({"body":"x","token":"t","extra":[1,2]})", BridgeEnvelope{"t", "x"}},
      {R"({"body":""})", BridgeEnvelope{"", ""}},
      {R"({"body":"x","token":7})", BridgeEnvelope{"", "x"}},
      {R"({"body":"\u00e9\ud83d\ude00"})", BridgeEnvelope{"", "\xc3\xa9\xf0\x9f\x98\x80"}},
      {R"({"token":"t"})", std::nullopt},
      {R"({"body":{"id":1}})", std::nullopt},
      {R"("just a string")", std::nullopt},
      {R"([{"body":"x"}])", std::nullopt},
      {"null", std::nullopt},
      {"{\"body\":\"x\"", std::nullopt},
      {"", std::nullopt},
      // Brackets inside strings do not count as nesting.
      {R"({"body":"[[[[[[[[{{{{{{{{","token":"]]]"})", BridgeEnvelope{"]]]", "[[[[[[[[{{{{{{{{"}},
  };
  for (const auto& [json, expected] : cases) {
    EXPECT_EQ(parse_bridge_envelope(json), expected) << json;
  }
}

TEST(BridgeEnvelope, SplitsThePostedTextAtItsFirstLineFeed) {
  // Everything before the first line feed is the token and the rest is the body, later line feeds
  // included; text with no line feed is all body with an empty token.
  const std::pair<std::string_view, BridgeEnvelope> cases[] = {
      {"0123abcd\n{\"id\":1}", {"0123abcd", "{\"id\":1}"}},
      {"\n{\"id\":1}", {"", "{\"id\":1}"}},
      {"token\nline one\nline two", {"token", "line one\nline two"}},
      {"token\n", {"token", ""}},
      {"no line feed", {"", "no line feed"}},
      {"", {"", ""}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(split_bridge_text(text), expected) << text;
  }
}

// Two hundred thousand nested brackets must be refused and must not crash the test; 17 MiB of
// nothing but spaces is refused as well.
TEST(BridgeEnvelope, RefusesDeepNestingWithoutParsingIt) {
  // Deep enough to overflow the stack of a recursive parser.
  const std::string deep = "{\"body\":\"x\",\"more\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_EQ(parse_bridge_envelope(deep), std::nullopt);
  EXPECT_EQ(parse_bridge_envelope(std::string(17 * 1024 * 1024, ' ')), std::nullopt);
}

// Scaling is by dpi / 96 with halves rounded up, e.g. 601 × 144 / 96 = 901.5 → 902 and 900 × 120 /
// 96 = 1125. A DPI of zero counts as 96.
TEST(PixelArithmetic, ScalesAndCentres) {
  EXPECT_EQ(to_physical(1280, 96), 1280);
  EXPECT_EQ(to_physical(1280, 144), 1920);
  EXPECT_EQ(to_physical(800, 144), 1200);
  EXPECT_EQ(to_physical(900, 120), 1125);
  EXPECT_EQ(to_physical(601, 144), 902);  // 901.5 rounds up
  EXPECT_DOUBLE_EQ(to_logical(1920, 144), 1280);
  EXPECT_DOUBLE_EQ(to_logical(100, 0), 100);  // no DPI known: standard
  EXPECT_DOUBLE_EQ(scale_factor(144), 1.5);

  const RECT work{0, 0, 1920, 1040};
  // (1920 − 1296) / 2 = 312, and (1040 − 839) / 2 = 100.5 is cut to 100. On the second monitor the
  // result is 1920 + 920 / 2 = 2380 and −200 + 580 / 2 = 90. A frame wider than the area gets
  // (1920 − 2000) / 2 = −40.
  const POINT origin = centred_origin(work, 1296, 839);
  EXPECT_EQ(origin.x, 312);
  EXPECT_EQ(origin.y, 100);
  const RECT second_monitor{1920, -200, 3840, 880};
  EXPECT_EQ(centred_origin(second_monitor, 1000, 500).x, 2380);
  EXPECT_EQ(centred_origin(second_monitor, 1000, 500).y, 90);
  // Larger than the area: centred all the same, starting before it.
  EXPECT_EQ(centred_origin(work, 2000, 1040).x, -40);
}

// With a default config and no folder, both folders are empty and the fixed default argument
// string is used. Once additional_browser_args is set, it replaces that string entirely instead of
// being appended to it.
TEST(LoaderRequest, CarriesTheWindowsProfileAndArguments) {
  WindowConfig config;
  backend::WindowRequest request{config, "https://example.test/", std::nullopt, false, std::nullopt};
  webview2::LoaderSettings settings = loader_settings_for(request);
  EXPECT_EQ(settings.browser_executable_folder, L"");
  EXPECT_EQ(settings.user_data_folder, L"");
  EXPECT_EQ(settings.additional_browser_arguments,
            L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            L"--autoplay-policy=no-user-gesture-required");

  config.additional_browser_args = "--lang=de";
  // The folder is UTF-8 on the way in, UTF-16 for the runtime.
  backend::WindowRequest custom{config, "https://example.test/",
                                "C:\\Users\\u\\AppData\\Local\\vud.izuvozudezir.\xc3\xa9", false, std::nullopt};
  settings = loader_settings_for(custom);
  EXPECT_EQ(settings.additional_browser_arguments, L"--lang=de");
  EXPECT_EQ(settings.user_data_folder, L"C:\\Users\\u\\AppData\\Local\\vud.izuvozudezir.\u00e9");
}

// Malformed input, such as a lone 0xFF byte or an unpaired high surrogate, gives nullopt in either
// direction instead of replacement characters. take_runtime_string gives nullopt for null and
// converts a string allocated with CoTaskMemAlloc.
TEST(WideText, ConvertsStrictly) {
  EXPECT_EQ(to_wide("K\xc3\xa4se \xf0\x9f\xa7\x80"), L"K\u00e4se \U0001F9C0");
  EXPECT_EQ(to_wide("\xff"), std::nullopt);
  EXPECT_EQ(to_utf8(L"K\u00e4se"), "K\xc3\xa4se");
  EXPECT_EQ(to_utf8(std::wstring(1, wchar_t(0xD800))), std::nullopt);
  EXPECT_EQ(take_runtime_string(nullptr), std::nullopt);
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(4 * sizeof(wchar_t)));
  wcscpy(copy, L"abc");
  EXPECT_EQ(take_runtime_string(copy), "abc");
}

}  // namespace
}  // namespace corvel::shell::win32
