#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "FontPackage/OvTextBatcher.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ViewPackage/OvBoundedCommand.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

namespace OvGraphics {

class OvTransform;

// Draws a text batcher from the command pipe: the batcher's render with the command's render
// uniform and transform. The command holds a reference on the batcher and on its own
// transform. Its bound is the point at the origin; it is never picked. Nothing of its own
// is streamed.
class OV_SCENE_API OvTextBatcherCommand : public OvBoundedCommand
{
public:
  OvTextBatcherCommand();
  // The copy shares the batcher and the transform, holding its own references.
  OvTextBatcherCommand(const OvTextBatcherCommand& other);
  OvTextBatcherCommand& operator=(const OvTextBatcherCommand& other);
  ~OvTextBatcherCommand() override;

  const OvTextBatcher* getTextBatcher() const { return mTextBatcher.getPointer(); }
  // Null allowed.
  void setTextBatcher(OvTextBatcher* batcher);
  const OvTextBatcher::RenderUniform& getUniform() const { return mUniform; }
  void setUniform(const OvTextBatcher::RenderUniform& uniform) { mUniform = uniform; }
  const OvTransform* getTransform() const { return mTransform.get(); }
  // The translation column of the transform; the identity flag stays only for a null vector.
  void setTranslation(const OvFoundation::OvVec3<double>& translation);
  float getDisplayRank() const { return mDisplayRank; }
  void setDisplayRank(float rank) { mDisplayRank = rank; }

  // Nothing without a batcher.
  void render(OvGraphicsDevice& device) const override;
  const OvFoundation::OvVolume<double>& getLocalBound() const override;
  bool hasFrame() const override { return false; }
  const OvFoundation::OvMat4<double>& getFrame() const override { return OvFoundation::OvMat4<double>::cIdentity; }
  unsigned rayIntersect(const OvFoundation::OvRay<double>&, std::vector<OvIntersected*>&,
                        const OvIntersectionContext&) const override
  {
    return 0;
  }

  OV_CLASS_REGISTRATION(OvTextBatcherCommand)

private:
  OvFoundation::OvRCPointer<OvTextBatcher> mTextBatcher;
  OvTextBatcher::RenderUniform mUniform;
  OvGraphicsObjectPointer<OvTransform> mTransform;
  float mDisplayRank = 0.0f;
};

} // namespace OvGraphics
