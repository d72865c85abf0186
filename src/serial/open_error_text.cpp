/*
 * Builds one message from a caller's prefix and the table row matching code, in one of two
 * languages, with a numbered text when no row matches.
 */
#include "serial/open_error_text.h"

#include "common/language.h"

namespace lumora {

namespace {

// The open-error table: code, Chinese text (language 2052), English text.
struct OpenErrorRow {
  int code;
  const char* chinese;
  const char* english;
};
constexpr OpenErrorRow kOpenErrorRows[] = {
    {0, "此串口已经打开", "This serial port already opened"},
    {1, "OK", "OK"},
    {2, "打开串口出错，此串口不存在或被占用", "Error opening serial port"},
    {3, "初始化缓冲区出错", "Cannot setup comm buffer"},
    {4, "无法创建事件", "Unable to create event"},
};

}  // namespace

void OpenErrorText(uint32_t langId, int code, const std::string& prefix, std::string& text) {
  const bool chinese = langId == kLanguageChinesePrc;
  // Set first and replaced by a matching row: code 7 in English with an empty prefix ends as "
  // Unknown Error 7!", with two leading spaces.
  std::string message =
      chinese ? " 未知错误 " + std::to_string(code) : " Unknown Error " + std::to_string(code);
  for (const OpenErrorRow& row : kOpenErrorRows) {
    if (row.code == code) message = chinese ? row.chinese : row.english;
  }
  text = prefix + " " + message + "!";
}

}  // namespace lumora
