// A helper the Wine tests run beside the program, in the same Wine prefix:
//
//   wine_probe local-app-data
//       prints the user's local application-data folder
//   wine_probe dialog <title> <timeout ms>
//       waits for a dialog window with that title, prints it as one JSON
//       object (its title and the class and text of every control in it), and
//       presses its OK button; exit code 1 when none appears in time
//   wine_probe end-session <0|1>
//       tells the program's main window what Windows tells every top-level
//       window at the end of a session: asks whether the session may end
//       (WM_QUERYENDSESSION), then whether it ends (WM_ENDSESSION with 1) or
//       was cancelled (0); prints the window's answer to the question as
//       {"may_end": true|false}; exit code 1 when no such window answers
//   wine_probe record <file> <argument>...
//       appends {"args": [...]} as one line to the file: a stand-in for the
//       system's handler of a scheme (the default browser, mail), registered
//       by a test so that it sees what the program hands over

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

std::string to_utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring window_text(HWND window) {
  wchar_t text[2048] = L"";
  // WM_GETTEXT works across processes for controls, unlike GetWindowText.
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[256] = L"";
  GetClassNameW(window, name, 256);
  return name;
}

int local_app_data() {
  PWSTR folder = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) return 1;
  std::printf("%s\n", to_utf8(folder).c_str());
  CoTaskMemFree(folder);
  return 0;
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

int dialog(const std::wstring& title, DWORD timeout_ms) {
  Search search{title};
  const DWORD start = GetTickCount();
  while (!search.found && GetTickCount() - start < timeout_ms) {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* wanted = reinterpret_cast<Search*>(data);
          if (IsWindowVisible(window) && class_of(window) == L"#32770" && window_text(window) == wanted->title) {
            wanted->found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(100);
  }
  if (!search.found) return 1;
  Sleep(300);  // let it finish laying out its controls

  Json controls = Json::array();
  EnumChildWindows(
      search.found,
      [](HWND child, LPARAM data) -> BOOL {
        auto* list = reinterpret_cast<Json*>(data);
        list->push_back({{"class", to_utf8(class_of(child))},
                         {"text", to_utf8(window_text(child))},
                         {"id", GetDlgCtrlID(child)},
                         {"visible", IsWindowVisible(child) != FALSE}});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  const Json report = {{"title", to_utf8(window_text(search.found))},
                       {"controls", controls},
                       {"owner", GetWindow(search.found, GW_OWNER) != nullptr}};
  std::printf("%s\n", report.dump().c_str());
  std::fflush(stdout);
  PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

int end_session(bool ends) {
  HWND window = nullptr;
  for (int attempt = 0; !window && attempt < 100; ++attempt) {
    window = FindWindowW(L"CorvelShellWindow", nullptr);
    if (!window) Sleep(100);
  }
  if (!window) {
    std::fprintf(stderr, "no window of the program\n");
    return 1;
  }
  DWORD_PTR may_end = 0;
  if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 30000, &may_end)) {
    std::fprintf(stderr, "no answer to WM_QUERYENDSESSION (error %lu)\n", GetLastError());
    return 1;
  }
  // As Windows does, the end goes to a window that may have to close first;
  // an ended program may not answer at all.
  SendMessageTimeoutW(window, WM_ENDSESSION, ends ? TRUE : FALSE, 0, SMTO_ABORTIFHUNG, 30000, nullptr);
  std::printf("%s\n", Json{{"may_end", may_end != 0}}.dump().c_str());
  return 0;
}

}  // namespace

int record(const std::wstring& file, const std::vector<std::wstring>& arguments) {
  Json line = {{"args", Json::array()}};
  for (const auto& argument : arguments) line["args"].push_back(to_utf8(argument));
  FILE* out = _wfopen(file.c_str(), L"ab");
  if (!out) return 1;
  std::fprintf(out, "%s\n", line.dump().c_str());
  std::fclose(out);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == L"record") return record(args[1], {args.begin() + 2, args.end()});
  if (args.size() == 1 && args[0] == L"local-app-data") return local_app_data();
  if (args.size() == 3 && args[0] == L"dialog") return dialog(args[1], static_cast<DWORD>(std::stoul(args[2])));
  if (args.size() == 2 && args[0] == L"end-session") return end_session(args[1] == L"1");
  std::fprintf(stderr,
               "usage: wine_probe local-app-data | dialog <title> <timeout ms> | end-session <0|1> | record <file> "
               "<argument>...\n");
  return 2;
}
