#pragma once
// The cryptography of the device check, from the platform: OpenSSL's libcrypto
// on POSIX systems (openssl_device_crypto.cpp), BCrypt on Windows
// (win32_device_crypto.cpp).
#include <cstddef>
#include <string>

#include "common/bytes.h"

namespace lumora {

// AES-128-CBC without padding in either direction, under the first 16 bytes of
// keyText (filled up with 00h) and iv. False, out empty, when iv is not 16
// bytes, in is not a multiple of 16 bytes or the platform refuses.
bool AesCbc(bool encrypt, const Bytes& in, const std::string& keyText, const Bytes& iv, Bytes& out);
// size bytes from the system's cryptographic generator; false when it fails.
bool RandomBytes(unsigned char* out, size_t size);

}  // namespace lumora
