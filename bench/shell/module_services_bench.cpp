// What moving pixels through the bridge costs: base64 both ways, and the
// image|rgba answer of a large image, with the bytes allocated per byte of
// pixels ("alloc/px-byte"): the answer text is 4/3 of the pixels, and
// nothing on the way should hold a JSON array of numbers. Also the path
// rules and an event emit to many listeners.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "fake_caller.hpp"
#include "modules/images/base64.hpp"
#include "modules/module.hpp"
#include "modules/paths/path_rules.hpp"
#include "modules/services/image_resource.hpp"
#include "modules/services/module_services.hpp"

namespace {

std::atomic<std::size_t> allocated_bytes{0};

}  // namespace

// The replacements pair malloc with free; GCC cannot see that through the
// inlined replacement and warns at every delete expression.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocated_bytes.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace corvel::shell;

std::vector<std::uint8_t> pixels(std::size_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  }
  return data;
}

void report_allocations(benchmark::State& state, std::size_t before, std::size_t payload) {
  const double per_iteration = double(allocated_bytes.load() - before) / double(state.iterations());
  state.counters["alloc/px-byte"] = per_iteration / double(payload);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(payload));
}

void Base64Encode(benchmark::State& state) {
  const auto data = pixels(std::size_t(state.range(0)));
  const std::size_t before = allocated_bytes.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(images::encode_base64(data));
  }
  report_allocations(state, before, data.size());
}
BENCHMARK(Base64Encode)->Arg(4096)->Arg(16 << 20);

void Base64Decode(benchmark::State& state) {
  const std::string text = images::encode_base64(pixels(std::size_t(state.range(0))));
  const std::size_t before = allocated_bytes.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(images::decode_base64(text));
  }
  report_allocations(state, before, std::size_t(state.range(0)));
}
BENCHMARK(Base64Decode)->Arg(4096)->Arg(16 << 20);

class NoFolders final : public paths::UserFolders {
 public:
  std::expected<std::string, std::string> folder(paths::UserFolder) const override {
    return std::unexpected(std::string{"none"});
  }
};

class NoDecoder final : public images::ImageDecoder {
 public:
  std::expected<images::DecodedImage, images::DecodeError> decode(std::span<const std::uint8_t>,
                                                                  images::ImageFormat) const override {
    return std::unexpected(std::string{"none"});
  }
};

class NoScripts final : public services::ScriptSink {
 public:
  void evaluate_in(std::string_view, std::string script) override { benchmark::DoNotOptimize(script); }
};

// The command as the bridge runs it, and the answer's JSON text.
void ImageRgbaAnswer(benchmark::State& state) {
  const auto side = std::uint32_t(state.range(0));
  const NoFolders folders;
  const NoDecoder decoder;
  events::EventBus bus;
  NoScripts scripts;
  resources::ResourceTable table;
  const services::ModuleServices services{folders, decoder, bus, scripts, "id", paths::PathStyle::posix, "/"};
  testing::FakeCaller caller;
  const modules::CallScope scope = caller.scope("main", table, &services);
  const GrantList none;
  const auto id = table.add(std::make_shared<services::ImageResource>(
      images::make_image(pixels(std::size_t{side} * side * 4), side, side).value()));
  const Json args{{"rid", *id}};
  const std::size_t before = allocated_bytes.load();
  for (auto _ : state) {
    const auto answer = modules::call_module({"image", "rgba", args, {caller.context.access, none}}, scope);
    benchmark::DoNotOptimize(answer->dump());
  }
  report_allocations(state, before, std::size_t{side} * side * 4);
}
BENCHMARK(ImageRgbaAnswer)->Arg(32)->Arg(2048);

void PathNormalizeAndJoin(benchmark::State& state) {
  const std::vector<std::string> parts{"/home/user/.local/share", "vud.izuvozudezir.ovazeru", "db/../cache/x.json"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(paths::join(paths::PathStyle::posix, parts));
    benchmark::DoNotOptimize(paths::normalize(paths::PathStyle::windows, "C:\\Users\\u\\AppData\\..\\x\\.\\y"));
  }
}
BENCHMARK(PathNormalizeAndJoin);

// One emit reaching `listeners` listeners spread over 4 web views.
void EventEmit(benchmark::State& state) {
  events::EventBus bus;
  const char* webviews[] = {"a", "b", "c", "d"};
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    (void)bus.listen(webviews[i % 4], webviews[i % 4], "quote", std::uint64_t(i), "page");
  }
  const nlohmann::json payload{{"symbol", "XYZ"}, {"price", 101.25}, {"size", 300}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bus.emit(events::EventTarget{}, "quote", payload));
  }
}
BENCHMARK(EventEmit)->Arg(1)->Arg(1000);

}  // namespace
