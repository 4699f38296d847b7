#include "MemoryPackage/OvAllocationRegistry.h"

#include "OvMemoryPlatform.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <new>
#include <ostream>
#include <streambuf>
#include <vector>

using namespace OvFoundation;

namespace {

using OvFileTotals = std::map<OvMallocString, uint64_t, std::less<OvMallocString>,
                              OvMallocAllocator<std::pair<const OvMallocString, uint64_t>>>;
using OvSortedTotals =
    std::vector<std::pair<OvMallocString, uint64_t>, OvMallocAllocator<std::pair<OvMallocString, uint64_t>>>;

// One character per guard byte: '-' for an intact byte, 'x' for a changed one.
OvMallocString describeGuard(const void* guard, uint32_t size, uint8_t expected)
{
  OvMallocString text;
  const uint8_t* bytes = static_cast<const uint8_t*>(guard);
  for (uint32_t i = 0; i < size; ++i)
    text += bytes[i] == expected ? '-' : 'x';
  return text;
}

// Formats a printf-style text whole, however long its arguments are.
template <typename... Arguments> OvMallocString format(const char* pattern, Arguments... arguments)
{
  const int length = std::snprintf(nullptr, 0, pattern, arguments...);
  if (length <= 0)
    return OvMallocString();
  OvMallocString text(std::size_t(length), '\0');
  std::snprintf(text.data(), std::size_t(length) + 1, pattern, arguments...);
  return text;
}

// A double the way a standard output stream writes it by default: general form, six
// significant digits, independent of the locale.
void appendDouble(OvMallocString& text, double value)
{
  char number[32];
  const std::to_chars_result result =
      std::to_chars(number, number + sizeof(number), value, std::chars_format::general, 6);
  text.append(number, result.ptr);
}

void appendDecimal(OvMallocString& text, uint64_t value)
{
  char number[24];
  const std::to_chars_result result = std::to_chars(number, number + sizeof(number), value);
  text.append(number, result.ptr);
}

// The report file, written straight to the system without a buffer. A host may send its
// operator new through the registry: a file stream's buffer would then be a tracked object,
// listed as a leak, and given back by a releasing report while the report still wrote into it.
class OvReportFile : public std::streambuf
{
public:
  explicit OvReportFile(const char* name)
    : mFile(MemoryPlatform::openFileForWriting(name))
  {
  }
  ~OvReportFile() override { MemoryPlatform::closeFile(mFile); }
  OvReportFile(const OvReportFile&) = delete;
  OvReportFile& operator=(const OvReportFile&) = delete;

  bool isOpen() const { return mFile >= 0; }

protected:
  std::streamsize xsputn(const char* text, std::streamsize length) override
  {
    MemoryPlatform::writeFile(mFile, text, std::size_t(length));
    return length;
  }
  int_type overflow(int_type character) override
  {
    if (traits_type::eq_int_type(character, traits_type::eof()))
      return traits_type::not_eof(character);
    const char byte = traits_type::to_char_type(character);
    MemoryPlatform::writeFile(mFile, &byte, 1);
    return character;
  }

private:
  int mFile;
};

} // namespace

uint32_t OvAllocationRegistry::checkMemoryLeaks(bool release)
{
  try {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mOutputFileName.empty())
      mOutputFileName = "memoryLeaks.txt";
    std::cout << "Writing memory leak report" << std::endl;
    // Without a file the report still reaches the debugger output.
    OvReportFile file(mOutputFileName.c_str());
    std::ostream fileStream(&file);
    std::ostream* stream = file.isOpen() ? &fileStream : nullptr;

    uint32_t nbLeaks = 0;
    uint64_t totalObjectBytes = 0;
    uint64_t totalBlockBytes = 0;
    OvFileTotals fileTotals;
    for (auto entry = mBlockTable.begin(); entry != mBlockTable.end();) {
      OvMemoryBlock& record = entry->second;
      OvMallocString lowerGuard;
      OvMallocString higherGuard;
      if (mSentinelSize > 0 && mSentinelSize < 256 && record.isAllocated()) {
        lowerGuard = describeGuard(record.getBlockAddress(), mSentinelSize, mLowerSentinelValue);
        higherGuard = describeGuard(static_cast<const uint8_t*>(record.getObjectAddress()) + record.getObjectSize(),
                                    mSentinelSize, mHigherSentinelValue);
      }
      const OvMallocString leak =
          format(">> MEMORY LEAK << #%d - [%s][Object][%s] - Object[ %u byte(s) @ 0x%08" PRIxPTR
                 " ] - Block[ %u byte(s) @ 0x%08" PRIxPTR " ] => [! DEALLOCATED !]",
                 int(record.getAllocationIndex()), lowerGuard.c_str(), higherGuard.c_str(),
                 unsigned(record.getObjectSize()), reinterpret_cast<uintptr_t>(record.getObjectAddress()),
                 unsigned(record.getBlockSize()), reinterpret_cast<uintptr_t>(record.getBlockAddress()));
      ++nbLeaks;
      totalObjectBytes += record.getObjectSize();
      totalBlockBytes += record.getBlockSize();
      fileTotals[record.getFile()] += record.getObjectSize();
      const OvMallocString recordFile = record.getFile();
      const uint32_t recordLine = record.getLine();
      if (release) {
        // The memory goes back and the record with it, so that the C library may hand the
        // address out again.
        mAllocatedBytes -= record.getObjectSize();
        record.deallocate(recordFile.c_str(), recordLine);
        entry = mBlockTable.erase(entry);
      } else {
        ++entry;
      }
      raiseException(leak.c_str(), recordFile.c_str(), nullptr, recordLine, stream);
    }

    // Smallest total first, equal totals in file-name order. Sorted in place: a stable sort's
    // buffer would come from operator new.
    OvSortedTotals sorted(fileTotals.begin(), fileTotals.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& left, const auto& right) {
      return left.second != right.second ? left.second < right.second : left.first < right.first;
    });
    raiseException(" ---- MEMORY LEAKS SORTED BY LEAK SIZE ----", __FILE__, nullptr, __LINE__, nullptr);
    for (const auto& [name, total] : sorted) {
      OvMallocString line = " >> ";
      line += name;
      line += " memory-leak(s) detected << total leak size = ";
      appendDecimal(line, total);
      line += " bytes";
      raiseException(line.c_str(), __FILE__, nullptr, __LINE__, nullptr);
    }
    raiseException(" ------------------------------------------", __FILE__, nullptr, __LINE__, nullptr);

    if (totalObjectBytes > 0 || totalBlockBytes > 0) {
      const double bytes = double(totalObjectBytes);
      const double kiloBytes = bytes * 0.0009765625;
      const double megaBytes = kiloBytes * 0.0009765625;
      OvMallocString summary = ">> MEMORY LEAKS << ";
      appendDecimal(summary, nbLeaks);
      summary += " memory-leak(s) detected & [! DEALLOCATED !] : ";
      appendDouble(summary, megaBytes);
      summary += " MegaByte(s) = ";
      appendDouble(summary, kiloBytes);
      summary += " kiloByte(s) = ";
      appendDouble(summary, bytes);
      summary += " Byte(s)\n";
      raiseException(summary.c_str(), __FILE__, nullptr, __LINE__, stream);
    }
    return nbLeaks;
  } catch (const std::exception&) {
    raiseException(">> ERROR << Not enough memory left exception.", __FILE__, nullptr, __LINE__, nullptr);
    return 0;
  }
}
