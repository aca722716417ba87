/*
 * Turns shortcut text such as "CmdOrCtrl+Shift+S" into an Accelerator and writes an Accelerator
 * back as text. parse_accelerator cuts the text at "+", trims each part and matches it, ignoring
 * case, first against the modifier table and then against the key names; every part but the last
 * must be a modifier and the last must be a key. accelerator_text writes the modifiers in a fixed
 * order and then the key, using key_place for letters, digits and F-keys and the first matching
 * named_keys entry for all other keys. Mapping letters, digits and F-keys by offset relies on
 * those Key values being contiguous.
 */
#include "modules/menus/accelerator.hpp"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace corvel::shell::menus {

namespace {

struct NamedKey {
  std::string_view name;  // shown in menus; also accepted
  Key key;
};

// Names accepted besides letters, digits and F1-F24; the first entry of a
// key is the one menus show.
constexpr std::array named_keys{
    NamedKey{"Space", Key::space},
    NamedKey{"Tab", Key::tab},
    NamedKey{"Enter", Key::enter},
    NamedKey{"Return", Key::enter},
    NamedKey{"Esc", Key::escape},
    NamedKey{"Escape", Key::escape},
    NamedKey{"Backspace", Key::backspace},
    NamedKey{"Delete", Key::delete_key},
    NamedKey{"Del", Key::delete_key},
    NamedKey{"Insert", Key::insert},
    NamedKey{"Home", Key::home},
    NamedKey{"End", Key::end},
    NamedKey{"PageUp", Key::page_up},
    NamedKey{"PageDown", Key::page_down},
    NamedKey{"Up", Key::up},
    NamedKey{"ArrowUp", Key::up},
    NamedKey{"Down", Key::down},
    NamedKey{"ArrowDown", Key::down},
    NamedKey{"Left", Key::left},
    NamedKey{"ArrowLeft", Key::left},
    NamedKey{"Right", Key::right},
    NamedKey{"ArrowRight", Key::right},
    NamedKey{"Plus", Key::plus},
    NamedKey{"+", Key::plus},
    NamedKey{"-", Key::minus},
    NamedKey{"Minus", Key::minus},
    NamedKey{"=", Key::equal},
    NamedKey{"Equal", Key::equal},
    NamedKey{",", Key::comma},
    NamedKey{"Comma", Key::comma},
    NamedKey{".", Key::period},
    NamedKey{"Period", Key::period},
    NamedKey{"/", Key::slash},
    NamedKey{"Slash", Key::slash},
    NamedKey{"\\", Key::backslash},
    NamedKey{"Backslash", Key::backslash},
    NamedKey{";", Key::semicolon},
    NamedKey{"Semicolon", Key::semicolon},
    NamedKey{"'", Key::quote},
    NamedKey{"Quote", Key::quote},
    NamedKey{"`", Key::backquote},
    NamedKey{"Backquote", Key::backquote},
    NamedKey{"[", Key::bracket_left},
    NamedKey{"BracketLeft", Key::bracket_left},
    NamedKey{"]", Key::bracket_right},
    NamedKey{"BracketRight", Key::bracket_right},
};

// Only used to pick which flag in Modifiers a matched name sets.
enum class Modifier { ctrl, alt, shift, super };

struct NamedModifier {
  std::string_view name;
  Modifier modifier;
};

// CmdOrCtrl and its spellings map to ctrl, while Cmd and Command map to super, so
// "Cmd+CmdOrCtrl+S" sets two different flags. Synonyms of one modifier, such as "Ctrl+Control",
// count as a repeat.
constexpr std::array named_modifiers{
    NamedModifier{"Ctrl", Modifier::ctrl},         NamedModifier{"Control", Modifier::ctrl},
    NamedModifier{"CmdOrCtrl", Modifier::ctrl},    NamedModifier{"CommandOrControl", Modifier::ctrl},
    NamedModifier{"CmdOrControl", Modifier::ctrl}, NamedModifier{"CommandOrCtrl", Modifier::ctrl},
    NamedModifier{"Alt", Modifier::alt},           NamedModifier{"Option", Modifier::alt},
    NamedModifier{"Shift", Modifier::shift},       NamedModifier{"Super", Modifier::super},
    NamedModifier{"Meta", Modifier::super},        NamedModifier{"Cmd", Modifier::super},
    NamedModifier{"Command", Modifier::super},
};

// ASCII only: bytes outside 'A'-'Z', including non-ASCII bytes, are returned unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// Strips only spaces and tabs; other whitespace stays part of the name and then fails to match.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// A single letter or digit maps by offset, so "c" gives Key::a + 2, which is Key::c; a lone "F" is
// therefore the letter F and not a function key.
std::optional<Key> key_named(std::string_view name) {
  if (name.size() == 1) {
    const char c = lower(name.front());
    if (c >= 'a' && c <= 'z') {
      return static_cast<Key>(static_cast<int>(Key::a) + (c - 'a'));
    }
    if (c >= '0' && c <= '9') {
      return static_cast<Key>(static_cast<int>(Key::digit0) + (c - '0'));
    }
  }
  // "F" plus one or two digits, from 1 to 24 with no leading zero: "F12" gives Key::f1 + 11, while
  // "F05", "F0", "F25" and "F1x" fall through to the table and fail there.
  if (name.size() >= 2 && name.size() <= 3 && lower(name.front()) == 'f') {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') {
        number = 0;
        break;
      }
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 24 && name[1] != '0') {
      return static_cast<Key>(static_cast<int>(Key::f1) + number - 1);
    }
  }
  for (const auto& entry : named_keys) {
    if (same_ignoring_case(entry.name, name)) {
      return entry.key;
    }
  }
  return std::nullopt;
}

std::optional<Modifier> modifier_named(std::string_view name) {
  for (const auto& entry : named_modifiers) {
    if (same_ignoring_case(entry.name, name)) {
      return entry.modifier;
    }
  }
  return std::nullopt;
}

bool is_function_key(Key key) { return key >= Key::f1 && key <= Key::f24; }

// Splits at "+"; a "+" right after a "+" (or at the very start) is the
// Plus key itself, as in "Ctrl++". "Ctrl+" ends with an empty part.
std::vector<std::string_view> split_parts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (text[i] == '+' && i > start)) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::expected<Accelerator, std::string> parse_accelerator(std::string_view text) {
  // The error prefix quotes at most max_accelerator_length characters of the input, so very long
  // input does not make a very long message.
  const std::string quoted = "invalid accelerator \"" + std::string{text.substr(0, max_accelerator_length)} + "\": ";
  const auto fail = [&](std::string reason) { return std::unexpected(quoted + reason); };
  // The length is checked on the raw text, before any trimming.
  if (text.size() > max_accelerator_length) {
    return fail("longer than 64 characters");
  }
  if (trim(text).empty()) {
    return fail("it is empty");
  }
  const auto parts = split_parts(text);
  Accelerator accelerator;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const std::string_view part = trim(parts[index]);
    const bool last = index + 1 == parts.size();
    if (part.empty()) {
      return fail("it has an empty part");
    }
    // Modifier names are tried before key names for each part.
    if (const auto modifier = modifier_named(part)) {
      if (last) {
        return fail("it has no key after its modifiers");
      }
      // The chained conditional yields a bool& to the one field the modifier selects; it is then
      // used both to spot a repeat and to set the flag.
      bool& flag = *modifier == Modifier::ctrl    ? accelerator.modifiers.ctrl
                   : *modifier == Modifier::alt   ? accelerator.modifiers.alt
                   : *modifier == Modifier::shift ? accelerator.modifiers.shift
                                                  : accelerator.modifiers.super;
      if (flag) {
        return fail("modifier \"" + std::string{part} + "\" appears twice");
      }
      flag = true;
      continue;
    }
    const auto key = key_named(part);
    if (!key) {
      return fail("unknown modifier or key \"" + std::string{part} + "\"");
    }
    // Only the last part may be a key, so "S+Ctrl" fails here. The last part is never an empty
    // part or a modifier, so on success accelerator.key always comes from the text and never keeps
    // its default.
    if (!last) {
      return fail("the key \"" + std::string{part} + "\" must come last, after the modifiers");
    }
    accelerator.key = *key;
  }
  const auto& modifiers = accelerator.modifiers;
  // Shift alone is not enough: "Shift+A" fails, "Shift+F5" and "F5" pass. "CmdOrCtrl+Shift+S" sets
  // ctrl, then shift, then the key s, and passes.
  if (!is_function_key(accelerator.key) && !modifiers.ctrl && !modifiers.alt && !modifiers.super) {
    return fail("a key other than F1-F24 needs Ctrl, Alt or Super");
  }
  return accelerator;
}

// Keys outside the three numbered rows keep the default {named, 0}.
KeyPlace key_place(Key key) {
  const auto from = [key](Key first) { return static_cast<int>(key) - static_cast<int>(first); };
  if (key >= Key::a && key <= Key::z) {
    return {KeyPlace::Row::letter, from(Key::a)};
  }
  if (key >= Key::digit0 && key <= Key::digit9) {
    return {KeyPlace::Row::digit, from(Key::digit0)};
  }
  if (is_function_key(key)) {
    return {KeyPlace::Row::function, from(Key::f1)};
  }
  return {};
}

// The modifier order is fixed whatever order the text used, so "shift+ctrl+s" is written as
// "Ctrl+Shift+S". F-keys are written as offset + 1, so Key::f12 gives "F12". Named keys use their
// first table entry, so Key::escape gives "Esc" and Key::plus gives "Plus". Each name written is
// one the parser accepts.
std::string accelerator_text(const Accelerator& accelerator) {
  std::string text;
  const auto& modifiers = accelerator.modifiers;
  for (const auto& [on, name] : {std::pair{modifiers.ctrl, "Ctrl+"}, std::pair{modifiers.alt, "Alt+"},
                                 std::pair{modifiers.shift, "Shift+"}, std::pair{modifiers.super, "Super+"}}) {
    if (on) {
      text += name;
    }
  }
  const auto [row, offset] = key_place(accelerator.key);
  switch (row) {
    case KeyPlace::Row::letter:
      text += static_cast<char>('A' + offset);
      break;
    case KeyPlace::Row::digit:
      text += static_cast<char>('0' + offset);
      break;
    case KeyPlace::Row::function:
      text += 'F';
      text += std::to_string(offset + 1);
      break;
    case KeyPlace::Row::named:
      for (const auto& entry : named_keys) {
        if (entry.key == accelerator.key) {
          text += entry.name;
          break;
        }
      }
      break;
  }
  return text;
}

}  // namespace corvel::shell::menus
