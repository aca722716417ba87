#pragma once
// The page bridge's wire format (JSON, RFC 8259).
//
// Request, page to shell:  {"id": 7, "key": "plugin:window|title", "args": {...}}
//   id    integer 0 .. 2^53-1, chosen by the page, echoed in the answer
//   key   the command key
//   args  any JSON value; absent means {}
// Answer, shell to page:   {"id": 7, "ok": true, "value": <JSON>}
//                          {"id": 7, "ok": false, "error": "<text>"}
// A request too malformed to carry a usable id is answered with "id": null,
// which the page side drops.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "modules/command.hpp"

namespace corvel::shell::bridge {

// Larger requests are refused before parsing.
inline constexpr std::size_t max_request_bytes = 1024 * 1024;
// Arrays and objects nested deeper than this are refused.
inline constexpr std::size_t max_request_depth = 64;
// The largest integer a page's number keeps exactly.
inline constexpr std::uint64_t max_request_id = (std::uint64_t{1} << 53) - 1;

struct Request {
  std::uint64_t id = 0;
  std::string key;
  Json args;
};

struct DecodeFailure {
  std::optional<std::uint64_t> id;  // when the request carried a usable one
  std::string message;
};

// Whether the request's arguments are wanted. A sender that no grant can
// accept (a frame, an earlier document) is answered from the id and the key
// alone, and its arguments are never built.
enum class Arguments { read, skipped };

std::expected<Request, DecodeFailure> decode_request(std::string_view body, Arguments arguments = Arguments::read);

// The refusal of a request of `bytes` bytes, over max_request_bytes.
std::string request_too_large(std::size_t bytes);

// The id of a request that cannot be parsed (too large, not JSON, a lone
// surrogate, nested too deep), when it comes first in the form the page side
// writes ({"id":7,...}), so that its refusal reaches the invocation that is
// waiting for it.
std::optional<std::uint64_t> leading_id(std::string_view body);

std::string encode_success(std::uint64_t id, const Json& value);
std::string encode_failure(std::optional<std::uint64_t> id, std::string_view message);

// The page's error text for a request the shell failed to answer because of
// `failure`, an exception thrown while answering: what happened, in the
// page's terms. Never the exception's own text, which can name library
// types, files the page never named or the system's error numbers; that text
// is for the shell's log (`log_text`).
std::string failure_text_for_page(const std::exception_ptr& failure);
std::string log_text(const std::exception_ptr& failure);

}  // namespace corvel::shell::bridge
