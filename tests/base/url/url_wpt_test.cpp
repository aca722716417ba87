// Runs every entry of the web-platform-tests URL data files (embedded at build
// time, so the same data runs natively and under Wine). An entry listed in
// known_failures.txt must fail, every other entry must pass.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "corvel/url.hpp"
#include "url_tests_embedded.hpp"

namespace corvel {
namespace {

using nlohmann::json;

// Entry keys as known_failures.txt spells them: "<file> <key>", e.g.
// "urltestdata.json #412" or "setters_tests.json hash#3".
std::set<std::string> load_known_failures() {
  std::set<std::string> keys;
  std::istringstream lines{std::string(url_test_data::known_failures)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      keys.insert(line.substr(0, colon));
    }
  }
  return keys;
}

// Collects the result of each entry and checks it against the known failures.
class Tally {
 public:
  explicit Tally(std::string file) : file_(std::move(file)), known_(load_known_failures()) {}

  void record(const std::string& key, const std::string& failure, const std::string& description) {
    const bool listed = known_.contains(file_ + " " + key);
    ++total_;
    if (failure.empty()) {
      ++passed_;
      EXPECT_FALSE(listed) << file_ << " " << key << " passes but is listed in known_failures.txt: " << description;
    } else {
      EXPECT_TRUE(listed) << file_ << " " << key << " " << description << ": " << failure;
    }
  }

  ~Tally() { std::cout << "[   WPT    ] " << file_ << ": " << passed_ << " of " << total_ << " entries pass\n"; }

 private:
  std::string file_;
  std::set<std::string> known_;
  int total_ = 0;
  int passed_ = 0;
};

void compare(std::string& failure, std::string_view what, std::string_view actual, std::string_view expected) {
  if (actual != expected) {
    failure += std::string(what) + " is \"" + std::string(actual) + "\", expected \"" + std::string(expected) + "\"; ";
  }
}

// Compares every getter named in `expected` (a JSON object of strings).
std::string compare_getters(const Url& url, const json& expected) {
  std::string failure;
  const std::map<std::string, std::string> getters = {
      {"href", url.href()},
      {"origin", url.origin()},
      {"protocol", url.protocol()},
      {"username", std::string(url.username())},
      {"password", std::string(url.password())},
      {"host", url.host()},
      {"hostname", std::string(url.hostname())},
      {"port", url.port()},
      {"pathname", std::string(url.pathname())},
      {"search", url.search()},
      {"hash", url.hash()},
  };
  for (const auto& [key, value] : expected.items()) {
    const auto getter = getters.find(key);
    if (getter != getters.end() && value.is_string()) {
      compare(failure, key, getter->second, value.get<std::string>());
    }
  }
  return failure;
}

std::string index_key(std::size_t index, std::string_view prefix = {}) {
  std::string key(prefix);
  key += '#';
  key += std::to_string(index);
  return key;
}

std::string must_fail_message(const Url& url) {
  std::string message = "parses to \"";
  message += url.href();
  message += "\" but must fail; ";
  return message;
}

std::string describe(const json& entry) { return entry.dump(-1, ' ', false, json::error_handler_t::replace); }

TEST(UrlWpt, UrlTestData) {
  const json data = json::parse(url_test_data::urltestdata);
  Tally tally("urltestdata.json");
  for (std::size_t index = 0; index < data.size(); ++index) {
    const json& entry = data[index];
    if (!entry.is_object()) {
      continue;  // comment lines
    }
    const std::string input = entry.at("input").get<std::string>();
    std::expected<Url, UrlError> url = std::unexpected(UrlError{});
    std::string failure;
    if (entry.at("base").is_null()) {
      url = Url::parse(input);
    } else {
      const auto base = Url::parse(entry.at("base").get<std::string>());
      if (!base) {
        failure = "base does not parse: " + base.error().message;
      } else {
        url = Url::parse(input, &*base);
      }
    }
    if (failure.empty()) {
      if (entry.value("failure", false)) {
        if (url) {
          failure = must_fail_message(*url);
        }
      } else if (!url) {
        failure = "fails: " + url.error().message;
      } else {
        failure = compare_getters(*url, entry);
        // Serialising and parsing again gives the same URL.
        const auto again = Url::parse(url->href());
        if (!again || again->href() != url->href()) {
          failure += "href does not parse back to itself; ";
        }
      }
    }
    tally.record(index_key(index), failure, describe(entry));
  }
}

void apply_setter(Url& url, const std::string& attribute, const std::string& value) {
  if (attribute == "protocol")
    url.set_protocol(value);
  else if (attribute == "username")
    url.set_username(value);
  else if (attribute == "password")
    url.set_password(value);
  else if (attribute == "host")
    url.set_host(value);
  else if (attribute == "hostname")
    url.set_hostname(value);
  else if (attribute == "port")
    url.set_port(value);
  else if (attribute == "pathname")
    url.set_pathname(value);
  else if (attribute == "search")
    url.set_search(value);
  else if (attribute == "hash")
    url.set_hash(value);
  else if (attribute == "href")
    (void)url.set_href(value);
  else
    ADD_FAILURE() << "unknown attribute " << attribute;
}

TEST(UrlWpt, SettersTests) {
  const json data = json::parse(url_test_data::setters);
  Tally tally("setters_tests.json");
  for (const auto& [attribute, entries] : data.items()) {
    if (attribute == "comment") {
      continue;
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
      const json& entry = entries[index];
      std::string failure;
      auto url = Url::parse(entry.at("href").get<std::string>());
      if (!url) {
        failure = "href does not parse: " + url.error().message;
      } else {
        apply_setter(*url, attribute, entry.at("new_value").get<std::string>());
        failure = compare_getters(*url, entry.at("expected"));
      }
      tally.record(index_key(index, attribute), failure, describe(entry));
    }
  }
}

// As the WPT toascii tests do: through the URL parser and through the host
// and hostname setters.
TEST(UrlWpt, ToAscii) {
  const json data = json::parse(url_test_data::toascii);
  Tally tally("toascii.json");
  for (std::size_t index = 0; index < data.size(); ++index) {
    const json& entry = data[index];
    if (!entry.is_object()) {
      continue;
    }
    const std::string input = entry.at("input").get<std::string>();
    const std::optional<std::string> output =
        entry.at("output").is_null() ? std::nullopt : std::optional(entry.at("output").get<std::string>());
    std::string failure;

    const auto url = Url::parse("https://" + input + "/x");
    if (!output) {
      if (url) {
        failure += must_fail_message(*url);
      }
    } else if (!url) {
      failure += "fails: " + url.error().message + "; ";
    } else {
      compare(failure, "host", url->host(), *output);
      compare(failure, "hostname", url->hostname(), *output);
      compare(failure, "pathname", url->pathname(), "/x");
      compare(failure, "href", url->href(), "https://" + *output + "/x");
    }
    for (const bool hostname_setter : {false, true}) {
      Url target = Url::parse("https://x/x").value();
      if (hostname_setter) {
        target.set_hostname(input);
      } else {
        target.set_host(input);
      }
      compare(failure, hostname_setter ? "hostname after hostname setter" : "host after host setter",
              hostname_setter ? std::string(target.hostname()) : target.host(), output.value_or("x"));
    }
    tally.record(index_key(index), failure, describe(entry));
  }
}

}  // namespace
}  // namespace corvel
