#include "scenario.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "menu_inspection.hpp"
#include "task_queue.hpp"
#include "window_inspection.hpp"

namespace corvel::fake_webview2 {
namespace {

Json read_scenario() {
  const wchar_t* path = _wgetenv(L"CORVEL_FAKE_WEBVIEW2_SCENARIO");
  if (!path || !*path) return Json::object();
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  Json parsed = Json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded()) {
    log_event("scenario.unreadable");
    return Json::object();
  }
  return parsed;
}

HRESULT result_field(const Json& script, const char* name) {
  if (!script.contains(name)) return S_OK;
  return static_cast<HRESULT>(script[name].get<std::int64_t>());
}

std::wstring text_field(const Json& step, const char* name, const std::wstring& fallback = {}) {
  if (!step.contains(name) || !step[name].is_string()) return fallback;
  return to_wide(step[name].get<std::string>());
}

// Holds the modifier keys down for GetKeyState on this thread while it lives.
class HeldModifiers {
 public:
  explicit HeldModifiers(const Json& step) {
    GetKeyboardState(saved_);
    BYTE held[256];
    std::copy(std::begin(saved_), std::end(saved_), std::begin(held));
    const auto hold = [&](const char* name, int key) { held[key] = step.value(name, false) ? 0x80 : 0; };
    hold("ctrl", VK_CONTROL);
    hold("alt", VK_MENU);
    hold("shift", VK_SHIFT);
    SetKeyboardState(held);
  }
  ~HeldModifiers() { SetKeyboardState(saved_); }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  BYTE saved_[256] = {};
};

// The apps' light/dark choice in the current user's settings, announced to
// the host window as Windows does.
void set_apps_theme(HWND window, bool dark) {
  const DWORD light = dark ? 0 : 1;
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                  L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
  SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
}

}  // namespace

Scenario& scenario() {
  static Scenario instance;
  return instance;
}

Scenario::Scenario() : script_(read_scenario()) {}

HRESULT Scenario::environment_result() const { return result_field(script_, "environment_result"); }
HRESULT Scenario::controller_result() {
  ++controllers_;
  if (const auto failures = script_.find("controller_failures");
      failures != script_.end() && controllers_ > failures->get<std::int64_t>()) {
    return S_OK;
  }
  return result_field(script_, "controller_result");
}

Scenario::DocumentScriptOutcome Scenario::next_document_script() {
  if (++document_scripts_ <= script_.value("document_script_fails_after", std::int64_t{0})) return {};
  return {result_field(script_, "document_script_returns"), result_field(script_, "document_script_result")};
}

Scenario::ScriptOrder Scenario::document_script_order() const {
  const std::string order = script_.value("document_script_order", "next");
  if (order == "current") return ScriptOrder::current;
  if (order == "late") return ScriptOrder::late;
  if (order != "next") log_event("scenario.unknown_document_script_order", {{"order", order}});
  return ScriptOrder::next;
}

void Scenario::attach(ComPtr<FakeController> controller) {
  made_.push_back(controller);
  // A popup's controller comes while the first one lives: steps stay with that.
  if (controller_) return;
  controller_ = std::move(controller);
  window_ = controller_->parent();
}

void Scenario::detach(FakeController* controller) {
  for (auto& made : made_) {
    if (made.get() == controller) made.reset();
  }
  if (controller_.get() != controller) return;
  controller_.reset();
  // The next live one (a popup that outlives its opener) takes the steps.
  for (const auto& made : made_) {
    if (made) {
      controller_ = made;
      window_ = made->parent();
      return;
    }
  }
}

ComPtr<FakeController> Scenario::target(const Json& step) const {
  if (!step.contains("web_view")) return controller_;
  const auto number = step["web_view"].get<std::size_t>();
  return number < made_.size() ? made_[number] : ComPtr<FakeController>();
}

namespace {

struct DialogSearch {
  HWND found = nullptr;
};

BOOL CALLBACK find_dialog(HWND window, LPARAM data) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring_view{name} == L"#32770" && IsWindowVisible(window)) {
    reinterpret_cast<DialogSearch*>(data)->found = window;
    return FALSE;
  }
  return TRUE;
}

// The button that Enter presses: the one drawn as the default.
BOOL CALLBACK find_default_button(HWND child, LPARAM data) {
  const auto style = GetWindowLongPtrW(child, GWL_STYLE);
  wchar_t name[16] = {};
  GetClassNameW(child, name, 16);
  if (_wcsicmp(name, L"Button") == 0 && (style & 0x0F) == BS_DEFPUSHBUTTON) {
    *reinterpret_cast<int*>(data) = GetDlgCtrlID(child);
    return FALSE;
  }
  return TRUE;
}

std::string text_of(HWND window) {
  wchar_t text[2048] = {};
  GetWindowTextW(window, text, 2048);
  return to_utf8(text);
}

}  // namespace

bool Scenario::answer_dialog(const Json& step) {
  DialogSearch search;
  EnumThreadWindows(GetCurrentThreadId(), find_dialog, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  // A message box shows its text in a static control of id 0xFFFF.
  const HWND message = GetDlgItem(search.found, 0xFFFF);
  const std::string button = step.value("button", "");
  const int command = button == "yes" ? IDYES : button == "no" ? IDNO : button == "ok" ? IDOK : IDCANCEL;
  int default_button = 0;
  EnumChildWindows(search.found, find_default_button, reinterpret_cast<LPARAM>(&default_button));
  log_event("dialog", {{"title", text_of(search.found)},
                       {"text", message ? text_of(message) : std::string()},
                       {"default_button", default_button},
                       {"button", button}});
  PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
  return true;
}

void Scenario::start() {
  // Web views made later (after the browser process died) navigate too.
  if (started_) return;
  started_ = true;
  run_later([this] { play(0); });
}

void Scenario::play(std::size_t index, int waited) {
  const Json& steps = script_.contains("steps") ? script_["steps"] : Json::array();
  if (index >= steps.size()) return;
  const Json& step = steps[index];
  const bool needs_web_view = !step.value("without_web_view", false);
  if (needs_web_view && (!controller_ || !controller_->webview().navigated())) {
    // Between a closed controller and the host's next one, until that one
    // has navigated: wait a while.
    if (waited < 200) run_later([this, index, waited] { play(index, waited + 1); }, 25);
    return;
  }
  if (step.value("do", "") == "answer_dialog" && !answer_dialog(step)) {
    // The host shows its dialog from its own loop, a little later.
    if (waited < 200) {
      run_later([this, index, waited] { play(index, waited + 1); }, 25);
    } else {
      log_event("scenario.no_dialog", {{"index", index}});
      run_later([this, index] { play(index + 1); });
    }
    return;
  }
  log_event("step", {{"index", index}, {"step", step}});
  if (step.value("do", "") != "answer_dialog") run_step(step);
  const UINT delay = step.value("do", "") == "wait" ? step.value("milliseconds", 0u) : 0u;
  run_later([this, index] { play(index + 1); }, delay);
}

bool Scenario::run_window_step(const std::string& action, HWND window) {
  if (action == "inspect_window") {
    log_event("window", inspect_window(window));
  } else if (action == "minimize_window") {
    // The user puts the window away to the taskbar.
    ShowWindow(window, SW_MINIMIZE);
  } else if (action == "restore_window") {
    // And takes it back from there.
    ShowWindow(window, SW_RESTORE);
  } else if (action == "close_window") {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    return action == "wait";
  }
  return true;
}

void Scenario::run_step(const Json& step) {
  const std::string action = step.value("do", "");
  // Held for the step: the host may close the controller meanwhile (a
  // failed browser process), which lets go of the scenario's reference.
  const ComPtr<FakeController> controller = target(step);
  if (!controller || step.value("without_web_view", false)) {
    if (!run_window_step(action, window_)) log_event("scenario.needs_web_view", {{"step", step}});
    return;
  }
  FakeWebView& webview = controller->webview();
  if (action == "content_loading") {
    webview.commit_document(text_field(step, "source"));
  } else if (action == "source_changed") {
    webview.change_source(text_field(step, "source"), step.value("new_document", false));
  } else if (action == "navigation_completed") {
    webview.complete_navigation(step.value("success", true));
  } else if (action == "web_message") {
    wchar_t* current = nullptr;
    webview.get_Source(&current);
    const std::wstring source = text_field(step, "source", current ? current : L"");
    CoTaskMemFree(current);
    const std::string token_choice = step.value("token", "current");
    const std::string token = token_choice == "current" ? webview.document_token() : token_choice;
    std::string body = step.value("body", "");
    // A huge request without a huge scenario: "pad" copies of "pad_with".
    const std::string pad_with = step.value("pad_with", "x");
    for (std::size_t copies = step.value("pad", std::size_t{0}); copies > 0; --copies) body += pad_with;
    body += step.value("after_pad", "");
    // As the bridge's transport posts it: one string, or the older object.
    const std::string form = step.value("posted", "string");
    Json posted = token + "\n" + body;
    if (form == "object") posted = Json{{"token", token}, {"body", body}};
    if (form == "raw") posted = step.value("text", Json());
    webview.receive_message(source, posted);
  } else if (action == "process_failed") {
    webview.fail_process(static_cast<ProcessFailedKind>(step.value("kind", 1)));
  } else if (action == "resource_request") {
    webview.request_resource(text_field(step, "uri"));
  } else if (action == "focus_window") {
    // Another window takes the activation first, so the host's window gets
    // activated again.
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    log_event("other_window_active", {{"host_active", GetActiveWindow() == controller->parent()}});
    SetForegroundWindow(controller->parent());
    DestroyWindow(other);
  } else if (action == "dpi_changed") {
    // What Windows sends when the window moves to a monitor of another DPI:
    // the new DPI and the rectangle that keeps the window's logical size.
    const HWND window = controller->parent();
    RECT frame{};
    GetWindowRect(window, &frame);
    const int dpi = step.value("dpi", 144);
    RECT suggested{frame.left, frame.top, frame.left + MulDiv(frame.right - frame.left, dpi, 96),
                   frame.top + MulDiv(frame.bottom - frame.top, dpi, 96)};
    log_event(
        "suggested",
        {{"left", suggested.left}, {"top", suggested.top}, {"right", suggested.right}, {"bottom", suggested.bottom}});
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  } else if (action == "set_window_pos") {
    // The frame in physical pixels, as a user dragging or resizing it.
    const HWND window = controller->parent();
    SetWindowPos(window, nullptr, step.value("x", 0), step.value("y", 0), step.value("width", 800),
                 step.value("height", 600), SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (action == "apps_theme") {
    set_apps_theme(controller->parent(), step.value("dark", false));
  } else if (action == "inspect_menu") {
    log_event("menu_bar", {{"items", inspect_menu_bar(controller->parent())}});
  } else if (action == "menu_command") {
    // What Windows sends when the user picks the item from the bar.
    const auto command = find_menu_command(controller->parent(), text_field(step, "text"));
    log_event("menu_command", {{"found", command.has_value()}});
    if (command) SendMessageW(controller->parent(), WM_COMMAND, MAKEWPARAM(*command, 0), 0);
  } else if (action == "accelerator_key") {
    // A key typed into the page: offered to the host before the page.
    const std::string key = step.value("key", "");
    const UINT virtual_key = key.size() == 1 ? static_cast<UINT>(key[0]) : step.value("virtual_key", 0u);
    const HeldModifiers modifiers(step);
    const KeyEventKind kind = step.value("alt", false) ? KeyEventKind::system_key_down : KeyEventKind::key_down;
    log_event("key_handled", {{"handled", controller->press_key(kind, virtual_key)}});
  } else if (action == "navigation_starting") {
    webview.start_navigation(step);
  } else if (action == "new_window_requested") {
    webview.request_new_window(step);
  } else if (action == "permission_requested") {
    webview.request_permission(step);
  } else if (action == "full_screen_changed") {
    webview.change_full_screen(step.value("full_screen", true));
  } else if (action == "window_close_requested") {
    webview.request_close();
  } else {
    run_window_step(action, controller->parent());
  }
}

}  // namespace corvel::fake_webview2
