/*
 * Converts between logical and physical pixels and asks the system for DPIs and frame sizes. The
 * constructor looks up the newer functions once, and each query prefers them. When a lookup failed
 * or a call gives nothing, each query falls back to an older call: monitor_dpi to the screen's
 * system DPI, window_dpi to the DPI of the window's nearest monitor, and frame_for_client to the
 * frame adjustment that ignores DPI.
 */
#include "win32/backend/display.hpp"

#include <cmath>

namespace corvel::shell::win32 {
namespace {

constexpr int monitor_dpi_effective = 0;  // MDT_EFFECTIVE_DPI

UINT system_dpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // A device context that is missing or reports no DPI gives 96, so no caller divides by zero.
  return dpi > 0 ? static_cast<UINT>(dpi) : standard_dpi;
}

}  // namespace

int to_physical(double logical, UINT dpi) {
  // At 144 DPI, 100 logical pixels become lround(100 * 144 / 96) = 150 physical pixels.
  return static_cast<int>(std::lround(logical * static_cast<double>(dpi) / standard_dpi));
}

double to_logical(int physical, UINT dpi) {
  // A zero DPI counts as 96, so 150 physical pixels stay 150 logical pixels.
  return static_cast<double>(physical) * standard_dpi / static_cast<double>(dpi == 0 ? standard_dpi : dpi);
}

double scale_factor(UINT dpi) { return static_cast<double>(dpi == 0 ? standard_dpi : dpi) / standard_dpi; }

POINT centred_origin(const RECT& area, int width, int height) {
  // A box larger than the area gets a negative offset: a width of 1200 in an area from 0 to 1000
  // starts at -100 and sticks out equally on both sides.
  return {area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

Display::Display() : shcore_(L"shcore.dll") {
  get_dpi_for_monitor_ = shcore_.find<HRESULT WINAPI(HMONITOR, int, UINT*, UINT*)>("GetDpiForMonitor");
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  get_dpi_for_window_ =
      reinterpret_cast<UINT(WINAPI*)(HWND)>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  adjust_window_rect_for_dpi_ = reinterpret_cast<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>(
      reinterpret_cast<void*>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
}

UINT Display::monitor_dpi(HMONITOR monitor) const {
  UINT x = 0;
  UINT y = 0;
  if (get_dpi_for_monitor_ && monitor && SUCCEEDED(get_dpi_for_monitor_(monitor, monitor_dpi_effective, &x, &y)) &&
      x > 0) {
    return x;
  }
  return system_dpi();
}

UINT Display::window_dpi(HWND window) const {
  if (get_dpi_for_window_ && window) {
    if (const UINT dpi = get_dpi_for_window_(window); dpi > 0) return dpi;
  }
  return monitor_dpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

RECT Display::frame_for_client(RECT client, DWORD style, DWORD ex_style, UINT dpi) const {
  RECT frame = client;
  // If the DPI-aware call is missing or fails, the frame starts again from the client rectangle
  // for the older call.
  if (adjust_window_rect_for_dpi_ && adjust_window_rect_for_dpi_(&frame, style, FALSE, ex_style, dpi)) return frame;
  frame = client;
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  return frame;
}

}  // namespace corvel::shell::win32
