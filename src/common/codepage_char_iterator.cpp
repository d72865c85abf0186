#include "common/codepage_char_iterator.h"

#include <algorithm>

#include "common/codepage.h"

namespace lumora {

CodePageCharIterator::CodePageCharIterator(const Bytes& data, size_t first, size_t last,
                                           int codePage)
    : data_(&data), next_(first), last_(last), codePage_(codePage) {
  LoadChunk();
}

void CodePageCharIterator::LoadChunk() {
  index_ = 0;
  chunk_.clear();
  if (data_ == nullptr || next_ >= last_) return;
  const size_t count = std::min(kChunk, last_ - next_);
  chunk_ = CodePageToText(data_->substr(next_, count), codePage_);
  next_ += count;
}

}  // namespace lumora
