/*
 * Quotes a word for a POSIX shell only when it needs it: it's becomes 'it'\''s', and an empty word
 * becomes '' so that it still counts as an argument.
 */
#include "common/shell_word.h"

namespace lumora {

std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789/._-:") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace lumora
