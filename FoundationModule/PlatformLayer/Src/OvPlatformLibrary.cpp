#include "PlatformLayer/OvPlatformLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace OvFoundation {
namespace Platform {

namespace {
// Depth of unloadLibrary() calls on this thread: a library unloaded from inside another
// library's exit routine is still an explicit unload.
thread_local int tExplicitUnloadDepth = 0;

thread_local uint32_t tLastLibraryError = 0;

// glibc gives only a message; its wording is stable enough to tell the kinds apart.
uint32_t classifyLoaderMessage(const char* message)
{
  if (message == nullptr)
    return 31;
  if (std::strstr(message, "cannot open shared object file") != nullptr)
    return 126;
  if (std::strstr(message, "undefined symbol") != nullptr)
    return 127;
  if (std::strstr(message, "invalid ELF header") != nullptr || std::strstr(message, "file too short") != nullptr ||
      std::strstr(message, "wrong ELF class") != nullptr || std::strstr(message, "ELF load command") != nullptr)
    return 1154;
  return 31;
}

int collectLoadedLibrary(dl_phdr_info* info, size_t, void* data)
{
  std::vector<std::string>& paths = *static_cast<std::vector<std::string>*>(data);
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
    paths.emplace_back(info->dlpi_name);
  return 0;
}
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
  if (handle == nullptr) {
    const char* message = dlerror();
    tLastLibraryError = classifyLoaderMessage(message);
    if (error != nullptr)
      *error = message != nullptr ? message : "unknown error";
  }
  return handle;
}

OvLibraryHandle loadLibraryBeside(const void* address, const std::string& name, const std::string& fallbackFolder,
                                  std::string* error)
{
  std::vector<std::string> folders;
  const std::string file = getModuleFileName(getModuleHandleOfAddress(address));
  const std::size_t slash = file.rfind('/');
  if (slash != std::string::npos)
    folders.push_back(file.substr(0, slash));
  if (!fallbackFolder.empty() && (folders.empty() || folders.front() != fallbackFolder))
    folders.push_back(fallbackFolder);
  if (folders.empty()) {
    tLastLibraryError = 126;
    if (error != nullptr)
      *error = "the folder of the library that asks for " + name + " is unknown";
    return nullptr;
  }
  std::string reasons;
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + name;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle != nullptr)
      return handle;
    const char* message = dlerror();
    tLastLibraryError = classifyLoaderMessage(message);
    reasons += (reasons.empty() ? "" : "; ") + (message != nullptr ? std::string(message) : path + ": unknown error");
  }
  if (error != nullptr)
    *error = reasons;
  return nullptr;
}

OvLibraryHandle loadSystemLibrary(const char* name, std::string& reason)
{
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* message = dlerror();
    tLastLibraryError = classifyLoaderMessage(message);
    reason = message != nullptr ? message : "unknown reason";
  }
  return handle;
}

void* loadModuleEntry(const void* address, const std::string& name, const std::string& fallbackFolder,
                      const char* symbol, std::string& failure)
{
  void* handle = loadLibraryBeside(address, name, fallbackFolder, &failure);
  if (handle == nullptr)
    return nullptr;
  void* entry = getLibrarySymbol(handle, symbol);
  if (entry == nullptr)
    failure = name + " has no " + symbol;
  return entry;
}

void* getLibrarySymbol(OvLibraryHandle library, const char* name)
{
  if (library == nullptr || name == nullptr)
    return nullptr;
  dlerror();
  void* symbol = dlsym(library, name);
  if (symbol == nullptr)
    tLastLibraryError = 127;
  return symbol;
}

void* getBoundLibrarySymbol(OvLibraryHandle library, const char* name)
{
  if (name == nullptr)
    return nullptr;
  dlerror();
  if (void* symbol = dlsym(RTLD_DEFAULT, name))
    return symbol;
  return getLibrarySymbol(library, name);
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

uint32_t getLastLibraryError()
{
  return tLastLibraryError;
}

void setLastLibraryError(uint32_t code)
{
  tLastLibraryError = code;
}

bool getLibraryImports(const std::string& path, std::vector<std::string>& names)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t size = bytes.size();
  // Every offset and count below comes from the file: each is checked against its size.
  const auto inside = [size](uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; };

  ElfW(Ehdr) header;
  if (!inside(0, sizeof(header)))
    return false;
  std::memcpy(&header, bytes.data(), sizeof(header));
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(ElfW(Shdr)))
    return false;

  const auto readSection = [&](uint64_t index, ElfW(Shdr) & section) {
    const uint64_t offset = header.e_shoff + index * sizeof(ElfW(Shdr));
    if (index >= header.e_shnum || !inside(offset, sizeof(ElfW(Shdr))))
      return false;
    std::memcpy(&section, bytes.data() + offset, sizeof(section));
    return true;
  };

  std::vector<std::string> found;
  for (uint64_t index = 0; index < header.e_shnum; ++index) {
    ElfW(Shdr) dynamic;
    ElfW(Shdr) strings;
    if (!readSection(index, dynamic))
      return false;
    if (dynamic.sh_type != SHT_DYNAMIC)
      continue;
    if (!readSection(dynamic.sh_link, strings) || !inside(dynamic.sh_offset, dynamic.sh_size) ||
        !inside(strings.sh_offset, strings.sh_size))
      return false;
    for (uint64_t entry = 0; entry + sizeof(ElfW(Dyn)) <= dynamic.sh_size; entry += sizeof(ElfW(Dyn))) {
      ElfW(Dyn) record;
      std::memcpy(&record, bytes.data() + dynamic.sh_offset + entry, sizeof(record));
      if (record.d_tag == DT_NULL)
        break;
      if (record.d_tag != DT_NEEDED || record.d_un.d_val >= strings.sh_size)
        continue;
      const char* begin = bytes.data() + strings.sh_offset + record.d_un.d_val;
      const void* end = std::memchr(begin, '\0', strings.sh_size - record.d_un.d_val);
      if (end == nullptr)
        return false;
      // An entry that names the empty text names no library.
      if (end != begin)
        found.emplace_back(begin, static_cast<const char*>(end));
    }
    break;
  }
  names.insert(names.end(), found.begin(), found.end());
  return true;
}

void getLoadedLibraryPaths(std::vector<std::string>& paths)
{
  dl_iterate_phdr(&collectLoadedLibrary, &paths);
}

} // namespace Platform
} // namespace OvFoundation
