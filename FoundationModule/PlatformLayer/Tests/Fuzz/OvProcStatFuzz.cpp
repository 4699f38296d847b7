#include "PlatformLayer/Src/OvProcStat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the input as a stat line of a process and as the opening of /proc/stat. Every field of
// an accepted line is a non-empty word without blanks or newlines, taken from after the line's
// last closing parenthesis; a number taken from a field prints back as that field (leading
// zeros aside); the processor times are read without a fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  using namespace OvFoundation::Platform::ProcStat;
  std::vector<std::string> fields;
  const bool accepted = splitStatFields(text, fields);
  if (accepted != !fields.empty())
    __builtin_trap();
  const std::size_t close = text.rfind(')');
  std::size_t length = 0;
  for (const std::string& field : fields) {
    if (field.empty() || field.find_first_of(" \n") != std::string::npos)
      __builtin_trap();
    length += field.size();
    uint64_t value = 0;
    if (parseUnsigned(field, value)) {
      const std::size_t digits = field.find_first_not_of('0');
      if (std::to_string(value) != (digits == std::string::npos ? std::string("0") : field.substr(digits)))
        __builtin_trap();
    }
  }
  if (accepted && (close == std::string::npos || length > text.size() - close - 1))
    __builtin_trap();
  uint64_t user = 0, kernel = 0;
  (void)parseSystemTimes(text, user, kernel);
  return 0;
}
