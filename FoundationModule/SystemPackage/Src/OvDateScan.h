#pragma once

#include <cstdint>
#include <string>

namespace OvFoundation {

// Reads count decimal integers with a separator between each two, as the C library's
// formatted input does with "%d" separator "%d" ...: blanks before each number are
// skipped, a blank separator matches any run of blanks (none included), anything after the
// last number is ignored. Numbers beyond the range of int32_t are held at its bounds
// instead of being undefined. False unless all count numbers are read. When digits is given,
// it receives how many digits each number was written with, leading zeros included; when
// end is given, the position after the last number.
inline bool scanSeparatedIntegers(const std::string& text, const char* separators, int32_t* numbers, unsigned count,
                                  unsigned* digits = nullptr, size_t* end = nullptr)
{
  // The C locale's blanks.
  auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t position = 0;
  const size_t size = text.size();
  for (unsigned i = 0; i < count; ++i) {
    if (i > 0) {
      const char separator = separators[i - 1];
      if (isBlank(separator)) {
        while (position < size && isBlank(text[position]))
          ++position;
      } else if (position < size && text[position] == separator) {
        ++position;
      } else {
        return false;
      }
    }

    while (position < size && isBlank(text[position]))
      ++position;
    bool negative = false;
    if (position < size && (text[position] == '+' || text[position] == '-')) {
      negative = text[position] == '-';
      ++position;
    }
    if (position >= size || text[position] < '0' || text[position] > '9')
      return false;
    int64_t value = 0;
    const size_t first = position;
    const int64_t limit = negative ? -int64_t(INT32_MIN) : int64_t(INT32_MAX);
    while (position < size && text[position] >= '0' && text[position] <= '9') {
      value = value * 10 + (text[position] - '0');
      if (value > limit)
        value = limit;
      ++position;
    }
    numbers[i] = int32_t(negative ? -value : value);
    if (digits)
      digits[i] = unsigned(position - first);
  }
  if (end)
    *end = position;
  return true;
}

} // namespace OvFoundation
