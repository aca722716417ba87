// The GTK menus in a real window under the test display: the bar's place
// and widgets, item changes, clicks by activation and by shortcut, context
// menus, and what is left in the window when the menus go.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "gtk/menu/gtk_menu_text.hpp"
#include "gtk/menu/gtk_menus.hpp"

namespace corvel::shell::gtk {
namespace {

using menus::NativeItem;
using menus::NativeMenu;
using menus::NodeKind;

void run_pending_events() {
  while (gtk_events_pending()) {
    gtk_main_iteration_do(FALSE);
  }
}

// Runs the loop until `done` holds, for at most about two seconds.
template <class Condition>
bool wait_for(Condition done) {
  for (int round = 0; round < 200 && !done(); ++round) {
    run_pending_events();
    g_usleep(10'000);
  }
  return done();
}

menus::Accelerator shortcut(std::string_view text) { return menus::parse_accelerator(text).value(); }

// Builds a NativeItem a field at a time.
struct Item {
  NativeItem value;

  Item(menus::ItemKey key, NodeKind kind, std::string text = {}) {
    value.key = key;
    value.kind = kind;
    value.text = std::move(text);
  }
  Item& keys(std::string_view text) {
    value.accelerator = shortcut(text);
    return *this;
  }
  Item& shown_only() {
    value.accelerator_shown_only = true;
    return *this;
  }
  Item& disabled() {
    value.enabled = false;
    return *this;
  }
  Item& checked(bool on) {
    value.checked = on;
    return *this;
  }
  Item& icon(menus::IconPixels pixels) {
    value.icon = std::move(pixels);
    return *this;
  }
  Item& items(std::vector<NativeItem> below) {
    value.items = std::move(below);
    return *this;
  }
  operator NativeItem() const { return value; }
};

// File (Open Ctrl+O, Autosave checked, separator, Logo with an icon),
// Edit disabled (Find Ctrl+Shift+F).
NativeMenu sample_menu() {
  auto icon = std::make_shared<const images::DecodedImage>(
      images::DecodedImage{std::vector<std::uint8_t>(32 * 32 * 4, 255), {32, 32}});
  const NativeItem file = Item(2, NodeKind::submenu, "&File")
                              .items({Item(3, NodeKind::normal, "&Open").keys("Ctrl+O"),
                                      Item(4, NodeKind::check, "Auto_save").checked(true), Item(5, NodeKind::separator),
                                      Item(6, NodeKind::icon, "Logo").icon(icon)});
  const NativeItem edit = Item(7, NodeKind::submenu, "&Edit")
                              .disabled()
                              .items({
                                  Item(8, NodeKind::normal, "Find").keys("Ctrl+Shift+F"),
                              });
  return {file, edit};
}

class GtkMenusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display (DISPLAY is not set?)"; }

  void SetUp() override {
    window_ = GTK_WINDOW(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
    gtk_window_set_default_size(window_, 400, 300);
    box_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    web_view_ = gtk_drawing_area_new();  // stands in for the web view
    gtk_box_pack_start(box_, web_view_, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(box_));
    menus_.emplace(window_, box_, web_view_);
    menus_->set_click_handler([this](menus::ItemKey key) { clicks_.push_back(key); });
  }

  void TearDown() override {
    menus_.reset();
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
    run_pending_events();
  }

  void show_window() {
    gtk_widget_show_all(GTK_WIDGET(window_));
    ASSERT_TRUE(wait_for([&] { return gtk_widget_get_mapped(web_view_); }));
  }

  // The accelerator label inside an item (in its box for icon items).
  static GtkAccelLabel* label_of(GtkWidget* item) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    if (GTK_IS_BOX(child)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(child));
      child = GTK_WIDGET(g_list_last(children)->data);
      g_list_free(children);
    }
    return GTK_ACCEL_LABEL(child);
  }

  static std::string shown_accelerator(GtkWidget* item) {
    guint key = 0;
    GdkModifierType modifiers{};
    gtk_accel_label_get_accel(label_of(item), &key, &modifiers);
    if (key == 0) {
      return "";
    }
    gchar* name = gtk_accelerator_name(key, modifiers);
    std::string text = name;
    g_free(name);
    return text;
  }

  static std::vector<GtkWidget*> children_of(GtkWidget* container) {
    GList* list = gtk_container_get_children(GTK_CONTAINER(container));
    std::vector<GtkWidget*> children;
    for (GList* node = list; node != nullptr; node = node->next) {
      children.push_back(GTK_WIDGET(node->data));
    }
    g_list_free(list);
    return children;
  }

  // Presses a key in the window as GTK's key handling sees it.
  bool press(guint key, GdkModifierType modifiers) {
    run_pending_events();  // GTK takes in changed shortcuts from an idle callback
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window_))));
    event->key.keyval = key;
    event->key.state = modifiers;
    // GTK matches shortcuts by hardware key code.
    GdkKeymapKey* entries = nullptr;
    gint count = 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(GTK_WIDGET(window_)));
    if (gdk_keymap_get_entries_for_keyval(keymap, key, &entries, &count) && count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(entries[0].keycode);
      event->key.group = static_cast<guint8>(entries[0].group);
    }
    g_free(entries);
    const bool handled = gtk_window_activate_key(window_, &event->key);
    gdk_event_free(event);
    return handled;
  }

  GtkWindow* window_ = nullptr;
  GtkBox* box_ = nullptr;
  GtkWidget* web_view_ = nullptr;
  std::optional<GtkMenus> menus_;
  std::vector<menus::ItemKey> clicks_;
};

TEST_F(GtkMenusTest, TheBarSitsAboveTheWebViewWithTheMenusWidgets) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  show_window();
  GtkWidget* bar = menus_->menu_bar();
  ASSERT_TRUE(GTK_IS_MENU_BAR(bar));
  EXPECT_EQ(children_of(GTK_WIDGET(box_)), (std::vector<GtkWidget*>{bar, web_view_}));
  EXPECT_TRUE(gtk_widget_get_realized(bar));
  EXPECT_TRUE(gtk_widget_get_mapped(bar));
  GtkAllocation bar_area{}, view_area{};
  gtk_widget_get_allocation(bar, &bar_area);
  gtk_widget_get_allocation(web_view_, &view_area);
  EXPECT_GT(bar_area.height, 0);
  EXPECT_GE(view_area.y, bar_area.y + bar_area.height);

  const auto top = children_of(bar);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(label_of(top[0]))), "_File");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label_of(top[0]))), "File");
  EXPECT_TRUE(gtk_widget_get_sensitive(top[0]));
  EXPECT_FALSE(gtk_widget_get_sensitive(top[1]));

  GtkWidget* file = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[0]));
  ASSERT_TRUE(GTK_IS_MENU(file));
  const auto items = children_of(file);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(G_OBJECT_TYPE(items[0]), GTK_TYPE_MENU_ITEM);
  EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(label_of(items[0]))), "_Open");
  EXPECT_EQ(shown_accelerator(items[0]), "<Primary>o");
  ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(items[1]));
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(items[1])));
  EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(label_of(items[1]))), "Auto__save");  // "_" stays literal
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(items[2]));
  GtkWidget* row = gtk_bin_get_child(GTK_BIN(items[3]));
  ASSERT_TRUE(GTK_IS_BOX(row));
  GtkWidget* image = children_of(row).front();
  ASSERT_TRUE(GTK_IS_IMAGE(image));
  EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_SURFACE);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label_of(items[3]))), "Logo");

  GtkWidget* edit = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[1]));
  EXPECT_EQ(shown_accelerator(children_of(edit)[0]), "<Primary><Shift>f");
}

TEST_F(GtkMenusTest, ItemChangesReachOnlyThatItem) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  GtkWidget* open = menus_->item_widget(3);
  GtkWidget* autosave = menus_->item_widget(4);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(autosave, nullptr);

  menus_->update_item(Item(3, NodeKind::normal, "Open &Recent").disabled().keys("Alt+F5"));
  EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(label_of(open))), "Open _Recent");
  EXPECT_FALSE(gtk_widget_get_sensitive(open));
  EXPECT_EQ(shown_accelerator(open), "<Alt>F5");

  menus_->update_item(Item(4, NodeKind::check, "Autosave").checked(false));
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(autosave)));
  EXPECT_TRUE(clicks_.empty());  // the state change is not a click

  menus_->update_item(Item(6, NodeKind::icon, "Logo"));  // icon removed
  GtkWidget* image = children_of(gtk_bin_get_child(GTK_BIN(menus_->item_widget(6)))).front();
  EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(image)), GTK_IMAGE_EMPTY);

  menus_->update_item(Item(99, NodeKind::normal, "nowhere"));  // ignored
}

TEST_F(GtkMenusTest, ActivationAndShortcutsReportClicks) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  show_window();
  gtk_menu_item_activate(GTK_MENU_ITEM(menus_->item_widget(3)));
  gtk_menu_item_activate(GTK_MENU_ITEM(menus_->item_widget(4)));  // the user toggles the check item
  EXPECT_EQ(clicks_, (std::vector<menus::ItemKey>{3, 4}));
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(menus_->item_widget(4))));

  EXPECT_TRUE(press(GDK_KEY_o, GDK_CONTROL_MASK));
  EXPECT_EQ(clicks_.back(), 3u);
  // Find is in a disabled submenu: its shortcut does nothing.
  clicks_.clear();
  press(GDK_KEY_f, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  EXPECT_TRUE(clicks_.empty());

  // A new shortcut replaces the old one.
  menus_->update_item(Item(3, NodeKind::normal, "&Open").keys("Ctrl+K"));
  EXPECT_FALSE(press(GDK_KEY_o, GDK_CONTROL_MASK));
  EXPECT_TRUE(press(GDK_KEY_k, GDK_CONTROL_MASK));
  EXPECT_EQ(clicks_, (std::vector<menus::ItemKey>{3}));

  // A shortcut the web view answers itself is shown, not taken.
  menus_->update_item(Item(3, NodeKind::normal, "&Copy").keys("Ctrl+C").shown_only());
  EXPECT_EQ(shown_accelerator(menus_->item_widget(3)), "<Primary>c");
  EXPECT_FALSE(press(GDK_KEY_c, GDK_CONTROL_MASK));
  EXPECT_FALSE(press(GDK_KEY_k, GDK_CONTROL_MASK));
  menus_->update_item(Item(3, NodeKind::normal, "&Open").keys("Ctrl+K"));

  // Without the bar its shortcuts are gone.
  menus_->remove_menu_bar();
  EXPECT_EQ(children_of(GTK_WIDGET(box_)), (std::vector<GtkWidget*>{web_view_}));
  EXPECT_FALSE(press(GDK_KEY_k, GDK_CONTROL_MASK));
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(GtkMenusTest, ANewBarReplacesTheOldOne) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  show_window();
  GtkWidget* first = menus_->menu_bar();
  const NativeMenu other{Item(20, NodeKind::normal, "Only").keys("Ctrl+J")};
  ASSERT_TRUE(menus_->set_menu_bar(other));
  const auto children = children_of(GTK_WIDGET(box_));
  ASSERT_EQ(children.size(), 2u);
  EXPECT_NE(children[0], first);
  EXPECT_EQ(children[0], menus_->menu_bar());
  EXPECT_EQ(menus_->item_widget(3), nullptr);
  EXPECT_FALSE(press(GDK_KEY_o, GDK_CONTROL_MASK));  // the old bar's shortcut went with it
  EXPECT_TRUE(press(GDK_KEY_j, GDK_CONTROL_MASK));
  EXPECT_EQ(clicks_, (std::vector<menus::ItemKey>{20}));
}

TEST_F(GtkMenusTest, ContextMenusPopUpAndReportClicks) {
  EXPECT_EQ(menus_->popup(sample_menu(), LogicalPosition{10, 20}).error(), "the window is not shown");
  show_window();
  ASSERT_TRUE(menus_->popup(sample_menu()[0].items, LogicalPosition{10, 20}));
  GtkWidget* menu = menus_->context_menu();
  ASSERT_TRUE(GTK_IS_MENU(menu));
  EXPECT_EQ(gtk_menu_get_attach_widget(GTK_MENU(menu)), web_view_);
  EXPECT_TRUE(wait_for([&] { return gtk_widget_get_mapped(menu); }));
  // A context menu shows shortcuts but does not register them.
  EXPECT_EQ(shown_accelerator(menus_->item_widget(3)), "<Primary>o");
  EXPECT_FALSE(press(GDK_KEY_o, GDK_CONTROL_MASK));

  gtk_menu_item_activate(GTK_MENU_ITEM(menus_->item_widget(6)));
  EXPECT_EQ(clicks_, (std::vector<menus::ItemKey>{6}));

  // At the pointer; the menu before goes.
  ASSERT_TRUE(menus_->popup({Item(30, NodeKind::normal, "Here")}, std::nullopt));
  EXPECT_NE(menus_->context_menu(), menu);
  EXPECT_NE(menus_->item_widget(30), nullptr);
  EXPECT_EQ(menus_->item_widget(6), nullptr);
  menus_->close_popup();
  EXPECT_EQ(menus_->context_menu(), nullptr);
}

TEST_F(GtkMenusTest, GoingAwayLeavesTheWindowAsItWas) {
  ASSERT_TRUE(menus_->set_menu_bar(sample_menu()));
  show_window();
  ASSERT_TRUE(menus_->popup(sample_menu(), std::nullopt));
  GSList* groups = gtk_accel_groups_from_object(G_OBJECT(window_));
  EXPECT_EQ(g_slist_length(groups), 1u);
  menus_.reset();
  EXPECT_EQ(gtk_accel_groups_from_object(G_OBJECT(window_)), nullptr);
  EXPECT_EQ(children_of(GTK_WIDGET(box_)), (std::vector<GtkWidget*>{web_view_}));
}

TEST(GtkMenuText, MnemonicsAndShortcuts) {
  const std::pair<std::string_view, std::string_view> labels[] = {
      {"&File", "_File"},
      {"Save &As", "Save _As"},
      {"Fish && Chips", "Fish & Chips"},
      {"snake_case", "snake__case"},
      {"trailing&", "trailing"},
      {"", ""},
  };
  for (const auto& [text, label] : labels) {
    EXPECT_EQ(mnemonic_label(text), label) << text;
  }
  const auto accelerator = gtk_accelerator(shortcut("Ctrl+Alt+Shift+Super+F12"));
  EXPECT_EQ(accelerator.key, static_cast<guint>(GDK_KEY_F12));
  EXPECT_EQ(accelerator.modifiers, GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK);
  EXPECT_EQ(gtk_accelerator(shortcut("Ctrl+Z")).key, static_cast<guint>(GDK_KEY_z));
  EXPECT_EQ(gtk_accelerator(shortcut("Ctrl+7")).key, static_cast<guint>(GDK_KEY_7));
  EXPECT_EQ(gtk_accelerator(shortcut("Ctrl+PageDown")).key, static_cast<guint>(GDK_KEY_Page_Down));
  EXPECT_EQ(gtk_accelerator(shortcut("Ctrl+]")).key, static_cast<guint>(GDK_KEY_bracketright));
}

}  // namespace
}  // namespace corvel::shell::gtk
