#include <windows.h>
#include <bcrypt.h>

#include <limits>

#include "corvel/digest.hpp"

namespace corvel::digest {
namespace {

bool succeeded(NTSTATUS status) { return status >= 0; }

struct AlgorithmHandle {
  BCRYPT_ALG_HANDLE handle = nullptr;
  ~AlgorithmHandle() {
    if (handle) BCryptCloseAlgorithmProvider(handle, 0);
  }
};

struct HashHandle {
  BCRYPT_HASH_HANDLE handle = nullptr;
  ~HashHandle() {
    if (handle) BCryptDestroyHash(handle);
  }
};

}  // namespace

std::expected<Sha256, std::string> sha256(std::span<const std::uint8_t> data) {
  AlgorithmHandle algorithm;
  if (!succeeded(BCryptOpenAlgorithmProvider(&algorithm.handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    return std::unexpected(std::string{"BCryptOpenAlgorithmProvider(SHA256) failed"});
  }
  HashHandle hash;
  if (!succeeded(BCryptCreateHash(algorithm.handle, &hash.handle, nullptr, 0, nullptr, 0, 0))) {
    return std::unexpected(std::string{"BCryptCreateHash failed"});
  }
  // BCryptHashData takes a 32-bit length; feed larger inputs in pieces.
  constexpr std::size_t chunk = std::numeric_limits<ULONG>::max();
  for (std::size_t offset = 0; offset < data.size(); offset += chunk) {
    const auto length = static_cast<ULONG>(std::min(chunk, data.size() - offset));
    if (!succeeded(BCryptHashData(hash.handle, const_cast<PUCHAR>(data.data() + offset), length, 0))) {
      return std::unexpected(std::string{"BCryptHashData failed"});
    }
  }
  Sha256 out{};
  if (!succeeded(BCryptFinishHash(hash.handle, out.data(), static_cast<ULONG>(out.size()), 0))) {
    return std::unexpected(std::string{"BCryptFinishHash failed"});
  }
  return out;
}

}  // namespace corvel::digest
