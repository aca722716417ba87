#include "win32/backend/instance_claim.hpp"

#include <windows.h>

#include <memory>

#include "win32/backend/message_window.hpp"
#include "win32/backend/wide_text.hpp"

namespace corvel::shell::win32 {

namespace {

constexpr wchar_t class_name[] = L"CorvelShellInstance";
constexpr UINT second_start_message = WM_APP + 2;
// The holder's answer, which no window that merely shares the class name
// gives by chance.
constexpr LRESULT hand_over_taken = 0x436F7276;
// A holder between creating its mutex and its window, or one that is ending,
// has no window for a moment; past these, the later start runs beside it.
constexpr int find_attempts = 50;
constexpr DWORD between_attempts_ms = 20;
constexpr UINT answer_timeout_ms = 5000;

struct CloseHandleDeleter {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, CloseHandleDeleter>;

std::string system_error(const char* what) {
  return std::string{what} + " failed (error " + std::to_string(GetLastError()) + ")";
}

class WindowClaim final : public backend::InstanceClaim {
 public:
  WindowClaim(UniqueHandle mutex, const std::wstring& name, std::function<void()> on_second_start)
      : mutex_(std::move(mutex)),
        on_second_start_(std::move(on_second_start)),
        window_(create_message_window(class_name, &WindowClaim::procedure, name.c_str(), this)) {}
  ~WindowClaim() override {
    if (window_) DestroyWindow(window_);
  }
  WindowClaim(const WindowClaim&) = delete;
  WindowClaim& operator=(const WindowClaim&) = delete;

  bool valid() const { return window_ != nullptr; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = message_window_owner<WindowClaim>(window, message, lparam);
    if (message == second_start_message) {
      if (self) {
        // The later start may go; its permission to set the foreground window
        // lasts past its end. The callback may end the claim: nothing of it
        // is touched after.
        ReplyMessage(hand_over_taken);
        auto callback = self->on_second_start_;
        callback();
      }
      return hand_over_taken;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  UniqueHandle mutex_;
  std::function<void()> on_second_start_;
  HWND window_ = nullptr;
};

}  // namespace

std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(const std::string& name,
                                                                         std::function<void()> on_second_start) {
  const auto wide_name = to_wide(name);
  if (!wide_name) {
    return std::unexpected(std::string{"the instance name is not UTF-8"});
  }
  const std::wstring mutex_name = L"Local\\" + *wide_name;
  for (int attempt = 0; attempt < find_attempts; ++attempt) {
    UniqueHandle mutex(CreateMutexW(nullptr, FALSE, mutex_name.c_str()));
    if (!mutex) {
      return std::unexpected(system_error("CreateMutexW"));
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      auto claim = std::make_unique<WindowClaim>(std::move(mutex), *wide_name, std::move(on_second_start));
      if (!claim->valid()) {
        return std::unexpected(system_error("CreateWindowExW"));
      }
      return claim;
    }
    mutex.reset();
    if (HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, class_name, wide_name->c_str())) {
      // The user started this process, which may therefore hand the
      // foreground on to the holder's window.
      DWORD holder_process = 0;
      GetWindowThreadProcessId(holder, &holder_process);
      AllowSetForegroundWindow(holder_process);
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutW(holder, second_start_message, 0, 0, SMTO_ABORTIFHUNG, answer_timeout_ms, &answer) &&
          static_cast<LRESULT>(answer) == hand_over_taken) {
        return backend::HandedOver{};
      }
      return std::unexpected(std::string{"the running instance did not answer"});
    }
    Sleep(between_attempts_ms);
  }
  return std::unexpected(std::string{"the running instance has no window to hand over to"});
}

}  // namespace corvel::shell::win32
