// The webview module: the calling web view's place and size, the list of web
// views, and the developer tools where the build has them.

#include <array>

#include "modules/tables.hpp"
#include "modules/shapes.hpp"

namespace corvel::shell::modules {

namespace {

// shape(the web view's figure, in pixels scaled by its window's factor).
template <auto figure, auto shape>
CommandResult webview_geometry(const Json&, const CallScope& scope, Pixels pixels) {
  return shape((scope.webview.*figure)(), pixels, scope.window.scale_factor());
}

constexpr std::array commands{
    Command{"get_all_webviews",
            [](const Json&, const CallScope& scope) -> CommandResult {
              Json webviews = Json::array();
              for (const auto& webview : scope.webviews) {
                webviews.push_back(Json{{"label", webview.label}, {"windowLabel", webview.window_label}});
              }
              return webviews;
            }},
    Command{"webview_position", with_pixels<webview_geometry<&backend::NativeWebview::position, position_json>>},
    Command{"webview_size", with_pixels<webview_geometry<&backend::NativeWebview::size, size_json>>},
    Command{"internal_toggle_devtools",
            [](const Json&, const CallScope& scope) -> CommandResult {
              if (!scope.devtools) {
                return std::unexpected(std::string{"developer tools are not enabled for this web view"});
              }
              scope.webview.toggle_devtools();
              return nullptr;
            }},
};

}  // namespace

std::span<const Command> webview_commands() { return commands; }

}  // namespace corvel::shell::modules
