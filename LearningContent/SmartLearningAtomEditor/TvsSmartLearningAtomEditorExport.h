#pragma once

// Marks the public interface of the TvsSmartLearningAtomEditor library. The library is built
// with hidden visibility, so only what carries this macro is exported.
#define TVS_SMART_LEARNING_ATOM_EDITOR_API __attribute__((visibility("default")))
