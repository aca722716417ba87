// The Windows baseline of the end-to-end benchmark, the twin of bare_webkit:
// the least a Win32 program does to show a page in a 1280 x 800 window with
// the WebView2 runtime installed on the machine, through the same loader and
// declarations as the shell, so that the two differ only in what the shell
// adds.
//
//   bare_webview2 <url> <profile folder>
// prints "bench: finished <url>" to standard error (the handle the starting
// process passed) at each completed navigation; ends when its window closes.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "win32/dpi_awareness.hpp"
#include "win32/webview2/handler.hpp"
#include "win32/webview2/loader.hpp"
#include "win32/webview2/webview2.hpp"
#include "win32/webview2/windows_loader_system.hpp"

namespace {

using namespace corvel::shell::win32::webview2;

// State shared by the window procedure, which reaches it through GWLP_USERDATA, and by the
// WebView2 callbacks; controller and webview stay empty until controller creation succeeds.
struct Bare {
  HWND window = nullptr;
  std::wstring url;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> webview;
};

// Yields null until main stores the pointer after CreateWindowExW, so messages that arrive during
// window creation fall through the null check in window_procedure.
Bare* bare_of(HWND window) { return reinterpret_cast<Bare*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Makes the web view fill the whole client area; before the controller exists this only reads the
// rectangle.
void fit_to_client(const Bare& bare) {
  RECT client{};
  GetClientRect(bare.window, &client);
  if (bare.controller) bare.controller->put_Bounds(client);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      if (Bare* bare = bare_of(window)) fit_to_client(*bare);
      return 0;
    // Posting WM_QUIT with 0 ends the message loop in main, and that 0 becomes the exit code.
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void report_finished(ICoreWebView2* webview) {
  LPWSTR source = nullptr;
  if (FAILED(webview->get_Source(&source)) || !source) return;
  const int length = WideCharToMultiByte(CP_UTF8, 0, source, -1, nullptr, 0, nullptr, nullptr);
  std::string text(length > 0 ? length - 1 : 0, '\0');
  if (length > 1) WideCharToMultiByte(CP_UTF8, 0, source, -1, text.data(), length, nullptr, nullptr);
  // The source string is allocated by WebView2 for the caller, so COM's task allocator frees it.
  CoTaskMemFree(source);
  std::fprintf(stderr, "bench: finished %s\n", text.c_str());
  std::fflush(stderr);
}

// Failures post WM_QUIT with 1 yet return S_OK, so the loop in main ends with exit code 1.
HRESULT on_controller(Bare& bare, HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || !controller) {
    std::fprintf(stderr, "bare_webview2: no web view (0x%08lx)\n", static_cast<unsigned long>(result));
    PostQuitMessage(1);
    return S_OK;
  }
  // Stored before get_CoreWebView2 so that fit_to_client and the cleanup in main find the
  // controller.
  bare.controller = ComPtr<ICoreWebView2Controller>::retain(controller);
  if (FAILED(controller->get_CoreWebView2(bare.webview.put())) || !bare.webview) {
    PostQuitMessage(1);
    return S_OK;
  }
  fit_to_client(bare);
  EventRegistrationToken token{};
  bare.webview->add_NavigationCompleted(
      make_handler<ICoreWebView2NavigationCompletedEventHandler>([](ICoreWebView2* sender,
                                                                    ICoreWebView2NavigationCompletedEventArgs*) {
        report_finished(sender);
      }).get(),
      &token);
  // Navigation starts only after the completion handler is registered, so the first navigation's
  // completion is reported too.
  return bare.webview->Navigate(bare.url.c_str());
}

// Parses the whole command line on each call, index 0 being the program; a failed parse or an
// index past the end yields an empty string, which main treats as missing.
std::wstring argument(int index) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring value = arguments && index < count ? arguments[index] : L"";
  LocalFree(arguments);
  return value;
}

}  // namespace

int main() {
  Bare bare;
  bare.url = argument(1);
  const std::wstring profile = argument(2);
  if (bare.url.empty() || profile.empty()) {
    std::fprintf(stderr, "usage: bare_webview2 <url> <profile folder>\n");
    return 2;
  }
  // Set before any window exists, so that the DPI read below is the screen's real one rather than
  // the 96 reported to unaware processes.
  corvel::shell::win32::set_process_dpi_awareness();
  // WebView2 needs a single-threaded apartment on the thread that owns its window.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = L"BareWebView2";
  RegisterClassExW(&window_class);
  // 1280 x 800 logical pixels of client area, at the primary screen's DPI.
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // At 144 DPI this gives 1920 x 1200; AdjustWindowRectEx then grows the rectangle by caption and
  // borders so the client area keeps that size.
  RECT frame{0, 0, MulDiv(1280, dpi, 96), MulDiv(800, dpi, 96)};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  bare.window = CreateWindowExW(0, window_class.lpszClassName, L"bare WebView2", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                instance, nullptr);
  SetWindowLongPtrW(bare.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bare));
  ShowWindow(bare.window, SW_SHOWNORMAL);

  LoaderSettings settings;
  settings.user_data_folder = profile;
  // Starts the chain environment, then controller, then on_controller, then Navigate; all of it
  // runs on this thread from inside the message loop below.
  const auto on_environment = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&bare](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        if (FAILED(result) || !environment) {
          std::fprintf(stderr, "bare_webview2: no environment (0x%08lx)\n", static_cast<unsigned long>(result));
          PostQuitMessage(1);
          return S_OK;
        }
        return environment->CreateCoreWebView2Controller(
            bare.window, make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                             [&bare](HRESULT created, ICoreWebView2Controller* controller) {
                               return on_controller(bare, created, controller);
                             })
                             .get());
      });
  // Only failures to start are seen here; later failures arrive through the handlers as WM_QUIT.
  auto started = start_environment(settings, WindowsLoaderSystem{}, on_environment);
  if (!started) {
    std::fprintf(stderr, "bare_webview2: no runtime (0x%08lx)\n", static_cast<unsigned long>(started.error()));
    return 1;
  }

  MSG message;
  int exit_code = 0;
  // GetMessageW returns 0 on WM_QUIT and -1 on error, and both stop the loop; the exit code is
  // read only when WM_QUIT ended it.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (message.message == WM_QUIT) exit_code = static_cast<int>(message.wParam);
  // The controller is closed and both references released before CoUninitialize, while COM is
  // still initialised.
  if (bare.controller) bare.controller->Close();
  bare.webview.reset();
  bare.controller.reset();
  CoUninitialize();
  return exit_code;
}
