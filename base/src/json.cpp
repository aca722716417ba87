#include "corvel/json.hpp"

#include <nlohmann/json.hpp>

namespace corvel::json {

std::optional<std::string> string_literal(std::string_view text) {
  // nlohmann's serializer writes exactly the escapes above and, with the
  // strict error handler, refuses malformed UTF-8 with an exception.
  try {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace corvel::json
