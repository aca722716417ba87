/*
 * Tests set_process_dpi_awareness through a table of injected system functions. The order is the
 * per-monitor v2 context (−4), then the v1 context (−3), then shcore's per-monitor value 2, then
 * the legacy call. Each fake records its call, so the order and the point where trying stops are
 * both asserted. A second test runs the real functions and reads the process's awareness back
 * through shcore.
 */
#include "win32/dpi_awareness.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::shell::win32 {
namespace {

// Which of the system functions exist and whether their calls succeed; the
// calls made are written down.
struct Available {
  // Whether the context function exists; the two flags after it are its answers for the v2 and v1
  // contexts.
  bool context = false;
  bool context_v2_works = false;
  bool context_v1_works = false;
  // Whether the shcore function exists and whether it succeeds; a failure answers E_ACCESSDENIED.
  bool shcore = false;
  bool shcore_works = false;
  bool legacy = false;
};

struct Case {
  const char* what;
  Available available;
  DpiAwareness expected;
  std::vector<std::string> calls;
};

TEST(DpiAwareness, TriesTheFunctionsInOrder) {
  const Case cases[] = {
      {"per-monitor v2", {true, true, true, true, true, true}, DpiAwareness::per_monitor_v2, {"context -4"}},
      {"v2 refused, v1 taken",
       {true, false, true, true, true, true},
       DpiAwareness::per_monitor,
       {"context -4", "context -3"}},
      {"the context function failing twice stops there",
       {true, false, false, true, true, true},
       DpiAwareness::unchanged,
       {"context -4", "context -3"}},
      {"no context function: shcore",
       {false, false, false, true, true, true},
       DpiAwareness::shcore_per_monitor,
       {"shcore 2"}},
      {"shcore failing stops there", {false, false, false, true, false, true}, DpiAwareness::unchanged, {"shcore 2"}},
      {"neither: the legacy call", {false, false, false, false, false, true}, DpiAwareness::system, {"legacy"}},
      {"nothing at all", {}, DpiAwareness::unchanged, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    DpiFunctions functions;
    if (c.available.context) {
      // The fake answers by the context's pointer value: −4 gets the v2 flag, anything else the v1
      // flag.
      functions.set_process_dpi_awareness_context = [&](DPI_AWARENESS_CONTEXT context) -> BOOL {
        const auto value = reinterpret_cast<std::intptr_t>(context);
        calls.push_back("context " + std::to_string(value));
        return value == -4 ? c.available.context_v2_works : c.available.context_v1_works;
      };
    }
    if (c.available.shcore) {
      functions.set_process_dpi_awareness = [&](int value) -> HRESULT {
        calls.push_back("shcore " + std::to_string(value));
        return c.available.shcore_works ? S_OK : E_ACCESSDENIED;
      };
    }
    if (c.available.legacy) {
      functions.set_process_dpi_aware = [&]() -> BOOL {
        calls.emplace_back("legacy");
        return TRUE;
      };
    }
    // A function left empty in DpiFunctions counts as absent, so it is skipped without being
    // called.
    EXPECT_EQ(set_process_dpi_awareness(functions), c.expected) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
  }
}

// No functions are passed here, so the real system functions are used.
TEST(DpiAwareness, LeavesTheProcessPerMonitorAware) {
  // Wine makes a process per-monitor aware before it starts, so the call may
  // find the awareness set already; either way the process ends up so.
  set_process_dpi_awareness();
  const HMODULE shcore = LoadLibraryW(L"shcore.dll");
  ASSERT_NE(shcore, nullptr);
  // GetProcAddress returns a generic function pointer, which is cast through void* to the known
  // signature of GetProcessDpiAwareness.
  const auto get_awareness = reinterpret_cast<HRESULT(WINAPI*)(HANDLE, int*)>(
      reinterpret_cast<void*>(GetProcAddress(shcore, "GetProcessDpiAwareness")));
  ASSERT_NE(get_awareness, nullptr);
  int awareness = -1;
  EXPECT_EQ(get_awareness(nullptr, &awareness), S_OK);
  EXPECT_EQ(awareness, 2);  // PROCESS_PER_MONITOR_DPI_AWARE
  FreeLibrary(shcore);
}

}  // namespace
}  // namespace corvel::shell::win32
