#pragma once
// The objects a page made through the bridge (images now, menus later),
// held for it under numeric ids until it closes them or leaves.
//
// One table per web view. A page reaches only the entries of its own web
// view's table, and the table is emptied when the web view's page navigates
// away, so every entry in it belongs to the current page: that is the owner
// check. Ids are never reused within a table, so an id that an earlier page
// held finds nothing instead of a newer page's object. Each page may hold at
// most max_resources entries and max_resource_bytes of their memory.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace corvel::shell::resources {

// Ids stay below 2^53 so a page's numbers hold them exactly.
using ResourceId = std::uint64_t;

inline constexpr std::size_t max_resources = 4096;
inline constexpr std::size_t max_resource_bytes = std::size_t{512} * 1024 * 1024;

// What a table entry holds. A kind of resource derives from it.
class Resource {
 public:
  virtual ~Resource() = default;
  // The kind's name, as the page is told it ("image", "menu").
  virtual std::string_view kind() const = 0;
  // The memory the entry keeps alive, for the per-page budget; counted
  // when the entry is added.
  virtual std::size_t memory_bytes() const = 0;
};

class ResourceTable {
 public:
  // The id of the new entry, or the page's error text when the page already
  // holds too many entries or too much memory.
  std::expected<ResourceId, std::string> add(std::shared_ptr<Resource> resource);

  // The entry `id` as a T, or an error naming the id: unknown (never made,
  // closed, or an earlier page's) or of another kind.
  template <class T>
  std::expected<std::shared_ptr<T>, std::string> get(ResourceId id) const {
    auto entry = find(id);
    if (!entry) {
      return std::unexpected(entry.error());
    }
    if (auto typed = std::dynamic_pointer_cast<T>(*entry)) {  // T names its kind as T::kind_name
      return typed;
    }
    return std::unexpected(wrong_kind(id, **entry, T::kind_name));
  }

  // Drops entry `id`. An entry that is still in use elsewhere lives on there.
  [[nodiscard]] std::expected<void, std::string> close(ResourceId id);

  // The page is gone: every entry goes.
  void clear();

  std::size_t size() const { return entries_.size(); }
  std::size_t memory_bytes() const { return memory_bytes_; }

 private:
  std::expected<std::shared_ptr<Resource>, std::string> find(ResourceId id) const;
  static std::string wrong_kind(ResourceId id, const Resource& found, std::string_view wanted);

  struct Entry {
    std::shared_ptr<Resource> resource;
    std::size_t memory_bytes;
  };
  std::map<ResourceId, Entry> entries_;
  std::size_t memory_bytes_ = 0;
  ResourceId next_id_ = 1;
};

}  // namespace corvel::shell::resources
