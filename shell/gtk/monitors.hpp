#pragma once
// GDK monitors as the backend interface describes them.

#include <gdk/gdk.h>

#include <optional>
#include <vector>

#include "runtime/backend.hpp"

namespace corvel::shell::gtk {

backend::MonitorInfo describe_monitor(GdkMonitor* monitor);
std::vector<backend::MonitorInfo> all_monitors(GdkDisplay* display);
// The primary monitor, or the first one when the display names none.
std::optional<backend::MonitorInfo> primary_monitor(GdkDisplay* display);

}  // namespace corvel::shell::gtk
