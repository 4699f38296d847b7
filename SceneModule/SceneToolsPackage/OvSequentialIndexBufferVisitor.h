#pragma once

#include "SceneGraphPackage/OvNodeVisitor.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ResourcePackage/OvIndexBuffer.h"

#include "OvSceneExport.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace OvGraphics {
class OvIndexBuffer;
class OvPrimitive;
} // namespace OvGraphics

namespace OvScene {

// Replaces the index buffers that only repeat the vertex order by storage-free sequential
// ones. For each primitive of the visited shape (the visited node or the node its decorator
// wraps directly) with an index buffer of Float, UInt8, UInt16 or UInt32 indices and a
// polygon buffer: when the index at every position of every polygon range equals that
// position (a float truncated toward zero), the primitive gets a new sequential index buffer.
// A range reaching past the stored indices makes the buffer not sequential. A sequential
// buffer that others hold too is remembered by identity with the positions found sequential,
// so the primitives sharing it whose ranges lie within those positions are converted without
// a second test (the others are tested over their own ranges); it is held until initialize(),
// which forgets them before another pass, so that its address cannot come back as another
// buffer meanwhile.
class OV_SCENE_API OvSequentialIndexBufferVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvSequentialIndexBufferVisitor() override = default;

  void initialize() { mShared.clear(); }
  // How many index buffers were tested since construction (a remembered one is not).
  unsigned getNbTests() const { return mNbTests; }

private:
  void checkPrimitive(OvGraphics::OvPrimitive* primitive);

  struct OvSequentialPositions
  {
    OvGraphics::OvGraphicsObjectPointer<const OvGraphics::OvIndexBuffer> buffer;
    // The positions found sequential, [first, end) each.
    std::vector<std::pair<uint64_t, uint64_t>> spans;
  };
  std::map<const OvGraphics::OvIndexBuffer*, OvSequentialPositions> mShared;
  unsigned mNbTests = 0;
};

} // namespace OvScene
