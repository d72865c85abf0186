#include "transfer/device_auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

#include "common/block_padding.h"
#include "common/errors.h"
#include "common/hex.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"
#include "transfer/wall_clock.h"

namespace lumora {

namespace {

constexpr size_t kAesBlock = 16;
constexpr int kChallengeLength = 16;
constexpr size_t kAnswerSize = 35;  // 3 header bytes + 32 encrypted bytes
constexpr int kAnswerTicks = 3000;  // 2592 ms

// A 16-byte AES key made from a key text; wiped when it goes out of scope.
class AesKey {
 public:
  explicit AesKey(const std::string& keyText) {
    bytes_.fill(0);
    keyText.copy(reinterpret_cast<char*>(bytes_.data()), kAesBlock);
  }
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

// AES-128-CBC without padding in either direction; false when OpenSSL refuses
// (wrong IV size, input not a multiple of 16 bytes).
bool AesCbc(bool encrypt, const Bytes& in, const std::string& keyText, const Bytes& iv,
            Bytes& out) {
  if (iv.size() != kAesBlock || in.size() % kAesBlock != 0) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const AesKey key(keyText);
  const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), ivBytes,
                        encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return false;
  }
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

}  // namespace

std::string RandomString(int length, bool withLower, bool withDigits, bool withUpper) {
  std::string pool;
  if (withUpper) pool += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (withLower) pool += "abcdefghijklmnopqrstuvwxyz";
  if (withDigits) pool += "0123456789";
  if (pool.empty() || length < 1) return {};

  // Bytes at or above the largest multiple of the pool size are drawn again,
  // so that every character of the pool is equally likely.
  const unsigned limit = 256 - 256 % pool.size();
  std::string out;
  out.reserve(static_cast<size_t>(length));
  std::array<unsigned char, 64> draw{};
  while (out.size() < static_cast<size_t>(length)) {
    if (RAND_bytes(draw.data(), static_cast<int>(draw.size())) != 1) return {};
    for (unsigned char b : draw) {
      if (b >= limit) continue;
      out.push_back(pool[b % pool.size()]);
      if (out.size() == static_cast<size_t>(length)) break;
    }
  }
  return out;
}

std::string AESEncryptToHex(const Bytes& plain, const std::string& keyText, const Bytes& iv) {
  Bytes cipher;
  if (!AesCbc(true, plain, keyText, iv, cipher)) return {};
  return BytesToHex(cipher);
}

Bytes AESDecryptFromHex(const std::string& hex, const std::string& keyText, const Bytes& iv) {
  Bytes cipher;
  try {
    cipher = HexToBytes(hex);
  } catch (const LumoraError&) {
    return {};
  }
  Bytes plain;
  if (!AesCbc(false, cipher, keyText, iv, plain)) return {};
  return plain;
}

bool CheckDevice(SerialContext& ctx, const ToolSettings& settings, std::string& err) {
  if (!ctx.TransferPort && OpenTransferPort(ctx, ctx.SelectedPort, ctx.SelectedBaud, err) != 1) {
    return false;
  }
  // From here every way out closes the port.
  struct CloseOnExit {
    SerialContext& ctx;
    ~CloseOnExit() { CloseTransferPort(ctx); }
  } closer{ctx};

  const std::string challenge = RandomString(kChallengeLength, true, true, true);
  const std::string cipherHex =
      AESEncryptToHex(AddBlockPadding(challenge, false), settings.challenge_key, settings.iv);
  if (challenge.size() != kChallengeLength || cipherHex.empty()) {
    err = "Check failed : cannot encrypt the challenge (the \"iv\" setting needs 32 hex digits)";
    return false;
  }

  const Bytes frame = DeviceCheckFrame(HexToBytes(cipherHex));
  std::string ignored;
  SendComm(ctx.TransferPort, frame, ignored);
  TraceSent(frame);

  SleepMs(300);
  const WallClockTimeout timeout(kAnswerTicks);
  Bytes answer;
  while (true) {
    Bytes got;
    ReadComm(ctx.TransferPort, got, ignored);
    answer += got;
    if (answer.size() >= kAnswerSize) {
      TraceReceived(answer);
      const Bytes decrypted =
          AESDecryptFromHex(BytesToHex(answer.substr(3, 32)), settings.answer_key, settings.iv);
      if (RemoveBlockPadding(decrypted, false) == challenge) {
        err = "OK";
        return true;
      }
      err = "Check failed !";
      return false;
    }
    SleepMs(100);
    if (timeout.Expired()) {
      err = "Check failed : Time out !";
      return false;
    }
  }
}

}  // namespace lumora
