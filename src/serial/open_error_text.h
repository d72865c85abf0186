#pragma once
// The messages of a failed port open, in English or Chinese.
#include <cstdint>
#include <string>

namespace lumora {

// prefix + " " + table text + "!" in the language of langId (2052 Chinese);
// code is an open result code (serial_link.h), any other number gives the
// "Unknown Error" text with the number.
void OpenErrorText(uint32_t langId, int code, const std::string& prefix, std::string& text);

}  // namespace lumora
