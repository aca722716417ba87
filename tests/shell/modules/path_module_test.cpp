// The path module's commands: answers, and the error text of every kind of
// malformed request.

#include <gtest/gtest.h>

#include "support/services_harness.hpp"

namespace corvel::shell::testing {
namespace {

// Each case calls the path module through the harness with JSON arguments and compares the JSON
// answer. The expected values imply a home of /home/u and a working directory of /work. For
// example, resolve of ["a", "../b"] goes to /work/a and then /work/b, and an empty list resolves
// to /work itself.
TEST(PathModule, Answers) {
  ServicesHarness harness;
  struct Case {
    std::string_view command;
    std::string_view args;
    Json answer;
  };
  // resolve_directory appends an optional path under the named base directory. The home case shows
  // that a null path counts as absent rather than as a wrong type.
  const Case cases[] = {
      {"resolve_directory", R"({"directory": "appData"})", "/home/u/.local/share/vud.izuvozudezir.ovazeru"},
      {"resolve_directory", R"({"directory": "appLocalData", "path": "db/state.json"})",
       "/home/u/.local/share/vud.izuvozudezir.ovazeru/db/state.json"},
      {"resolve_directory", R"({"directory": "home", "path": null})", "/home/u"},
      {"resolve", R"({"paths": ["a", "../b"]})", "/work/b"},
      {"resolve", R"({"paths": []})", "/work"},
      {"join", R"({"paths": ["a", "b/", "../c"]})", "a/c"},
      {"normalize", R"({"path": "/a//b/../c/."})", "/a/c"},
      {"dirname", R"({"path": "/a/b.txt"})", "/a"},
      {"extname", R"({"path": "/a/b.tar.gz"})", ".gz"},
      {"extname", R"({"path": "/a/b"})", ""},
      {"basename", R"({"path": "/a/b.txt"})", "b.txt"},
      {"basename", R"({"path": "/a/b.txt", "ext": ".txt"})", "b"},
      {"is_absolute", R"({"path": "/a"})", true},
      {"is_absolute", R"({"path": "a", "extra": 1})", false},  // unknown fields are ignored
  };
  // ASSERT stops the loop at the first failed call and prints the command, the arguments and the
  // error, so a later EXPECT_EQ never compares an error against an answer.
  for (const auto& [command, args, answer] : cases) {
    const auto result = harness.call("path", command, Json::parse(args));
    ASSERT_TRUE(result.has_value()) << command << " " << args << ": " << result.error();
    EXPECT_EQ(*result, answer) << command << " " << args;
  }
}

// expect_errors sends each request's raw argument text to the path module and compares the exact
// error text. A missing field and a wrongly typed field give different messages. Null counts as a
// wrong type for dirname's path, although resolve_directory accepts null. An unavailable base
// directory is reported with the variable and file that were consulted. A relative path that
// climbs above its base is refused. An unknown command gets the module's "not found" text.
TEST(PathModule, MalformedRequests) {
  ServicesHarness harness;
  const BadRequest requests[] = {
      {"normalize", "[]", "invalid args: expected an object"},
      {"normalize", "null", "invalid args: expected an object"},
      {"normalize", "{}", "invalid args: \"path\" is missing"},
      {"normalize", R"({"path": 5})", "invalid args: \"path\" must be a string"},
      {"dirname", R"({"path": null})", "invalid args: \"path\" must be a string"},
      {"extname", R"({"path": ["a"]})", "invalid args: \"path\" must be a string"},
      {"is_absolute", R"({"path": true})", "invalid args: \"path\" must be a string"},
      {"basename", R"({"path": "a", "ext": 1})", "invalid args: \"ext\" must be a string"},
      {"join", R"({"paths": "a/b"})", "invalid args: \"paths\" must be an array of strings"},
      {"join", R"({"paths": ["a", 1]})", "invalid args: \"paths\" must be an array of strings"},
      {"resolve", "{}", "invalid args: \"paths\" is missing"},
      {"resolve_directory", "{}", "invalid args: \"directory\" is missing"},
      {"resolve_directory", R"({"directory": 14})", "invalid args: \"directory\" must be a string"},
      {"resolve_directory", R"({"directory": "appData", "path": {}})", "invalid args: \"path\" must be a string"},
      {"resolve_directory", R"({"directory": "video"})",
       "base directory \"video\" is not available: XDG_VIDEOS_DIR is not set in /home/u/.config/user-dirs.dirs"},
      {"resolve_directory", R"({"directory": "appData", "path": "../../x"})",
       "invalid args: \"path\" leads outside the base directory"},
      {"resolve_dir", "{}", "Command resolve_dir not found"},
  };
  expect_errors(harness, "path", requests);
}

}  // namespace
}  // namespace corvel::shell::testing
