#include <openssl/evp.h>

#include <memory>

#include "corvel/digest.hpp"

namespace corvel::digest {
namespace {
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
}  // namespace

std::expected<Sha256, std::string> sha256(std::span<const std::uint8_t> data) {
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context{EVP_MD_CTX_new()};
  Sha256 out{};
  unsigned int length = 0;
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), out.data(), &length) != 1 || length != out.size()) {
    return std::unexpected(std::string{"OpenSSL SHA-256 failed"});
  }
  return out;
}

}  // namespace corvel::digest
