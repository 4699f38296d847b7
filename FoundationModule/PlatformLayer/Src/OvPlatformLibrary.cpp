#include "PlatformLayer/OvPlatformLibrary.h"

#include <dlfcn.h>

namespace OvFoundation {
namespace Platform {

namespace {
// Depth of unloadLibrary() calls on this thread: a library unloaded from inside another
// library's exit routine is still an explicit unload.
thread_local int tExplicitUnloadDepth = 0;
} // namespace

OvModuleHandle getModuleHandleOfAddress(const void* address)
{
  Dl_info info;
  if (address == nullptr || dladdr(address, &info) == 0)
    return nullptr;
  return info.dli_fbase;
}

std::string getModuleFileName(OvModuleHandle module)
{
  Dl_info info;
  if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fname == nullptr)
    return std::string();
  return std::string(info.dli_fname);
}

OvLibraryHandle loadLibrary(const std::string& path, std::string* error)
{
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && error != nullptr) {
    const char* message = dlerror();
    *error = message != nullptr ? message : "unknown error";
  }
  return handle;
}

void* getLibrarySymbol(OvLibraryHandle library, const char* name)
{
  if (library == nullptr || name == nullptr)
    return nullptr;
  return dlsym(library, name);
}

bool unloadLibrary(OvLibraryHandle library)
{
  if (library == nullptr)
    return false;
  ++tExplicitUnloadDepth;
  const bool unloaded = dlclose(library) == 0;
  --tExplicitUnloadDepth;
  return unloaded;
}

bool isExplicitUnload()
{
  return tExplicitUnloadDepth > 0;
}

} // namespace Platform
} // namespace OvFoundation
