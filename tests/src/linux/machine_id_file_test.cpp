#include "app/linux/machine_id_file.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace corvel::app {
namespace {

class MachineIdFile : public testing::Test {
 protected:
  std::filesystem::path write(std::string_view content) {
    const auto path = dir_ / "machine-id";
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
  }
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() /
      ("corvel-machine-id-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(MachineIdFile, ReadsAndTrimsTheFile) {
  EXPECT_EQ(read_machine_id_file(write("0123456789abcdef0123456789abcdef\n")).value(),
            "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(read_machine_id_file(write("")).value(), "");
  EXPECT_EQ(read_machine_id_file(write(std::string(1 << 20, 'x'))).value().size(), 1u << 20);
}

TEST_F(MachineIdFile, FailsWhenMissingOrNotUtf8) {
  EXPECT_EQ(read_machine_id_file(dir_ / "absent").error().hresult, hresult_file_not_found);
  EXPECT_EQ(read_machine_id_file(write("\xc3(")).error().hresult, hresult_no_unicode_translation);
}

// A folder in the file's place opens but cannot be read, and a device may
// never end: failed reads, not an exception out of the page-load hook.
TEST_F(MachineIdFile, FailsWhenTheFileCannotBeRead) {
  EXPECT_EQ(read_machine_id_file(dir_).error().hresult, hresult_invalid_data);
  EXPECT_EQ(read_machine_id_file("/dev/zero").error().hresult, hresult_invalid_data);
  EXPECT_EQ(read_machine_id_file(write(std::string((16 << 20) + 1, 'x'))).error().hresult, hresult_invalid_data);
}

// What the device record gets: never the file's text, always the same for
// the same machine id, and a failure (the fallback identifier) for anything
// that is no machine id.
TEST_F(MachineIdFile, GivesTheInstallIdDerivedFromTheMachineId) {
  // As systemd writes it; the value is app_specific_id's reference value.
  const auto file = write("0123456789abcdef0123456789abcdef\n");
  const auto install_id = install_id_from_machine_id_file(file);
  ASSERT_TRUE(install_id.has_value());
  EXPECT_EQ(*install_id, "17984e23-8571-49da-a8b8-04cc8fe52733");
  EXPECT_EQ(install_id_from_machine_id_file(file), install_id);

  EXPECT_EQ(install_id_from_machine_id_file(dir_ / "absent").error().hresult, hresult_file_not_found);
  for (const std::string_view content : {"", " \n", "uninitialized\n", "00000000000000000000000000000000\n",
                                         "0123456789abcdef0123456789abcdef0123456789abcdef\n"}) {
    EXPECT_EQ(install_id_from_machine_id_file(write(content)).error().hresult, hresult_invalid_data) << content;
  }
  EXPECT_EQ(install_id_from_machine_id_file(dir_).error().hresult, hresult_invalid_data);
}

}  // namespace
}  // namespace corvel::app
