#pragma once

#include "OvApplicationExport.h"

namespace OvApplication {

// Strips the script engine's state for a restricted interpreter: the process, file and
// environment functions of "os", the libraries and functions that load code or files
// ("io", "package", "require", "dofile", "loadfile", "load", "loadstring", "string.dump")
// and "debug". The time functions of "os" stay. Nothing in the libraries calls it.
OV_APPLICATION_API void removeUnsafeLuaFunctionsAndModules();

} // namespace OvApplication
