#pragma once
// Which top-level document of one web view may speak for that web view's
// page, and under which URL.
//
// Every top-level document gets a page token from the shell before its own
// scripts run (the bridge script carries it; frames below the top one never
// use it). The token of the next document is handed out in advance, so the
// script that carries it is in place long before that document exists. When
// a new document is committed, the token it holds becomes the current one
// and every earlier token stops counting: a message that an old page sent
// and that arrives late, or a message from a frame, is not the top page's.
//
// The URL is the one the engine reported when the document was committed,
// updated by same-document URL changes; never the URL of a navigation that
// is still in flight, and never one a page claims.

#include <optional>
#include <string>
#include <string_view>

namespace corvel::shell::bridge {

// 128 random bits as 32 lowercase hexadecimal digits.
std::string make_page_token();

class PageSession {
 public:
  PageSession();

  // The token for the next top-level document.
  const std::string& next_token() const { return next_token_; }

  // A new top-level document was committed at `url`: it holds the token that
  // was next, and a fresh token becomes next.
  void commit(std::string_view url);

  // The current document's URL changed without a new document (history API,
  // fragment). Such a change never leaves the document's origin, so a URL of
  // another origin (a navigation that failed before it had a document) is
  // ignored.
  void change_url(std::string_view url);

  // The URL of the current top-level document when `token` is its token;
  // nothing for any other token, the empty one included, and before the
  // first commit.
  std::optional<std::string_view> top_document_url(std::string_view token) const;

 private:
  std::string current_token_;  // empty until the first commit
  std::string next_token_;
  std::string url_;
};

}  // namespace corvel::shell::bridge
