#include "page_permissions/page_permission.hpp"

#include <algorithm>

namespace corvel::shell::page_permissions {

namespace {

struct Naming {
  PagePermission kind;
  std::string_view name;
  std::string_view wish;
};

constexpr std::array<Naming, 5> namings{{
    {PagePermission::notifications, "notifications", "show notifications"},
    {PagePermission::clipboard_read, "clipboard-read", "read the clipboard"},
    {PagePermission::geolocation, "geolocation", "know your location"},
    {PagePermission::camera, "camera", "use your camera"},
    {PagePermission::microphone, "microphone", "use your microphone"},
}};

const Naming& naming_of(PagePermission kind) { return *std::ranges::find(namings, kind, &Naming::kind); }

}  // namespace

std::string_view name_of(PagePermission kind) { return naming_of(kind).name; }

std::string_view wish_of(PagePermission kind) { return naming_of(kind).wish; }

std::optional<PagePermission> page_permission_named(std::string_view name) {
  const auto found = std::ranges::find(namings, name, &Naming::name);
  if (found == namings.end()) return std::nullopt;
  return found->kind;
}

}  // namespace corvel::shell::page_permissions
