#include "corvel/digest.hpp"

namespace corvel::digest {

std::expected<Sha256, std::string> sha256(std::string_view data) {
  return sha256(std::span{reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0F]);
  }
  return out;
}

}  // namespace corvel::digest
