#include "GraphicsPackage/OvTransformSection.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/Src/OvDeviceCurrentScope.h"

#include <epoxy/gl.h>

using namespace OvGraphics;
using OvFoundation::OvMat4;
using OvFoundation::OvPlane;

namespace {
const OvPlane<double> gDefaultPlane;
const GLenum gFrameSpaceModes[4] = {GL_MODELVIEW, GL_PROJECTION, GL_PROJECTION, GL_TEXTURE};
} // namespace

OvTransformSection::OvTransformSection()
  : mInverseValid(false)
  , mTransposeValid(false)
  , mInverseTransposeValid(false)
  , mNbLazyEvaluations(0)
  , mFrameSpace(eModelViewSpace)
  , mFrameSpaceKnown(false)
  , mViewpoint(nullptr)
  , mViewpointInverse(nullptr)
  , mViewpointVersion(0)
  , mTransform(nullptr)
  , mTransformVersion(0)
  , mClipPlanesEnabled(true)
  , mDefaultClipPlanesActivation(OvFoundation::eEnabled)
{
}

OvTransformSection::~OvTransformSection()
{
  mViewpoint = nullptr;
  mTransform = nullptr;
}

void OvTransformSection::initialize()
{
  GLint planes = 0;
  glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
  if (planes < 0 || planes > 255)
    planes = 0;
  mClipPlanes.assign(static_cast<size_t>(planes), OvPlane<double>());
  mClipPlaneBits.assign((static_cast<size_t>(planes) + 31) / 32, 0u);
  OvGraphicsDeviceSection::initialize();
}

void OvTransformSection::finalize()
{
  OvGraphicsDeviceSection::finalize();
  mViewpoint = nullptr;
  mViewpointInverse = nullptr;
}

void OvTransformSection::removeState()
{
  mFrameSpaceKnown = false;
  mTransform = nullptr;
  mModelViewMatrix.identity();
  invalidateLazyModelViewMatrix();
}

void OvTransformSection::synchronizeState()
{
  mFrameSpaceKnown = false;
  setFrameSpace(eModelViewSpace);
  glLoadMatrixf(mModelViewMatrix.getValue());
  for (unsigned i = 0; i < mClipPlanes.size(); ++i) {
    GLdouble equation[4];
    mClipPlanes[i].getTerms(equation);
    equation[3] = -equation[3];
    glClipPlane(GL_CLIP_PLANE0 + i, equation);
    sendClipPlaneSwitch(i);
  }
}

void OvTransformSection::registerTypeManager()
{
  OvGraphicsObjectManager* manager = OvGraphicsObjectManager::msInstance;
  if (manager == nullptr || !OvTransform::isClassInitialized() ||
      manager->findTypeManager(OvTransform::getType()) != nullptr)
    return;
  OvGraphicsObjectManager::OvTypeManager removal;
  removal.remove = &removeTransformObject;
  manager->addTypeManager(OvTransform::getType(), removal);
}

void OvTransformSection::setFrameSpace(OvFrameSpace space)
{
  if (mFrameSpaceKnown && space == mFrameSpace)
    return;
  if (space < eModelViewSpace || space > eTextureSpace)
    return;
  glMatrixMode(gFrameSpaceModes[space]);
  mFrameSpace = space;
  mFrameSpaceKnown = true;
}

void OvTransformSection::setViewpoint(const OvGraphicsObject* viewpoint, OvInverseMatrixFunction inverseMatrix)
{
  if (viewpoint == nullptr || inverseMatrix == nullptr) {
    viewpoint = nullptr;
    inverseMatrix = nullptr;
  }
  mViewpoint = viewpoint;
  mViewpointInverse = inverseMatrix;
  mTransform = nullptr;
}

const OvMat4<double>& OvTransformSection::getViewpointInverseMatrix() const
{
  if (mViewpoint == nullptr)
    return OvMat4<double>::cIdentity;
  return mViewpointInverse(*mViewpoint);
}

void OvTransformSection::setTransform(const OvTransform& transform)
{
  const uint32_t viewpointVersion = mViewpoint != nullptr ? mViewpoint->getVersion() : 0;
  if (&transform == mTransform && transform.getVersion() == mTransformVersion && viewpointVersion == mViewpointVersion)
    return;
  const OvMat4<double> modelView = getViewpointInverseMatrix() * transform.getMatrix();
  mModelViewMatrix = OvMat4<float>(modelView);
  mTransform = &transform;
  mTransformVersion = transform.getVersion();
  mViewpointVersion = viewpointVersion;
  sendModelViewMatrix();
}

void OvTransformSection::setModelViewMatrix(const OvMat4<float>& matrix)
{
  mModelViewMatrix = matrix;
  mTransform = nullptr;
  sendModelViewMatrix();
}

void OvTransformSection::sendModelViewMatrix()
{
  invalidateLazyModelViewMatrix();
  setFrameSpace(eModelViewSpace);
  glLoadMatrixf(mModelViewMatrix.getValue());
}

void OvTransformSection::invalidateLazyModelViewMatrix()
{
  mInverseValid = false;
  mTransposeValid = false;
  mInverseTransposeValid = false;
}

const OvMat4<float>& OvTransformSection::getInverseModelViewMatrix() const
{
  if (!mInverseValid) {
    mModelViewMatrix.getInverse(mInverseModelViewMatrix);
    mInverseValid = true;
    ++mNbLazyEvaluations;
  }
  return mInverseModelViewMatrix;
}

const OvMat4<float>& OvTransformSection::getTransposeModelViewMatrix() const
{
  if (!mTransposeValid) {
    mTransposeModelViewMatrix = mModelViewMatrix;
    mTransposeModelViewMatrix.transpose();
    mTransposeValid = true;
    ++mNbLazyEvaluations;
  }
  return mTransposeModelViewMatrix;
}

const OvMat4<float>& OvTransformSection::getInverseTransposeModelViewMatrix() const
{
  if (!mInverseTransposeValid) {
    mInverseTransposeModelViewMatrix = getInverseModelViewMatrix();
    mInverseTransposeModelViewMatrix.transpose();
    mInverseTransposeValid = true;
    ++mNbLazyEvaluations;
  }
  return mInverseTransposeModelViewMatrix;
}

void OvTransformSection::setClipPlane(const OvPlane<double>& plane, unsigned char index)
{
  if (index >= mClipPlanes.size())
    return;
  mClipPlanes[index] = plane;
  // The plane is given in the frame of the current model-view matrix, as OpenGL takes it.
  GLdouble equation[4];
  plane.getTerms(equation);
  equation[3] = -equation[3];
  setFrameSpace(eModelViewSpace);
  glClipPlane(GL_CLIP_PLANE0 + index, equation);
}

const OvPlane<double>& OvTransformSection::getClipPlane(unsigned char index) const
{
  return index < mClipPlanes.size() ? mClipPlanes[index] : gDefaultPlane;
}

bool OvTransformSection::isClipPlaneEnabled(unsigned char index) const
{
  if (index >= mClipPlanes.size())
    return false;
  return (mClipPlaneBits[index / 32u] >> (index % 32u) & 1u) != 0;
}

void OvTransformSection::sendClipPlaneSwitch(unsigned index) const
{
  if (mClipPlanesEnabled && isClipPlaneEnabled(static_cast<unsigned char>(index)))
    glEnable(GL_CLIP_PLANE0 + index);
  else
    glDisable(GL_CLIP_PLANE0 + index);
}

void OvTransformSection::enableClipPlane(unsigned char index)
{
  if (index >= mClipPlanes.size() || isClipPlaneEnabled(index))
    return;
  mClipPlaneBits[index / 32u] |= 1u << (index % 32u);
  sendClipPlaneSwitch(index);
}

void OvTransformSection::disableClipPlane(unsigned char index)
{
  if (index >= mClipPlanes.size() || !isClipPlaneEnabled(index))
    return;
  mClipPlaneBits[index / 32u] &= ~(1u << (index % 32u));
  sendClipPlaneSwitch(index);
}

void OvTransformSection::enableClipPlanes()
{
  if (mClipPlanesEnabled)
    return;
  mClipPlanesEnabled = true;
  for (unsigned i = 0; i < mClipPlanes.size(); ++i)
    if (isClipPlaneEnabled(static_cast<unsigned char>(i)))
      sendClipPlaneSwitch(i);
}

void OvTransformSection::disableClipPlanes()
{
  if (!mClipPlanesEnabled)
    return;
  mClipPlanesEnabled = false;
  for (unsigned i = 0; i < mClipPlanes.size(); ++i)
    if (isClipPlaneEnabled(static_cast<unsigned char>(i)))
      sendClipPlaneSwitch(i);
}

void OvTransformSection::removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTransformSection& section = device->editTransformSection();
  if (section.mViewpoint == &object)
    section.setViewpoint(nullptr, nullptr);
  OvLightSection::removeViewpointObject(object, device);
}

void OvTransformSection::removeTransformObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTransformSection& section = device->editTransformSection();
  if (section.mTransform == &object)
    section.mTransform = nullptr;
}
