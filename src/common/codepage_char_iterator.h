#pragma once
// The characters of bytes in a single-byte code page, decoded a chunk at a
// time as a reader asks for them: a parser that stops at the first fault
// costs a large file of noise only its first chunk. The code page must be a
// single-byte one (the system's ANSI code page, say), so that a chunk's end
// never splits a character.
#include <cstddef>
#include <iterator>

#include "common/bytes.h"

namespace lumora {

class CodePageCharIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char16_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const char16_t*;
  using reference = const char16_t&;

  CodePageCharIterator() = default;  // the end
  // The characters of data[first, last); data must outlive the iterator.
  CodePageCharIterator(const Bytes& data, size_t first, size_t last, int codePage);

  reference operator*() const { return chunk_[index_]; }
  CodePageCharIterator& operator++() {
    if (++index_ == chunk_.size()) LoadChunk();
    return *this;
  }
  CodePageCharIterator operator++(int) {
    CodePageCharIterator before = *this;
    ++*this;
    return before;
  }
  // Only "at the end or not" is compared: a reader compares with the end.
  bool operator==(const CodePageCharIterator& other) const { return AtEnd() == other.AtEnd(); }

  static constexpr size_t kChunk = 64 * 1024;  // bytes decoded at a time

 private:
  bool AtEnd() const { return index_ >= chunk_.size(); }
  void LoadChunk();

  const Bytes* data_ = nullptr;
  size_t next_ = 0;
  size_t last_ = 0;
  int codePage_ = 0;
  Text chunk_;
  size_t index_ = 0;
};

}  // namespace lumora
