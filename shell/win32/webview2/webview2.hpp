#pragma once
// Every WebView2 interface this program uses.
#include "win32/webview2/controller.hpp"
#include "win32/webview2/core_webview.hpp"
#include "win32/webview2/environment.hpp"
#include "win32/webview2/events.hpp"
