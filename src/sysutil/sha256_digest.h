// One SHA-256 computation over bytes given in pieces, by the platform's own
// cryptography: OpenSSL on Linux, BCrypt on Windows.
#pragma once

#include <array>
#include <cstddef>

namespace sysutil {

class Sha256Digest {
 public:
  // Throws std::runtime_error("SHA-256 indisponível") when the platform cannot give one.
  Sha256Digest();
  ~Sha256Digest();
  Sha256Digest(const Sha256Digest&) = delete;
  Sha256Digest& operator=(const Sha256Digest&) = delete;

  void add(const char* data, std::size_t size);
  std::array<unsigned char, 32> finish();

 private:
  void* state_ = nullptr;
};

}  // namespace sysutil
