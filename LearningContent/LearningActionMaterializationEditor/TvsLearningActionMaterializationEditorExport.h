#pragma once

// Marks the public interface of the TvsLearningActionMaterializationEditor library. The
// library is built with hidden visibility, so only what carries this macro is exported.
#define TVS_LAM_EDITOR_API __attribute__((visibility("default")))
