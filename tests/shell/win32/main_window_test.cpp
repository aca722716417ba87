// The main window's placement when Windows gives it another DPI than its
// monitor's: sized again for the window's DPI, and placed where it was
// declared, centred, or left where Windows put it. A window declared larger
// than the work area opens within it. And the end of the user's session.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "win32/backend/display.hpp"
#include "win32/backend/main_window.hpp"
#include "win32/backend/monitors.hpp"
#include "quiet_events.hpp"

namespace corvel::shell::win32 {
namespace {

// A system whose monitors are at 96 DPI but whose windows get 144.
class MismatchedDisplay final : public Display {
 public:
  UINT monitor_dpi(HMONITOR) const override { return 96; }
  UINT window_dpi(HWND) const override { return 144; }
};

RECT frame_of(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return frame;
}

RECT work_area_of(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

bool on_screen(POINT corner) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return corner.x >= left && corner.x < left + GetSystemMetrics(SM_CXVIRTUALSCREEN) && corner.y >= top &&
         corner.y < top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

TEST(MainWindow, SizedAgainForItsOwnDpiAndKeptOnScreen) {
  enum class Placement { by_windows, declared, centred };
  const std::pair<const char*, Placement> cases[] = {
      {"no position, not centred", Placement::by_windows},
      {"declared position", Placement::declared},
      {"centred", Placement::centred},
  };
  const MismatchedDisplay display;
  QuietEvents events;
  for (const auto& [what, placement] : cases) {
    SCOPED_TRACE(what);
    // Small enough to fit, at 144 DPI, on the 1024 x 768 screen Wine falls
    // back to when it cannot reach the X display: Windows shrinks a window
    // to its screen, which would hide what this test is about.
    WindowConfig config;
    config.width = 600;
    config.height = 400;
    config.center = placement == Placement::centred;
    if (placement == Placement::declared) {
      config.x = 120;
      config.y = 90;
    }
    const backend::WindowRequest request{config, "https://example.test/", std::nullopt, false, std::nullopt};
    auto window = MainWindow::create(request, events, display, [] {});
    ASSERT_TRUE(window) << window.error();
    const HWND handle = (*window)->handle();

    // The frame around 600 x 400 logical pixels at the window's 144 DPI.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_EXSTYLE));
    const RECT expected = display.frame_for_client(RECT{0, 0, 900, 600}, style, ex_style, 144);
    const RECT frame = frame_of(handle);
    EXPECT_EQ(frame.right - frame.left, expected.right - expected.left);
    EXPECT_EQ(frame.bottom - frame.top, expected.bottom - expected.top);

    EXPECT_TRUE(on_screen({frame.left, frame.top})) << frame.left << ", " << frame.top;
    if (placement == Placement::declared) {
      EXPECT_EQ(frame.left, 120);
      EXPECT_EQ(frame.top, 90);
    }
    if (placement == Placement::centred) {
      const RECT area = work_area_of(handle);
      EXPECT_LE(std::abs((frame.left - area.left) - (area.right - frame.right)), 1);
      EXPECT_LE(std::abs((frame.top - area.top) - (area.bottom - frame.bottom)), 1);
    }
  }
}

// The frame of a window whose client area is `width` x `height` logical pixels.
RECT frame_for(const Display& display, HWND window, double width, double height, UINT dpi) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  return display.frame_for_client(RECT{0, 0, to_physical(width, dpi), to_physical(height, dpi)}, style, ex_style, dpi);
}

TEST(MainWindow, OpensWithinTheWorkAreaWhenDeclaredLarger) {
  const Display display;
  QuietEvents events;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(primary_monitor_handle(), &monitor));
  const RECT area = monitor.rcWork;
  const UINT dpi = display.monitor_dpi(primary_monitor_handle());
  // The work area in logical pixels, whatever the screen of the test run.
  const double area_width = to_logical(area.right - area.left, dpi);
  const double area_height = to_logical(area.bottom - area.top, dpi);

  // What the frame should be: the work area; the work area's height with
  // the declared width, centred; or at least the work area, from its corner
  // (a minimum larger than the area; Windows may hold such a frame to the
  // screen's size, the corner is what keeps the title bar reachable).
  enum class Expect { work_area, declared_width, from_corner };
  struct Case {
    const char* what;
    double width, height;
    std::optional<double> min_width, min_height;
    bool center;
    std::optional<double> x;  // and y, the same
    Expect expect;
  };
  const Case cases[] = {
      {"centred, larger both ways", area_width + 300, area_height + 300, 300, 200, true, std::nullopt,
       Expect::work_area},
      {"placed by Windows, larger both ways", area_width + 300, area_height + 300, std::nullopt, std::nullopt, false,
       std::nullopt, Expect::work_area},
      {"a declared position does not keep a window off the screen", area_width + 300, area_height + 300, std::nullopt,
       std::nullopt, false, 40.0, Expect::work_area},
      {"only taller: the width stays", area_width / 2, area_height + 300, std::nullopt, std::nullopt, true,
       std::nullopt, Expect::declared_width},
      {"never below the minimum, then from the area's corner", area_width + 300, area_height + 300, area_width + 40,
       area_height + 40, true, std::nullopt, Expect::from_corner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowConfig config;
    config.width = c.width;
    config.height = c.height;
    config.min_width = c.min_width;
    config.min_height = c.min_height;
    config.center = c.center;
    config.x = c.x;
    config.y = c.x;
    const backend::WindowRequest request{config, "https://example.test/", std::nullopt, false, std::nullopt};
    auto window = MainWindow::create(request, events, display, [] {});
    ASSERT_TRUE(window) << window.error();
    const HWND handle = (*window)->handle();
    const RECT frame = frame_of(handle);
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    switch (c.expect) {
      case Expect::work_area:
        EXPECT_EQ(frame.left, area.left);
        EXPECT_EQ(frame.top, area.top);
        EXPECT_EQ(frame.right, area.right);
        EXPECT_EQ(frame.bottom, area.bottom);
        break;
      case Expect::declared_width: {
        const RECT declared = frame_for(display, handle, c.width, c.height, dpi);
        EXPECT_EQ(width, declared.right - declared.left);
        EXPECT_EQ(frame.left, area.left + (area.right - area.left - width) / 2);
        EXPECT_EQ(frame.top, area.top);
        EXPECT_EQ(frame.bottom, area.bottom);
        break;
      }
      case Expect::from_corner:
        EXPECT_EQ(frame.left, area.left);
        EXPECT_EQ(frame.top, area.top);
        EXPECT_GE(width, area.right - area.left);
        EXPECT_GE(height, area.bottom - area.top);
        break;
    }
  }
}

// What the core hears of the window's end.
class EndEvents final : public QuietEvents {
 public:
  std::vector<std::string> heard;
  void close_requested() override { heard.push_back("close requested"); }
  void window_destroyed() override { heard.push_back("destroyed"); }
};

TEST(MainWindow, OnlyASessionThatEndsClosesTheWindowAndBeforeTheWindowAnswers) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM ends;
    LRESULT answer;
    std::vector<std::string> heard_before_answer;
  };
  const Case cases[] = {
      {"the session is asked whether it may end", WM_QUERYENDSESSION, 0, TRUE, {}},
      {"an end cancelled by another program", WM_ENDSESSION, FALSE, 0, {}},
      {"the session ends", WM_ENDSESSION, TRUE, 0, {"close requested", "destroyed"}},
  };
  const Display display;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EndEvents events;
    WindowConfig config;
    const backend::WindowRequest request{config, "https://example.test/", std::nullopt, false, std::nullopt};
    MainWindow* created = nullptr;
    // The core's answer to the end of the session: the window closes.
    auto window = MainWindow::create(request, events, display, [&] { created->close(); });
    ASSERT_TRUE(window) << window.error();
    created = window->get();
    const HWND handle = (*window)->handle();

    EXPECT_EQ(SendMessageW(handle, test.message, test.ends, 0), test.answer);
    EXPECT_EQ(events.heard, test.heard_before_answer);
    EXPECT_EQ(IsWindow(handle) != FALSE, test.heard_before_answer.empty());
  }
}

}  // namespace
}  // namespace corvel::shell::win32
