// Arbitrary install ids through the device record's JSON writer: the text must
// always be one JSON object whose installId reads back as the input (or "" for
// input that is not UTF-8), and the script must wrap it unchanged.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "corvel/text.hpp"
#include "app/device_identity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string install_id{reinterpret_cast<const char*>(data), size};
  const corvel::app::DeviceConstants constants{"windows", "x86_64", "ZovudaVeziva", "0.1.0",
                                               "vud.izuvozudezir.ovazeru"};
  const auto identity = corvel::app::make_device_identity(install_id, constants);
  const std::string json = corvel::app::to_json(identity);
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 10) __builtin_trap();
  const std::string expected = corvel::text::is_valid_utf8(install_id) ? install_id : std::string();
  if (parsed["installId"].get<std::string>() != expected) __builtin_trap();
  if (parsed["fingerprint"].get<std::string>().size() != 64) __builtin_trap();
  if (corvel::app::device_script_for_json(json).size() != json.size() + 364) __builtin_trap();
  return 0;
}
