#include <gtest/gtest.h>

#include <filesystem>

#include "page_permissions/answer_store.hpp"
#include "support/test_files.hpp"

namespace corvel::shell::page_permissions {
namespace {

constexpr std::string_view app_origin = "https://zovudaveziva.example";

class AnswerStoreFile : public ::testing::Test {
 protected:
  std::string file() const { return shell::testing::utf8(scratch_.path() / answers_file_name); }
  shell::testing::ScratchFolder scratch_;
};

TEST_F(AnswerStoreFile, AnswersSurviveANewStoreOnTheSameFile) {
  {
    AnswerStore store(file());
    store.remember(app_origin, PagePermission::notifications, true);
    store.remember(app_origin, PagePermission::geolocation, false);
    store.remember("corvel://localhost", PagePermission::microphone, true);
    store.remember(app_origin, PagePermission::geolocation, true);  // a later answer replaces the first
  }
  const AnswerStore again(file());
  EXPECT_EQ(again.answer(app_origin, PagePermission::notifications), true);
  EXPECT_EQ(again.answer(app_origin, PagePermission::geolocation), true);
  EXPECT_EQ(again.answer("corvel://localhost", PagePermission::microphone), true);
  EXPECT_EQ(again.answer(app_origin, PagePermission::camera), std::nullopt);
  EXPECT_EQ(again.origins_answered(PagePermission::notifications),
            (std::pair<std::vector<std::string>, std::vector<std::string>>{{std::string{app_origin}}, {}}));
  // Nothing of the temporary file stays beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path()), {}), 1);
}

TEST_F(AnswerStoreFile, DeletingTheFileResetsEveryAnswer) {
  AnswerStore(file()).remember(app_origin, PagePermission::camera, true);
  std::filesystem::remove(file());
  EXPECT_EQ(AnswerStore(file()).answer(app_origin, PagePermission::camera), std::nullopt);
}

TEST_F(AnswerStoreFile, ADamagedFileCountsAsNoAnswersAndIsReplacedByTheNextAnswer) {
  const char* damaged[] = {
      "",
      "{\"https://zovudaveziva.example\": {\"camera\": \"allow\"",
      "[\"https://zovudaveziva.example\"]",
      "{\"https://zovudaveziva.example\": \"allow\"}",
      "{\"https://zovudaveziva.example\": {\"camera\": true}}",
      "{\"https://zovudaveziva.example\": {\"camera\": \"yes\"}}",
      "\xff\xfe{}",
  };
  for (const char* text : damaged) {
    shell::testing::write_text(file(), text);
    ::testing::internal::CaptureStderr();
    AnswerStore store(file());
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("damaged"), std::string::npos) << text;
    EXPECT_EQ(store.answer(app_origin, PagePermission::camera), std::nullopt) << text;
    store.remember(app_origin, PagePermission::microphone, false);
    EXPECT_EQ(AnswerStore(file()).answer(app_origin, PagePermission::microphone), false) << text;
  }
}

TEST_F(AnswerStoreFile, AFolderInThePlaceOfTheFileIsReportedAndNothingBreaks) {
  std::filesystem::create_directory(file());
  ::testing::internal::CaptureStderr();
  AnswerStore store(file());
  store.remember(app_origin, PagePermission::camera, true);
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("cannot be read"), std::string::npos);
  EXPECT_NE(reported.find("cannot be kept"), std::string::npos);
  // The answer counts for this run all the same.
  EXPECT_EQ(store.answer(app_origin, PagePermission::camera), true);
}

TEST(AnswersText, KindsOfALaterVersionAreSkippedAndTheRestKept) {
  const auto answers = parse_answers(
      R"({"https://zovudaveziva.example": {"midi": "allow", "camera": "deny"}, "corvel://localhost": {}})");
  ASSERT_TRUE(answers.has_value()) << answers.error();
  EXPECT_EQ(*answers, (Answers{{{std::string{app_origin}, PagePermission::camera}, false}}));
  EXPECT_EQ(parse_answers(serialize_answers(*answers)), answers);
}

}  // namespace
}  // namespace corvel::shell::page_permissions
