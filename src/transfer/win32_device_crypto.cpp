// BCrypt, the Windows cryptography API: AES in CBC mode without padding, and
// the system's preferred random generator.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <array>
#include <climits>

#include "transfer/device_crypto.h"

namespace lumora {

namespace {

constexpr size_t kAesBlock = 16;

bool Succeeded(NTSTATUS status) { return status >= 0; }

// A 16-byte AES key made from a key text, wiped when it goes out of scope.
class AesKeyBytes {
 public:
  explicit AesKeyBytes(const std::string& keyText) {
    bytes_.fill(0);
    keyText.copy(reinterpret_cast<char*>(bytes_.data()), kAesBlock);
  }
  ~AesKeyBytes() { ::SecureZeroMemory(bytes_.data(), bytes_.size()); }
  AesKeyBytes(const AesKeyBytes&) = delete;
  AesKeyBytes& operator=(const AesKeyBytes&) = delete;
  PUCHAR data() { return bytes_.data(); }

 private:
  std::array<UCHAR, kAesBlock> bytes_;
};

// The AES provider in CBC mode and one key of it, closed in reverse order.
class CbcKey {
 public:
  explicit CbcKey(const std::string& keyText) {
    if (!Succeeded(::BCryptOpenAlgorithmProvider(&alg_, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
      alg_ = nullptr;
      return;
    }
    auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC));
    if (!Succeeded(::BCryptSetProperty(alg_, BCRYPT_CHAINING_MODE, mode,
                                       sizeof(BCRYPT_CHAIN_MODE_CBC), 0))) {
      return;
    }
    AesKeyBytes bytes(keyText);
    if (!Succeeded(::BCryptGenerateSymmetricKey(alg_, &key_, nullptr, 0, bytes.data(),
                                                static_cast<ULONG>(kAesBlock), 0))) {
      key_ = nullptr;
    }
  }
  ~CbcKey() {
    if (key_) ::BCryptDestroyKey(key_);
    if (alg_) ::BCryptCloseAlgorithmProvider(alg_, 0);
  }
  CbcKey(const CbcKey&) = delete;
  CbcKey& operator=(const CbcKey&) = delete;
  BCRYPT_KEY_HANDLE get() const { return key_; }

 private:
  BCRYPT_ALG_HANDLE alg_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr;
};

}  // namespace

bool AesCbc(bool encrypt, const Bytes& in, const std::string& keyText, const Bytes& iv,
            Bytes& out) {
  out.clear();
  if (iv.size() != kAesBlock || in.size() % kAesBlock != 0 || in.size() > ULONG_MAX) return false;
  if (in.empty()) return true;
  CbcKey key(keyText);
  if (!key.get()) return false;
  // BCrypt writes the chaining state back into the IV it is given.
  std::array<UCHAR, kAesBlock> chain{};
  iv.copy(reinterpret_cast<char*>(chain.data()), kAesBlock);
  auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(in.data()));
  const auto size = static_cast<ULONG>(in.size());
  out.assign(in.size(), '\0');
  auto* output = reinterpret_cast<PUCHAR>(out.data());
  ULONG done = 0;
  const NTSTATUS status = encrypt ? ::BCryptEncrypt(key.get(), input, size, nullptr, chain.data(),
                                                    kAesBlock, output, size, &done, 0)
                                  : ::BCryptDecrypt(key.get(), input, size, nullptr, chain.data(),
                                                    kAesBlock, output, size, &done, 0);
  if (!Succeeded(status) || done != size) {
    out.clear();
    return false;
  }
  return true;
}

bool RandomBytes(unsigned char* out, size_t size) {
  return size <= ULONG_MAX && Succeeded(::BCryptGenRandom(nullptr, out, static_cast<ULONG>(size),
                                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace lumora
