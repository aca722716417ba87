/*
 * Readers that pull one named field out of a command's JSON arguments and return either its value
 * or an error text beginning "invalid args:". Each reader goes through `field`, which first
 * requires an object and then the key, and then checks the value's type. Integer checks share
 * `integer_in_range` so that signed and unsigned JSON integers are treated alike. String views and
 * the field pointer point into the `args` JSON, so they are valid only while that JSON lives.
 */
#include "modules/services/args.hpp"

#include "modules/images/base64.hpp"

namespace corvel::shell::services {

namespace {

// The upper bound `integer_arg` enforces, the same 2^53 - 1 named in its error text.
constexpr std::uint64_t max_page_integer = (std::uint64_t{1} << 53) - 1;

// A JSON integer from 0 to `max`: parsed text gives unsigned numbers, JSON
// built in code may hold signed ones.
std::optional<std::uint64_t> integer_in_range(const Json& value, std::uint64_t max) {
  // Unsigned is tested first because `is_number_integer` also holds for unsigned values, and
  // reading one above INT64_MAX as `int64_t` would give a wrong value. A float such as 3.0 fails
  // both tests and gives nothing.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    return number <= max ? std::optional{number} : std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    // The sign is checked before the cast, so -1 is rejected rather than turning into 2^64 - 1.
    return number >= 0 && static_cast<std::uint64_t>(number) <= max ? std::optional{static_cast<std::uint64_t>(number)}
                                                                    : std::nullopt;
  }
  return std::nullopt;
}

std::unexpected<std::string> invalid(std::string_view name, std::string_view rule) {
  return std::unexpected("invalid args: \"" + std::string{name} + "\" " + std::string{rule});
}

// The field, or the error for a missing one.
Arg<const Json*> field(const Json& args, std::string_view name) {
  if (!args.is_object()) {
    return std::unexpected(std::string{"invalid args: expected an object"});
  }
  const auto found = args.find(name);
  if (found == args.end()) {
    return invalid(name, "is missing");
  }
  // Points into `args`; valid only as long as `args` is.
  return &*found;
}

}  // namespace

Arg<void> check_object(const Json& args) {
  if (!args.is_object()) {
    return std::unexpected(std::string{"invalid args: expected an object"});
  }
  return {};
}

Arg<std::string_view> string_arg(const Json& args, std::string_view name) {
  const auto value = field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  if (!(*value)->is_string()) {
    return invalid(name, "must be a string");
  }
  // A view of the string stored in `args`, not a copy.
  return std::string_view{(*value)->get_ref<const std::string&>()};
}

Arg<double> number_arg(const Json& args, std::string_view name) {
  const auto value = field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  if (!(*value)->is_number()) {
    return invalid(name, "must be a number");
  }
  // Integer JSON values are converted to double here, so ones beyond 2^53 may lose precision.
  return (*value)->get<double>();
}

Arg<std::optional<std::string_view>> optional_string_arg(const Json& args, std::string_view name) {
  // Args that are not an object fall through to `string_arg`, which reports "expected an object"
  // instead of quietly answering nothing. A present value that is neither null nor a string still
  // fails as "must be a string".
  if (args.is_object()) {
    const auto found = args.find(name);
    if (found == args.end() || found->is_null()) {
      return std::nullopt;
    }
  }
  const auto text = string_arg(args, name);
  if (!text) {
    return std::unexpected(text.error());
  }
  return *text;
}

Arg<std::vector<std::string>> string_list_arg(const Json& args, std::string_view name) {
  const auto value = field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  if (!(*value)->is_array()) {
    return invalid(name, "must be an array of strings");
  }
  std::vector<std::string> texts;
  texts.reserve((*value)->size());
  for (const auto& item : **value) {
    // One non-string item fails the whole argument; no partial list is returned.
    if (!item.is_string()) {
      return invalid(name, "must be an array of strings");
    }
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

Arg<std::uint64_t> integer_arg(const Json& args, std::string_view name) {
  const auto value = field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  const auto number = integer_in_range(**value, max_page_integer);
  if (!number) {
    return invalid(name, "must be an integer from 0 to 2^53 - 1");
  }
  return *number;
}

Arg<std::vector<std::uint8_t>> bytes_arg(const Json& args, std::string_view name) {
  const auto value = field(args, name);
  if (!value) {
    return std::unexpected(value.error());
  }
  if ((*value)->is_string()) {
    auto bytes = images::decode_base64((*value)->get_ref<const std::string&>());
    if (!bytes) {
      // The decoder's own message is kept, prefixed with the field name.
      return std::unexpected("invalid args: \"" + std::string{name} + "\": " + bytes.error());
    }
    return bytes;
  }
  if ((*value)->is_array()) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((*value)->size());
    for (const auto& item : **value) {
      // Each item must be an integer from 0 to 255; 256, -1 or 1.5 rejects the whole array.
      const auto byte = integer_in_range(item, 255);
      if (!byte) {
        return invalid(name, "must be base64 text or an array of integers from 0 to 255");
      }
      bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    return bytes;
  }
  // Numbers, objects, booleans and null end up here.
  return invalid(name, "must be base64 text or an array of integers from 0 to 255");
}

}  // namespace corvel::shell::services
