/*
 * Computes a SHA-256 digest piece by piece through the Windows CNG functions. The constructor
 * opens the provider and a hash object, add feeds bytes to it in call order, and finish takes the
 * 32 bytes out. The two handles live in a State behind the untyped state_ pointer.
 */
#include "sysutil/sha256_digest.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace sysutil {
namespace {

[[noreturn]] void unavailable() { throw std::runtime_error("SHA-256 indisponível"); }

bool succeeded(NTSTATUS status) { return status >= 0; }

// The algorithm provider is opened once per digest: a digest is made once per archive.
struct State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The hash object goes before the provider it was created from; a handle still null was never
  // opened.
  ~State() {
    if (hash) ::BCryptDestroyHash(hash);
    if (algorithm) ::BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

State* stateOf(void* state) { return static_cast<State*>(state); }

}  // namespace

Sha256Digest::Sha256Digest() {
  auto* state = new State;
  if (!succeeded(::BCryptOpenAlgorithmProvider(&state->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
      !succeeded(::BCryptCreateHash(state->algorithm, &state->hash, nullptr, 0, nullptr, 0, 0))) {
    // A constructor that throws gets no destructor call, so the State is freed here.
    delete state;
    unavailable();
  }
  state_ = state;
}

Sha256Digest::~Sha256Digest() { delete stateOf(state_); }

void Sha256Digest::add(const char* data, std::size_t size) {
  // BCryptHashData takes at most 4 GiB - 1 at once.
  while (size > 0) {
    // 5 GiB goes in as 4294967295 bytes, then 1073741825.
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
    auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(data));
    if (!succeeded(::BCryptHashData(stateOf(state_)->hash, bytes, piece, 0))) unavailable();
    data += piece;
    size -= piece;
  }
}

// Call it once, last: the hash object was created without the reusable flag and takes no more data
// afterwards.
std::array<unsigned char, 32> Sha256Digest::finish() {
  std::array<unsigned char, 32> digest{};
  if (!succeeded(::BCryptFinishHash(stateOf(state_)->hash, digest.data(), static_cast<ULONG>(digest.size()), 0))) {
    unavailable();
  }
  return digest;
}

}  // namespace sysutil
