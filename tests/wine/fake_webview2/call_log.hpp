#pragma once
// The stand-in runtime's record of what the host did: one JSON object per
// line, appended to the file named by CORVEL_FAKE_WEBVIEW2_LOG and flushed at
// once, so the record survives however the host ends.

#include <windows.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corvel::fake_webview2 {

using Json = nlohmann::json;

std::string to_utf8(std::wstring_view text);
std::wstring to_wide(std::string_view text);
// A borrowed string argument of the host: null stays null.
Json text_or_null(LPCWSTR text);

// Writes {"call": name, ...fields}.
void log_call(std::string_view name, Json fields = Json::object());
// Writes {"event": name, ...fields}: something the stand-in raised.
void log_event(std::string_view name, Json fields = Json::object());

}  // namespace corvel::fake_webview2
