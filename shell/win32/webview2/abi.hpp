#pragma once
// Building blocks of our own declarations of the WebView2 COM interfaces.
//
// Each interface is a struct with pure virtual methods in exactly the order of
// the runtime's function table (slot 0-2 are IUnknown's), no data and no
// virtual destructor: g++ lays such a struct out as the COM function table.
// Only the methods this program calls carry their real signature; a slot we
// never call is held by a placeholder without parameters, named after the
// method it stands for, so the slots after it keep their numbers.

#include <windows.h>
// mingw-w64 already declares EventRegistrationToken ({ INT64 value; }).
#include <eventtoken.h>
#include <objidl.h>

#include "win32/webview2/guid.hpp"

// A slot this program never calls.
#define CORVEL_WV2_UNUSED_SLOT(method) virtual HRESULT STDMETHODCALLTYPE unused_##method() = 0

// COM interfaces must not get a virtual destructor (it would add slots).
// Each declares a protected one instead, so nobody deletes an object through
// an interface; IUnknown itself, from the system headers, has none, which the
// warning would otherwise report for every declaration.
#define CORVEL_WV2_BEGIN_DECLARATIONS \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wnon-virtual-dtor\"")
#define CORVEL_WV2_END_DECLARATIONS _Pragma("GCC diagnostic pop")

namespace corvel::shell::win32::webview2 {

// All enumerations of the runtime are 32-bit integers.
enum class MoveFocusReason : std::int32_t { programmatic = 0, next = 1, previous = 2 };

enum class WebResourceContext : std::int32_t { all = 0 };

enum class ProcessFailedKind : std::int32_t {
  browser_process_exited = 0,
  render_process_exited = 1,
  render_process_unresponsive = 2,
  frame_render_process_exited = 3,
  utility_process_exited = 4,
  sandbox_helper_process_exited = 5,
  gpu_process_exited = 6,
  ppapi_plugin_process_exited = 7,
  ppapi_broker_process_exited = 8,
  unknown_process_exited = 9,
};

enum class WebErrorStatus : std::int32_t { unknown = 0 };

// Which key message the web view saw (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
// WM_SYSKEYUP).
enum class KeyEventKind : std::int32_t { key_down = 0, key_up = 1, system_key_down = 2, system_key_up = 3 };

// What a page asks to use. The runtime may add kinds; the host answers only
// those it knows.
enum class PermissionKind : std::int32_t {
  unknown_permission = 0,
  microphone = 1,
  camera = 2,
  geolocation = 3,
  notifications = 4,
  other_sensors = 5,
  clipboard_read = 6,
};

// DEFAULT leaves the answer to the runtime (its own prompt).
enum class PermissionState : std::int32_t { default_state = 0, allow = 1, deny = 2 };

// Forward declarations: interfaces that appear in signatures.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2Settings;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2SourceChangedEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2AcceleratorKeyPressedEventArgs;
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2PermissionRequestedEventArgs;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2Deferral;

}  // namespace corvel::shell::win32::webview2
