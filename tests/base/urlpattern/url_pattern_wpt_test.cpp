// Runs every entry of the web-platform-tests URL Pattern data file (embedded
// at build time, so the same data runs natively and under Wine) the way the
// suite's own harness (urlpatterntests.js) does. An entry listed in
// known_failures.txt must fail; every other entry must pass.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "corvel/url.hpp"
#include "corvel/url_pattern.hpp"
#include "url_pattern_tests_embedded.hpp"

namespace corvel {
namespace {

using nlohmann::json;

constexpr std::pair<const char*, UrlPatternComponent> components[] = {
    {"protocol", UrlPatternComponent::protocol}, {"username", UrlPatternComponent::username},
    {"password", UrlPatternComponent::password}, {"hostname", UrlPatternComponent::hostname},
    {"port", UrlPatternComponent::port},         {"pathname", UrlPatternComponent::pathname},
    {"search", UrlPatternComponent::search},     {"hash", UrlPatternComponent::hash},
};

// JavaScript strings may hold lone surrogates, which JSON parsers refuse; the
// URL Pattern API sees them as U+FFFD (USVString conversion), so the escapes
// are rewritten that way before parsing.
std::string replace_lone_surrogate_escapes(std::string_view text) {
  const auto surrogate_at = [&](std::size_t at, unsigned low, unsigned high) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
    const unsigned long value = std::stoul(std::string(text.substr(at + 2, 4)), nullptr, 16);
    return value >= low && value <= high;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (surrogate_at(i, 0xD800, 0xDBFF)) {
      if (surrogate_at(i + 6, 0xDC00, 0xDFFF)) {
        out += text.substr(i, 12);
        i += 11;
      } else {
        out += "\\uFFFD";
        i += 5;
      }
    } else if (surrogate_at(i, 0xDC00, 0xDFFF)) {
      out += "\\uFFFD";
      i += 5;
    } else {
      out += text.substr(i, 2);
      ++i;
    }
  }
  return out;
}

// Entry indexes (0-based, in file order) that are expected to fail.
std::map<std::size_t, std::string> load_known_failures() {
  std::map<std::size_t, std::string> known;
  std::istringstream lines{std::string(url_pattern_test_data::known_failures)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t colon = line.find(':');
    known[std::stoul(line.substr(0, colon))] = colon == std::string::npos ? "" : line.substr(colon + 1);
  }
  return known;
}

// JavaScript's String(value) for the values the data uses.
std::string js_string(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object()) return "[object Object]";
  return value.dump();
}

bool truthy_string(const json& object, const char* key) {
  return object.is_object() && object.contains(key) && object[key].is_string() &&
         !object[key].get<std::string>().empty();
}

UrlPatternInit to_init(const json& object) {
  UrlPatternInit init;
  for (const auto& [name, component] : components) {
    if (object.contains(name)) init[component] = object[name].get<std::string>();
  }
  if (object.contains("baseURL")) init.base_url = object["baseURL"].get<std::string>();
  return init;
}

UrlPatternInput to_input(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  return to_init(value);
}

// The constructor call the harness makes, with the overload JavaScript would
// pick for the argument types.
std::expected<UrlPattern, UrlPatternError> construct(const json& arguments) {
  const UrlPatternInput input = arguments.empty() ? UrlPatternInput(UrlPatternInit{}) : to_input(arguments[0]);
  std::optional<std::string> base_url;
  UrlPatternOptions options;
  const auto read_options = [&](const json& value) {
    if (!value.is_object()) return false;  // a dictionary argument must be an object
    options.ignore_case = value.value("ignoreCase", false);
    return true;
  };
  if (arguments.size() == 2) {
    if (arguments[1].is_object()) {
      read_options(arguments[1]);
    } else {
      base_url = js_string(arguments[1]);
    }
  } else if (arguments.size() >= 3) {
    base_url = js_string(arguments[1]);
    if (!read_options(arguments[2])) return std::unexpected(UrlPatternError{"options must be an object"});
  }
  return UrlPattern::create(input, base_url, options);
}

// The pattern string the harness expects for a component it was not told.
std::string default_expected_pattern(const json& entry, const std::string& name) {
  static const std::map<std::string, std::vector<std::string>> earlier = {
      {"protocol", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"username", {}},
      {"password", {}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
  };
  const json& pattern = entry["pattern"];
  const json first = pattern.empty() ? json::object() : pattern[0];
  std::optional<Url> base;
  if (truthy_string(first, "baseURL")) {
    base = Url::parse(first["baseURL"].get<std::string>()).value();
  } else if (pattern.size() > 1 && pattern[1].is_string()) {
    base = Url::parse(pattern[1].get<std::string>()).value();
  }
  if (entry.contains("exactly_empty_components")) {
    for (const json& c : entry["exactly_empty_components"]) {
      if (c == name) return "";
    }
  }
  if (truthy_string(first, name.c_str())) return first[name].get<std::string>();
  if (first.is_object()) {
    for (const std::string& e : earlier.at(name)) {
      if (first.contains(e)) return "*";
    }
  }
  if (base && name != "username" && name != "password") {
    if (name == "protocol") return std::string(base->scheme());
    if (name == "hostname") return std::string(base->hostname());
    if (name == "port") return base->port();
    if (name == "pathname") return std::string(base->pathname());
    if (name == "search") return base->search().empty() ? "" : base->search().substr(1);
    if (name == "hash") return base->hash().empty() ? "" : base->hash().substr(1);
  }
  return "*";
}

bool is_exactly_empty(const json& entry, const std::string& name) {
  if (!entry.contains("exactly_empty_components")) return false;
  for (const json& c : entry["exactly_empty_components"]) {
    if (c == name) return true;
  }
  return false;
}

void check_inputs(const UrlPatternResult& result, const json& expected, std::string& failure) {
  if (result.inputs.size() != expected.size()) {
    failure += "exec() inputs has " + std::to_string(result.inputs.size()) + " elements; ";
    return;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const UrlPatternInput& actual = result.inputs[i];
    if (expected[i].is_string()) {
      const auto* text = std::get_if<std::string>(&actual);
      if (!text || *text != expected[i].get<std::string>()) failure += "exec() inputs[" + std::to_string(i) + "]; ";
      continue;
    }
    const auto* init = std::get_if<UrlPatternInit>(&actual);
    if (!init || *init != to_init(expected[i])) failure += "exec() inputs[" + std::to_string(i) + "]; ";
  }
}

void check_component_result(const UrlPatternComponentResult& actual, const json& expected, const std::string& name,
                            std::string& failure) {
  if (actual.input != expected["input"].get<std::string>()) {
    failure += "exec()." + name + ".input is \"" + actual.input + "\"; ";
  }
  std::map<std::string, std::optional<std::string>> expected_groups;
  for (const auto& [key, value] : expected["groups"].items()) {
    expected_groups[key] = value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
  }
  std::map<std::string, std::optional<std::string>> actual_groups(actual.groups.begin(), actual.groups.end());
  if (actual_groups != expected_groups) {
    std::string shown;
    for (const auto& [key, value] : actual_groups) shown += key + "=" + value.value_or("undefined") + " ";
    failure += "exec()." + name + ".groups are {" + shown + "}; ";
  }
}

// Runs one entry; the result is empty when it passes, else what went wrong.
std::string run_entry(const json& entry) {
  std::string failure;
  auto pattern = construct(entry["pattern"]);
  if (entry.value("expected_obj", json()) == "error") {
    return pattern ? "constructor succeeded, expected an error" : "";
  }
  if (!pattern) return "constructor failed: " + pattern.error().message;
  const json expected_obj = entry.contains("expected_obj") ? entry["expected_obj"] : json::object();
  for (const auto& [name, component] : components) {
    const std::string expected =
        expected_obj.contains(name) ? expected_obj[name].get<std::string>() : default_expected_pattern(entry, name);
    if (pattern->component_pattern(component) != expected) {
      failure += std::string(name) + " pattern is \"" + std::string(pattern->component_pattern(component)) +
                 "\", expected \"" + expected + "\"; ";
    }
  }
  const json inputs = entry.contains("inputs") ? entry["inputs"] : json::array();
  const UrlPatternInput input = inputs.empty() ? UrlPatternInput(UrlPatternInit{}) : to_input(inputs[0]);
  std::optional<std::string> base_url;
  if (inputs.size() > 1) base_url = js_string(inputs[1]);
  const auto matched = pattern->match(input, base_url);
  const json expected_match = entry.contains("expected_match") ? entry["expected_match"] : json();
  if (expected_match == "error") {
    if (matched) failure += "match succeeded, expected an error; ";
    return failure;
  }
  if (!matched) return failure + "match failed: " + matched.error().message;
  const bool should_match = expected_match.is_object();
  if (matched->has_value() != should_match) {
    return failure + (should_match ? "no match, expected one" : "matched, expected no match");
  }
  if (!should_match) return failure;
  const UrlPatternResult& result = **matched;
  check_inputs(result, expected_match.contains("inputs") ? expected_match["inputs"] : inputs, failure);
  for (const auto& [name, component] : components) {
    json expected = expected_match.contains(name) ? expected_match[name] : json();
    if (expected.is_null()) {
      expected = {{"input", ""}, {"groups", json::object()}};
      if (!is_exactly_empty(entry, name)) expected["groups"]["0"] = "";
    }
    check_component_result(result[component], expected, name, failure);
  }
  return failure;
}

TEST(UrlPatternWpt, EveryEntryBehavesAsTheSuiteExpects) {
  const json data = json::parse(replace_lone_surrogate_escapes(url_pattern_test_data::urlpatterntestdata));
  const auto known = load_known_failures();
  std::size_t passed = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::string failure = run_entry(data[i]);
    const bool listed = known.contains(i);
    if (failure.empty()) {
      ++passed;
      EXPECT_FALSE(listed) << "entry " << i << " passes; remove it from known_failures.txt";
    } else {
      EXPECT_TRUE(listed) << "entry " << i << " " << data[i].dump() << ": " << failure;
    }
  }
  std::cout << "[   WPT    ] urlpatterntestdata.json: " << passed << " of " << data.size() << " entries pass, "
            << known.size() << " known failures\n";
}

}  // namespace
}  // namespace corvel
