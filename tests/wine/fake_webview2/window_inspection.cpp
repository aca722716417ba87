/*
 * Builds a JSON snapshot of a window for the tests, read from inside its own process.
 * inspect_window gathers the client size and its screen origin, the frame, the nearest monitor's
 * full and work areas, the minimum track size, the title, style flags, visibility, minimized and
 * foreground state, and the DPI. It also includes the small icon, whose colour bitmap is dumped
 * pixel by pixel as hexadecimal RGBA.
 */
#include "window_inspection.hpp"

#include <cstdio>
#include <vector>

namespace corvel::fake_webview2 {
namespace {

Json rect_json(const RECT& rect) {
  return {{"left", rect.left}, {"top", rect.top}, {"right", rect.right}, {"bottom", rect.bottom}};
}

UINT window_dpi(HWND window) {
  using GetDpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up at run time rather than linked, so a user32 without GetDpiForWindow still works; the
  // DPI is then reported as 0.
  const auto get = reinterpret_cast<GetDpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return get ? get(window) : 0;
}

// The icon's colour pixels as RGBA, hexadecimal, rows from the top.
Json icon_json(HICON icon) {
  // A null icon or a failed GetIconInfo gives JSON null; an icon without a colour bitmap gives an
  // empty object.
  if (!icon) return nullptr;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return nullptr;
  Json result = Json::object();
  BITMAP bitmap{};
  if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
    const int width = bitmap.bmWidth;
    const int height = bitmap.bmHeight;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = width;
    // A negative height asks for a top-down DIB, so the first row in the buffer is the icon's top
    // row.
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    // Four bytes per pixel: a 16x16 icon needs 1024 bytes and yields 2048 hex digits.
    std::vector<unsigned char> bgra(static_cast<std::size_t>(width) * height * 4);
    const HDC screen = GetDC(nullptr);
    // rows counts the scan lines copied (0 on failure, leaving the buffer zeroed).
    const int rows =
        GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(height), bgra.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::string hex;
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
      // The DIB stores blue, green, red, alpha; reading offsets 2, 1, 0, 3 emits them as RGBA.
      for (const unsigned char byte : {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]}) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
      }
    }
    result = {{"width", width}, {"height", height}, {"rows", rows}, {"rgba", hex}};
  }
  // GetIconInfo hands back bitmaps the caller owns, so both are deleted on every path.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return result;
}

}  // namespace

Json inspect_window(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // Client point (0,0) mapped to screen coordinates shows where the client area sits inside the
  // frame.
  POINT client_origin{0, 0};
  ClientToScreen(window, &client_origin);
  RECT frame{};
  GetWindowRect(window, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  MINMAXINFO limits{};
  // limits starts zeroed; the fields keep whatever the window procedure writes, and zero where it
  // writes nothing.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  wchar_t title[256] = L"";
  GetWindowTextW(window, title, 256);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const auto small_icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  return {
      {"dpi", window_dpi(window)},
      {"client", {{"width", client.right - client.left}, {"height", client.bottom - client.top}}},
      {"client_origin", {{"x", client_origin.x}, {"y", client_origin.y}}},
      {"frame", rect_json(frame)},
      {"work_area", rect_json(monitor.rcWork)},
      {"monitor", rect_json(monitor.rcMonitor)},
      {"min_track", {{"width", limits.ptMinTrackSize.x}, {"height", limits.ptMinTrackSize.y}}},
      {"title", to_utf8(title)},
      {"resizable", (style & WS_THICKFRAME) != 0},
      {"caption", (style & WS_CAPTION) == WS_CAPTION},
      {"maximizable", (style & WS_MAXIMIZEBOX) != 0},
      {"visible", IsWindowVisible(window) != FALSE},
      {"minimized", IsIconic(window) != FALSE},
      {"foreground", GetForegroundWindow() == window},
      {"small_icon", icon_json(small_icon)},
  };
}

}  // namespace corvel::fake_webview2
