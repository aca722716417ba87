// The Win32 menus in a real window under Wine: the bar the window reports
// (GetMenu), its items as Windows describes them, the accelerator table,
// WM_COMMAND and shortcuts leading to clicks, and context menus.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win32/menu/menu_parts.hpp"
#include "win32/menu/win32_menus.hpp"

namespace corvel::shell::win32 {
namespace {

using menus::NativeItem;
using menus::NativeMenu;
using menus::NodeKind;

// Calling value() makes a shortcut text that fails to parse abort the test, instead of giving an
// empty accelerator.
menus::Accelerator shortcut(std::string_view text) { return menus::parse_accelerator(text).value(); }

// Sets only the key, kind and text; every other field keeps its default until the test sets it.
NativeItem item(menus::ItemKey key, NodeKind kind, std::string text = {}) {
  NativeItem made;
  made.key = key;
  made.kind = kind;
  made.text = std::move(text);
  return made;
}

// File (Open Ctrl+O, Autosave checked, separator, Logo with an icon),
// Edit disabled (Find Ctrl+Shift+F, Super+G).
NativeMenu sample_menu() {
  auto open = item(3, NodeKind::normal, "&Open");
  open.accelerator = shortcut("Ctrl+O");
  auto autosave = item(4, NodeKind::check, "Auto&save");
  autosave.checked = true;
  auto logo = item(6, NodeKind::icon, "Logo");
  // A 64x64 opaque white icon, larger than a menu bitmap, so the test can check that it is shrunk
  // to the small-icon width.
  logo.icon = std::make_shared<const images::DecodedImage>(
      images::DecodedImage{std::vector<std::uint8_t>(64 * 64 * 4, 255), {64, 64}});
  auto file = item(2, NodeKind::submenu, "&File");
  file.items = {open, autosave, item(5, NodeKind::separator), logo};
  auto find = item(8, NodeKind::normal, "Find");
  find.accelerator = shortcut("Ctrl+Shift+F");
  auto grab = item(9, NodeKind::normal, "Grab");
  // Super has no Windows accelerator modifier. The item still shows the shortcut in its text but
  // gets no accelerator table entry, which keeps the table at two entries.
  grab.accelerator = shortcut("Super+G");
  auto edit = item(7, NodeKind::submenu, "&Edit");
  // Only the submenu is disabled; its Find item keeps its accelerator table entry.
  edit.enabled = false;
  edit.items = {find, grab};
  return {file, edit};
}

// The fields GetMenuItemInfoW reports for one item, copied out for comparison.
struct ItemInfo {
  std::wstring text;
  UINT type = 0;
  UINT state = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  HBITMAP bitmap = nullptr;
};

// Reads an item by position (the TRUE argument) into a 256-wide-character buffer. On failure the
// expectation is recorded and zeroed fields are returned, so later checks fail instead of
// crashing.
ItemInfo item_info(HMENU menu, UINT position) {
  wchar_t text[256] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_BITMAP;
  info.dwTypeData = text;
  info.cch = 256;
  EXPECT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info)) << position;
  return {text, info.fType, info.fState, info.wID, info.hSubMenu, info.hbmpItem};
}

class Win32MenusTest : public ::testing::Test {
 protected:
  // Finds the fixture through GWLP_USERDATA and lets Win32Menus claim each WM_COMMAND. During
  // CreateWindowExW that pointer is still null, so those early messages go to DefWindowProcW.
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* test = reinterpret_cast<Win32MenusTest*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // handle_command answers true only for an id that belongs to one of its items; other commands
    // get the default handling.
    if (message == WM_COMMAND && test != nullptr && test->menus_ && test->menus_->handle_command(wparam)) {
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void SetUp() override {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"CorvelMenuTest";
    RegisterClassW(&window_class);  // fails harmlessly from the second test on
    window_ = CreateWindowExW(0, L"CorvelMenuTest", L"menus", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    // Stored only after creation, which is why the window procedure has to tolerate a null fixture
    // pointer.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The callback gives a scale factor of 1.0.
    menus_.emplace(window_, [] { return 1.0; });
    // Every reported click lands in clicks_, which the tests compare against item keys.
    menus_->set_click_handler([this](menus::ItemKey key) { clicks_.push_back(key); });
  }

  void TearDown() override {
    // Win32Menus is destroyed while the window still exists, because going away takes its bar off
    // the window.
    menus_.reset();
    DestroyWindow(window_);
  }

  HMENU bar() const { return GetMenu(window_); }
  HMENU file_menu() const { return GetSubMenu(bar(), 0); }

  std::vector<ACCEL> accelerator_table() const {
    HACCEL table = menus_->accelerator_table();
    if (table == nullptr) {
      return {};
    }
    // The first call, with a null buffer, answers the entry count; the second copies that many
    // entries.
    std::vector<ACCEL> entries(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
    return entries;
  }

  HWND window_ = nullptr;
  std::optional<Win32Menus> menus_;
  std::vector<menus::ItemKey> clicks_;
};

TEST_F(Win32MenusTest, TheWindowShowsTheBarWithTheMenusItems) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  ASSERT_NE(bar(), nullptr);
  ASSERT_EQ(GetMenuItemCount(bar()), 2);
  const auto file = item_info(bar(), 0);
  EXPECT_EQ(file.text, L"&File");
  ASSERT_NE(file.submenu, nullptr);
  EXPECT_EQ(file.state & MFS_DISABLED, 0u);
  const auto edit = item_info(bar(), 1);
  EXPECT_EQ(edit.text, L"&Edit");
  EXPECT_EQ(edit.state & MFS_DISABLED, static_cast<UINT>(MFS_DISABLED));

  ASSERT_EQ(GetMenuItemCount(file.submenu), 4);
  const auto open = item_info(file.submenu, 0);
  // The accelerator text follows a tab, which Windows shows right-aligned in the menu.
  EXPECT_EQ(open.text, L"&Open\tCtrl+O");
  EXPECT_EQ(open.state & (MFS_DISABLED | MFS_CHECKED), 0u);
  EXPECT_EQ(item_info(file.submenu, 1).text, L"Auto&save");
  EXPECT_EQ(item_info(file.submenu, 1).state & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED));
  EXPECT_EQ(item_info(file.submenu, 2).type & MFT_SEPARATOR, static_cast<UINT>(MFT_SEPARATOR));
  const auto logo = item_info(file.submenu, 3);
  // The icon item carries a 32-bit bitmap sized to SM_CXSMICON, not to the 64-pixel source.
  ASSERT_NE(logo.bitmap, nullptr);
  BITMAP bitmap{};
  ASSERT_EQ(GetObjectW(logo.bitmap, sizeof(bitmap), &bitmap), static_cast<int>(sizeof(bitmap)));
  EXPECT_EQ(bitmap.bmBitsPixel, 32);
  EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(item_info(edit.submenu, 1).text, L"Grab\tSuper+G");

  // Shortcuts in the accelerator table; the logo key has no place there.
  const auto table = accelerator_table();
  // Entries follow menu order, Open and then Find. Super+G has no entry, and neither does the
  // logo, which has no shortcut.
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(table[0].key, 'O');
  // The entry's command is the item's menu id, so a shortcut produces the same WM_COMMAND as a
  // menu click.
  EXPECT_EQ(table[0].cmd, open.id);
  EXPECT_EQ(table[1].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ(table[1].key, 'F');
  EXPECT_EQ(table[1].cmd, item_info(edit.submenu, 0).id);
}

TEST_F(Win32MenusTest, CommandsAndShortcutsReportClicks) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  SendMessageW(window_, WM_COMMAND, MAKEWPARAM(item_info(file_menu(), 0).id, 0), 0);
  // A high word of 1 marks a WM_COMMAND that came from an accelerator; it reports the click just
  // as a menu choice does, giving keys 3 then 6.
  SendMessageW(window_, WM_COMMAND, MAKEWPARAM(item_info(file_menu(), 3).id, 1), 0);
  // An id that belongs to no item is not claimed and adds no click.
  EXPECT_FALSE(menus_->handle_command(MAKEWPARAM(999, 0)));
  EXPECT_EQ(clicks_, (std::vector<menus::ItemKey>{3, 6}));

  // A key the web view saw.
  EXPECT_TRUE(menus_->press_shortcut('O', true, false, false));
  // The same key with one more modifier flag set does not match Ctrl+O, so no second click is
  // added.
  EXPECT_FALSE(menus_->press_shortcut('O', true, false, true));
  EXPECT_EQ(clicks_.back(), 3u);

  // A key the message loop saw: the table turns it into WM_COMMAND.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // TranslateAccelerator reads the modifiers from the thread's keyboard state, so Ctrl is marked
  // down here and released again afterwards.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  MSG message{window_, WM_KEYDOWN, 'O', 0, 0, {}};
  clicks_.clear();
  // The table turns the key into a WM_COMMAND sent straight to the window procedure, so the click
  // is already recorded when this returns.
  EXPECT_TRUE(menus_->translate_accelerator(message));
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(clicks_, (std::vector<menus::ItemKey>{3}));
}

TEST_F(Win32MenusTest, ItemChangesReachTheItemAndItsShortcut) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  // Key 3 is Open's key, so this update replaces that item in place.
  auto open = item(3, NodeKind::normal, "Open &Recent");
  open.enabled = false;
  open.accelerator = shortcut("Alt+F5");
  menus_->update_item(open);
  const auto changed = item_info(file_menu(), 0);
  EXPECT_EQ(changed.text, L"Open &Recent\tAlt+F5");
  EXPECT_EQ(changed.state & MFS_DISABLED, static_cast<UINT>(MFS_DISABLED));
  const auto table = accelerator_table();
  // The disabled item keeps its Alt+F5 entry in the table.
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].fVirt, FVIRTKEY | FALT);
  EXPECT_EQ(table[0].key, VK_F5);
  // press_shortcut refuses it all the same, because the item is disabled.
  EXPECT_FALSE(menus_->press_shortcut(VK_F5, false, true, false));  // disabled now

  // A shortcut the web view answers itself is shown, not in the table.
  auto copy = item(3, NodeKind::normal, "&Copy");
  copy.accelerator = shortcut("Ctrl+C");
  // A shown-only accelerator appears in the text but leaves the table, so only Find's entry
  // remains.
  copy.accelerator_shown_only = true;
  menus_->update_item(copy);
  EXPECT_EQ(item_info(file_menu(), 0).text, L"&Copy\tCtrl+C");
  ASSERT_EQ(accelerator_table().size(), 1u);
  EXPECT_EQ(accelerator_table()[0].key, 'F');
  EXPECT_FALSE(menus_->press_shortcut('C', true, false, false));

  auto autosave = item(4, NodeKind::check, "Autosave");
  // An update with no checked flag clears the check mark.
  menus_->update_item(autosave);
  EXPECT_EQ(item_info(file_menu(), 1).state & MFS_CHECKED, 0u);
  // An icon item updated with no icon loses its bitmap.
  menus_->update_item(item(6, NodeKind::icon, "Logo"));
  EXPECT_EQ(item_info(file_menu(), 3).bitmap, nullptr);
  // An unknown key is ignored: it causes no click and no error.
  menus_->update_item(item(99, NodeKind::normal, "nowhere"));
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(Win32MenusTest, ANewBarReplacesTheOldOneAndRemovingLeavesNone) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  const HMENU first = bar();
  auto only = item(20, NodeKind::normal, "Only");
  only.accelerator = shortcut("Ctrl+J");
  // The new bar is a single plain item at top level, with no submenu.
  ASSERT_TRUE(menus_->set_menu_bar({only}));
  EXPECT_NE(bar(), first);
  // The previous bar's HMENU no longer exists once it has been replaced.
  EXPECT_FALSE(IsMenu(first));  // destroyed
  EXPECT_EQ(GetMenuItemCount(bar()), 1);
  ASSERT_EQ(accelerator_table().size(), 1u);
  EXPECT_EQ(accelerator_table()[0].key, 'J');
  menus_->remove_menu_bar();
  EXPECT_EQ(bar(), nullptr);
  // Removing the bar also drops the accelerator table.
  EXPECT_EQ(menus_->accelerator_table(), nullptr);
}

TEST_F(Win32MenusTest, GoingAwayTakesTheBarOffTheWindow) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  const HMENU attached = bar();
  // Destroying Win32Menus detaches the bar from the window and destroys it.
  menus_.reset();
  EXPECT_EQ(GetMenu(window_), nullptr);
  EXPECT_FALSE(IsMenu(attached));
}

TEST_F(Win32MenusTest, ContextMenusReturnTheChosenItem) {
  // A popup is refused while the window is hidden.
  EXPECT_EQ(menus_->popup(sample_menu()[0].items, LogicalPosition{10, 10}).error(), "the window is not shown");
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // The menu's own loop reads these: the first item is selected and chosen.
  PostMessageW(window_, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(window_, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(menus_->popup(sample_menu()[0].items, LogicalPosition{10, 10}));
  EXPECT_EQ(clicks_, (std::vector<menus::ItemKey>{3}));

  // Closed without a choice: no click.
  PostMessageW(window_, WM_KEYDOWN, VK_ESCAPE, 0);
  // With no position given the popup still opens; Escape closes it and no click is reported.
  ASSERT_TRUE(menus_->popup(sample_menu()[0].items, std::nullopt));
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST(Win32MenuParts, TextsKeysAndBitmaps) {
  // A doubled ampersand is kept as written, and the shortcut text follows a tab.
  auto save = item(1, NodeKind::normal, "Save && &Quit");
  save.accelerator = shortcut("Ctrl+Shift+F12");
  EXPECT_EQ(menu_item_text(save), L"Save && &Quit\tCtrl+Shift+F12");
  // The UTF-8 text is converted to UTF-16.
  EXPECT_EQ(menu_item_text(item(1, NodeKind::normal, "Größe")), L"Gr\u00f6\u00dfe");
  EXPECT_EQ(virtual_key(menus::Key::a), 'A');
  EXPECT_EQ(virtual_key(menus::Key::digit9), '9');
  EXPECT_EQ(virtual_key(menus::Key::f24), VK_F24);
  EXPECT_EQ(virtual_key(menus::Key::page_down), VK_NEXT);
  EXPECT_EQ(virtual_key(menus::Key::bracket_right), VK_OEM_6);
  // Super cannot be expressed as an accelerator, so no entry is made for it.
  EXPECT_FALSE(accelerator_entry(shortcut("Super+A"), 1));

  // Half-transparent red becomes premultiplied BGRA.
  auto pixels = std::make_shared<const images::DecodedImage>(images::DecodedImage{{255, 0, 0, 128}, {1, 1}});
  // The red of 255 at alpha 128 premultiplies to 255 times 128 / 255 = 128. In BGRA order that is
  // 0, 0, 128, 128; only the first pixel of the 16-pixel bitmap is checked.
  const BitmapHandle bitmap = menu_bitmap(pixels, 16);
  ASSERT_TRUE(bitmap);
  DIBSECTION section{};
  ASSERT_EQ(GetObjectW(bitmap.get(), sizeof(section), &section), static_cast<int>(sizeof(section)));
  const auto* bgra = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  EXPECT_EQ((std::vector<std::uint8_t>{bgra[0], bgra[1], bgra[2], bgra[3]}),
            (std::vector<std::uint8_t>{0, 0, 128, 128}));
  // No image gives an empty handle.
  EXPECT_FALSE(menu_bitmap(nullptr, 16));
}

}  // namespace
}  // namespace corvel::shell::win32
