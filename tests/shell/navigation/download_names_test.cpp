#include <gtest/gtest.h>

#include <set>
#include <string>

#include "navigation/download_names.hpp"

namespace corvel::shell::navigation {
namespace {

TEST(DownloadNames, SuggestedNamesBecomeOneSafeFileName) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"report.csv", "report.csv"},
      {"../../.bashrc", "bashrc"},
      {"C:\\Users\\x\\statement.pdf", "statement.pdf"},
      {"/etc/passwd", "passwd"},
      {"a\nb\tc\x7f.txt", "abc.txt"},
      {"...", "download"},
      {"", "download"},
      {"dir/", "download"},
      {"trailing. ", "trailing"},
      {"Kontoauszug März.pdf", "Kontoauszug März.pdf"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(safe_download_name(suggested), expected) << suggested;
  }
}

TEST(DownloadNames, LongNamesKeepTheirExtensionAndWholeCharacters) {
  const std::string a_umlaut = "\xC3\xA4";
  const std::pair<std::string, std::string> cases[] = {
      {std::string(150, 'x') + a_umlaut + std::string(100, 'y') + ".pdf",
       std::string(150, 'x') + a_umlaut + std::string(44, 'y') + ".pdf"},
      // The cut would fall inside the first "ä": both go.
      {std::string(195, 'x') + a_umlaut + a_umlaut + ".pdf", std::string(195, 'x') + ".pdf"},
      {std::string(200, 'x'), std::string(200, 'x')},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(safe_download_name(suggested), expected) << suggested.size();
  }
}

TEST(DownloadNames, ATakenNameGetsTheFirstFreeNumberBeforeItsExtension) {
  const std::set<std::string, std::less<>> folder{"report.csv",     "report (1).csv", "report (3).csv",
                                                  "archive.tar.gz", "README",         "notes.txt.part"};
  const auto taken = [&](std::string_view name) { return folder.contains(name); };
  const std::pair<std::string, std::string_view> cases[] = {
      {"report.csv", "report (2).csv"},
      {"new.csv", "new.csv"},
      {"archive.tar.gz", "archive (1).tar.gz"},
      {"README", "README (1)"},
      {partial_download_name("notes.txt"), "notes.txt (1).part"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(unique_download_name(name, taken), expected) << name;
  }
}

}  // namespace
}  // namespace corvel::shell::navigation
