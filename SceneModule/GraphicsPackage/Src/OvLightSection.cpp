/*
 * Owns the light units of one graphics device and the OpenGL lighting-model state they share.
 * Units are created by initialize() and deleted by finalize() or the destructor, and they report
 * back to the count of enabled units when switched. Cached values avoid repeated OpenGL calls;
 * synchronizeState() sends the state again, while removeState() resets the units and the lighting
 * flag without touching OpenGL. Static callbacks update the units when a light or viewpoint object
 * goes away.
 */
#include "GraphicsPackage/OvLightSection.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/Src/OvDeviceCurrentScope.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

using namespace OvGraphics;
using OvFoundation::eDefaultActivation;
using OvFoundation::eDisabled;
using OvFoundation::eEnabled;

const char* OvGraphics::gLightModeNames[] = {"LocalViewer", "InfiniteViewer", nullptr};
const uint8_t OvLightSection::msLightModeTable[eNbLightModes] = {1, 0};

OvLightSection::OvLightSection()
  : mNbEnabledLightUnits(0)
  , mDefaultActivation(eEnabled)
  , mDefaultTwoSideActivation(eDisabled)
  , mTwoSideState(eDisabled)
  , mLightMode(eInfiniteViewer)
  , mLighting(false)
{
}

OvLightSection::~OvLightSection()
{
  deleteLightUnits();
}

void OvLightSection::initialize()
{
  deleteLightUnits();
  unsigned count = 0;
  const OvGraphicsDevice* device = getGraphicsDevice();
  if (device != nullptr && device->getBoard() != nullptr)
    count = device->getBoard()->getCapabilities().getNbLightUnits();
  if (count == 0) {
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    // Counts outside 1 to 255 give no units: 8 stays 8, while 256 becomes 0.
    count = lights > 0 && lights < 256 ? unsigned(lights) : 0u;
  }
  createLightUnits(count);
  OvGraphicsDeviceSection::initialize();
}

void OvLightSection::finalize()
{
  deleteLightUnits();
}

void OvLightSection::removeState()
{
  for (OvLightUnit* unit : mLightUnits)
    unit->removeState();
  mLighting = false;
}

void OvLightSection::synchronizeState()
{
  for (OvLightUnit* unit : mLightUnits)
    unit->synchronizeState();
  if (mLighting)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  // OpenGL's default global ambient of 0.2 would brighten lit surfaces, so it is set to black and
  // ambient light comes from the light units alone.
  const GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, msLightModeTable[mLightMode]);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, mTwoSideState == eEnabled ? 1 : 0);
  // Colour control exists from OpenGL 1.2 on. This setting adds highlights after texturing, so
  // textures do not darken them.
  if (OvGraphics::OpenGL::getSupportedExtensions().OpenGL12)
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
}

void OvLightSection::registerTypeManager()
{
  OvGraphicsObjectManager* manager = OvGraphicsObjectManager::msInstance;
  if (manager == nullptr)
    return;
  // An existing entry, even one found through a parent type, is kept, so repeated calls add
  // nothing.
  if (OvLight::isClassInitialized() && manager->findTypeManager(OvLight::getType()) == nullptr) {
    OvGraphicsObjectManager::OvTypeManager removal;
    removal.remove = &removeLightObject;
    manager->addTypeManager(OvLight::getType(), removal);
  }
  // The device's remembered environment goes with its environment.
  if (OvEnvironment::isClassInitialized() && manager->findTypeManager(OvEnvironment::getType()) == nullptr) {
    OvGraphicsObjectManager::OvTypeManager removal;
    removal.remove = &OvGraphicsDevice::removeEnvironmentObject;
    manager->addTypeManager(OvEnvironment::getType(), removal);
  }
}

void OvLightSection::enable()
{
  // Relies on mLighting matching OpenGL; a change to GL_LIGHTING made elsewhere would go unnoticed
  // until synchronizeState().
  if (mLighting)
    return;
  glEnable(GL_LIGHTING);
  mLighting = true;
}

void OvLightSection::disable()
{
  if (!mLighting)
    return;
  glDisable(GL_LIGHTING);
  mLighting = false;
}

void OvLightSection::setLightMode(OvLightMode mode)
{
  if (mode == mLightMode || mode < eLocalViewer || mode >= eNbLightModes)
    return;
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, msLightModeTable[mode]);
  mLightMode = mode;
}

void OvLightSection::applyModelTwoSide(bool on)
{
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
  mTwoSideState = on ? eEnabled : eDisabled;
}

void OvLightSection::setDefaultActivation(OvActivationState activation)
{
  if (activation == eEnabled || activation == eDisabled)
    mDefaultActivation = activation;
}

uint8_t OvLightSection::getNbEnabledShadowCasterLightUnits() const
{
  uint8_t count = 0;
  // Looks at the first mNbEnabledLightUnits units, so enabled units have to fill the list from the
  // front: with 2 enabled, units 0 and 1 are examined.
  for (unsigned i = 0; i < mNbEnabledLightUnits && i < mLightUnits.size(); ++i) {
    const OvLight* light = mLightUnits[i]->getLight();
    if (light != nullptr && light->isShadowCaster())
      ++count;
  }
  return count;
}

void OvLightSection::createLightUnits(unsigned count)
{
  // Numbering goes on from the existing units, since each index selects GL_LIGHT0 + index: 2 units
  // added to 8 get 8 and 9.
  const unsigned first = static_cast<unsigned>(mLightUnits.size());
  for (unsigned i = 0; i < count; ++i)
    mLightUnits.push_back(new OvLightUnit(*this, first + i));
}

void OvLightSection::deleteLightUnits()
{
  // Deleting an enabled unit calls back into this section to lower the count, so the section must
  // still be alive.
  for (OvLightUnit* unit : mLightUnits)
    delete unit;
  mLightUnits.clear();
  mNbEnabledLightUnits = 0;
}

void OvLightSection::removeLightObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvLightSection& section = device->editLightSection();
  Detail::OvDeviceCurrentScope scope(device);
  for (OvLightUnit* unit : section.mLightUnits) {
    if (unit->getLight() != &object)
      continue;
    // Without a usable context the unit only resets its own records and makes no OpenGL call. The
    // loop goes on after a match because several units may hold the same light.
    if (scope.isUsable())
      unit->removeLightObject(object);
    else
      unit->removeState();
  }
}

void OvLightSection::removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvLightSection& section = device->editLightSection();
  Detail::OvDeviceCurrentScope scope(device);
  for (OvLightUnit* unit : section.mLightUnits) {
    // With a usable context the light is sent again for the current viewpoint instead of being
    // dropped.
    if (scope.isUsable())
      unit->removeViewpointObject(object);
    else if (unit->getViewpoint() == &object)
      unit->removeState();
  }
}
