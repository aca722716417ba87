#pragma once
// Who may ask for a page permission, and what the backend does with the
// request.
//
//   the application's own origins (AppOrigins): the remembered answer, or a
//                         prompt naming the product and the origin when the
//                         user has not answered for this origin and kind;
//   any other origin:     denied without a prompt;
//   a frame:              denied without a prompt unless both the frame and
//                         the top-level document are the application's own.
//
// A page without a host (about:blank, data:, file:) has no origin to
// remember an answer for: denied.

#include <string>
#include <string_view>

#include "navigation/app_origins.hpp"
#include "page_permissions/answer_store.hpp"
#include "page_permissions/page_permission.hpp"

namespace corvel::shell::page_permissions {

struct PermissionRequest {
  PagePermission kind;
  std::string_view top_document;  // URL of the web view's top-level document
  // URL of the frame that asks, when the engine names it; "" for the top
  // level, or when the engine cannot tell.
  std::string_view frame = {};
};

enum class PermissionVerdict : unsigned char { allow, deny, ask };

struct PermissionDecision {
  PermissionVerdict verdict = PermissionVerdict::deny;
  // The origin the answer belongs to (for remember), serialised; "" when denied unasked.
  std::string origin;

  friend bool operator==(const PermissionDecision&, const PermissionDecision&) = default;
};

// The serialised origin of a URL with a host ("https://host[:port]",
// "corvel://localhost"), or "" for one without (file:, data:, about:).
std::string origin_key(std::string_view url);

PermissionDecision decide_permission(const PermissionRequest& request, const navigation::AppOrigins& own,
                                     const AnswerStore& answers);

// The prompt's text: the question naming the origin and what it wants, and a
// line saying the answer is remembered.
struct PromptText {
  std::string title;     // the product's name
  std::string question;  // "https://zovudaveziva.example wants to show notifications"
  std::string detail;
};
PromptText prompt_text(std::string_view product_name, std::string_view origin, PagePermission kind);

}  // namespace corvel::shell::page_permissions
