/*
 * Implements the device check's AES-128-CBC and random bytes with OpenSSL's libcrypto. AesCbc
 * checks sizes first, then runs the whole input through one cipher context; the context and the
 * key copy are released on every return, and a failure leaves the output empty.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <memory>

#include "transfer/device_crypto.h"

namespace lumora {

namespace {

constexpr size_t kAesBlock = 16;

// A 16-byte AES key made from a key text; wiped when it goes out of scope.
class AesKey {
 public:
  explicit AesKey(const std::string& keyText) {
    bytes_.fill(0);
    // Copies 16 characters at most and adds no terminator: a text of 5 leaves 11 zero bytes from
    // the fill above.
    keyText.copy(reinterpret_cast<char*>(bytes_.data()), kAesBlock);
  }
  // A plain memset on an object about to die may be optimised away; OPENSSL_cleanse is not.
  ~AesKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
  AesKey(const AesKey&) = delete;
  AesKey& operator=(const AesKey&) = delete;
  const unsigned char* data() const { return bytes_.data(); }

 private:
  std::array<unsigned char, kAesBlock> bytes_;
};

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

bool AesCbc(bool encrypt, const Bytes& in, const std::string& keyText, const Bytes& iv,
            Bytes& out) {
  out.clear();
  // The margin of one block keeps the output buffer's size, too, within the int that OpenSSL
  // counts in.
  if (iv.size() != kAesBlock || in.size() % kAesBlock != 0 || in.size() > INT_MAX - kAesBlock) {
    return false;
  }
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const AesKey key(keyText);
  const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
  // Padding is turned off because callers do their own; left on, encrypting 32 bytes would give
  // 48.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), ivBytes,
                        encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return false;
  }
  // One block more than the input, room OpenSSL may ask for; the resize below trims it to what was
  // written.
  out.assign(in.size() + kAesBlock, '\0');
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                       reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(written + last));
  return true;
}

bool RandomBytes(unsigned char* out, size_t size) {
  return size <= INT_MAX && RAND_bytes(out, static_cast<int>(size)) == 1;
}

}  // namespace lumora
