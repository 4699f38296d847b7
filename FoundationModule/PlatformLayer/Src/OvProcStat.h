#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The parsers of the /proc texts the process functions read (inline: the process functions,
// their test and their fuzz target share them without exporting them from the library). Each
// takes the text as read and refuses, with false, what is not of the kernel's form; none
// throws or reads beyond its text.
namespace OvFoundation {
namespace Platform {
namespace ProcStat {

// The fields of a stat line of /proc after the command name, which is in parentheses and
// may itself hold blanks and parentheses: the first entry is the state (field 3). False, with
// no fields, for a line without a closing parenthesis or with nothing after it.
inline bool splitStatFields(const std::string& line, std::vector<std::string>& fields)
{
  fields.clear();
  const size_t close = line.rfind(')');
  if (close == std::string::npos)
    return false;
  size_t position = close + 1;
  while (position < line.size()) {
    while (position < line.size() && (line[position] == ' ' || line[position] == '\n'))
      ++position;
    const size_t end = line.find_first_of(" \n", position);
    if (position < line.size())
      fields.push_back(line.substr(position, end == std::string::npos ? std::string::npos : end - position));
    position = end;
  }
  return !fields.empty();
}

// A decimal number of digits only, within 64 bits; value is left alone when false.
inline bool parseUnsigned(const std::string& text, uint64_t& value)
{
  if (text.empty())
    return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    const uint64_t digit = uint64_t(c - '0');
    if (result > (UINT64_MAX - digit) / 10)
      return false;
    result = result * 10 + digit;
  }
  value = result;
  return true;
}

// Index in splitStatFields' result of the stat field numbered n (from 1) in proc(5); n is 3 or more.
inline size_t statIndex(size_t n)
{
  return n - 3;
}

// The processor times of the "cpu " line that opens /proc/stat, in clock ticks: user holds
// user and nice, kernel system, idle, iowait, irq and softirq (the later steal and guest
// times are left out: guest time is already in user time, and stolen time was never ours).
// Kernels before 2.6 give only the first four; fewer than four, or a text that does not open
// with "cpu ", is refused.
inline bool parseSystemTimes(const std::string& content, uint64_t& userTicks, uint64_t& kernelTicks)
{
  if (content.compare(0, 4, "cpu ") != 0)
    return false;
  const size_t end = content.find('\n');
  const std::string line = content.substr(4, end == std::string::npos ? std::string::npos : end - 4);
  uint64_t values[7] = {0, 0, 0, 0, 0, 0, 0};
  size_t position = 0;
  for (unsigned i = 0; i < 7; ++i) {
    while (position < line.size() && line[position] == ' ')
      ++position;
    const size_t stop = line.find(' ', position);
    const std::string field = line.substr(position, stop == std::string::npos ? std::string::npos : stop - position);
    if (!parseUnsigned(field, values[i])) {
      if (i < 4)
        return false;
      break;
    }
    position = stop == std::string::npos ? line.size() : stop;
  }
  userTicks = values[0] + values[1];
  kernelTicks = values[2] + values[3] + values[4] + values[5] + values[6];
  return true;
}

} // namespace ProcStat
} // namespace Platform
} // namespace OvFoundation
