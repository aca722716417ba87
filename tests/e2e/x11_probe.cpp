// What the end-to-end tests read from the X server about the shell's window,
// and the window manager's close request they send it. There is no window
// manager on the test display, so the window's own requests are what counts:
// its geometry, WM_NORMAL_HINTS and _NET_WM_ICON.
//
//   x11_probe describe <pid>   JSON description of the pid's top-level window
//                              titled "Corvel Dirore", or exit code 2 if none
//   x11_probe close <pid>      sends it WM_DELETE_WINDOW, as a window
//                              manager's close button does
//   x11_probe resize <pid> <width> <height>
//                              resizes it, as a user dragging its edge would
//   x11_probe blur <pid>       takes the keyboard focus from it, as the user
//                              turning to another program would

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

constexpr std::string_view window_title = "Corvel Dirore";

// One property of 32-bit items (Xlib hands them back as longs).
std::optional<std::vector<unsigned long>> cardinals(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, property, 0, 1L << 24, False, AnyPropertyType, &type, &format, &count,
                         &remaining, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  if (format != 32) {
    return std::nullopt;
  }
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  return std::vector<unsigned long>(items, items + count);
}

std::string utf8_title(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &remaining,
                         &data) != Success ||
      data == nullptr) {
    return {};
  }
  const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
  return std::string(reinterpret_cast<const char*>(data), count);
}

std::optional<Window> find_window(Display* display, unsigned long pid) {
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
    return std::nullopt;
  }
  const std::unique_ptr<Window, XFreeDeleter> owned(children);
  for (unsigned int i = 0; i < count; ++i) {
    const auto owner = cardinals(display, children[i], "_NET_WM_PID");
    if (owner && !owner->empty() && (*owner)[0] == pid && utf8_title(display, children[i]) == window_title) {
      return children[i];
    }
  }
  return std::nullopt;
}

std::string pair_or_null(bool present, long first, long second) {
  return present ? "[" + std::to_string(first) + ", " + std::to_string(second) + "]" : "null";
}

// Whether the keyboard focus is on `window` or a window inside it (GDK may
// focus a child of its own).
bool has_focus(Display* display, Window window) {
  Window focus = 0;
  int revert_to = 0;
  XGetInputFocus(display, &focus, &revert_to);
  const Window root = DefaultRootWindow(display);
  while (focus != None && focus != PointerRoot && focus != root) {
    if (focus == window) {
      return true;
    }
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, focus, &root_return, &parent, &children, &count)) {
      return false;
    }
    XFree(children);
    focus = parent;
  }
  return false;
}

int describe(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);

  XSizeHints hints{};
  long supplied = 0;
  const bool have_hints = XGetWMNormalHints(display, window, &hints, &supplied) != 0;
  const bool has_min = have_hints && (hints.flags & PMinSize) != 0;
  const bool has_max = have_hints && (hints.flags & PMaxSize) != 0;

  const auto icon = cardinals(display, window, "_NET_WM_ICON");
  const bool has_icon = icon && icon->size() >= 2;

  std::printf(
      "{\"title\": \"%s\", \"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d, "
      "\"root\": [%d, %d], \"min_size\": %s, \"max_size\": %s, \"icon\": %s, \"mapped\": %s, "
      "\"focused\": %s}\n",
      utf8_title(display, window).c_str(), x, y, attributes.width, attributes.height,
      DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)),
      pair_or_null(has_min, hints.min_width, hints.min_height).c_str(),
      pair_or_null(has_max, hints.max_width, hints.max_height).c_str(),
      pair_or_null(has_icon, has_icon ? long((*icon)[0]) : 0, has_icon ? long((*icon)[1]) : 0).c_str(),
      attributes.map_state == IsViewable ? "true" : "false", has_focus(display, window) ? "true" : "false");
  return 0;
}

int request_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  return 0;
}

int request_resize(Display* display, Window window, const char* width, const char* height) {
  XResizeWindow(display, window, static_cast<unsigned>(std::strtoul(width, nullptr, 10)),
                static_cast<unsigned>(std::strtoul(height, nullptr, 10)));
  XFlush(display);
  return 0;
}

int take_focus_away(Display* display) {
  XSetInputFocus(display, None, RevertToNone, CurrentTime);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool resize = argc == 5 && std::string_view{argv[1]} == "resize";
  if (argc != 3 && !resize) {
    std::fprintf(stderr, "usage: x11_probe describe|close|blur <pid> | resize <pid> <width> <height>\n");
    return 64;
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "x11_probe: cannot open the display\n");
    return 1;
  }
  const auto window = find_window(display.get(), std::strtoul(argv[2], nullptr, 10));
  if (!window) {
    return 2;
  }
  const std::string_view command = argv[1];
  if (resize) {
    return request_resize(display.get(), *window, argv[3], argv[4]);
  }
  if (command == "blur") {
    return take_focus_away(display.get());
  }
  return command == "close" ? request_close(display.get(), *window) : describe(display.get(), *window);
}
