/*
 * Answers a challenge by decrypting it, checking and removing its padding, padding the plain text
 * anew and encrypting it under the other key. AesCbc handles whole blocks with OpenSSL's own
 * padding switched off, so Pad and Unpad do that part. A failure at any step ends the answer with
 * nullopt.
 */
#include "sim/device_auth.h"

#include <openssl/evp.h>

#include <memory>

namespace lumora::sim {

namespace {

constexpr size_t kBlock = 16;

// PKCS#7: the last byte n (1..16) says how many bytes of value n end the text.
std::optional<Bytes> Unpad(const Bytes& padded) {
  // Padding adds at least one byte, so a padded text is never empty. With a whole block present,
  // size() - n below cannot go under zero.
  if (padded.empty() || padded.size() % kBlock != 0) return std::nullopt;
  const auto n = static_cast<uint8_t>(padded.back());
  if (n == 0 || n > kBlock) return std::nullopt;
  for (size_t i = padded.size() - n; i < padded.size(); ++i) {
    if (static_cast<uint8_t>(padded[i]) != n) return std::nullopt;
  }
  return padded.substr(0, padded.size() - n);
}

Bytes Pad(const Bytes& text) {
  // A text that already fills its blocks gets a whole block more: 16 bytes take n = 16, 20 bytes
  // take n = 12, and both grow to 32.
  const size_t n = kBlock - text.size() % kBlock;
  return text + Bytes(n, static_cast<char>(n));
}

}  // namespace

std::optional<Bytes> AesCbc(const Bytes& data, const std::string& keyText, const Bytes& iv,
                            bool encrypt) {
  // OpenSSL reads 16 bytes through the bare iv pointer without knowing its length, so the length
  // is checked here.
  if (data.size() % kBlock != 0 || iv.size() != kBlock) return std::nullopt;
  unsigned char key[kBlock] = {};
  for (size_t i = 0; i < kBlock && i < keyText.size(); ++i) {
    key[i] = static_cast<unsigned char>(keyText[i]);
  }
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key, ivBytes, encrypt ? 1 : 0) !=
          1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return std::nullopt;
  }
  // One block more than the input, the room OpenSSL asks for in an update; the resize below cuts
  // the buffer to the bytes written.
  Bytes out(data.size() + kBlock, '\0');
  int written = 0;
  int tail = 0;
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                       reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(written + tail));
  return out;
}

std::optional<Bytes> AnswerChallenge(const Bytes& cipher, const ToolSettings& keys) {
  const auto plain = AesCbc(cipher, keys.challenge_key, keys.iv, false);
  if (!plain) return std::nullopt;
  const auto challenge = Unpad(*plain);
  if (!challenge) return std::nullopt;
  // A 32-byte cipher leaves 16 to 31 bytes of challenge after unpadding, which pad to 32 again.
  return AesCbc(Pad(*challenge), keys.answer_key, keys.iv, true);
}

}  // namespace lumora::sim
