#include <benchmark/benchmark.h>

#include "app/device_identity.hpp"

namespace {

// The whole delivery cost on the main thread: machine identifier read,
// digest, JSON and script text.
void BM_BuildDeviceScript(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(corvel::app::build_device_script());
}
BENCHMARK(BM_BuildDeviceScript);

void BM_DeviceRecordWithoutRead(benchmark::State& state) {
  const auto constants = corvel::app::target_device_constants();
  const corvel::app::MachineIdResult id = std::string("6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18");
  for (auto _ : state) benchmark::DoNotOptimize(corvel::app::to_json(corvel::app::make_device_identity(id, constants)));
}
BENCHMARK(BM_DeviceRecordWithoutRead);

}  // namespace
