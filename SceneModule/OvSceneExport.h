#pragma once

// Marks the public interface of the OvScene library. The library is built with hidden
// visibility, so only what carries this macro is exported.
#define OV_SCENE_API __attribute__((visibility("default")))

// Declares an instance of a class template whose members are compiled into the library.
#define OV_SCENE_EXTERN_TEMPLATE extern template class OV_SCENE_API
