#pragma once

namespace OvScene {
namespace Detail {

// A file read on a loader thread is given the shared cache group nodes it names, each until
// the reader places it; when the read of a cache group's file ends, what it was given and did
// not place (a file whose root is the node itself) is free again.
void releaseCacheGroupsHandedOutToThisThread();

} // namespace Detail
} // namespace OvScene
