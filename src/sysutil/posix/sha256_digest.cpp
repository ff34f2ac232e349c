/*
 * Computes a SHA-256 digest piecewise through OpenSSL's EVP interface: construct, add any number
 * of blocks, then finish once. The context is kept as an untyped pointer, and every failed step
 * throws.
 */
#include "sysutil/sha256_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace sysutil {
namespace {

[[noreturn]] void unavailable() { throw std::runtime_error("SHA-256 indisponível"); }

EVP_MD_CTX* contextOf(void* state) { return static_cast<EVP_MD_CTX*>(state); }

}  // namespace

Sha256Digest::Sha256Digest() : state_(EVP_MD_CTX_new()) {
  if (!state_) unavailable();
  if (EVP_DigestInit_ex(contextOf(state_), EVP_sha256(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is freed here.
    EVP_MD_CTX_free(contextOf(state_));
    unavailable();
  }
}

Sha256Digest::~Sha256Digest() { EVP_MD_CTX_free(contextOf(state_)); }

void Sha256Digest::add(const char* data, std::size_t size) {
  if (EVP_DigestUpdate(contextOf(state_), data, size) != 1) unavailable();
}

// Finalizing closes the context: no add or second finish may follow.
std::array<unsigned char, 32> Sha256Digest::finish() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(contextOf(state_), digest.data(), &length) != 1 || length != 32) unavailable();
  std::array<unsigned char, 32> result{};
  for (unsigned int i = 0; i < 32; ++i) result[i] = digest[i];
  return result;
}

}  // namespace sysutil
