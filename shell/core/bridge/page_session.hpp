#pragma once
// Which top-level document of one web view may speak for that web view's
// page, and under which URL.
//
// Every top-level document gets a page token from the shell before its own
// scripts run (the bridge script carries it; frames below the top one never
// use it). The backend asks for a fresh token, and installs the script that
// carries it, at a moment that comes before the next document exists; when a
// new top-level document is committed, the token handed out last becomes the
// only one that counts. A message that an old page sent and that arrives
// late, or a message from a frame, is then not the top page's. A document
// committed without a fresh token before it (the engine made it without a
// navigation the backend saw coming) speaks for no page.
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
  // A fresh token for the documents created from now on; the next committed
  // top-level document holds it.
  std::string begin_document();

  // A new top-level document was committed at `url`: the token handed out
  // last, if any since the last commit, is now the only one that counts.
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
  std::string current_token_;  // empty: no document speaks for the page
  std::string handed_out_;     // given out since the last commit
  std::string url_;
};

}  // namespace corvel::shell::bridge
