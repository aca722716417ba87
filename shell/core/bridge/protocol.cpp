#include "bridge/protocol.hpp"

#include <new>

namespace corvel::shell::bridge {

namespace {

DecodeFailure malformed(std::optional<std::uint64_t> id, std::string_view what) {
  return {id, "malformed request: " + std::string{what}};
}

// The parser itself keeps its own stack, but everything that walks a parsed
// value afterwards recurses; the depth is bounded while parsing.
std::optional<Json> parse_bounded(std::string_view body, Arguments arguments) {
  bool too_deep = false;
  const bool skip_arguments = arguments == Arguments::skipped;
  const Json::parser_callback_t limit_depth = [&too_deep, skip_arguments](int depth, Json::parse_event_t event,
                                                                          Json& parsed) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        static_cast<std::size_t>(depth) >= max_request_depth) {
      too_deep = true;
    }
    // A key refused here takes its value with it, unbuilt.
    if (skip_arguments && event == Json::parse_event_t::key && depth == 1 && parsed == "args") {
      return false;
    }
    return !too_deep;
  };
  Json parsed = Json::parse(body.begin(), body.end(), limit_depth, /*allow_exceptions=*/false);
  if (too_deep || parsed.is_discarded()) {
    return std::nullopt;
  }
  return parsed;
}

std::optional<std::uint64_t> usable_id(const Json& message) {
  const auto found = message.find("id");
  if (found == message.end() || !found->is_number_unsigned()) {
    return std::nullopt;
  }
  const auto id = found->get<std::uint64_t>();
  return id <= max_request_id ? std::optional{id} : std::nullopt;
}

std::string dump(const Json& value) {
  // Texts from the window system may hold invalid UTF-8; they are replaced
  // rather than allowed to throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::optional<std::uint64_t> leading_id(std::string_view body) {
  constexpr std::string_view opening = R"({"id":)";
  if (!body.starts_with(opening)) {
    return std::nullopt;
  }
  body.remove_prefix(opening.size());
  std::uint64_t id = 0;
  std::size_t digits = 0;
  for (; digits < body.size() && body[digits] >= '0' && body[digits] <= '9'; ++digits) {
    if (digits == 16 || (digits > 0 && id == 0)) {
      return std::nullopt;  // more digits than 2^53 has, or a leading zero
    }
    id = id * 10 + static_cast<std::uint64_t>(body[digits] - '0');
  }
  const bool ends = digits < body.size() && (body[digits] == ',' || body[digits] == '}');
  return digits > 0 && ends && id <= max_request_id ? std::optional{id} : std::nullopt;
}

std::string request_too_large(std::size_t bytes) {
  return "request too large: " + std::to_string(bytes) + " bytes (at most " + std::to_string(max_request_bytes) + ")";
}

std::expected<Request, DecodeFailure> decode_request(std::string_view body, Arguments arguments) {
  if (body.size() > max_request_bytes) {
    return std::unexpected(DecodeFailure{leading_id(body), request_too_large(body.size())});
  }
  auto message = parse_bounded(body, arguments);
  if (!message) {
    return std::unexpected(malformed(
        leading_id(body), "not JSON, or nested deeper than " + std::to_string(max_request_depth) + " levels"));
  }
  if (!message->is_object()) {
    return std::unexpected(malformed(std::nullopt, "not a JSON object"));
  }
  const auto id = usable_id(*message);
  if (!id) {
    return std::unexpected(malformed(std::nullopt, "\"id\" must be an integer from 0 to 2^53-1"));
  }
  const auto key = message->find("key");
  if (key == message->end() || !key->is_string()) {
    return std::unexpected(malformed(id, "\"key\" must be a string"));
  }
  Request request{*id, key->get<std::string>(), Json::object()};
  if (const auto args = message->find("args"); args != message->end()) {
    request.args = std::move(*args);
  }
  return request;
}

std::string encode_success(std::uint64_t id, const Json& value) {
  return dump(Json{{"id", id}, {"ok", true}, {"value", value}});
}

std::string failure_text_for_page(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "out of memory: the shell could not answer this request";
  } catch (...) {
    return "internal error: the shell could not answer this request";
  }
}

std::string log_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

std::string encode_failure(std::optional<std::uint64_t> id, std::string_view message) {
  Json answer = Json::object();
  answer["id"] = id ? Json(*id) : Json(nullptr);
  answer["ok"] = false;
  answer["error"] = std::string{message};
  return dump(answer);
}

}  // namespace corvel::shell::bridge
