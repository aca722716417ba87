// SHA-256 by libcrypto's own SHA-256 functions, linked from its static
// archive. The digest is all the program asks of libcrypto: the shared
// library with its providers costs the program about 2 MiB of memory (its
// relocations and the code its start-up touches), the one function linked in
// about 30 KB. These functions are marked deprecated in favour of the
// provider-based EVP calls, which would pull the providers in again.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include "corvel/digest.hpp"

namespace corvel::digest {

std::expected<Sha256, std::string> sha256(std::span<const std::uint8_t> data) {
  static_assert(std::tuple_size_v<Sha256> == SHA256_DIGEST_LENGTH);
  SHA256_CTX context;
  Sha256 out{};
  if (SHA256_Init(&context) != 1 || SHA256_Update(&context, data.data(), data.size()) != 1 ||
      SHA256_Final(out.data(), &context) != 1) {
    return std::unexpected(std::string{"OpenSSL SHA-256 failed"});
  }
  return out;
}

}  // namespace corvel::digest
