#pragma once
// A page's fullscreen request (Element.requestFullscreen) and its end (Esc,
// document.exitFullscreen()). The engine itself makes the window holding the
// web view fullscreen and restores it; the shell keeps only the page on the
// screen meanwhile (the menu bar above the web view hides), and a window that
// was fullscreen before the page asked (declared so, or set by the
// application) stays fullscreen when the page's fullscreen ends. Only Esc
// ends it from the keyboard: the engine would take F as well.

#include <webkit2/webkit2.h>

namespace corvel::shell::gtk {

void watch_fullscreen(WebKitWebView* view);

}  // namespace corvel::shell::gtk
