#pragma once

#include <cstdint>

namespace OvScene {

// The record a scene pipeline keeps with each queued node and puts back into the renderer
// context before the node goes on: what a node sets here reaches exactly the children it
// queues. Mode 0 is no transition; level-of-detail cross-fades use 1 (incoming) and 2
// (outgoing) with a blending value.
struct OvScenePipelinePropagateParam
{
  uint32_t mTransitionMode = 0;
  float mTransitionValue = 1.0f;
};

} // namespace OvScene

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvScene::OvScenePipelinePropagateParam;
} // namespace OvGraphics
