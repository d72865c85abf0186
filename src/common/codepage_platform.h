#pragma once
// The platform's half of the code-page conversions: ICU on POSIX systems
// (icu_codepage.cpp), the system's own tables on Windows (win32_codepage.cpp).
// codepage.cpp checks the page and handles empty input before calling them.
#include "common/bytes.h"
#include "common/codepage_corrections.h"

namespace lumora::codepage {

// A non-empty text or byte string in a catalogue page; false when the
// platform has no conversion for the page.
bool PlatformEncode(const Text& text, const CodePageProfile& profile, Bytes& out);
bool PlatformDecode(const Bytes& data, const CodePageProfile& profile, Text& out);

}  // namespace lumora::codepage
