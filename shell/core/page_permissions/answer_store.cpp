#include "page_permissions/answer_store.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "corvel/files.hpp"

namespace corvel::shell::page_permissions {

namespace {

// Far above what a user answers by hand; a larger file is no answers file.
constexpr std::uint64_t max_file_bytes = 1 << 20;

constexpr std::string_view allow_text = "allow";
constexpr std::string_view deny_text = "deny";

std::optional<Answers> read_answers(const std::string& path) {
  const auto bytes = files::read_file(path, max_file_bytes);
  if (!bytes) {
    if (bytes.error().failure == files::ReadFailure::not_found) return Answers{};
    std::fprintf(stderr, "corvel: the permission answers in %s cannot be read (%s); asking again\n", path.c_str(),
                 bytes.error().reason.empty() ? "not a readable file" : bytes.error().reason.c_str());
    return std::nullopt;
  }
  auto answers = parse_answers(std::string_view{reinterpret_cast<const char*>(bytes->data()), bytes->size()});
  if (!answers) {
    std::fprintf(stderr, "corvel: the permission answers in %s are damaged (%s); asking again\n", path.c_str(),
                 answers.error().c_str());
    return std::nullopt;
  }
  return std::move(*answers);
}

}  // namespace

std::expected<Answers, std::string> parse_answers(std::string_view text) {
  const auto document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return std::unexpected(std::string{"not JSON"});
  if (!document.is_object()) return std::unexpected(std::string{"not an object of origins"});
  Answers answers;
  for (const auto& [origin, kinds] : document.items()) {
    if (!kinds.is_object()) return std::unexpected("the answers of " + origin + " are not an object");
    for (const auto& [name, value] : kinds.items()) {
      const std::string* answer = value.get_ptr<const std::string*>();
      if (answer == nullptr || (*answer != allow_text && *answer != deny_text)) {
        return std::unexpected("the answer of " + origin + " for " + name + " is neither \"allow\" nor \"deny\"");
      }
      if (const auto kind = page_permission_named(name)) answers[{origin, *kind}] = *answer == allow_text;
    }
  }
  return answers;
}

std::string serialize_answers(const Answers& answers) {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, granted] : answers) {
    document[key.first][std::string{name_of(key.second)}] = granted ? allow_text : deny_text;
  }
  // Invalid UTF-8 in an origin cannot come from a parsed URL; replaced all the same.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

AnswerStore::AnswerStore(std::optional<std::string> path) : path_(std::move(path)) {
  if (path_) answers_ = read_answers(*path_).value_or(Answers{});
}

std::optional<bool> AnswerStore::answer(std::string_view origin, PagePermission kind) const {
  const auto found = answers_.find({std::string{origin}, kind});
  if (found == answers_.end()) return std::nullopt;
  return found->second;
}

void AnswerStore::remember(std::string_view origin, PagePermission kind, bool granted) {
  answers_[{std::string{origin}, kind}] = granted;
  if (!path_) return;
  if (auto written = files::replace_file(*path_, serialize_answers(answers_)); !written) {
    std::fprintf(stderr, "corvel: the permission answers cannot be kept in %s: %s\n", path_->c_str(),
                 written.error().c_str());
  }
}

std::pair<std::vector<std::string>, std::vector<std::string>> AnswerStore::origins_answered(PagePermission kind) const {
  std::pair<std::vector<std::string>, std::vector<std::string>> origins;
  for (const auto& [key, granted] : answers_) {
    if (key.second == kind) (granted ? origins.first : origins.second).push_back(key.first);
  }
  return origins;
}

}  // namespace corvel::shell::page_permissions
