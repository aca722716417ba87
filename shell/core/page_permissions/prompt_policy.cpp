#include "page_permissions/prompt_policy.hpp"

#include "corvel/url.hpp"

namespace corvel::shell::page_permissions {

std::string origin_key(std::string_view url) {
  const auto parsed = Url::parse(url);
  // file:, data:, about: and blob: name no host of their own.
  if (!parsed || !parsed->has_host() || parsed->host().empty()) return {};
  return std::string{parsed->scheme()} + "://" + parsed->host();
}

PermissionDecision decide_permission(const PermissionRequest& request, const navigation::AppOrigins& own,
                                     const AnswerStore& answers) {
  const auto owned = [&](std::string_view url) {
    const auto parsed = Url::parse(url);
    return parsed && own.owns(*parsed);
  };
  const std::string top = origin_key(request.top_document);
  if (top.empty() || !owned(request.top_document)) return {};
  std::string origin = top;
  if (!request.frame.empty()) {
    origin = origin_key(request.frame);
    if (origin.empty() || !owned(request.frame)) return {};
  }
  if (const auto answer = answers.answer(origin, request.kind)) {
    return {*answer ? PermissionVerdict::allow : PermissionVerdict::deny, std::move(origin)};
  }
  return {PermissionVerdict::ask, std::move(origin)};
}

PromptText prompt_text(std::string_view product_name, std::string_view origin, PagePermission kind) {
  return {
      .title = std::string{product_name},
      .question = std::string{origin} + " wants to " + std::string{wish_of(kind)},
      .detail = std::string{product_name} + " remembers your answer for this site.",
  };
}

}  // namespace corvel::shell::page_permissions
