#pragma once
// Owners of the Win32 handles a native menu is made of.

#include <windows.h>

#include <memory>
#include <type_traits>

#include "win32/icon/native_icon.hpp"  // BitmapHandle

namespace corvel::shell::win32 {

struct DestroyMenuHandle {
  void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }  // and every submenu in it
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, DestroyMenuHandle>;

struct DestroyAcceleratorHandle {
  void operator()(HACCEL table) const noexcept { DestroyAcceleratorTable(table); }
};
using AcceleratorHandle = std::unique_ptr<std::remove_pointer_t<HACCEL>, DestroyAcceleratorHandle>;

}  // namespace corvel::shell::win32
