/*
 * Measures the calling thread's reserved stack as its high limit minus its low limit, looking the
 * limits function up at run time so a kernel32 without it yields 0, and marks thread names as kept
 * whole.
 */
#include <windows.h>

#include "thread_stack_size.hpp"

namespace corvel::app::testing_support {

// GetCurrentThreadStackLimits spans the whole reservation (Windows 8 and later).
std::size_t current_thread_stack_size() {
  using Limits = VOID(WINAPI*)(PULONG_PTR, PULONG_PTR);
  const auto limits = reinterpret_cast<Limits>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetCurrentThreadStackLimits")));
  if (limits == nullptr) {
    return 0;
  }
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  limits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

const bool platform_keeps_whole_thread_names = true;

}  // namespace corvel::app::testing_support
