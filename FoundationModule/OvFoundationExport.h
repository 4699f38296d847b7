#pragma once

// Marks the public interface of the OvFoundation library. The library is built with
// hidden visibility, so only what carries this macro is exported.
#define OV_FOUNDATION_API __attribute__((visibility("default")))

// Explicit template instances compiled into the library use this on their extern
// declaration in headers, so that users link against the exported instance.
#define OV_FOUNDATION_EXTERN_TEMPLATE extern template class OV_FOUNDATION_API
