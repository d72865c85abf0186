#pragma once
// The device check: the tool sends a fresh random challenge encrypted under
// the challenge key, and a genuine display sends it back encrypted under the
// answer key (AES-128-CBC, PKCS#7 padding added and removed around the
// cipher, which pads nothing itself). Keys and IV come from the tool settings
// and never appear in a trace or a message.
#include <string>

#include "common/bytes.h"
#include "common/tool_settings.h"
#include "serial/port_connection.h"
#include "serial/serial_context.h"

namespace lumora {

// length characters drawn uniformly from the pool of upper-case letters (if
// withUpper), lower-case letters (if withLower) and digits (if withDigits),
// from the system's cryptographic generator. Empty for an empty pool, a length
// below 1, or when the generator fails.
std::string RandomString(int length, bool withLower, bool withDigits, bool withUpper);
// AES-128-CBC of plain (a multiple of 16 bytes) under the first 16 bytes of
// keyText (filled up with 00h) and iv (16 bytes), as upper-case hex. Empty
// when the input cannot be encrypted.
std::string AESEncryptToHex(const Bytes& plain, const std::string& keyText, const Bytes& iv);
// The reverse: hex text to plaintext bytes, padding left in place. Empty when
// the input cannot be decrypted (also on bad hex).
Bytes AESDecryptFromHex(const std::string& hex, const std::string& keyText, const Bytes& iv);

// The whole exchange at the user's speed. Opens TransferPort (SelectedPort,
// SelectedBaud) when it is closed; once past the open, the port is closed on
// every way out. "OK", "Check failed !", "Check failed : Time out !" or the
// open's text (and openFailure, when given, says why the open failed).
bool CheckDevice(SerialContext& ctx, const ToolSettings& settings, std::string& err,
                 OpenFailure* openFailure = nullptr);

}  // namespace lumora
