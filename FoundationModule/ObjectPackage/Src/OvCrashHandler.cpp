/*
 * Reports a fatal signal or a failed allocation to a callback. installCrashHandler first builds
 * the shared state in gState, then stores the callback, and only then hooks the signal and new
 * handlers. On a crash makeReport fills the prepared report from the captured stack and the
 * callback receives it; the default callback writes it to a text file through a fixed buffer.
 * Strings and frames work within capacity reserved beforehand, as the heap may be unusable at that
 * moment. After a report tearDown unhooks everything, while gState stays for a later installation.
 */
#include "ObjectPackage/OvCrashHandler.h"

#include "PlatformLayer/OvPlatformCrash.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <new>

#include <sys/auxv.h>

namespace OvFoundation {

namespace {

// The walk stops after this many frames.
const int cMaxFrames = 4097;
// Longest module path and symbol name kept, as the report has always held them.
const size_t cMaxNameLength = 260;
// Holds a 64-bit value in hexadecimal, 16 digits at most, with room to spare.
const size_t cMaxNumberLength = 32;
// Longest report path; a longer one writes nothing.
const size_t cMaxPathLength = 1024;

// The numbers are year, month, day, hour, minute and second, written without padding: 7 March
// 2024, 09:05:02 gives CrashReport_2024-3-7_9-5-2.log.
const char* const cFileNamePattern = "CrashReport_%1%-%2%-%3%_%4%-%5%-%6%.log";
const char* const cUnknownModule = "Unknown";

struct OvExceptionName
{
  uint32_t mCode;
  const char* mName;
};

// exceptionCode yields only some of these codes; the others, such as the breakpoint, are found
// only by passing them to getExceptionDescription.
const OvExceptionName cExceptionNames[] = {
    {0xC0000005u, "Access violation"},
    {0x80000001u, "Guard page"},
    {0x80000002u, "Datatype misalignment"},
    {0x80000003u, "Breakpoint"},
    {0x80000004u, "Single step"},
    {0xC0000006u, "In page error"},
    {0xC0000008u, "Invalid handle"},
    {0xC000001Du, "Illegal instruction"},
    {0xC0000025u, "Noncontinuable exception"},
    {0xC0000026u, "Invalid disposition"},
    {0xC000008Cu, "Array bounds exceeded"},
    {0xC000008Du, "Float denormal operand"},
    {0xC000008Eu, "Float divide by zero"},
    {0xC000008Fu, "Float inexact result"},
    {0xC0000090u, "Float invalid operation"},
    {0xC0000091u, "Float overflow"},
    {0xC0000092u, "Float stack check"},
    {0xC0000093u, "Float underflow"},
    {0xC0000094u, "Integer divide by zero"},
    {0xC0000095u, "Integer overflow"},
    {0xC0000096u, "Privileged instruction"},
    {0xC00000FDu, "Stack overflow"},
};

// Everything a report needs, made at installation so that making a report allocates
// nothing: strings are filled within the capacity reserved here.
struct OvPreparedState
{
  OvCrashHandler::OvCrashReport mReport;
  // Frames with reserved strings, moved into the report's stack and back.
  std::vector<OvCrashHandler::OvCrashFrame> mFramePool;
  // Kept here and not as a local array: 4097 pointers of 8 bytes take about 32 KB, which the stack
  // left to a signal handler may not have.
  void* mAddresses[cMaxFrames];
  std::string mExecutablePath;
  std::string mProgramName;
  std::string mFolder;
  // 0 means the program's module could not be found; fillFrame then takes no frame for one of the
  // program's own.
  uintptr_t mProgramBase = 0;
};

// Null means that no handler is installed. It is atomic, as is gState, because the signal handler
// reads both and cannot wait for a lock.
std::atomic<OvCrashHandler::OvCrashCallback> gCallback{nullptr};
// Once published, the state is never replaced or deleted, so a pointer loaded from here stays
// valid.
std::atomic<OvPreparedState*> gState{nullptr};

void reserveText(std::string& text, size_t capacity)
{
  text.clear();
  text.reserve(capacity);
}

OvPreparedState* prepareState()
{
  OvPreparedState* state = gState.load();
  if (state != nullptr)
    return state;
  // Filled completely before it is published below, so that a crash on another thread sees either
  // no state or a finished one.
  state = new OvPreparedState();
  reserveText(state->mReport.mDescription, 64);
  reserveText(state->mReport.mCode, cMaxNumberLength);
  reserveText(state->mReport.mAddress, cMaxNumberLength);
  state->mReport.mStack.reserve(cMaxFrames);
  // One frame for each address that can be captured, so makeReport cannot run out of them.
  state->mFramePool.resize(cMaxFrames);
  for (OvCrashHandler::OvCrashFrame& frame : state->mFramePool) {
    reserveText(frame.mModule, cMaxNameLength);
    reserveText(frame.mSymbol, cMaxNameLength);
    reserveText(frame.mAddress, cMaxNumberLength);
    reserveText(frame.mDisplacement, cMaxNumberLength);
  }
  if (Platform::getExecutablePath(state->mExecutablePath)) {
    const size_t slash = state->mExecutablePath.rfind('/');
    state->mProgramName = state->mExecutablePath.substr(slash + 1);
    // For a program directly in the root, such as "/prog", slash is 0 and the folder must be "/";
    // a length of 0 would give an empty text.
    const std::string folder = state->mExecutablePath.substr(0, slash == 0 ? 1 : slash);
    // Reports go beside the program when that folder can be written, otherwise to the user's data
    // folder.
    state->mFolder = Platform::isWritableDirectory(folder) ? folder : Platform::getUserDataFolder();
  } else {
    state->mFolder = Platform::getUserDataFolder();
  }
  // The program's entry point lies in the program itself.
  Platform::OvAddressInfo program;
  if (Platform::describeAddress(reinterpret_cast<const void*>(getauxval(AT_ENTRY)), program))
    state->mProgramBase = program.mModuleBase;
  Platform::prepareStackCapture();
  Platform::prepareLocalTime();
  OvPreparedState* expected = nullptr;
  // Two threads may both get this far. The first one publishes its state; for the other the
  // exchange fails and puts the winner's pointer into expected, so it drops its own copy and
  // returns that one.
  if (!gState.compare_exchange_strong(expected, state)) {
    delete state;
    return expected;
  }
  return state;
}

// Within the reserved capacity: longer texts are cut.
void setText(std::string& text, const char* value)
{
  size_t length = std::strlen(value);
  // The limit is the string's own capacity, so assign never has to grow it, which would allocate
  // during a crash.
  if (length > text.capacity())
    length = text.capacity();
  text.assign(value, length);
}

// Lower-case hexadecimal without prefix or leading zeros.
void setHex(std::string& text, uint64_t value)
{
  char digits[24];
  size_t count = 0;
  // The loop body runs at least once, so 0 gives "0" and not an empty text. Digits come out lowest
  // first: 0x1a0 yields '0', 'a', '1', and the copy below turns them round to "1a0".
  do {
    digits[count++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  char ordered[24];
  for (size_t i = 0; i < count; ++i)
    ordered[i] = digits[count - 1 - i];
  ordered[count] = '\0';
  setText(text, ordered);
}

void fillFrame(const OvPreparedState& state, const void* address, OvCrashHandler::OvCrashFrame& frame)
{
  const uintptr_t counter = reinterpret_cast<uintptr_t>(address);
  Platform::OvAddressInfo info;
  const bool known = Platform::describeAddress(address, info);
  // The program's frames are told by their module base, so that they can show the full executable
  // path found at installation.
  const bool inProgram = known && state.mProgramBase != 0 && info.mModuleBase == state.mProgramBase;
  if (inProgram && !state.mExecutablePath.empty())
    setText(frame.mModule, state.mExecutablePath.c_str());
  else if (known && info.mModulePath != nullptr && info.mModulePath[0] != '\0')
    setText(frame.mModule, info.mModulePath);
  else
    setText(frame.mModule, cUnknownModule);
  if (known && info.mSymbolName != nullptr && info.mSymbolName[0] != '\0') {
    setText(frame.mSymbol, info.mSymbolName);
    setHex(frame.mAddress, counter);
    // Distance from the start of the symbol: a counter of 0x401010 in a symbol at 0x401000 gives
    // "10".
    setHex(frame.mDisplacement, counter - info.mSymbolAddress);
    return;
  }
  // An empty symbol makes the default callback choose the short form, module and address. Frames
  // are reused, so texts of an earlier report must go.
  frame.mSymbol.clear();
  frame.mDisplacement.clear();
  // In another module the address is relative to its base, so it does not depend on where the
  // module was loaded: 0x7f0000001234 with base 0x7f0000000000 gives "1234". Program frames and
  // unknown addresses keep the full value.
  setHex(frame.mAddress, !known || inProgram ? counter : counter - info.mModuleBase);
}

// startAddress: the faulting instruction, whose frame then comes first; 0 keeps the
// reporting code's own frames first.
void makeReport(OvPreparedState& state, const char* description, uint32_t code, uintptr_t startAddress)
{
  OvCrashHandler::OvCrashReport& report = state.mReport;
  setText(report.mDescription, description);
  // Both stay empty when code is 0, and the default callback then leaves out the code and the
  // address line.
  report.mCode.clear();
  report.mAddress.clear();
  if (code != 0) {
    setHex(report.mCode, code);
    setHex(report.mAddress, startAddress);
  }
  const int count = Platform::captureStack(state.mAddresses, cMaxFrames);
  int first = 0;
  if (startAddress != 0) {
    // Drops the frames of the reporting code that lie above the fault. When the address is not
    // among the captured ones, first stays 0 and the whole stack is reported.
    for (int i = 0; i < count; ++i) {
      if (reinterpret_cast<uintptr_t>(state.mAddresses[i]) == startAddress) {
        first = i;
        break;
      }
    }
  }
  for (int i = first; i < count; ++i) {
    // Moving hands over the reserved strings, where a copy would allocate; mStack has room for
    // cMaxFrames, so push_back does not grow it. Pool frames are taken from 0 on: with first at 3,
    // address 3 gets pool frame 0. The stack must be empty on entry, which recycleReport sees to.
    report.mStack.push_back(std::move(state.mFramePool[static_cast<size_t>(i - first)]));
    fillFrame(state, state.mAddresses[i], report.mStack.back());
  }
}

// Gives the frames back to the pool, for a report the process survives.
void recycleReport(OvPreparedState& state)
{
  OvCrashHandler::OvCrashReport& report = state.mReport;
  // Frames return to the pool places they came from, since makeReport took them in order from 0.
  // Without this the next report would get frames that lost their reserved strings.
  for (size_t i = 0; i < report.mStack.size(); ++i)
    state.mFramePool[i] = std::move(report.mStack[i]);
  report.mStack.clear();
}

void tearDown()
{
  // With the callback gone, installCrashHandler accepts a new one. The new handler is cleared too,
  // so a failing operator new throws std::bad_alloc again.
  gCallback.store(nullptr);
  Platform::removeFatalSignalHandler();
  std::set_new_handler(nullptr);
}

// The processor's report of a fault, in the codes of the exception table.
uint32_t exceptionCode(const Platform::OvFaultInfo& fault)
{
  // On Linux a signal sent by a process, as with kill, has a reason of 0 or below. It is no
  // processor fault, so it gets no code.
  if (fault.mReason <= 0)
    return 0;
  switch (fault.mSignal) {
  case SIGSEGV:
    return 0xC0000005u;
  case SIGBUS:
    // Misalignment has a code of its own; the other bus errors count as "In page error".
    return fault.mReason == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
  case SIGILL:
    return fault.mReason == ILL_PRVOPC || fault.mReason == ILL_PRVREG ? 0xC0000096u : 0xC000001Du;
  case SIGFPE:
    switch (fault.mReason) {
    case FPE_INTDIV:
      return 0xC0000094u;
    case FPE_INTOVF:
      return 0xC0000095u;
    case FPE_FLTDIV:
      return 0xC000008Eu;
    case FPE_FLTOVF:
      return 0xC0000091u;
    case FPE_FLTUND:
      return 0xC0000093u;
    case FPE_FLTRES:
      return 0xC000008Fu;
    case FPE_FLTINV:
      return 0xC0000090u;
    case FPE_FLTSUB:
      return 0xC000008Cu;
    default:
      return 0;
    }
  default:
    return 0;
  }
}

void onFatalSignal(const Platform::OvFaultInfo& fault)
{
  OvPreparedState* state = gState.load();
  OvCrashHandler::OvCrashCallback callback = gCallback.load();
  if (state != nullptr && callback != nullptr) {
    // Without an instruction address there is nothing to start the stack at, so such a signal is
    // reported as an abnormal termination, with the whole stack.
    const uint32_t code = fault.mInstructionAddress != 0 ? exceptionCode(fault) : 0;
    if (code != 0)
      makeReport(*state, OvCrashHandler::getExceptionDescription(code), code, fault.mInstructionAddress);
    else
      makeReport(*state, "Abnormal program termination", 0, 0);
    callback(state->mReport);
  }
  tearDown();
}

void onOutOfMemory()
{
  if (!Platform::claimCrashReport()) {
    // Memory ran out while this thread was reporting.
    std::set_new_handler(nullptr);
    // operator new tries again after its handler returns; finding no handler now, it throws
    // instead of calling this one for ever.
    return;
  }
  OvPreparedState* state = gState.load();
  OvCrashHandler::OvCrashCallback callback = gCallback.load();
  if (state != nullptr && callback != nullptr) {
    makeReport(*state, "Failed to allocate memory", 0, 0);
    callback(state->mReport);
    // The process can survive this: after the return operator new retries and, with no handler
    // left, throws std::bad_alloc, which the program may catch. So the frames go back to the pool
    // for a later report.
    recycleReport(*state);
  }
  tearDown();
  Platform::releaseCrashReport();
}

// Gathers a file's bytes in a fixed buffer and writes them with write(2).
class OvReportWriter
{
public:
  explicit OvReportWriter(int file)
    : mFile(file)
  {
  }
  ~OvReportWriter() { flush(); }

  void append(const char* text, size_t length)
  {
    // Text longer than the free room is split: 3000 bytes into an empty buffer of 2048 copy 2048,
    // flush them, and leave 952 waiting.
    while (length > 0) {
      size_t room = sizeof(mBuffer) - mSize;
      if (room == 0) {
        flush();
        room = sizeof(mBuffer);
      }
      const size_t part = length < room ? length : room;
      std::memcpy(mBuffer + mSize, text, part);
      mSize += part;
      text += part;
      length -= part;
    }
  }
  void append(const char* text) { append(text, std::strlen(text)); }
  void append(const std::string& text) { append(text.data(), text.size()); }
  void endLine() { append("\n", 1); }

  void flush()
  {
    // With a negative descriptor the bytes are dropped, and the buffer is emptied all the same.
    if (mSize > 0 && mFile >= 0)
      Platform::writeAllBytes(mFile, mBuffer, mSize);
    mSize = 0;
  }

private:
  int mFile;
  char mBuffer[2048];
  size_t mSize = 0;
};

// Writes value in decimal at out; returns the number of characters.
size_t formatDecimal(char* out, int value)
{
  char digits[16];
  size_t count = 0;
  // The sign is removed in unsigned arithmetic, because negating the smallest int would overflow.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t length = 0;
  if (value < 0)
    out[length++] = '-';
  while (count > 0)
    out[length++] = digits[--count];
  return length;
}

// The report's path in out, the pattern's %1% to %6% filled with the time; false when it
// does not fit.
bool buildReportPath(const OvPreparedState& state, const Platform::OvCivilTime& time, char* out, size_t capacity)
{
  const int values[6] = {time.mYear, time.mMonth, time.mDay, time.mHour, time.mMinute, time.mSecond};
  size_t length = 0;
  const auto put = [&](const char* text, size_t count) {
    // The >= keeps one byte free for the terminating zero written at the end.
    if (length + count >= capacity)
      return false;
    std::memcpy(out + length, text, count);
    length += count;
    return true;
  };
  if (!put(state.mFolder.data(), state.mFolder.size()))
    return false;
  if (!state.mFolder.empty() && state.mFolder.back() != '/' && !put("/", 1))
    return false;
  for (const char* cursor = cFileNamePattern; *cursor != '\0'; ++cursor) {
    // Tests run from left to right and stop at the first mismatch, so the end of the pattern is
    // never passed. The digit picks the value: %4% takes values[3], the hour.
    if (cursor[0] == '%' && cursor[1] >= '1' && cursor[1] <= '6' && cursor[2] == '%') {
      char number[16];
      if (!put(number, formatDecimal(number, values[cursor[1] - '1'])))
        return false;
      cursor += 2;
      continue;
    }
    if (!put(cursor, 1))
      return false;
  }
  out[length] = '\0';
  return true;
}

} // namespace

void OvCrashHandler::installCrashHandler(OvCrashCallback callback)
{
  // The first callback stays until a report or removeCrashHandler clears it; a second installation
  // is ignored.
  if (gCallback.load() != nullptr || callback == nullptr)
    return;
  prepareState();
  // Stored before the handlers are hooked, so a crash right after finds a callback.
  gCallback.store(callback);
  Platform::installFatalSignalHandler(&onFatalSignal);
  std::set_new_handler(&onOutOfMemory);
}

void OvCrashHandler::installDefaultCrashHandler()
{
  installCrashHandler(&OvCrashHandler::defaultCrashHandlerCallback);
}

void OvCrashHandler::removeCrashHandler()
{
  tearDown();
}

void OvCrashHandler::defaultCrashHandlerCallback(const OvCrashReport& report)
{
  const OvPreparedState* state = gState.load();
  // Reached when the callback is called directly, with no handler ever installed; only then does
  // it allocate.
  if (state == nullptr)
    state = prepareState();
  char path[cMaxPathLength];
  if (state->mFolder.empty() || !buildReportPath(*state, Platform::getLocalTimeSignalSafe(), path, sizeof(path)))
    return;
  const int file = Platform::createReportFile(path);
  if (file < 0)
    return;
  {
    // The writer lives in this inner block so that its destructor flushes the last bytes before
    // the file is closed.
    OvReportWriter writer(file);
    writer.append(state->mProgramName);
    writer.append(" has Crashed");
    writer.endLine();
    writer.append("Exception: ");
    writer.append(report.mDescription);
    // With a code the head reads "Exception: Access violation 0xc0000005", followed by a line with
    // the address; without one only the description is written.
    if (!report.mCode.empty()) {
      writer.append(" 0x");
      writer.append(report.mCode);
      writer.endLine();
      writer.append("Exception Address: ");
      writer.append(report.mAddress);
    }
    writer.endLine();
    writer.endLine();
    for (const OvCrashFrame& frame : report.mStack) {
      writer.append(frame.mModule);
      if (!frame.mSymbol.empty()) {
        writer.append(": ");
        writer.append(frame.mSymbol);
        writer.append(" [0x");
        writer.append(frame.mAddress);
        writer.append("] + [0x");
        writer.append(frame.mDisplacement);
        writer.append("]");
      } else {
        writer.append(" [");
        writer.append(frame.mAddress);
        writer.append("]");
      }
      writer.endLine();
    }
  }
  Platform::closeReportFile(file);
}

const char* OvCrashHandler::getExceptionDescription(uint32_t code)
{
  for (const OvExceptionName& entry : cExceptionNames) {
    if (entry.mCode == code)
      return entry.mName;
  }
  return "Unknown exception";
}

std::string OvCrashHandler::getReportFolder()
{
  // The first call builds the whole state, even when no handler is installed.
  return prepareState()->mFolder;
}

} // namespace OvFoundation
