#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace OvFoundation {

// Runs the 7z program and reads what it writes. The program gets its arguments as a vector,
// never through a shell; it reads nothing (its input is /dev/null, so a password prompt
// fails at once), its messages are dropped, and it runs in the root folder, so that no name
// it is given resolves against the caller's folder.
class Ov7zProcess
{
public:
  // Receives each block of the program's output; false stops the program.
  typedef std::function<bool(const char* bytes, std::size_t count)> OvOutputSink;

  // The first executable of that name in the absolute folders of PATH ("/usr/bin:/bin" when
  // PATH is not set); empty when there is none. Relative folders are passed over: they would
  // depend on the working directory.
  static std::string findProgram(const std::string& name);

  // `arguments` starts with the program's own name. True only when the program started,
  // was not stopped by the sink and exited with status 0.
  static bool run(const std::string& program, const std::vector<std::string>& arguments, const OvOutputSink& sink);

private:
  Ov7zProcess() = delete;
};

} // namespace OvFoundation
