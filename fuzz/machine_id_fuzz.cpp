// Arbitrary bytes through the registry-value and machine-id-file conversions:
// a success is always valid UTF-8 without white space at either end. The
// machine-id text then through the Linux installId derivation: a success is
// always a version-4 UUID in lowercase, never the text it came from.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "corvel/product.hpp"
#include "corvel/text.hpp"
#include "app/machine_id.hpp"

namespace {
void check(const corvel::app::MachineIdResult& result) {
  if (!result) return;
  if (!corvel::text::is_valid_utf8(*result)) __builtin_trap();
  if (corvel::text::trim_white_space(*result).size() != result->size()) __builtin_trap();
}

void check_install_id(const corvel::app::MachineIdResult& machine_id) {
  if (!machine_id) return;
  const auto id = corvel::app::app_specific_id(*machine_id, corvel::product::install_id_app_id);
  if (!id) return;
  const std::string_view text = *id;
  if (text.size() != 36 || text[14] != '4' || text.find_first_not_of("0123456789abcdef-") != text.npos)
    __builtin_trap();
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') __builtin_trap();
  if (text[19] != '8' && text[19] != '9' && text[19] != 'a' && text[19] != 'b') __builtin_trap();
  if (text == *machine_id) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto bytes = std::as_bytes(std::span{data + 1, size - 1});
  check(corvel::app::machine_id_from_registry_data(data[0] % 12, bytes));
  const auto file_text = corvel::app::machine_id_from_file_data(bytes);
  check(file_text);
  check_install_id(file_text);
  return 0;
}
