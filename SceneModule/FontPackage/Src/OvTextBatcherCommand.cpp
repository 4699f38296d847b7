/*
 * Draws a text batcher as a bounded command: render hands the batcher the uniform and transform
 * stored here, and does nothing while no batcher is set. Construction, assignment and destruction
 * all change the batcher through setTextBatcher, so a copied command draws the same batcher object
 * as its source.
 */
#include "FontPackage/OvTextBatcherCommand.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

namespace {

OvFoundation::OvObject* createTextBatcherCommand()
{
  return new OvTextBatcherCommand;
}

} // namespace

OvTextBatcherCommand::OvTextBatcherCommand()
  : mTransform(OvTransform::create())
{
}

OvTextBatcherCommand::OvTextBatcherCommand(const OvTextBatcherCommand& other)
  : OvBoundedCommand(other)
  , mUniform(other.mUniform)
  , mTransform(other.mTransform)
  , mDisplayRank(other.mDisplayRank)
{
  setTextBatcher(other.mTextBatcher.editPointer());
}

OvTextBatcherCommand& OvTextBatcherCommand::operator=(const OvTextBatcherCommand& other)
{
  OvBoundedCommand::operator=(other);
  setTextBatcher(other.mTextBatcher.editPointer());
  mUniform = other.mUniform;
  mTransform = other.mTransform;
  mDisplayRank = other.mDisplayRank;
  return *this;
}

OvTextBatcherCommand::~OvTextBatcherCommand()
{
  setTextBatcher(nullptr);
  mTransform = nullptr;
}

void OvTextBatcherCommand::setTextBatcher(OvTextBatcher* batcher)
{
  // Setting the batcher already held leaves the counted pointer untouched, which also covers
  // self-assignment.
  if (batcher == mTextBatcher.editPointer())
    return;
  mTextBatcher = OvFoundation::OvRCPointer<OvTextBatcher>(batcher);
}

void OvTextBatcherCommand::setTranslation(const OvFoundation::OvVec3<double>& translation)
{
  // The matrix is edited in place, so the next render passes the new translation to the batcher.
  mTransform->editMatrix().setTranslation(translation);
}

void OvTextBatcherCommand::render(OvGraphicsDevice& device) const
{
  if (mTextBatcher != nullptr)
    mTextBatcher.editPointer()->render(mUniform, mTransform.get(), device);
}

const OvFoundation::OvVolume<double>& OvTextBatcherCommand::getLocalBound() const
{
  // Both corners are equal, so the bound has no extent, whatever the batcher holds. It is static
  // so that the returned reference outlives the call.
  static const OvFoundation::OvBox<double> point{OvFoundation::OvVec3<double>(), OvFoundation::OvVec3<double>()};
  return point;
}

OV_CLASS_DEFINITION(OvTextBatcherCommand, "OvTextBatcherCommand", OvBoundedCommand, 0)
{
  block.setFactory(&createTextBatcherCommand);
  block.constructor<>();
}

} // namespace OvGraphics
