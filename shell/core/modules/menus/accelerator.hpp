#pragma once
// Keyboard shortcuts of menu items, written by pages as text such as
// "CmdOrCtrl+Shift+S": modifiers, then one key, joined by "+".
//
// Modifiers (any case): Ctrl, Control, CmdOrCtrl, CommandOrControl (Ctrl on
// this platform); Alt, Option; Shift; Super, Meta, Cmd, Command (the logo
// key). Keys: A-Z, 0-9, F1-F24, Space, Tab, Enter (Return), Escape (Esc),
// Backspace, Delete (Del), Insert, Home, End, PageUp, PageDown, Up, Down,
// Left, Right (also ArrowUp...), Plus ("+"), and the punctuation keys
// - = , . / \ ; ' ` [ ] by their character or name (Minus, Equal, Comma,
// Period, Slash, Backslash, Semicolon, Quote, Backquote, BracketLeft,
// BracketRight). A key other than F1-F24 needs Ctrl, Alt or Super, so a
// shortcut never swallows what the user types.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace corvel::shell::menus {

enum class Key : std::uint8_t {
  // Letters and digits are contiguous, so a platform can map them by offset.
  a,
  b,
  c,
  d,
  e,
  f,
  g,
  h,
  i,
  j,
  k,
  l,
  m,
  n,
  o,
  p,
  q,
  r,
  s,
  t,
  u,
  v,
  w,
  x,
  y,
  z,
  digit0,
  digit1,
  digit2,
  digit3,
  digit4,
  digit5,
  digit6,
  digit7,
  digit8,
  digit9,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  f13,
  f14,
  f15,
  f16,
  f17,
  f18,
  f19,
  f20,
  f21,
  f22,
  f23,
  f24,
  space,
  tab,
  enter,
  escape,
  backspace,
  delete_key,
  insert,
  home,
  end,
  page_up,
  page_down,
  up,
  down,
  left,
  right,
  plus,
  minus,
  equal,
  comma,
  period,
  slash,
  backslash,
  semicolon,
  quote,
  backquote,
  bracket_left,
  bracket_right,
};

struct Modifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool super = false;

  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct Accelerator {
  Modifiers modifiers;
  Key key = Key::a;

  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

inline constexpr std::size_t max_accelerator_length = 64;

// Where a key sits among the keys platforms number in a row: letters A-Z,
// digits 0-9, F1-F24; offset counts from the first of them. Other keys are
// `named` and each platform looks them up.
struct KeyPlace {
  enum class Row { letter, digit, function, named };
  Row row = Row::named;
  int offset = 0;
};
KeyPlace key_place(Key key);

// The shortcut `text` names, or the page's error text
// ("invalid accelerator \"Ctrl+Foo\": unknown key \"Foo\"").
std::expected<Accelerator, std::string> parse_accelerator(std::string_view text);

// How menus show the shortcut: "Ctrl+Shift+S" (Ctrl, Alt, Shift, Super,
// then the key).
std::string accelerator_text(const Accelerator& accelerator);

}  // namespace corvel::shell::menus
