/*
 * Forwards each clip request of the tests to a function looked up by name in a shared library, so
 * this code needs no FFmpeg symbol itself. The library handle and each function pointer sit in
 * function-local statics: the first call does the lookup and its outcome, good or bad, holds to
 * the end of the program. A clip function whose lookup failed returns false.
 */
#include "OvVideoTestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace OvScene {
namespace Testing {

namespace {

using EncodeClipFunction = bool (*)(const char*, unsigned, unsigned, unsigned, const uint32_t*, size_t, const char*);
using EncodeSplitClipFunction = bool (*)(const char*, unsigned, unsigned, unsigned, const uint32_t*, const uint32_t*,
                                         size_t, const char*);
using EncodeSizeChangingClipFunction = bool (*)(const char*);

// The clip writer, a module beside the test program that links FFmpeg: loaded by the first test
// that writes a clip and kept to the program's end. Null, said once on the error stream, when
// it cannot be loaded.
void* encoderModule()
{
  // The lambda runs once, also when several threads arrive together, and a null result is kept: a
  // failed load is not tried again.
  static void* const module = []() -> void* {
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0) {
      std::fprintf(stderr, "The video test encoder cannot be found: the program's path is unknown\n");
      return nullptr;
    }
    // readlink writes no closing zero, so the returned length bounds the string.
    std::string path(program, size_t(length));
    // Keeps the slash: "/a/b/test" gives "/a/b/libOvVideoTestEncoder.so".
    path = path.substr(0, path.find_last_of('/') + 1) + "libOvVideoTestEncoder.so";
    void* loaded = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded == nullptr)
      std::fprintf(stderr, "The video test encoder cannot be loaded: %s\n", dlerror());
    return loaded;
  }();
  return module;
}

// dlsym matches the name alone, so Function must agree with the exported signature; nothing checks
// it.
template <typename Function> Function encoderFunction(const char* name)
{
  void* module = encoderModule();
  void* function = module != nullptr ? dlsym(module, name) : nullptr;
  // A module that did not load has been reported already.
  if (module != nullptr && function == nullptr)
    std::fprintf(stderr, "The video test encoder has no %s\n", name);
  return reinterpret_cast<Function>(function);
}

} // namespace

bool encodeClip(const std::string& path, unsigned width, unsigned height, unsigned rate,
                const std::vector<uint32_t>& colors, const char* container)
{
  static const auto encode = encoderFunction<EncodeClipFunction>("ovTestEncodeClip");
  return encode != nullptr && encode(path.c_str(), width, height, rate, colors.data(), colors.size(), container);
}

bool encodeSplitClip(const std::string& path, unsigned width, unsigned height, unsigned rate,
                     const std::vector<uint32_t>& topColors, const std::vector<uint32_t>& bottomColors,
                     const char* container)
{
  static const auto encode = encoderFunction<EncodeSplitClipFunction>("ovTestEncodeSplitClip");
  // One count is passed for both arrays, hence the equal sizes.
  return encode != nullptr && topColors.size() == bottomColors.size() &&
         encode(path.c_str(), width, height, rate, topColors.data(), bottomColors.data(), topColors.size(), container);
}

bool encodeSizeChangingClip(const std::string& path)
{
  static const auto encode = encoderFunction<EncodeSizeChangingClipFunction>("ovTestEncodeSizeChangingClip");
  return encode != nullptr && encode(path.c_str());
}

} // namespace Testing
} // namespace OvScene
