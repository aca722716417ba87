// Arbitrary bytes through the registry-value and machine-id-file conversions:
// a success is always valid UTF-8 without white space at either end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "corvel/text.hpp"
#include "machine_id.hpp"

namespace {
void check(const corvel::app::MachineIdResult& result) {
  if (!result) return;
  if (!corvel::text::is_valid_utf8(*result)) __builtin_trap();
  if (corvel::text::trim_white_space(*result).size() != result->size()) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto bytes = std::as_bytes(std::span{data + 1, size - 1});
  check(corvel::app::machine_id_from_registry_data(data[0] % 12, bytes));
  check(corvel::app::machine_id_from_file_data(bytes));
  return 0;
}
