// The page bridge's per-request cost: the access check alone, and the whole
// routing decision. Each benchmark also reports how many heap allocations one
// iteration makes ("allocs").

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/capabilities/capabilities.hpp"
#include "corvel/shell/access.hpp"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// The replacements pair malloc with free; GCC cannot see that through the
// inlined replacement and warns at every delete expression.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace corvel;
using namespace corvel::shell;

constexpr std::array<std::string_view, 8> served_modules = {"app",  "event",     "image",   "menu",
                                                            "path", "resources", "webview", "window"};

const AccessAuthority& authority() {
  static const AccessAuthority instance = [] {
    const GrantDeclaration declarations[] = {capabilities::main_window_grants("zovudaveziva.example")};
    return AccessAuthority::resolve(builtin_manifests(), declarations).value();
  }();
  return instance;
}

const OriginRules& origin_rules() {
  static const OriginRules rules{Url::parse("https://zovudaveziva.example/").value(), {}};
  return rules;
}

// Counts the allocations of the timed loop and reports them per iteration.
class AllocationCounter {
 public:
  explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocations.load()) {}
  ~AllocationCounter() {
    state_.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - start_), benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  std::size_t start_;
};

RequestOrigin origin_of(std::string_view page) { return classify_origin(Url::parse(page).value(), origin_rules()); }

constexpr std::string_view www_page = "https://www.zovudaveziva.example/markets/eur-usd?tab=book";

// The check alone, the origin already classified. "remote_allowed" passes
// through the third grant: the local grant is skipped and the patterns of the
// production host and the "api" host are passed over before the "www" one
// accepts the page.
void BM_Check(benchmark::State& state, std::string_view key, std::string_view page) {
  const RequestOrigin origin = page.empty() ? RequestOrigin::local() : origin_of(page);
  const AccessAuthority& set = authority();
  AllocationCounter counter(state);
  for (auto _ : state) {
    auto grants = set.check_command_access(key, "main", "main", origin);
    benchmark::DoNotOptimize(grants);
  }
}
BENCHMARK_CAPTURE(BM_Check, remote_allowed, "plugin:window|inner_size", www_page);
BENCHMARK_CAPTURE(BM_Check, local_allowed, "plugin:window|inner_size", "");
BENCHMARK_CAPTURE(BM_Check, refused_key, "plugin:window|set_title", www_page);

// Routing with the origin already classified.
void BM_Route(benchmark::State& state, std::string_view key) {
  const RequestOrigin origin = origin_of(www_page);
  const AccessAuthority& set = authority();
  AllocationCounter counter(state);
  for (auto _ : state) {
    Route route = route_request(set, {key, "main", "main", origin}, served_modules);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK_CAPTURE(BM_Route, allowed, "plugin:window|inner_size");
BENCHMARK_CAPTURE(BM_Route, refused, "plugin:window|set_title");

// One whole request as the bridge sees it: the page URL text is parsed and
// classified, then the key is checked and routed.
void BM_ParseClassifyRoute(benchmark::State& state, std::string_view key) {
  const AccessAuthority& set = authority();
  AllocationCounter counter(state);
  for (auto _ : state) {
    const RequestOrigin origin = origin_of(www_page);
    Route route = route_request(set, {key, "main", "main", origin}, served_modules);
    benchmark::DoNotOptimize(route);
  }
}
BENCHMARK_CAPTURE(BM_ParseClassifyRoute, allowed, "plugin:window|inner_size");
BENCHMARK_CAPTURE(BM_ParseClassifyRoute, refused, "plugin:window|set_title");

}  // namespace
