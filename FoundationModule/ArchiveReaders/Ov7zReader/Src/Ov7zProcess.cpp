/*
 * Finds a program in PATH and runs it as a child process whose output is fed block by block to a
 * callback. A run makes a pipe, spawns the child with its output on the writing end, then reads
 * until end of file or until the callback refuses a block. Every child that was started is then
 * waited for, and its exit status decides the result.
 */
#include "Ov7zProcess.h"

#include "PlatformLayer/OvPlatformProcess.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace OvFoundation {

namespace {

const std::size_t cBlockSize = 64 * 1024;

bool isExecutableFile(const std::string& path)
{
  struct stat status;
  // Folders usually carry the execute permission too, so `access` alone would accept them.
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Owns what posix_spawn needs, so that every exit path releases it.
struct OvSpawnSettings
{
  OvSpawnSettings()
  {
    posix_spawn_file_actions_init(&mActions);
    posix_spawnattr_init(&mAttributes);
  }
  ~OvSpawnSettings()
  {
    posix_spawn_file_actions_destroy(&mActions);
    posix_spawnattr_destroy(&mAttributes);
  }

  // False if any setting is refused; the caller must then not spawn. Duplicating `output` onto
  // descriptor 1 gives the program a copy that survives exec, unlike the original.
  bool prepare(int output)
  {
    // An empty mask keeps signals blocked in the calling thread from staying blocked in the
    // program.
    sigset_t none;
    sigemptyset(&none);
    // A host that ignores SIGPIPE would pass that on: the program must end when its reader goes.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    return posix_spawn_file_actions_addopen(&mActions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_adddup2(&mActions, output, 1) == 0 &&
           posix_spawn_file_actions_addopen(&mActions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
           posix_spawn_file_actions_addchdir_np(&mActions, "/") == 0 &&
           posix_spawnattr_setsigmask(&mAttributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(&mAttributes, &defaults) == 0 &&
           posix_spawnattr_setflags(&mAttributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  }

  posix_spawn_file_actions_t mActions;
  posix_spawnattr_t mAttributes;
};

} // namespace

std::string Ov7zProcess::findProgram(const std::string& name)
{
  std::string folders;
  if (!Platform::getEnvironment("PATH", folders))
    folders = "/usr/bin:/bin";
  std::string::size_type start = 0;
  while (start <= folders.size()) {
    std::string::size_type end = folders.find(Platform::cEnvironmentListSeparator, start);
    if (end == std::string::npos)
      end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    // For "/usr/bin:/bin" `start` goes 0, 9, 14; 14 is past the size, 13, which ends the loop.
    start = end + 1;
    if (folder.empty() || folder.front() != '/')
      continue;
    const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
    if (isExecutableFile(candidate))
      return candidate;
  }
  return std::string();
}

bool Ov7zProcess::run(const std::string& program, const std::vector<std::string>& arguments, const OvOutputSink& sink)
{
  if (program.empty() || arguments.empty())
    return false;
  // Close-on-exec on both ends: the program gets the writing end as its output only.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return false;

  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  // Stands when `prepare` fails, so that this case takes the same exit as a failed spawn.
  int error = EINVAL;
  {
    OvSpawnSettings settings;
    if (settings.prepare(ends[1]))
      error = posix_spawn(&child, program.c_str(), &settings.mActions, &settings.mAttributes, argv.data(), environ);
  }
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    return false;
  }

  bool stopped = false;
  std::vector<char> block(cBlockSize);
  // End of file arrives only because the parent closed its own writing end above; with it open,
  // `read` would wait forever.
  for (;;) {
    const ssize_t count = ::read(ends[0], block.data(), block.size());
    if (count < 0 && errno == EINTR)
      continue;
    if (count == 0)
      break;
    if (count < 0 || !sink(block.data(), std::size_t(count))) {
      // The child is not collected yet, so its id still names it.
      ::kill(child, SIGKILL);
      stopped = true;
      break;
    }
  }
  ::close(ends[0]);

  // Reached after a kill as well, so that no zombie is left.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return false;
  }
  // `stopped` matters when the program had already exited with 0 before the sink refused its last
  // block.
  return !stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace OvFoundation
