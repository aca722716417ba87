#pragma once
// Lookup tables built by the compiler: text keys, a perfect hash over them.
//
// A table is made once, at compile time, by make_perfect_hash_table(); a
// lookup hashes the key twice and compares it with the one entry its slot
// names, whatever the number of entries. The layout is hash-and-displace:
// a first hash puts each key in a bucket, and each bucket keeps the seed
// (its displacement) that sends all of its keys to free slots.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace corvel::shell {

template <class Value>
struct TableEntry {
  std::string_view key;
  Value value{};
};

namespace detail {

inline constexpr std::uint32_t no_entry = 0xFFFF'FFFFu;

// FNV-1a over the key, seeded, then a 64-bit finaliser so that nearby seeds
// give unrelated slots.
constexpr std::uint64_t table_hash(std::string_view key, std::uint64_t seed) noexcept {
  std::uint64_t hash = 0xcbf2'9ce4'8422'2325ull ^ (seed * 0x9e37'79b9'7f4a'7c15ull);
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x0000'0100'0000'01b3ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51'afd7'ed55'8ccdull;
  hash ^= hash >> 33;
  hash *= 0xc4ce'b9fe'1a85'ec53ull;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace detail

// A read-only view of a table made by make_perfect_hash_table(). It refers to
// the table's arrays, which live in constant data for the whole process.
template <class Value>
class PerfectHashView {
 public:
  constexpr PerfectHashView() noexcept = default;
  constexpr PerfectHashView(std::span<const TableEntry<Value>> entries, std::span<const std::uint32_t> displacements,
                            std::span<const std::uint32_t> slots) noexcept
      : entries_(entries), displacements_(displacements), slots_(slots) {}

  // The value stored under `key`, or null.
  constexpr const Value* find(std::string_view key) const noexcept {
    if (entries_.empty() || displacements_.empty() || slots_.empty()) {
      return nullptr;
    }
    const auto bucket = detail::table_hash(key, 0) % displacements_.size();
    const auto slot = detail::table_hash(key, displacements_[bucket]) % slots_.size();
    const auto index = slots_[slot];
    if (index >= entries_.size() || entries_[index].key != key) {
      return nullptr;
    }
    return &entries_[index].value;
  }

  // Every entry, in the order the table was declared.
  constexpr std::span<const TableEntry<Value>> entries() const noexcept { return entries_; }
  constexpr std::size_t size() const noexcept { return entries_.size(); }
  constexpr bool empty() const noexcept { return entries_.empty(); }

 private:
  std::span<const TableEntry<Value>> entries_;
  std::span<const std::uint32_t> displacements_;
  std::span<const std::uint32_t> slots_;
};

template <class Value, std::size_t N>
struct PerfectHashTable {
  // About four keys a bucket, and a fifth more slots than keys: the search for
  // displacements stays short without wasting much space.
  static constexpr std::size_t bucket_count = (N + 3) / 4;
  static constexpr std::size_t slot_count = N + N / 4;

  std::array<TableEntry<Value>, N> entries{};
  std::array<std::uint32_t, bucket_count> displacements{};
  std::array<std::uint32_t, slot_count> slots{};

  constexpr PerfectHashView<Value> view() const noexcept { return {entries, displacements, slots}; }
};

// Builds the table at compile time. Two entries with the same key do not
// compile.
template <class Value, std::size_t N>
consteval PerfectHashTable<Value, N> make_perfect_hash_table(const std::array<TableEntry<Value>, N>& entries) {
  using Table = PerfectHashTable<Value, N>;
  Table table{};
  table.entries = entries;
  if constexpr (N > 0) {
    for (std::size_t i = 0; i < N; ++i) {
      for (std::size_t j = i + 1; j < N; ++j) {
        if (entries[i].key == entries[j].key) {
          throw "make_perfect_hash_table: duplicate key";
        }
      }
    }

    std::vector<std::vector<std::uint32_t>> buckets(Table::bucket_count);
    for (std::uint32_t i = 0; i < N; ++i) {
      buckets[detail::table_hash(entries[i].key, 0) % Table::bucket_count].push_back(i);
    }
    std::vector<std::uint32_t> order(Table::bucket_count);
    for (std::uint32_t b = 0; b < order.size(); ++b) {
      order[b] = b;
    }
    // The largest buckets go first, while most slots are still free.
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return buckets[a].size() > buckets[b].size(); });

    table.slots.fill(detail::no_entry);
    for (const auto bucket : order) {
      const auto& members = buckets[bucket];
      if (members.empty()) {
        continue;
      }
      for (std::uint32_t displacement = 1;; ++displacement) {
        if (displacement == detail::no_entry) {
          throw "make_perfect_hash_table: no displacement found";
        }
        std::vector<std::size_t> chosen;
        bool fits = true;
        for (const auto index : members) {
          const auto slot = detail::table_hash(entries[index].key, displacement) % Table::slot_count;
          if (table.slots[slot] != detail::no_entry || std::find(chosen.begin(), chosen.end(), slot) != chosen.end()) {
            fits = false;
            break;
          }
          chosen.push_back(slot);
        }
        if (fits) {
          for (std::size_t k = 0; k < members.size(); ++k) {
            table.slots[chosen[k]] = members[k];
          }
          table.displacements[bucket] = displacement;
          break;
        }
      }
    }
  }
  return table;
}

}  // namespace corvel::shell
