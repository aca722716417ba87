#pragma once
// DPI and frame sizes, through the newest functions the system has (looked
// up by name: per-monitor DPI exists from Windows 8.1, per-window DPI and
// DPI-aware frame sizes from Windows 10), and the arithmetic between logical
// and physical pixels.

#include <windows.h>

#include "win32/system_library.hpp"

namespace corvel::shell::win32 {

inline constexpr UINT standard_dpi = 96;

// Logical to physical pixels at `dpi`, rounded to the nearest.
int to_physical(double logical, UINT dpi);
double to_logical(int physical, UINT dpi);
double scale_factor(UINT dpi);

// The top-left corner that centres a box of `width` x `height` in `area`.
POINT centred_origin(const RECT& area, int width, int height);

class Display {
 public:
  Display();
  // The DPIs are what the system says; a test stands in for a system that
  // gives a window another DPI than its monitor's.
  virtual ~Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  virtual UINT monitor_dpi(HMONITOR monitor) const;
  virtual UINT window_dpi(HWND window) const;
  // The window rectangle whose client area is `client` for these styles at
  // `dpi`.
  RECT frame_for_client(RECT client, DWORD style, DWORD ex_style, UINT dpi) const;

 private:
  SystemLibrary shcore_;
  HRESULT(WINAPI* get_dpi_for_monitor_)(HMONITOR, int, UINT*, UINT*) = nullptr;
  UINT(WINAPI* get_dpi_for_window_)(HWND) = nullptr;
  BOOL(WINAPI* adjust_window_rect_for_dpi_)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
};

}  // namespace corvel::shell::win32
