// URL pattern speed: the shell's three remote page patterns tested against
// page URLs (the permission check's cost per grant), with the URL already
// parsed and from text; a pattern with a custom regexp group; compiling; and
// regexp and wildcard patterns against long paths, whose per-byte cost should
// stay flat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "corvel/url.hpp"
#include "corvel/url_pattern.hpp"

namespace {

constexpr const char* remote_patterns[] = {"https://zovudaveziva.example/*", "https://www.zovudaveziva.example/*",
                                           "https://api.zovudaveziva.example/*"};

const std::vector<std::string>& page_urls() {
  static const std::vector<std::string> urls = {
      "https://zovudaveziva.example/",
      "https://www.zovudaveziva.example/markets/eur-usd?interval=1m&depth=20#chart",
      "https://api.zovudaveziva.example/v2/orders/123456/fills?limit=50",
      "https://cdn.zovudaveziva.example/static/js/app.3f9c2e1b.chunk.js",
      "http://zovudaveziva.example/",
      "https://zovudaveziva.example:8443/admin",
  };
  return urls;
}

std::vector<corvel::UrlPattern> compiled_remote_patterns() {
  std::vector<corvel::UrlPattern> patterns;
  for (const char* text : remote_patterns) patterns.push_back(corvel::UrlPattern::compile_remote(text).value());
  return patterns;
}

// One item = one pattern tested against one already parsed page URL (the
// path the page bridge takes).
void BM_RemotePatternTestParsedUrl(benchmark::State& state) {
  const auto patterns = compiled_remote_patterns();
  std::vector<corvel::Url> urls;
  for (const std::string& text : page_urls()) urls.push_back(corvel::Url::parse(text).value());
  for (auto _ : state) {
    for (const corvel::Url& url : urls) {
      for (const corvel::UrlPattern& pattern : patterns) benchmark::DoNotOptimize(pattern.test(url));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size() * patterns.size()));
}
BENCHMARK(BM_RemotePatternTestParsedUrl);

// The same, parsing the page URL text for every test.
void BM_RemotePatternTestUrlText(benchmark::State& state) {
  const auto patterns = compiled_remote_patterns();
  const auto& urls = page_urls();
  for (auto _ : state) {
    for (const std::string& url : urls) {
      for (const corvel::UrlPattern& pattern : patterns) benchmark::DoNotOptimize(pattern.test(std::string_view(url)));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size() * patterns.size()));
}
BENCHMARK(BM_RemotePatternTestUrlText);

void BM_CompileRemotePattern(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(corvel::UrlPattern::compile_remote(remote_patterns[1]));
}
BENCHMARK(BM_CompileRemotePattern);

// With ignoreCase every class of the generated expressions takes its case
// variants when it compiles.
void BM_CompileIgnoreCasePattern(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(corvel::UrlPattern::compile("https://*.zovudaveziva.example/:section/(\\d+)/*?q=:query",
                                                         corvel::UrlPatternOptions{true}));
  }
}
BENCHMARK(BM_CompileIgnoreCasePattern);

// Named groups, a custom regexp group and a wildcard, with exec's results.
void BM_ExecWithRegexpGroup(benchmark::State& state) {
  const auto pattern = corvel::UrlPattern::compile("https://:sub.zovudaveziva.example/v2/orders/:id(\\d+)/*").value();
  const auto url = corvel::Url::parse("https://api.zovudaveziva.example/v2/orders/123456/fills?limit=50").value();
  for (auto _ : state) benchmark::DoNotOptimize(pattern.exec(url));
}
BENCHMARK(BM_ExecWithRegexpGroup);

// Long paths: a custom regexp group (regular expression engine) and a
// segment-wildcard pattern (direct matcher), at growing path lengths.
void long_path(benchmark::State& state, const char* pattern_text) {
  const auto pattern = corvel::UrlPattern::compile(pattern_text).value();
  std::string path = "/segment";
  while (path.size() < static_cast<std::size_t>(state.range(0))) path += "/segment";
  const auto url = corvel::Url::parse("https://zovudaveziva.example" + path + "/end!").value();
  for (auto _ : state) benchmark::DoNotOptimize(pattern.test(url));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * path.size()));
}
void BM_LongPathRegexpGroup(benchmark::State& state) {
  long_path(state, "https://zovudaveziva.example/:p((?:[a-z]|[a-z])*(?:/[a-z]+)*)/end");
}
BENCHMARK(BM_LongPathRegexpGroup)->RangeMultiplier(8)->Range(1 << 10, 1 << 19);
void BM_LongPathSegmentWildcards(benchmark::State& state) {
  long_path(state, "https://zovudaveziva.example/segment{/:segment}+/end");
}
BENCHMARK(BM_LongPathSegmentWildcards)->RangeMultiplier(8)->Range(1 << 10, 1 << 19);
// Wildcards in a row that cannot match a path of many dots: the direct
// matcher's search runs out of its budget and the regular expression engine
// decides.
void BM_LongPathWildcardsInARow(benchmark::State& state) {
  const auto pattern = corvel::UrlPattern::compile("https://zovudaveziva.example/*.*.*.*.*/end").value();
  std::string path = "/";
  while (path.size() < static_cast<std::size_t>(state.range(0))) path += "a.";
  const auto url = corvel::Url::parse("https://zovudaveziva.example" + path).value();
  for (auto _ : state) benchmark::DoNotOptimize(pattern.test(url));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * path.size()));
}
BENCHMARK(BM_LongPathWildcardsInARow)->RangeMultiplier(8)->Range(1 << 10, 1 << 16);

}  // namespace
