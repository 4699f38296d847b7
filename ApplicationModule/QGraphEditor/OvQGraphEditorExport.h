#pragma once

// Marks the public interface of the OvQGraphEditor library. The library is built with hidden
// visibility, so only what carries this macro is exported.
#define OV_QGRAPH_EDITOR_API __attribute__((visibility("default")))
