// URL parsing speed: typical page URLs, and megabyte inputs of each kind
// (long host, long path, many percent escapes, long non-ASCII host) at
// growing sizes, whose per-byte cost should stay flat (linear time).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "corvel/url.hpp"

namespace {

const std::vector<std::string>& typical_urls() {
  static const std::vector<std::string> urls = {
      "https://zovudaveziva.example/",
      "https://www.zovudaveziva.example/markets/eur-usd?interval=1m&depth=20#chart",
      "https://api.zovudaveziva.example/v2/orders/123456/fills?limit=50",
      "http://user:secret@localhost:8123/index.html",
      "https://cdn.zovudaveziva.example/static/js/app.3f9c2e1b.chunk.js",
      "wss://stream.zovudaveziva.example/ws?token=eyJhbGciOiJIUzI1NiJ9.abc.def",
  };
  return urls;
}

void BM_ParseTypical(benchmark::State& state) {
  const auto& urls = typical_urls();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& url : urls) {
      auto parsed = corvel::Url::parse(url);
      benchmark::DoNotOptimize(parsed);
      bytes += url.size();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ParseTypical);

// Hosts that go through UTS #46 mapping, NFC and the Bidi and ContextJ
// rules: each looks code points up in the Unicode tables.
void BM_ParseInternationalHosts(benchmark::State& state) {
  static const std::vector<std::string> urls = {
      "https://B\xc3\x9c"
      "CHER.example/",                                                              // BÜCHER: case mapping, composed
      "https://cafe\xcc\x81.example/",                                              // e + combining acute: NFC composes
      "https://\xef\xbc\xa1\xef\xbc\xa2\xef\xbc\xa3.example/",                      // fullwidth ABC
      "https://\xef\xac\x81nance.example/",                                         // fi ligature: mapped to a string
      "https://\xd9\x85\xd8\xab\xd8\xa7\xd9\x84.example/",                          // Arabic: Bidi rule
      "https://\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d.example/",                      // Devanagari virama + ZWJ: ContextJ
      "https://\xce\xa3\xce\x8a\xce\xa3\xce\xa5\xce\xa6\xce\x9f\xce\xa3.example/",  // Greek capitals
  };
  for (auto _ : state) {
    for (const std::string& url : urls) {
      auto parsed = corvel::Url::parse(url);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * urls.size()));
}
BENCHMARK(BM_ParseInternationalHosts);

void BM_ParseRelativeTypical(benchmark::State& state) {
  const corvel::Url base = corvel::Url::parse("https://zovudaveziva.example/markets/eur-usd").value();
  for (auto _ : state) {
    auto parsed = corvel::Url::parse("../static/app.js?v=3#top", &base);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseRelativeTypical);

void BM_Href(benchmark::State& state) {
  const corvel::Url url = corvel::Url::parse(typical_urls()[1]).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(url.href());
  }
}
BENCHMARK(BM_Href);

std::string repeat(std::string_view piece, std::size_t size) {
  std::string out;
  out.reserve(size + piece.size());
  while (out.size() < size) {
    out += piece;
  }
  return out;
}

void run_large(benchmark::State& state, const std::string& input) {
  for (auto _ : state) {
    auto parsed = corvel::Url::parse(input);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_LongHost(benchmark::State& state) {
  run_large(state, "https://" + repeat("abcdefgh.", static_cast<std::size_t>(state.range(0))) + "example/");
}
void BM_LongPath(benchmark::State& state) {
  run_large(state, "https://h/" + repeat("segment/../dir/./x/", static_cast<std::size_t>(state.range(0))));
}
void BM_ManyEscapes(benchmark::State& state) {
  run_large(state, "https://h/" + repeat("%41 \xc3\xa9%zz", static_cast<std::size_t>(state.range(0))) + "?" +
                       repeat("a b%20", static_cast<std::size_t>(state.range(0))));
}
void BM_LongUnicodeHost(benchmark::State& state) {
  // One label of many distinct CJK characters: the Punycode worst case.
  std::string host;
  for (std::size_t i = 0; host.size() < static_cast<std::size_t>(state.range(0)); ++i) {
    const char32_t c = 0x4E00 + static_cast<char32_t>((i * 7919) % 20000);
    host += static_cast<char>(0xE0 | (c >> 12));
    host += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    host += static_cast<char>(0x80 | (c & 0x3F));
  }
  run_large(state, "https://" + host + "/");
}

BENCHMARK(BM_LongHost)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongPath)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManyEscapes)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongUnicodeHost)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
