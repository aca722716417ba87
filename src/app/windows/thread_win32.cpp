// NamedThread over CreateThread. The stack size is a reservation
// (STACK_SIZE_PARAM_IS_A_RESERVATION), as the thread needs address space for
// a large stack, not committed memory. Thread names need Windows 10 1607;
// on older systems the thread runs unnamed.

#include <windows.h>

#include "corvel/text.hpp"
#include "app/thread.hpp"

namespace corvel::app {

namespace {

using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);

template <class Function>
Function kernel32_function(const char* name) {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  return kernel32 != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel32, name)))
                             : nullptr;
}

struct StartState {
  std::string name;
  NamedThread::Body body;
};

DWORD WINAPI thread_entry(LPVOID argument) {
  const std::unique_ptr<StartState> state{static_cast<StartState*>(argument)};
  if (const auto describe = kernel32_function<SetThreadDescriptionFunction>("SetThreadDescription")) {
    if (const auto wide = text::utf8_to_utf16(state->name)) {
      describe(GetCurrentThread(), reinterpret_cast<PCWSTR>(wide->c_str()));
    }
  }
  state->body();
  return 0;
}

struct LocalFreeDeleter {
  void operator()(void* memory) const { LocalFree(memory); }
};

SystemError system_error(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(buffer);
  std::string message;
  if (length > 0) {
    if (auto text = text::utf16_to_utf8({reinterpret_cast<const char16_t*>(buffer), length})) {
      message = std::string{text::trim_white_space(*text)};
    }
  }
  return SystemError{static_cast<long>(code), message.empty() ? "unknown error" : message};
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ThreadHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

struct NamedThread::Native {
  ThreadHandle handle;
};

void NamedThread::NativeDeleter::operator()(Native* native) const { std::default_delete<Native>{}(native); }

std::expected<NamedThread, SystemError> NamedThread::start(std::string name, std::size_t stack_size, Body body) {
  auto state = std::make_unique<StartState>(StartState{std::move(name), std::move(body)});
  HANDLE handle =
      CreateThread(nullptr, stack_size, thread_entry, state.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == nullptr) {
    return std::unexpected(system_error(GetLastError()));
  }
  // The thread owns its start state from here on.
  state.release();
  return NamedThread(NativePtr(std::make_unique<Native>(Native{ThreadHandle(handle)}).release()));
}

void NamedThread::join() {
  if (native_) {
    WaitForSingleObject(native_->handle.get(), INFINITE);
    native_.reset();
  }
}

std::string current_thread_name() {
  const auto describe = kernel32_function<GetThreadDescriptionFunction>("GetThreadDescription");
  PWSTR description = nullptr;
  if (describe == nullptr || FAILED(describe(GetCurrentThread(), &description)) || description == nullptr) {
    return {};
  }
  const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(description);
  auto text = text::utf16_to_utf8(reinterpret_cast<const char16_t*>(description));
  return text ? *text : std::string{};
}

}  // namespace corvel::app
