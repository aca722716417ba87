#pragma once
// The user's answers to permission prompts, kept in the profile folder as
// "permissions.json":
//
//   {"https://zovudaveziva.example": {"notifications": "allow", "camera": "deny"}}
//
// Read once when the store is made, written whole (replace_file) after each
// answer. A file that cannot be read as answers counts as no answers: every
// kind is asked again, and the next answer writes a sound file. Deleting the
// file resets every answer.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_permissions/page_permission.hpp"

namespace corvel::shell::page_permissions {

inline constexpr std::string_view answers_file_name = "permissions.json";

// Origin (serialised, "https://host[:port]") and kind to the user's answer.
using Answers = std::map<std::pair<std::string, PagePermission>, bool>;

// The file's text as answers. Kinds this version does not know are skipped
// (a later version may have written them); anything else that is not the
// format above is an error naming what is wrong.
std::expected<Answers, std::string> parse_answers(std::string_view text);
std::string serialize_answers(const Answers& answers);

class AnswerStore {
 public:
  // The answers of the file at `path`, or none when it does not exist. A
  // file that cannot be read as answers is reported on stderr and ignored.
  // Without a path (a private window) answers live as long as the store.
  explicit AnswerStore(std::optional<std::string> path);

  std::optional<bool> answer(std::string_view origin, PagePermission kind) const;
  // Kept, and written to the file at once; a failing write is reported on
  // stderr and the answer still counts for this run.
  void remember(std::string_view origin, PagePermission kind, bool granted);

  // The origins with an answer for `kind`: granted first, then denied.
  std::pair<std::vector<std::string>, std::vector<std::string>> origins_answered(PagePermission kind) const;

 private:
  std::optional<std::string> path_;
  Answers answers_;
};

}  // namespace corvel::shell::page_permissions
