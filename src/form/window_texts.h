#pragma once
// The window's texts in its two languages: the caption of each control,
// Chinese on a system whose default language is Chinese (PRC), English
// elsewhere. A control's caption key is its identifier in this table; the
// controls it does not name keep the form's English caption in both languages.
#include <cstdint>
#include <span>
#include <string>

#include "common/bytes.h"
#include "form/control_id.h"

namespace lumora {

struct CaptionRow {
  ControlId control;
  const char* zh;  // UTF-8
  const char* en;
};

// The captions in the order they are written; the international character
// set list is refilled between the rows of lbl_codepage_hint_test and lbl_ver.
std::span<const CaptionRow> CaptionTable();
// The row of the code-page-version label, written after the refill.
const CaptionRow& FirmwareVersionCaption();
// The row that translates control, or nullptr when it keeps the form's caption.
const CaptionRow* CaptionKeyOf(ControlId control);

// True when languageId selects the Chinese texts (2052 only).
bool UsesChineseTexts(uint32_t languageId);
const char* CaptionText(const CaptionRow& row, uint32_t languageId);

// ---- Access keys --------------------------------------------------------
// Each button, check box and radio group, and the label of each list it
// names, has an access key: Alt and the key reach the control. No two
// controls that can be shown together (those outside the pages and those of
// one page) share a key, in either language. The key is the caption's own
// letter, marked with '&' before it as Windows and Qt mark it ("&Save
// Setting"); a Chinese caption, which has no such letter, takes it in
// brackets after its words, before a closing colon ("保存设置(&S)",
// "端口号(&P)："). The words stay the caption's.
struct AccessKeyRow {
  ControlId control;  // the control whose caption shows the key
  char16_t key;       // as the English caption writes it
  // Where the English caption is marked: before the first place of this
  // text (which starts with the key); nullptr: the key's first place.
  const char16_t* at = nullptr;
};
std::span<const AccessKeyRow> AccessKeyTable();
// The control's row, or nullptr when it has no access key.
const AccessKeyRow* AccessKeyOf(ControlId control);
// The caption the window shows in the language: its words (this table's, or
// the form's caption) with the access key marked.
Text ShownCaption(ControlId control, uint32_t languageId);
// caption with its key marked: before the first place of at (the key and
// what follows it) in it, or, bracketed (the Chinese way) or where at is not
// in it, as the key in brackets after it. A '&' of the words is doubled.
Text WithAccessKey(const Text& caption, const Text& at, bool bracketed);
// The caption's words without the access key's marks: what a caption is
// compared as ("Save Setting", "保存设置").
Text WithoutAccessKey(const Text& shown);
// The access key a shown caption marks, upper case; 0 when it marks none.
char16_t AccessKeyIn(const Text& shown);

// A question the window asks, in both languages.
struct WindowQuestion {
  const char* zh;  // UTF-8
  const char* en;
};
// Asked when the window is to close while a transfer runs.
extern const WindowQuestion kStopRunAndExitQuestion;
const char* QuestionText(const WindowQuestion& question, uint32_t languageId);

// The log's first line of a transfer run on a port whose FTDI adapter holds
// received bytes for timerMs (serial/latency_timer.h): how to lower it.
std::string LatencyTimerNoteText(unsigned timerMs, uint32_t languageId);

// A text of the window that no control carries as its caption (an item of a
// context menu), in both languages.
struct WindowText {
  const char* zh;  // UTF-8
  const char* en;
};
// The item of the log's context menu that saves the log to a file.
extern const WindowText kSaveLogMenuText;
// The text box's own items of that menu, for a toolkit whose log has no menu
// of its own (Win32's RichEdit).
extern const WindowText kCopyMenuText;
extern const WindowText kSelectAllMenuText;
const char* TextIn(const WindowText& text, uint32_t languageId);

}  // namespace lumora
