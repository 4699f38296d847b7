#pragma once

// Marks the public interface of the TvsEditionToolsCommon library. The library is built with
// hidden visibility, so only what carries this macro is exported.
#define TVS_EDITION_TOOLS_COMMON_API __attribute__((visibility("default")))
