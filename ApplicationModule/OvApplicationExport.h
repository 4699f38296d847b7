#pragma once

// Marks the public interface of the OvApplication library. The library is built with hidden
// visibility, so only what carries this macro is exported.
#define OV_APPLICATION_API __attribute__((visibility("default")))
