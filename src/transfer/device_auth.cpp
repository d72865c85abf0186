/*
 * Checks that the display on the transfer port holds the answer key, by having it return a random
 * text encrypted under that key. CheckDevice leads the exchange: it opens the port, draws the text
 * with RandomString, pads and encrypts it, sends it, waits for the answer and compares what that
 * decrypts to. The two AES helpers report a failure as an empty result.
 */
#include "transfer/device_auth.h"

#include <array>

#include "common/block_padding.h"
#include "common/errors.h"
#include "common/hex.h"
#include "common/trace.h"
#include "serial/serial_link.h"
#include "transfer/answer_wait.h"
#include "transfer/device_crypto.h"
#include "transfer/transfer_connection.h"
#include "transfer/transfer_exchanges.h"
#include "transfer/transfer_frames.h"

namespace lumora {

namespace {

// One whole AES block, so PKCS#7 adds a second: 16 characters become the 32 encrypted bytes that
// kAnswerSize counts.
constexpr int kChallengeLength = 16;
constexpr size_t kAnswerSize = 35;  // 3 header bytes + 32 encrypted bytes
// The answer is looked for 300 ms after the challenge, then every 100 ms for
// up to 2592 ms.
constexpr AnswerTiming kAnswerTiming{300, 100, 3000, SilentLook::Allowed};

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
    if (!RandomBytes(draw.data(), draw.size())) return {};
    for (unsigned char b : draw) {
      // With all three sets the pool has 62 characters and limit is 248; bytes 248 to 255 would
      // give the first 8 characters five chances in 256 against four for the others.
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

bool CheckDevice(SerialContext& ctx, const ToolSettings& settings, std::string& err,
                 OpenFailure* openFailure) {
  // A port that was already open is used as it is, and is closed at the end like one opened here.
  OpResult opened = EnsureTransferPort(ctx);
  if (openFailure != nullptr) *openFailure = opened.openFailure;
  if (!opened) {
    err = std::move(opened.error);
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
  // A failed generator leaves the challenge empty, yet padding would still make a full block that
  // encrypts, so the length is tested as well as the hex.
  if (challenge.size() != kChallengeLength || cipherHex.empty()) {
    err = "Check failed : cannot encrypt the challenge (the \"iv\" setting needs 32 hex digits)";
    return false;
  }

  const Bytes frame = DeviceCheckFrame(HexToBytes(cipherHex));
  std::string ignored;
  SendForAnswer(ctx, frame, ignored);

  Bytes answer;
  if (!AwaitAnswer(ctx, AnswerRule::OfSize(kAnswerSize), kAnswerTiming, "Check failed : Time out !",
                   answer, err)) {
    return false;
  }
  TraceReceived(answer);
  const Bytes decrypted =
      AESDecryptFromHex(BytesToHex(answer.substr(3, 32)), settings.answer_key, settings.iv);
  // The challenge has 16 characters by now, so an empty text after a failed decryption cannot
  // match.
  if (RemoveBlockPadding(decrypted, false) != challenge) {
    err = "Check failed !";
    return false;
  }
  err = "OK";
  return true;
}

}  // namespace lumora
