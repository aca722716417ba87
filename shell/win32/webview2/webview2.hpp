#pragma once
// Every WebView2 interface this program uses.
#include "webview2/controller.hpp"
#include "webview2/core_webview.hpp"
#include "webview2/environment.hpp"
#include "webview2/events.hpp"
