#include "navigation/navigation_policy.hpp"

#include <algorithm>
#include <array>

namespace corvel::shell::navigation {

namespace {

constexpr std::array<std::string_view, 2> system_schemes{"mailto", "tel"};
// Schemes the engine answers itself, with nothing to hand to the system.
constexpr std::array<std::string_view, 3> engine_schemes{"about", "blob", "corvel"};
// Schemes that show the user's files or run script in the page's stead.
constexpr std::array<std::string_view, 6> dangerous_schemes{"file",       "javascript",  "data",
                                                            "filesystem", "view-source", "vbscript"};

bool one_of(std::string_view scheme, std::span<const std::string_view> schemes) {
  return std::ranges::find(schemes, scheme) != schemes.end();
}

bool is_web(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

NavigationDecision with(NavigationAction action, const Url& target) {
  return {action, target.href(), std::string{target.scheme()}};
}

// A page with no URL yet (the first load, a blank view) speaks for the application.
bool from_remote_page(std::string_view source, const AppOrigins& own) {
  if (source.empty()) return false;
  const auto page = Url::parse(source);
  return page && !own.owns(*page) && is_web(page->scheme());
}

NavigationDecision decide_in_place(const NavigationRequest& request, const AppOrigins& own) {
  const auto target = Url::parse(request.target);
  if (!target) return {NavigationAction::refuse, {}, {}};
  const std::string_view scheme = target->scheme();

  if (is_web(scheme)) {
    const bool owned = own.owns(*target);
    if (request.new_window) {
      // A script's popup may be a sign-in or payment page of any site; a
      // link the user opens in a new window to another site is the browser's.
      const bool to_browser = request.user_click && !owned;
      return with(to_browser ? NavigationAction::open_with_system : NavigationAction::open_new_window, *target);
    }
    if (request.main_frame && request.user_click && !owned &&
        !(request.popup && from_remote_page(request.source, own))) {
      return with(NavigationAction::open_with_system, *target);
    }
    return with(NavigationAction::proceed, *target);
  }
  if (one_of(scheme, system_schemes)) return with(NavigationAction::open_with_system, *target);
  if (one_of(scheme, engine_schemes)) return with(NavigationAction::proceed, *target);
  if (one_of(scheme, dangerous_schemes)) {
    const bool top_level = request.main_frame || request.new_window;
    return with(
        top_level && from_remote_page(request.source, own) ? NavigationAction::refuse : NavigationAction::proceed,
        *target);
  }
  return with(NavigationAction::confirm_then_open_with_system, *target);
}

}  // namespace

NavigationDecision decide_navigation(const NavigationRequest& request, const AppOrigins& own) {
  NavigationDecision decision = decide_in_place(request, own);
  // What would load in place loads in a new window when one was asked for.
  if (request.new_window && decision.action == NavigationAction::proceed) {
    decision.action = NavigationAction::open_new_window;
  }
  return decision;
}

}  // namespace corvel::shell::navigation
