/*
 * Merges the output of several runs into whole lines and keeps the unfinished ones in a block at
 * the bottom of a terminal. PortLineBuf collects one run's characters: a newline sends the line to
 * Finished, and a flush shows the partial line through InProgress. PortLines erases the block,
 * writes, and draws it again under one mutex, which EraseBlock and DrawBlock expect their caller
 * to hold.
 */
#include "cli/port_lines.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "cli/terminal_messages.h"

namespace lumora {

namespace {

// Cuts text to at most width bytes without splitting a UTF-8 character, so
// that a line in progress never wraps and the block keeps its height.
std::string CutToWidth(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  // With width 2, "aé" (3 bytes) would be cut inside the é; end steps back from 2 to 1 and "a"
  // remains.
  size_t end = width;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

// Fewer than 20 columns, zero and negative values included, count as 20, so columns_ - 1 cannot
// wrap around.
PortLines::PortLines(std::ostream& out, std::ostream& err, bool terminal, int columns,
                     std::vector<std::string> ports)
    : out_(out),
      err_(err),
      terminal_(terminal),
      columns_(static_cast<size_t>(std::max(columns, 20))),
      ports_(std::move(ports)),
      inProgress_(ports_.size()) {}

std::string PortLines::Prefixed(size_t index, const std::string& text) const {
  // A message keeps "lumora-cli: " first; the port follows it.
  const std::string_view prefix = kMessagePrefix;
  if (text.rfind(prefix, 0) == 0) {
    return std::string(prefix) + ports_[index] + ": " + text.substr(prefix.size());
  }
  return ports_[index] + ": " + text;
}

// Both vectors must grow together, since one index serves both.
size_t PortLines::AddPort(const std::string& port) {
  std::lock_guard<std::mutex> lock(mutex_);
  ports_.push_back(port);
  inProgress_.emplace_back();
  return ports_.size() - 1;
}

void PortLines::Finished(size_t index, bool error, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  EraseBlock();
  (error ? err_ : out_) << Prefixed(index, text) << '\n' << std::flush;
  DrawBlock();
}

void PortLines::InProgress(size_t index, const std::string& text) {
  if (!terminal_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Repeated flushes of an unchanged line end here without a redraw.
  if (inProgress_[index] == text) return;
  inProgress_[index] = text;
  EraseBlock();
  DrawBlock();
}

void PortLines::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  EraseBlock();
  std::fill(inProgress_.begin(), inProgress_.end(), std::string());
}

// Without a terminal drawnLines_ stays 0, so no cursor sequence reaches a file or pipe.
void PortLines::EraseBlock() {
  if (drawnLines_ == 0) return;
  // Up to the block's first line, then clear to the end of the screen.
  out_ << "\033[" << drawnLines_ << "F\033[J" << std::flush;
  drawnLines_ = 0;
}

void PortLines::DrawBlock() {
  if (!terminal_) return;
  for (size_t i = 0; i < ports_.size(); ++i) {
    if (inProgress_[i].empty()) continue;
    out_ << CutToWidth(Prefixed(i, inProgress_[i]), columns_ - 1) << '\n';
    ++drawnLines_;
  }
  out_ << std::flush;
}

PortLineBuf::int_type PortLineBuf::overflow(int_type ch) {
  if (!traits_type::eq_int_type(ch, traits_type::eof())) Put(traits_type::to_char_type(ch));
  return traits_type::not_eof(ch);
}

std::streamsize PortLineBuf::xsputn(const char* s, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) Put(s[i]);
  return count;
}

int PortLineBuf::sync() {
  lines_.InProgress(index_, line_);
  return 0;
}

void PortLineBuf::End() {
  if (line_.empty()) return;
  Put('\n');
}

void PortLineBuf::Put(char c) {
  // '[' lies between '@' and '~' but opens the sequence, so it is exempt: in ESC[2K the '[' and
  // '2' are swallowed and 'K' ends it.
  if (inEscape_) {
    // A control sequence ends with its final byte, from '@' to '~'.
    inEscape_ = !(c >= '@' && c <= '~' && c != '[');
    return;
  }
  switch (c) {
    case '\033':
      inEscape_ = true;
      break;
    case '\r':
      line_.clear();
      break;
    case '\n':
      // The line in progress is emptied first; otherwise the redraw in Finished would show the
      // same text again below the finished line.
      lines_.InProgress(index_, "");
      lines_.Finished(index_, error_, line_);
      line_.clear();
      break;
    default:
      line_ += c;
  }
}

}  // namespace lumora
