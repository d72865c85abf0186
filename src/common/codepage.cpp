/*
 * Converts whole texts by looking up the code page's profile and passing it to the platform's
 * converter.
 */
#include "common/codepage.h"

#include "common/codepage_platform.h"

namespace lumora {

bool IsKnownCodePage(int codePage) { return codepage::FindProfile(codePage) != nullptr; }

int SystemAnsiCodePage() { return 28591; }

Bytes TextToCodePage(const Text& text, int codePage) {
  const codepage::CodePageProfile* profile = codepage::FindProfile(codePage);
  Bytes out;
  // An empty text is converted with its terminating zero.
  const Text input = text.empty() ? Text(1, u'\0') : text;
  // An unknown page and a failed conversion look alike to the caller: both give an empty result,
  // which an empty text, sent as one zero, does not.
  if (!profile || !codepage::PlatformEncode(input, *profile, out)) return Bytes();
  return out;
}

Text CodePageToText(const Bytes& data, int codePage) {
  const codepage::CodePageProfile* profile = codepage::FindProfile(codePage);
  Text out;
  const Bytes input = data.empty() ? Bytes(1, '\0') : data;
  if (!profile || !codepage::PlatformDecode(input, *profile, out)) return Text();
  return out;
}

}  // namespace lumora
