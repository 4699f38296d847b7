#pragma once

// Marks the public interface of the OvMemory library. The library is built with hidden
// visibility, so only what carries this macro is exported.
#define OV_MEMORY_API __attribute__((visibility("default")))
