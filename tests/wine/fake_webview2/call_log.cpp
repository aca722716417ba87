/*
 * Turns host calls and events the fake raises into JSON lines in a log file, with UTF-16/UTF-8
 * helpers for the strings COM hands over. Each write reopens the file in append mode and closes it
 * again, so no handle stays open between entries. When the environment variable is unset or empty,
 * nothing is written.
 */
#include "call_log.hpp"

#include <cstdio>
#include <memory>

namespace corvel::fake_webview2 {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

void write_line(Json entry) {
  const wchar_t* path = _wgetenv(L"CORVEL_FAKE_WEBVIEW2_LOG");
  if (!path || !*path) return;
  const std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path, L"ab"));
  if (!file) return;
  // The replace handler writes invalid UTF-8 as U+FFFD instead of throwing, so bad text from the
  // host still yields an entry; -1 gives one compact line.
  const std::string line = entry.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), file.get());
}

}  // namespace

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  // The first call passes no buffer and only asks for the byte count; the second fills a string of
  // exactly that size. to_wide below works the same way.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

Json text_or_null(LPCWSTR text) { return text ? Json(to_utf8(text)) : Json(nullptr); }

void log_call(std::string_view name, Json fields) {
  // The name key goes in first, so a field also called "call" or "event" replaces it when update
  // merges the fields.
  Json entry = {{"call", name}};
  entry.update(fields);
  write_line(std::move(entry));
}

void log_event(std::string_view name, Json fields) {
  Json entry = {{"event", name}};
  entry.update(fields);
  write_line(std::move(entry));
}

}  // namespace corvel::fake_webview2
