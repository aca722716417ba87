#include <gtest/gtest.h>

#include <string>

#include "corvel/shell/perfect_hash_table.hpp"

namespace corvel::shell {
namespace {

// Keys that share long prefixes and differ in one character: the cases a weak
// hash would crowd into few slots.
constexpr std::array<TableEntry<int>, 40> many_entries() {
  std::array<TableEntry<int>, 40> entries{};
  constexpr std::string_view names[] = {
      "a",           "b",
      "index.html",  "index.htm",
      "index.html/", "assets/a.js",
      "assets/b.js", "assets/c.js",
      "assets/d.js", "assets/e.js",
      "assets/f.js", "assets/g.js",
      "assets/h.js", "assets/i.js",
      "img/1.png",   "img/2.png",
      "img/3.png",   "img/4.png",
      "img/5.png",   "img/6.png",
      "img/7.png",   "img/8.png",
      "img/9.png",   "docs/a",
      "docs/b",      "docs/c",
      "docs/d",      "docs/e",
      "x",           "xx",
      "xxx",         "xxxx",
      "xxxxx",       "",
      "ä.html",      "A",
      "B",           "INDEX.HTML",
      "z/z/z/z",     "z/z/z",
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i] = {names[i], static_cast<int>(i)};
  }
  return entries;
}

constexpr auto table = make_perfect_hash_table(many_entries());

// Lookups work in constant expressions too.
static_assert(*table.view().find("index.html") == 2);
static_assert(table.view().find("index") == nullptr);

TEST(PerfectHashTable, EveryKeyFindsItsOwnValue) {
  const auto view = table.view();
  ASSERT_EQ(view.size(), 40u);
  for (const auto& entry : many_entries()) {
    const int* value = view.find(entry.key);
    ASSERT_NE(value, nullptr) << entry.key;
    EXPECT_EQ(*value, entry.value) << entry.key;
  }
}

TEST(PerfectHashTable, OtherKeysFindNothing) {
  const auto view = table.view();
  for (const auto* key : {"c", "index", "Index.html", "assets/j.js", "img/10.png", "xxxxxx", "docs/", " a"}) {
    EXPECT_EQ(view.find(key), nullptr) << key;
  }
}

TEST(PerfectHashTable, EmptyTableFindsNothing) {
  constexpr auto empty = make_perfect_hash_table(std::array<TableEntry<int>, 0>{});
  EXPECT_TRUE(empty.view().empty());
  EXPECT_EQ(empty.view().find(""), nullptr);
  EXPECT_EQ(PerfectHashView<int>{}.find("a"), nullptr);
}

}  // namespace
}  // namespace corvel::shell
