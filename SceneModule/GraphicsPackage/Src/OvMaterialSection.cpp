/*
 * Sends materials to the fixed-function lighting state of a device and remembers what was sent
 * last, so that an unchanged material costs no OpenGL call. An identity material, made in
 * initialize() and dropped in finalize(), takes over when the section is disabled, when no
 * material is set at synchronisation, or when the current one is removed. The colour tracking mode
 * is cached separately, with -1 for "not known". The remembered material is a bare pointer, so a
 * material that goes must pass through removeMaterialObject.
 */
#include "GraphicsPackage/OvMaterialSection.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/Src/OvDeviceCurrentScope.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

using namespace OvGraphics;
using OvFoundation::OvColor;

namespace {
// Indexed by the track mode. The 0 stands at eNone, which setColorTrackMode handles by switching
// tracking off without reading the table.
const GLenum gColorMaterialTargets[6] = {0, GL_EMISSION, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_AMBIENT_AND_DIFFUSE};

void sendColor(GLenum name, const OvColor& color)
{
  const GLfloat values[4] = {color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha()};
  glMaterialfv(GL_FRONT_AND_BACK, name, values);
}
} // namespace

OvMaterialSection::OvMaterialSection()
  : mMaterial(nullptr)
  , mMaterialVersion(0)
  , mMaterialSpecularIntensity(1.0f)
  , mColorTrackMode(-1)
  , mDefaultColorTrackMode(OvMaterial::eNone)
  , mDefaultActivation(0)
  , mEnabled(true)
{
}

OvMaterialSection::~OvMaterialSection()
{
  mMaterial = nullptr;
  mIdentity.reset();
}

void OvMaterialSection::initialize()
{
  // An identity material that already exists is kept, so a repeated call does not replace it.
  if (mIdentity == nullptr) {
    mIdentity.reset(OvMaterial::create());
    mIdentity->setName("IdentityMaterial");
  }
  mMaterial = nullptr;
  mColorTrackMode = -1;
  OvGraphicsDeviceSection::initialize();
}

void OvMaterialSection::finalize()
{
  OvGraphicsDeviceSection::finalize();
  mMaterial = nullptr;
  mIdentity.reset();
}

void OvMaterialSection::removeState()
{
  // Only the record changes here, nothing is sent; synchronizeState() does the sending.
  mMaterial = mIdentity.get();
  mMaterialVersion = mIdentity != nullptr ? mIdentity->getVersion() : 0;
  mMaterialSpecularIntensity = mIdentity != nullptr ? mIdentity->getSpecularIntensity() : 1.0f;
}

void OvMaterialSection::synchronizeState()
{
  if (mColorTrackMode != -1) {
    const int mode = mColorTrackMode;
    // With the old mode left in the cache, setColorTrackMode would return at once and the context
    // would never receive it.
    mColorTrackMode = -1;
    setColorTrackMode(static_cast<OvMaterial::OvColorTrackMode>(mode));
  } else {
    mColorTrackMode = OvMaterial::eNone;
    glDisable(GL_COLOR_MATERIAL);
  }
  const OvMaterial* material = mMaterial;
  // Cleared for the same reason: setMaterial skips a material that matches the record.
  mMaterial = nullptr;
  if (material != nullptr && mEnabled)
    setMaterial(*material);
  else if (mIdentity != nullptr)
    setMaterial(*mIdentity);
}

void OvMaterialSection::registerTypeManager()
{
  // Once per graphics object manager: the first device of a library start registers.
  OvGraphicsObjectManager* manager = OvGraphicsObjectManager::msInstance;
  if (manager == nullptr || OvMaterial::msType == nullptr || manager->findTypeManager(OvMaterial::getType()) != nullptr)
    return;
  OvGraphicsObjectManager::OvTypeManager removal;
  removal.remove = &removeMaterialObject;
  manager->addTypeManager(OvMaterial::getType(), removal);
}

void OvMaterialSection::setMaterial(const OvMaterial& material)
{
  // The intensity is compared on its own because its setter leaves the version alone.
  if (&material == mMaterial && material.getVersion() == mMaterialVersion &&
      material.getSpecularIntensity() == mMaterialSpecularIntensity)
    return;
  sendColor(GL_EMISSION, material.getEmissive());
  sendColor(GL_AMBIENT, material.getAmbient());
  sendColor(GL_DIFFUSE, material.getDiffuse());
  sendColor(GL_SPECULAR, material.getSpecular() * material.getSpecularIntensity());
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.getShininess());
  const OvColor& emissive = material.getEmissive();
  const GLfloat color[4] = {emissive.getRed(), emissive.getGreen(), emissive.getBlue(), emissive.getAlpha()};
  // With lighting off OpenGL draws with the current colour, so an unlit surface without a colour
  // array shows the emissive colour.
  glColor4fv(color);
  mMaterial = &material;
  mMaterialVersion = material.getVersion();
  mMaterialSpecularIntensity = material.getSpecularIntensity();
}

void OvMaterialSection::setColorTrackMode(OvMaterial::OvColorTrackMode mode)
{
  if (mode == mColorTrackMode)
    return;
  const int previous = mColorTrackMode;
  // The cache holds the resolved mode: if the default is eDiffuse, a request for eDefault records
  // eDiffuse.
  const int resolved = mode == OvMaterial::eDefault ? mDefaultColorTrackMode : mode;
  mColorTrackMode = resolved;
  if (resolved == OvMaterial::eNone) {
    if (previous != OvMaterial::eNone)
      glDisable(GL_COLOR_MATERIAL);
  } else if (resolved >= OvMaterial::eEmissive && resolved <= OvMaterial::eAmbientAndDiffuse) {
    // The target is chosen before tracking is enabled; the other way round, enabling would copy
    // the current colour into the property tracked before.
    glColorMaterial(GL_FRONT_AND_BACK, gColorMaterialTargets[resolved]);
    if (previous == OvMaterial::eNone || previous == OvMaterial::eDefault || previous == -1)
      glEnable(GL_COLOR_MATERIAL);
  }
}

void OvMaterialSection::disable()
{
  if (!mEnabled)
    return;
  mEnabled = false;
  if (mIdentity != nullptr)
    setMaterial(*mIdentity);
}

void OvMaterialSection::setDefaultActivation(int activation)
{
  // Any value other than 0 or 1 is ignored.
  if (activation == 0 || activation == 1)
    mDefaultActivation = activation;
}

void OvMaterialSection::removeMaterialObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvMaterialSection& section = device->editMaterialSection();
  // A device whose current material is another one has nothing to forget.
  if (section.mMaterial != &object)
    return;
  section.mMaterial = nullptr;
  // The identity material goes to this device's context; the current device is restored.
  if (section.mIdentity != nullptr && device->isActive() && section.mIdentity.get() != &object) {
    Detail::OvDeviceCurrentScope scope(device);
    section.setMaterial(*section.mIdentity);
  }
}
