#include "common/codepage.h"

#include <unicode/ucnv.h>

#include <memory>

namespace lumora {

namespace {

struct CodePageConverter {
  int codePage;
  const char* icuName;
};

constexpr CodePageConverter kConverters[] = {
    {437, "ibm-437_P100-1995"},   {737, "ibm-737_P100-1997"},   {850, "ibm-850_P100-1995"},
    {852, "ibm-852_P100-1995"},   {857, "ibm-857_P100-1995"},   {858, "ibm-858_P100-1997"},
    {860, "ibm-860_P100-1995"},   {863, "ibm-863_P100-1995"},   {864, "ibm-864_X110-1999"},
    {865, "ibm-865_P100-1995"},   {866, "ibm-866_P100-1995"},   {874, "windows-874-2000"},
    {932, "ibm-943_P15A-2003"},   {1250, "ibm-5346_P100-1998"}, {1251, "ibm-5347_P100-1998"},
    {1252, "ibm-5348_P100-1997"}, {1253, "ibm-5349_P100-1998"}, {1255, "ibm-9447_P100-2002"},
    {1256, "ibm-9448_X100-2005"}, {1257, "ibm-9449_P100-2002"}, {1258, "ibm-5354_P100-1998"},
    {28591, "ISO-8859-1"},        {28597, "ibm-813_P100-1995"},
};

const char* IcuName(int codePage) {
  for (const auto& c : kConverters) {
    if (c.codePage == codePage) return c.icuName;
  }
  return nullptr;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(int codePage) {
  const char* name = IcuName(codePage);
  if (!name) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  // Windows converts without flags using its best-fit mappings; ICU calls them
  // fallbacks.
  ucnv_setFallback(conv.get(), true);
  return conv;
}

}  // namespace

bool IsKnownCodePage(int codePage) { return IcuName(codePage) != nullptr; }

int SystemAnsiCodePage() { return 28591; }

Bytes TextToCodePage(const Text& text, int codePage) {
  ConverterPtr conv = OpenConverter(codePage);
  if (!conv) return Bytes();
  if (text.empty()) return Bytes(1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const char sub = '?';
  ucnv_setSubstChars(conv.get(), &sub, 1, &status);
  Bytes out(text.size() * 4 + 4, '\0');
  status = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                    text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return Bytes();
  out.resize(static_cast<size_t>(n));
  return out;
}

Text CodePageToText(const Bytes& data, int codePage) {
  ConverterPtr conv = OpenConverter(codePage);
  if (!conv) return Text();
  if (data.empty()) return Text(1, u'\0');
  Text out(data.size() * 2 + 2, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                  data.data(), static_cast<int32_t>(data.size()), &status);
  if (U_FAILURE(status)) return Text();
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace lumora
