#pragma once

// Marks the public interface of the TvsFrontendApplication library. The library is built with
// hidden visibility, so only what carries this macro is exported.
#define TVS_FRONTEND_APPLICATION_API __attribute__((visibility("default")))
