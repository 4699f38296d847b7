#pragma once

#include <cstddef>

// The OvMemory library's own platform layer: it links nothing of the engine family, so it
// does not use the foundation's. None of these functions allocates memory.
namespace OvFoundation {
namespace MemoryPlatform {

// The debugger output: the text goes to the standard error stream in one write (continued
// only when the system accepts part of it), so that messages of several threads never mix.
void writeDebuggerOutput(const char* text, std::size_t length);

// Whether a tracer (a debugger) is attached to the process: "TracerPid" of /proc/self/status
// is not 0.
bool isDebuggerAttached();

// Stops in the attached debugger with SIGTRAP; without a tracer it does nothing, since the
// signal would end the process.
void breakIntoDebugger();

// Whether the environment variable holds a value; an empty value counts as not set.
bool isEnvironmentSwitchSet(const char* name);

// A file opened for writing, created or emptied, readable and writable by other processes as
// the file mode creation mask allows; -1 when it cannot be opened. Written to with
// writeFile() and closed with closeFile(), unbuffered: nothing of it comes from the heap.
int openFileForWriting(const char* name);
void writeFile(int file, const char* text, std::size_t length);
void closeFile(int file);

} // namespace MemoryPlatform
} // namespace OvFoundation
