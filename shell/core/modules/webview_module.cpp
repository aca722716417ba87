// The webview module: the calling web view's place and size, the list of web
// views, and the developer tools where the build has them.

#include <array>

#include "modules/command_table.hpp"
#include "modules/shapes.hpp"

namespace corvel::shell::modules {

namespace {

constexpr std::array commands{
    Command{"get_all_webviews",
            [](const Json&, const CallScope& scope) -> CommandResult {
              Json webviews = Json::array();
              for (const auto& webview : scope.webviews) {
                webviews.push_back(Json{{"label", webview.label}, {"windowLabel", webview.window_label}});
              }
              return webviews;
            }},
    Command{"webview_position",
            [](const Json&, const CallScope& scope) -> CommandResult {
              return position_json(scope.webview.position());
            }},
    Command{"webview_size",
            [](const Json&, const CallScope& scope) -> CommandResult { return size_json(scope.webview.size()); }},
    Command{"internal_toggle_devtools",
            [](const Json&, const CallScope& scope) -> CommandResult {
              scope.webview.toggle_devtools();
              return nullptr;
            }},
};

}  // namespace

std::span<const Command> webview_commands() { return commands; }

}  // namespace corvel::shell::modules
