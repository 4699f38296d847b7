#pragma once

// Marks the public interface of the TvsCore library. The library is built with hidden
// visibility, so only what carries this macro is exported.
#define TVS_CORE_API __attribute__((visibility("default")))
