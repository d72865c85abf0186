#pragma once
// The output of runs on several displays at once, on one stdout and stderr:
// every finished line carries its port's name first; on a terminal each port
// also has one line in progress, kept in a block below the finished lines and
// redrawn in place.
#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

namespace lumora {

class PortLines {
 public:
  // terminal: out is a terminal, columns wide; the block of lines in progress
  // is drawn there. Otherwise only finished lines are written.
  PortLines(std::ostream& out, std::ostream& err, bool terminal, int columns,
            std::vector<std::string> ports);

  // A port whose run starts after the others (a display plugged in later);
  // its index.
  size_t AddPort(const std::string& port);
  // A finished line of port index on err (error) or out.
  void Finished(size_t index, bool error, const std::string& text);
  // The line in progress of port index (empty: none).
  void InProgress(size_t index, const std::string& text);
  // Removes the block of lines in progress, so that what follows starts on a
  // clean line.
  void Close();

 private:
  std::string Prefixed(size_t index, const std::string& text) const;
  void EraseBlock();
  void DrawBlock();

  std::mutex mutex_;
  std::ostream& out_;
  std::ostream& err_;
  const bool terminal_;
  const size_t columns_;
  std::vector<std::string> ports_;
  std::vector<std::string> inProgress_;
  size_t drawnLines_ = 0;  // lines of the block now on the terminal
};

// A stream buffer that hands the text one port's run writes to PortLines:
// a line ends at '\n'; a '\r' starts the line in progress again, as a
// terminal would redraw it; escape sequences are dropped.
class PortLineBuf : public std::streambuf {
 public:
  PortLineBuf(PortLines& lines, size_t index, bool error)
      : lines_(lines), index_(index), error_(error) {}
  // Passes on a last line that did not end with '\n'.
  void End();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize count) override;
  int sync() override;

 private:
  void Put(char c);

  PortLines& lines_;
  const size_t index_;
  const bool error_;
  std::string line_;
  bool inEscape_ = false;
};

}  // namespace lumora
