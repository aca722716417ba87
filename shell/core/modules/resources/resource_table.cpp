/*
 * Keeps a page's resources in a map from id to entry. `add` checks, in order, for a null resource,
 * the entry count, the memory budget and id exhaustion before it hands out `next_id_`, and it
 * records the entry's byte count next to it. `find` and `close` look an entry up by id, and
 * `close` subtracts that recorded count. `clear` empties the map and the memory total but leaves
 * `next_id_` alone, so ids stay unique for the table's whole life.
 */
#include "modules/resources/resource_table.hpp"

#include <utility>

namespace corvel::shell::resources {

namespace {

constexpr ResourceId max_id = (ResourceId{1} << 53) - 1;

std::string unknown_id(ResourceId id) {
  return "unknown resource id " + std::to_string(id) + " (never created by this page, or already closed)";
}

// "an image", "a menu".
std::string with_article(std::string_view noun) {
  // Only the first character is tested, against lowercase vowels; an empty noun gets "a ".
  const bool vowel = !noun.empty() && std::string_view{"aeiou"}.find(noun.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string{noun};
}

}  // namespace

std::expected<ResourceId, std::string> ResourceTable::add(std::shared_ptr<Resource> resource) {
  if (resource == nullptr) {
    return std::unexpected(std::string{"no resource to add"});
  }
  if (entries_.size() >= max_resources) {
    return std::unexpected("resource limit reached: a page may hold at most " + std::to_string(max_resources) +
                           " resources; close some first");
  }
  const std::size_t bytes = resource->memory_bytes();
  // The budget is tested by subtraction because `memory_bytes_` never exceeds
  // `max_resource_bytes`, so this cannot wrap the way an addition could overflow. For example,
  // with 10 bytes of room left, a 20-byte resource is refused.
  if (bytes > max_resource_bytes - memory_bytes_) {
    return std::unexpected(
        std::string{"resource memory limit reached: a page may hold at most 512 MiB of "
                    "resources; close some first"});
  }
  // `next_id_` starts at 1, so the last id ever handed out is 2^53 - 1.
  if (next_id_ > max_id) {
    return std::unexpected(std::string{"resource ids are used up for this web view"});
  }
  const ResourceId id = next_id_++;
  entries_.emplace(id, Entry{std::move(resource), bytes});
  memory_bytes_ += bytes;
  return id;
}

std::expected<std::shared_ptr<Resource>, std::string> ResourceTable::find(ResourceId id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end()) {
    return std::unexpected(unknown_id(id));
  }
  return found->second.resource;
}

std::string ResourceTable::wrong_kind(ResourceId id, const Resource& found, std::string_view wanted) {
  // For example: "resource 7 is an image, not a menu".
  return "resource " + std::to_string(id) + " is " + with_article(found.kind()) + ", not " + with_article(wanted);
}

std::expected<void, std::string> ResourceTable::close(ResourceId id) {
  const auto found = entries_.find(id);
  if (found == entries_.end()) {
    return std::unexpected(unknown_id(id));
  }
  // The bytes recorded at `add` time are subtracted, not a fresh `memory_bytes()` call, so the
  // total returns exactly to what it was. This must happen before `erase` invalidates `found`.
  memory_bytes_ -= found->second.memory_bytes;
  entries_.erase(found);
  return {};
}

void ResourceTable::clear() {
  entries_.clear();
  memory_bytes_ = 0;
}

}  // namespace corvel::shell::resources
