#pragma once
// What a page may ask the user for, beyond what the permission set grants to
// the bridge: the engine raises these requests itself. Each kind is asked
// once per origin; the answer is kept in the profile (see answer_store.hpp).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvel::shell::page_permissions {

enum class PagePermission : unsigned char { notifications, clipboard_read, geolocation, camera, microphone };

inline constexpr std::array<PagePermission, 5> all_page_permissions{
    PagePermission::notifications, PagePermission::clipboard_read, PagePermission::geolocation, PagePermission::camera,
    PagePermission::microphone};

// The name in the answers file: "notifications", "clipboard-read",
// "geolocation", "camera", "microphone".
std::string_view name_of(PagePermission kind);
std::optional<PagePermission> page_permission_named(std::string_view name);

// What the user is asked to allow, completing "<origin> wants to ...".
std::string_view wish_of(PagePermission kind);

}  // namespace corvel::shell::page_permissions
