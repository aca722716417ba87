// The per-web-view resource table: ids, kinds, owner rules and limits.

#include <gtest/gtest.h>

#include "modules/resources/resource_table.hpp"

namespace corvel::shell::resources {
namespace {

// This test resource reports the kind "image" and a settable byte size, default 10, so the memory
// limit can be filled exactly.
struct Thing final : Resource {
  static constexpr std::string_view kind_name = "image";
  explicit Thing(std::size_t size = 10) : bytes(size) {}
  std::string_view kind() const override { return kind_name; }
  std::size_t memory_bytes() const override { return bytes; }
  std::size_t bytes;
};

// A second kind, so that get<T> with the wrong type can be checked from both sides.
struct OtherThing final : Resource {
  static constexpr std::string_view kind_name = "menu";
  std::string_view kind() const override { return kind_name; }
  std::size_t memory_bytes() const override { return 1; }
};

// get<T> compares the stored kind with T's kind_name, and a mismatch names both kinds with their
// articles. After close, both get and a second close give the same unknown-id text. size counts
// only the entry still open.
TEST(ResourceTable, EntriesAreFoundByIdAndKindUntilClosed) {
  ResourceTable table;
  const auto image = std::make_shared<Thing>();
  const ResourceId image_id = table.add(image).value();
  const ResourceId menu_id = table.add(std::make_shared<OtherThing>()).value();
  EXPECT_NE(image_id, menu_id);

  EXPECT_EQ(table.get<Thing>(image_id).value(), image);
  EXPECT_EQ(table.get<Thing>(menu_id).error(), "resource " + std::to_string(menu_id) + " is a menu, not an image");
  EXPECT_EQ(table.get<OtherThing>(image_id).error(),
            "resource " + std::to_string(image_id) + " is an image, not a menu");

  ASSERT_TRUE(table.close(image_id).has_value());
  const std::string unknown =
      "unknown resource id " + std::to_string(image_id) + " (never created by this page, or already closed)";
  EXPECT_EQ(table.get<Thing>(image_id).error(), unknown);
  EXPECT_EQ(table.close(image_id).error(), unknown);  // closing twice
  EXPECT_EQ(table.close(999).error(), "unknown resource id 999 (never created by this page, or already closed)");
  EXPECT_EQ(table.size(), 1u);
}

// clear empties the entries and the byte total, but ids keep increasing afterwards. An id handed
// to the old page therefore never matches a new entry, and closing it fails.
TEST(ResourceTable, ANewPageFindsNothingOfTheOldOneAndIdsAreNotReused) {
  ResourceTable table;
  const ResourceId old_page_id = table.add(std::make_shared<Thing>()).value();
  table.clear();  // the page navigated away
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.memory_bytes(), 0u);
  EXPECT_FALSE(table.get<Thing>(old_page_id).has_value());

  const ResourceId new_page_id = table.add(std::make_shared<Thing>()).value();
  EXPECT_GT(new_page_id, old_page_id);
  EXPECT_FALSE(table.close(old_page_id).has_value());
  EXPECT_TRUE(table.get<Thing>(new_page_id).has_value());
}

// The table has two limits: a count, max_resources (4096 in the message), and a byte total,
// max_resource_bytes (512 MiB). Either one refuses an add, and closing an entry gives room back.
TEST(ResourceTable, APageCannotHoldMoreThanItsShare) {
  ResourceTable table;
  for (std::size_t i = 0; i < max_resources; ++i) {
    ASSERT_TRUE(table.add(std::make_shared<Thing>(1)).has_value()) << i;
  }
  EXPECT_EQ(table.add(std::make_shared<Thing>(1)).error(),
            "resource limit reached: a page may hold at most 4096 resources; close some first");
  // This relies on a fresh table handing out 1 as its first id.
  ASSERT_TRUE(table.close(1).has_value());  // closing makes room
  EXPECT_TRUE(table.add(std::make_shared<Thing>(1)).has_value());

  ResourceTable memory;
  // Trace of the byte limit: max minus 10, plus 10, fills the total exactly and is accepted. One
  // more byte is refused. Closing big leaves 10 bytes, so a 1-byte add fits again.
  const ResourceId big = memory.add(std::make_shared<Thing>(max_resource_bytes - 10)).value();
  EXPECT_TRUE(memory.add(std::make_shared<Thing>(10)).has_value());
  EXPECT_EQ(memory.add(std::make_shared<Thing>(1)).error(),
            "resource memory limit reached: a page may hold at most 512 MiB of resources; close some first");
  ASSERT_TRUE(memory.close(big).has_value());
  EXPECT_EQ(memory.memory_bytes(), 10u);
  EXPECT_TRUE(memory.add(std::make_shared<Thing>(1)).has_value());
}

// Entries are shared pointers, and close drops only the table's reference. An object fetched
// earlier stays valid, and use_count 1 shows that the table no longer holds it.
TEST(ResourceTable, AnEntryInUseOutlivesItsClose) {
  ResourceTable table;
  const ResourceId id = table.add(std::make_shared<Thing>(5)).value();
  const auto held = table.get<Thing>(id).value();  // e.g. an answer being written
  ASSERT_TRUE(table.close(id).has_value());
  EXPECT_EQ(held->bytes, 5u);
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace corvel::shell::resources
