#pragma once

// Marks the public interface of the TvsLearningActionEditor library. The library is built
// with hidden visibility, so only what carries this macro is exported.
#define TVS_LA_EDITOR_API __attribute__((visibility("default")))
