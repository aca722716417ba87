#pragma once
// The declaration of a window a page opens (window.open, a link to a new
// window of the application): a label of its own, "popup-1", "popup-2", ...,
// which no grant of the permission set names, so its pages reach no command
// of the shell; the opener's title (the product name, which the page cannot
// change), engine settings and profile; none of the opener's placement, which
// comes from the page's request once the engine knows it.

#include <string>
#include <string_view>

#include "corvel/shell/window_config.hpp"

namespace corvel::shell::navigation {

inline constexpr std::string_view popup_label_prefix = "popup-";

// The `number`th window pages opened in this run (1 for the first).
WindowConfig popup_window_config(const WindowConfig& opener, unsigned number);

}  // namespace corvel::shell::navigation
