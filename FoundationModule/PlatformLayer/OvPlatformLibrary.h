#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>
#include <vector>

// The platform layer: what the engine takes from the operating system, in one place.
// This file covers shared libraries: module handles, explicit loading and unloading.
namespace OvFoundation {
namespace Platform {

// A module handle names one loaded library file: the base address of its mapping.
// Always a pointer, never narrowed to an integer.
typedef void* OvModuleHandle;

// An opaque handle returned by loadLibrary; it owns one reference on the library.
typedef void* OvLibraryHandle;

// The module that holds the given code or data address, or null.
OV_FOUNDATION_API OvModuleHandle getModuleHandleOfAddress(const void* address);

// The full path of the file of a module, or an empty string for an unknown handle.
OV_FOUNDATION_API std::string getModuleFileName(OvModuleHandle module);

// Loads a library file. Returns null on failure and, when error is given, stores the
// loader's message there.
OV_FOUNDATION_API OvLibraryHandle loadLibrary(const std::string& path, std::string* error = nullptr);

// Loads the library file `name` for the rest of the process (never unloaded), by full path: from
// the folder of the library that holds `address`, then from `fallbackFolder` when it is not empty
// and another folder. No search path of the environment decides which file is loaded. Returns
// null on failure and, when error is given, stores there the loader's message for each folder
// tried.
OV_FOUNDATION_API OvLibraryHandle loadLibraryBeside(const void* address, const std::string& name,
                                                    const std::string& fallbackFolder, std::string* error = nullptr);

// The address of an exported symbol of a loaded library, or null.
OV_FOUNDATION_API void* getLibrarySymbol(OvLibraryHandle library, const char* name);

// Loads the system library file `name` for the rest of the process (never unloaded), found by
// the loader's own search. Returns null on failure and stores the loader's message in `reason`,
// which a success leaves as it was.
OV_FOUNDATION_API OvLibraryHandle loadSystemLibrary(const char* name, std::string& reason);

// The address of the symbol `name` as the loader binds it for the whole process, the program's
// own copy of a library's variable first (a program that reads the variable directly keeps one),
// else the definition in `library` (which may be loaded privately); null when neither has it.
OV_FOUNDATION_API void* getBoundLibrarySymbol(OvLibraryHandle library, const char* name);

// Points `function` at the function `name` of `library`; false, `function` null, when it has
// none.
template <class Function> bool resolveLibraryFunction(OvLibraryHandle library, const char* name, Function& function)
{
  function = reinterpret_cast<Function>(getLibrarySymbol(library, name));
  return function != nullptr;
}

// A module of the engine's, loaded as loadLibraryBeside does, and the address of its entry
// point `symbol`; null when either is missing, with the reason in `failure`.
OV_FOUNDATION_API void* loadModuleEntry(const void* address, const std::string& name, const std::string& fallbackFolder,
                                        const char* symbol, std::string& failure);

// Unloads a library explicitly. While this runs, the library's exit routine sees
// isExplicitUnload() true and unregisters its module; at process end it does not.
OV_FOUNDATION_API bool unloadLibrary(OvLibraryHandle library);

// True on the thread that is inside unloadLibrary().
OV_FOUNDATION_API bool isExplicitUnload();

// The loader's last failure on this thread, as a number in the convention of the engine's
// reports: 0 none, 126 a library file (the one asked for or one it needs) not found, 127 a
// symbol not found, 1114 an entry routine failed, 1154 a file that is no valid library,
// 31 any other failure. loadLibrary and getLibrarySymbol set it; callers may reset it.
OV_FOUNDATION_API uint32_t getLastLibraryError();
OV_FOUNDATION_API void setLastLibraryError(uint32_t code);

// The names of the libraries a library file needs directly (its ELF DT_NEEDED entries, an
// empty name left out), in file order, appended to names. False, with names unchanged, when the file is no readable
// ELF shared object of this machine's word size.
OV_FOUNDATION_API bool getLibraryImports(const std::string& path, std::vector<std::string>& names);

// The full paths of the library files mapped into the process (the program first), appended.
OV_FOUNDATION_API void getLoadedLibraryPaths(std::vector<std::string>& paths);

} // namespace Platform
} // namespace OvFoundation
