// Accelerator texts: what pages may write, how menus show it, and the
// errors for everything else.

#include <gtest/gtest.h>

#include "modules/menus/accelerator.hpp"

namespace corvel::shell::menus {
namespace {

struct Accepted {
  std::string_view text;
  std::string_view shown;
};

TEST(Accelerator, AcceptedTextsAndHowMenusShowThem) {
  const Accepted cases[] = {
      {"CmdOrCtrl+Shift+S", "Ctrl+Shift+S"},
      {"commandorcontrol+s", "Ctrl+S"},
      {"Control+Alt+Delete", "Ctrl+Alt+Delete"},
      {"Shift+Alt+Ctrl+Super+Z", "Ctrl+Alt+Shift+Super+Z"},
      {"Option+Meta+1", "Alt+Super+1"},
      {"Cmd+0", "Super+0"},
      {" Ctrl + Q ", "Ctrl+Q"},
      {"F1", "F1"},
      {"shift+f24", "Shift+F24"},
      {"F11", "F11"},
      {"Ctrl++", "Ctrl+Plus"},
      {"Ctrl+Shift++", "Ctrl+Shift+Plus"},
      {"Ctrl+Plus", "Ctrl+Plus"},
      {"Ctrl+-", "Ctrl+-"},
      {"Ctrl+Minus", "Ctrl+-"},
      {"Ctrl+=", "Ctrl+="},
      {"Alt+Return", "Alt+Enter"},
      {"Alt+Escape", "Alt+Esc"},
      {"Ctrl+ArrowUp", "Ctrl+Up"},
      {"Ctrl+PageDown", "Ctrl+PageDown"},
      {"Ctrl+Space", "Ctrl+Space"},
      {"Ctrl+/", "Ctrl+/"},
      {"Ctrl+\\", "Ctrl+\\"},
      {"Ctrl+BracketLeft", "Ctrl+["},
      {"Ctrl+`", "Ctrl+`"},
      {"Ctrl+'", "Ctrl+'"},
      {"Ctrl+F", "Ctrl+F"},  // the letter, not a function key
  };
  for (const auto& [text, shown] : cases) {
    const auto accelerator = parse_accelerator(text);
    ASSERT_TRUE(accelerator) << text << ": " << accelerator.error();
    EXPECT_EQ(accelerator_text(*accelerator), shown) << text;
    // What menus show parses back to the same shortcut.
    EXPECT_EQ(parse_accelerator(accelerator_text(*accelerator)), accelerator) << text;
  }
}

TEST(Accelerator, PartsOfTheParsedValue) {
  const auto accelerator = parse_accelerator("CmdOrCtrl+Shift+S");
  ASSERT_TRUE(accelerator);
  EXPECT_EQ(accelerator->key, Key::s);
  EXPECT_EQ(accelerator->modifiers, (Modifiers{.ctrl = true, .shift = true}));
  EXPECT_EQ(parse_accelerator("Alt+7")->key, Key::digit7);
  EXPECT_EQ(parse_accelerator("F13")->key, Key::f13);
  EXPECT_EQ(parse_accelerator("Ctrl+Del")->key, Key::delete_key);
}

struct Refused {
  std::string_view text;
  std::string_view error;
};

TEST(Accelerator, RefusedTextsSayWhy) {
  const Refused cases[] = {
      {"", "invalid accelerator \"\": it is empty"},
      {"  ", "invalid accelerator \"  \": it is empty"},
      {"Ctrl", "invalid accelerator \"Ctrl\": it has no key after its modifiers"},
      {"Ctrl+Shift", "invalid accelerator \"Ctrl+Shift\": it has no key after its modifiers"},
      {"Ctrl+", "invalid accelerator \"Ctrl+\": it has an empty part"},
      {"Ctrl+ +S", "invalid accelerator \"Ctrl+ +S\": it has an empty part"},
      {"Hyper+S", "invalid accelerator \"Hyper+S\": unknown modifier or key \"Hyper\""},
      {"Ctrl+Foo", "invalid accelerator \"Ctrl+Foo\": unknown modifier or key \"Foo\""},
      {"Ctrl+F25", "invalid accelerator \"Ctrl+F25\": unknown modifier or key \"F25\""},
      {"Ctrl+F0", "invalid accelerator \"Ctrl+F0\": unknown modifier or key \"F0\""},
      {"Ctrl+é", "invalid accelerator \"Ctrl+é\": unknown modifier or key \"é\""},
      {"Ctrl+Ctrl+S", "invalid accelerator \"Ctrl+Ctrl+S\": modifier \"Ctrl\" appears twice"},
      {"Ctrl+CmdOrCtrl+S", "invalid accelerator \"Ctrl+CmdOrCtrl+S\": modifier \"CmdOrCtrl\" appears twice"},
      {"S+Ctrl", "invalid accelerator \"S+Ctrl\": the key \"S\" must come last, after the modifiers"},
      {"Ctrl+A+B", "invalid accelerator \"Ctrl+A+B\": the key \"A\" must come last, after the modifiers"},
      {"A", "invalid accelerator \"A\": a key other than F1-F24 needs Ctrl, Alt or Super"},
      {"Shift+A", "invalid accelerator \"Shift+A\": a key other than F1-F24 needs Ctrl, Alt or Super"},
      {"Enter", "invalid accelerator \"Enter\": a key other than F1-F24 needs Ctrl, Alt or Super"},
      {"+", "invalid accelerator \"+\": a key other than F1-F24 needs Ctrl, Alt or Super"},
  };
  for (const auto& [text, error] : cases) {
    const auto accelerator = parse_accelerator(text);
    ASSERT_FALSE(accelerator) << text;
    EXPECT_EQ(accelerator.error(), error) << text;
  }
}

TEST(Accelerator, OverlongTextIsRefusedBeforeParsing) {
  const std::string text = "Ctrl+" + std::string(100, 'x');
  const auto accelerator = parse_accelerator(text);
  ASSERT_FALSE(accelerator);
  EXPECT_EQ(accelerator.error(), "invalid accelerator \"" + text.substr(0, 64) + "\": longer than 64 characters");
}

}  // namespace
}  // namespace corvel::shell::menus
