#pragma once
// The display's side of the device check: it decrypts the tool's challenge
// with the challenge key and returns it encrypted with the answer key
// (AES-128-CBC, PKCS#7 padding, one initialization vector for both).
#include <optional>

#include "common/bytes.h"
#include "common/tool_settings.h"

namespace lumora::sim {

// AES-128-CBC without padding of data (a multiple of 16 bytes). The key is the
// first 16 bytes of keyText, filled up with 00h. nullopt when OpenSSL fails.
std::optional<Bytes> AesCbc(const Bytes& data, const std::string& keyText, const Bytes& iv,
                            bool encrypt);

// The 32-byte answer to a 32-byte encrypted challenge, or nullopt when the
// challenge does not decrypt to a properly padded text.
std::optional<Bytes> AnswerChallenge(const Bytes& cipher, const ToolSettings& keys);

}  // namespace lumora::sim
