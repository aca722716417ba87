// The bridge's wire format: what a request must look like, and how each way
// of getting it wrong is answered.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "bridge/protocol.hpp"

namespace corvel::shell::bridge {
namespace {

TEST(BridgeProtocol, DecodesARequest) {
  const auto request = decode_request(R"({"id":7,"key":"plugin:window|title","args":{"label":"main"}})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->id, 7u);
  EXPECT_EQ(request->key, "plugin:window|title");
  EXPECT_EQ(request->args, Json({{"label", "main"}}));
}

TEST(BridgeProtocol, SkippedArgumentsAreNotBuiltWhereverTheyStand) {
  for (const std::string body : {R"({"id":7,"args":{"label":["a",{"b":1}]},"key":"plugin:window|title"})",
                                 R"({"id":7,"key":"plugin:window|title","args":"text"})"}) {
    SCOPED_TRACE(body);
    const auto request = decode_request(body, Arguments::skipped);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->id, 7u);
    EXPECT_EQ(request->key, "plugin:window|title");
    EXPECT_EQ(request->args, Json::object());
  }
}

TEST(BridgeProtocol, MissingArgsAreAnEmptyObject) {
  const auto request = decode_request(R"({"id":9007199254740991,"key":"k"})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->id, max_request_id);
  EXPECT_EQ(request->args, Json::object());
}

struct MalformedCase {
  std::string body;
  std::optional<std::uint64_t> id;  // what the answer can still name
  std::string message;
};

class MalformedRequest : public ::testing::TestWithParam<MalformedCase> {};

// The same whether the arguments are read or skipped (a sender no grant
// accepts): what the page learns does not depend on who sent it.
TEST_P(MalformedRequest, IsRefusedWithAClearMessage) {
  const auto& expected = GetParam();
  for (const auto arguments : {Arguments::read, Arguments::skipped}) {
    const auto request = decode_request(expected.body, arguments);
    ASSERT_FALSE(request);
    EXPECT_EQ(request.error().id, expected.id);
    EXPECT_EQ(request.error().message, expected.message);
  }
}

const std::string not_json = "malformed request: not JSON, or nested deeper than 64 levels";
const std::string bad_id = "malformed request: \"id\" must be an integer from 0 to 2^53-1";
const std::string bad_key = "malformed request: \"key\" must be a string";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequest,
    // A request the parser refuses still names the id it opens with, so
    // that the invocation waiting for it hears why.
    ::testing::Values(MalformedCase{"", std::nullopt, not_json}, MalformedCase{"{\"id\":1,", 1, not_json},
                      MalformedCase{"\xff", std::nullopt, not_json},
                      MalformedCase{"{\"id\":1,\"key\":\"\xc3\x28\"}", 1, not_json},
                      MalformedCase{R"({"id":4,"key":"k","args":"\ud83d"})", 4, not_json},
                      MalformedCase{R"({"key":"k","id":4,"args":"\ud83d"})", std::nullopt, not_json},
                      MalformedCase{R"({"id":5,"key":"k","args":)" + std::string(64, '[') + std::string(64, ']') + "}",
                                    5, not_json},
                      MalformedCase{std::string(65, '[') + std::string(65, ']'), std::nullopt, not_json},
                      MalformedCase{"[1]", std::nullopt, "malformed request: not a JSON object"},
                      MalformedCase{"\"text\"", std::nullopt, "malformed request: not a JSON object"},
                      MalformedCase{R"({"key":"k"})", std::nullopt, bad_id},
                      MalformedCase{R"({"id":-1,"key":"k"})", std::nullopt, bad_id},
                      MalformedCase{R"({"id":1.5,"key":"k"})", std::nullopt, bad_id},
                      MalformedCase{R"({"id":"1","key":"k"})", std::nullopt, bad_id},
                      MalformedCase{R"({"id":9007199254740992,"key":"k"})", std::nullopt, bad_id},
                      MalformedCase{R"({"id":3})", 3, bad_key}, MalformedCase{R"({"id":3,"key":["k"]})", 3, bad_key}));

TEST(BridgeProtocol, NestingUpToTheLimitIsAccepted) {
  const std::string args = std::string(max_request_depth - 1, '[') + std::string(max_request_depth - 1, ']');
  EXPECT_TRUE(decode_request(R"({"id":1,"key":"k","args":)" + args + "}"));
}

TEST(BridgeProtocol, OversizedRequestsAreRefusedBeforeParsing) {
  const std::string body(max_request_bytes + 1, ' ');
  const auto request = decode_request(body);
  ASSERT_FALSE(request);
  EXPECT_EQ(request.error().message, "request too large: 1048577 bytes (at most 1048576)");
  EXPECT_EQ(request.error().id, std::nullopt);
}

// The refusal of a request too large to parse still carries its id when the
// id comes first, as the page side writes it.
TEST(BridgeProtocol, TooLargeRequestKeepsALeadingId) {
  const std::string padding(max_request_bytes, 'x');
  const auto id_of = [&](std::string_view opening) {
    return decode_request(std::string{opening} + padding).error().id;
  };
  EXPECT_EQ(id_of(R"({"id":7,"key":")"), 7u);
  EXPECT_EQ(id_of(R"({"id":0})"), 0u);
  EXPECT_EQ(id_of(R"({"id":9007199254740991,)"), 9007199254740991u);
  for (const std::string_view opening :
       {R"({"id":9007199254740992,)", R"({"id":07,)", R"({"id":7)", R"({"id":-7,)", R"({"id": 7,)",
        R"({"key":"x","id":7,)", R"({"id":12345678901234567,)", R"({"id":,)"}) {
    EXPECT_EQ(id_of(opening), std::nullopt) << opening;
  }
}

TEST(BridgeProtocol, EncodesAnswers) {
  EXPECT_EQ(encode_success(4, Json{{"width", 1280}}), R"({"id":4,"ok":true,"value":{"width":1280}})");
  EXPECT_EQ(encode_failure(4, "Command x not found"), R"({"error":"Command x not found","id":4,"ok":false})");
  EXPECT_EQ(encode_failure(std::nullopt, "bad"), R"({"error":"bad","id":null,"ok":false})");
  // Text from the window system that is not UTF-8 does not stop the answer.
  EXPECT_EQ(encode_success(1, Json("\xff")), "{\"id\":1,\"ok\":true,\"value\":\"\xef\xbf\xbd\"}");
}

// An exception while answering: the page learns what happened, the log
// learns the exception's own text (library types, paths, error numbers).
TEST(BridgeProtocol, AFailedAnswerTellsThePageWhatHappenedAndTheLogWhy) {
  const auto thrown = [](auto make) {
    try {
      make();
    } catch (...) {
      return std::current_exception();
    }
    return std::exception_ptr{};
  };
  constexpr std::string_view internal = "internal error: the shell could not answer this request";
  struct Case {
    std::exception_ptr failure;
    std::string_view page_text;
    std::string_view in_log;
  };
  const Case cases[] = {
      {thrown([] { throw std::bad_alloc{}; }), "out of memory: the shell could not answer this request", "bad_alloc"},
      {thrown([] { (void)Json("text").get<int>(); }), internal, "json.exception.type_error"},
      {thrown([] {
         throw std::filesystem::filesystem_error("cannot open", "/home/ann/.local/share/profile/state",
                                                 std::make_error_code(std::errc::permission_denied));
       }),
       internal, "/home/ann/.local/share/profile/state"},
      {thrown([] { throw std::system_error(EACCES, std::system_category(), "open /etc/machine-id"); }), internal,
       "/etc/machine-id"},
      {thrown([] { throw 7; }), internal, "not a std::exception"},
  };
  for (const auto& [failure, page_text, in_log] : cases) {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure_text_for_page(failure), page_text);
    EXPECT_NE(log_text(failure).find(in_log), std::string::npos) << log_text(failure);
  }
}

}  // namespace
}  // namespace corvel::shell::bridge
