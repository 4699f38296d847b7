#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace OvNamedPipeTestSupport {

// How long a call that may open a named pipe is given before it counts as hanging: generous,
// for a loaded machine and the sanitizer build.
const std::chrono::seconds cPatience(60);

// Runs the call on a thread of its own and waits for it at most the time allowed. A call
// still running then waits to open the named pipe at pipePath for reading: a writer that opens
// the pipe and closes it again lets it go on (it reads the end at once), so that the thread is
// joined and the test fails instead of hanging. True when the call ended by itself in time.
inline bool endsWithin(const std::function<void()>& call, const std::string& pipePath,
                       std::chrono::seconds limit = cPatience)
{
  std::packaged_task<void()> task(call);
  std::future<void> done = task.get_future();
  std::thread worker(std::move(task));
  const bool ended = done.wait_for(limit) == std::future_status::ready;
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    // Opened without waiting: it fails until the reader has the pipe open.
    const int writer = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
      ::close(writer);
  }
  worker.join();
  done.get();
  return ended;
}

} // namespace OvNamedPipeTestSupport
