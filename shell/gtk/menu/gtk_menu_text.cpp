#include "gtk/menu/gtk_menu_text.hpp"

#include <array>
#include <memory>

#include "modules/menus/menu_icon.hpp"

namespace corvel::shell::gtk {

namespace {

using menus::Key;

struct KeyValue {
  Key key;
  guint value;
};

constexpr std::array named_keys{
    KeyValue{Key::space, GDK_KEY_space},
    KeyValue{Key::tab, GDK_KEY_Tab},
    KeyValue{Key::enter, GDK_KEY_Return},
    KeyValue{Key::escape, GDK_KEY_Escape},
    KeyValue{Key::backspace, GDK_KEY_BackSpace},
    KeyValue{Key::delete_key, GDK_KEY_Delete},
    KeyValue{Key::insert, GDK_KEY_Insert},
    KeyValue{Key::home, GDK_KEY_Home},
    KeyValue{Key::end, GDK_KEY_End},
    KeyValue{Key::page_up, GDK_KEY_Page_Up},
    KeyValue{Key::page_down, GDK_KEY_Page_Down},
    KeyValue{Key::up, GDK_KEY_Up},
    KeyValue{Key::down, GDK_KEY_Down},
    KeyValue{Key::left, GDK_KEY_Left},
    KeyValue{Key::right, GDK_KEY_Right},
    KeyValue{Key::plus, GDK_KEY_plus},
    KeyValue{Key::minus, GDK_KEY_minus},
    KeyValue{Key::equal, GDK_KEY_equal},
    KeyValue{Key::comma, GDK_KEY_comma},
    KeyValue{Key::period, GDK_KEY_period},
    KeyValue{Key::slash, GDK_KEY_slash},
    KeyValue{Key::backslash, GDK_KEY_backslash},
    KeyValue{Key::semicolon, GDK_KEY_semicolon},
    KeyValue{Key::quote, GDK_KEY_apostrophe},
    KeyValue{Key::backquote, GDK_KEY_grave},
    KeyValue{Key::bracket_left, GDK_KEY_bracketleft},
    KeyValue{Key::bracket_right, GDK_KEY_bracketright},
};

guint key_value(Key key) {
  const auto [row, offset] = menus::key_place(key);
  switch (row) {
    case menus::KeyPlace::Row::letter:
      return GDK_KEY_a + static_cast<guint>(offset);  // shortcuts match the unshifted key
    case menus::KeyPlace::Row::digit:
      return GDK_KEY_0 + static_cast<guint>(offset);
    case menus::KeyPlace::Row::function:
      return GDK_KEY_F1 + static_cast<guint>(offset);
    case menus::KeyPlace::Row::named:
      break;
  }
  for (const auto& entry : named_keys) {
    if (entry.key == key) {
      return entry.value;
    }
  }
  return GDK_KEY_VoidSymbol;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// A cairo image surface of the icon at `scale` device pixels a logical one.
std::unique_ptr<cairo_surface_t, SurfaceDeleter> icon_surface(const menus::IconPixels& icon, int scale) {
  constexpr std::uint32_t menu_icon_size = 16;
  const auto pixels = menus::fit_icon(*icon, menu_icon_size * static_cast<std::uint32_t>(std::max(scale, 1)));
  const int width = static_cast<int>(pixels->size.width);
  const int height = static_cast<int>(pixels->size.height);
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface{
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // Cairo keeps native-endian 32-bit words of premultiplied ARGB.
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* rgba =
          &pixels->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                        4];
      const std::uint32_t alpha = rgba[3];
      const auto premultiply = [alpha](std::uint8_t channel) { return (channel * alpha + 127) / 255; };
      row[x] = (alpha << 24) | (premultiply(rgba[0]) << 16) | (premultiply(rgba[1]) << 8) | premultiply(rgba[2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  return surface;
}

}  // namespace

std::string mnemonic_label(std::string_view text) {
  std::string label;
  label.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        label += '&';
        ++i;
      } else if (i + 1 < text.size()) {
        label += '_';
      }
    } else if (text[i] == '_') {
      label += "__";
    } else {
      label += text[i];
    }
  }
  return label;
}

GtkAccelerator gtk_accelerator(const menus::Accelerator& accelerator) {
  guint modifiers = 0;
  modifiers |= accelerator.modifiers.ctrl ? GDK_CONTROL_MASK : 0;
  modifiers |= accelerator.modifiers.alt ? GDK_MOD1_MASK : 0;
  modifiers |= accelerator.modifiers.shift ? GDK_SHIFT_MASK : 0;
  modifiers |= accelerator.modifiers.super ? GDK_SUPER_MASK : 0;
  return {key_value(accelerator.key), static_cast<GdkModifierType>(modifiers)};
}

GtkWidget* icon_image(const menus::IconPixels& icon, int scale) {
  GtkWidget* image = gtk_image_new();
  set_icon_image(GTK_IMAGE(image), icon, scale);
  return image;
}

void set_icon_image(GtkImage* image, const menus::IconPixels& icon, int scale) {
  const auto surface = icon ? icon_surface(icon, scale) : nullptr;
  if (surface) {
    gtk_image_set_from_surface(image, surface.get());  // the image takes its own reference
  } else {
    gtk_image_clear(image);
  }
}

}  // namespace corvel::shell::gtk
