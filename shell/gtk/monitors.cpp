/*
 * Converts GDK monitors into the backend's MonitorInfo, copying the full geometry, the work area,
 * the model name and the integer scale factor.
 */
#include "gtk/monitors.hpp"

#include "gtk/gobject_ref.hpp"

namespace corvel::shell::gtk {

// GDK measures in application pixels, which are the logical pixels of the
// backend interface.
backend::MonitorInfo describe_monitor(GdkMonitor* monitor) {
  GdkRectangle geometry{};
  GdkRectangle work_area{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  backend::MonitorInfo info;
  // The model may be null, and then the name keeps its default.
  if (const char* model = gdk_monitor_get_model(monitor)) {
    info.name = model;
  }
  info.position = {double(geometry.x), double(geometry.y)};
  info.size = {double(geometry.width), double(geometry.height)};
  info.work_area_position = {double(work_area.x), double(work_area.y)};
  info.work_area_size = {double(work_area.width), double(work_area.height)};
  info.scale_factor = gdk_monitor_get_scale_factor(monitor);
  return info;
}

std::vector<backend::MonitorInfo> all_monitors(GdkDisplay* display) {
  std::vector<backend::MonitorInfo> monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    // A null monitor at an index is skipped, so the list can be shorter than the count.
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) {
      monitors.push_back(describe_monitor(monitor));
    }
  }
  return monitors;
}

std::optional<backend::MonitorInfo> primary_monitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // With no primary monitor, index 0 stands in. With two monitors and none marked primary, the
  // first is returned; with no monitors at all, the result is empty.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (monitor == nullptr) {
    return std::nullopt;
  }
  return describe_monitor(monitor);
}

}  // namespace corvel::shell::gtk
