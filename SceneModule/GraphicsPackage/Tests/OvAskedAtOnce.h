#pragma once

// Shared state made on first need, asked for by several threads at the same moment.

#include <atomic>
#include <thread>
#include <vector>

namespace OvGraphics {
namespace Testing {

// What `ask` answers on each of `count` threads, all released together once every one of
// them is running; the answers in thread order.
template <class Ask> auto askedAtOnce(unsigned count, Ask ask) -> std::vector<decltype(ask())>
{
  std::vector<decltype(ask())> answers(count);
  std::atomic<unsigned> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    threads.emplace_back([&, i]() {
      ready.fetch_add(1);
      while (!go.load())
        std::this_thread::yield();
      answers[i] = ask();
    });
  while (ready.load() != count)
    std::this_thread::yield();
  go.store(true);
  for (std::thread& thread : threads)
    thread.join();
  return answers;
}

} // namespace Testing
} // namespace OvGraphics
