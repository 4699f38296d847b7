/*
 * Drives a falling-particle system as a scene node, for rain and snow alike: a kind record
 * supplies the names, numbers and context accessors in which the two differ. The speed lives in
 * the FX context when the node has one and in the particle system otherwise, while the density
 * lives in the system in both cases. On render the context's wind and speed go into the system,
 * the system advances on the current device, and the command it writes into is pushed.
 */
#include "AtmospherePackage/OvFxPrecipitationNode.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "ObjectPackage/OvError.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"

#include <cmath>

namespace OvScene {

template <class System>
OvFxPrecipitationNode<System>::OvFxPrecipitationNode(const OvPrecipitationKind& kind)
  : mKind(kind)
{
  setName(kind.nodeName);
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath(OvGraphics::OvSorter::getDefaultTranslucentUnitName()));
  // The system gets the address of the node's own command, so the command must outlive it. It is
  // initialized before the setters below touch it.
  mSystem = std::make_unique<System>(&editCommand(), kind.capacity);
  mSystem->initialize();
  mSystem->setSpread(kind.spread);
  mSystem->setDepth(10.0);
  mSystem->setDensity(kind.density);
  mSystem->setSpeed(1.0f);
  mSystem->setWind(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0), OvFoundation::OvMat4<double>::cIdentity);
  setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
}

template <class System> OvFxPrecipitationNode<System>::~OvFxPrecipitationNode()
{
  // The system writes into the node's command: it ends first.
  mSystem.reset();
}

template <class System> float OvFxPrecipitationNode<System>::getPrecipitationSpeed() const
{
  const OvFxContext* context = getFxContext();
  return context != nullptr ? (context->*mKind.getContextSpeed)() : mSystem->getSpeed();
}

template <class System> void OvFxPrecipitationNode<System>::setPrecipitationSpeed(float speed)
{
  // The particles fall and their shapes are drawn with this speed: NaN or an infinity would
  // make every vertex NaN.
  if (!std::isfinite(speed)) {
    OvFoundation::OvError::create(mKind.speedRefused, OvFoundation::OvError::eWarning);
    return;
  }
  // The comparison goes through the getter, so the new speed is measured against the holder that
  // would receive it, context or system.
  if (speed == getPrecipitationSpeed())
    return;
  if (OvFxContext* context = editFxContext())
    (context->*mKind.setContextSpeed)(speed);
  else
    mSystem->setSpeed(speed);
  modifiedSignal(this, OvFoundation::eAttributeModified, mKind.speedAttribute, 0);
}

template <class System> void OvFxPrecipitationNode<System>::setPrecipitationDensity(float density)
{
  if (!std::isfinite(density)) {
    OvFoundation::OvError::create(mKind.densityRefused, OvFoundation::OvError::eWarning);
    return;
  }
  if (density == mSystem->getDensity())
    return;
  mSystem->setDensity(density);
  modifiedSignal(this, OvFoundation::eAttributeModified, mKind.densityAttribute, 0);
}

template <class System> void OvFxPrecipitationNode<System>::render(OvNodeRendererContext& context)
{
  OvFxContext* fx = findFxContext(context);
  if (fx == nullptr || !isInVisibilityRange(getViewerPosition(context).getLength()))
    return;
  // Clearing the translation leaves the directional part of the frame, so the wind does not depend
  // on where the frame stands.
  OvFoundation::OvMat4<double> frame = fx->getReferenceFrame();
  frame.setTranslation(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0));
  const OvFoundation::OvVec3<float>& wind = fx->getWind();
  // The living particles keep the speed held so far for this frame; new ones and the shape
  // take the context's.
  mSystem->setWind(OvFoundation::OvVec3<double>(wind.x, wind.y, wind.z), frame);
  // A speed that was stored in the system while the node had no context is replaced here once one
  // is found.
  mSystem->setSpeed((fx->*mKind.getContextSpeed)());
  // The wind was set with the context's frame in both cases; this choice affects the update alone.
  // Rain keeps the frame, snow advances in identity.
  if (!mKind.movesInContextFrame)
    frame = OvFoundation::OvMat4<double>::cIdentity;
  const OvGraphics::OvGraphicsDeviceManager* devices = OvGraphics::OvGraphicsDeviceManager::get();
  const OvGraphics::OvGraphicsDevice* device = devices != nullptr ? devices->getCurrent() : nullptr;
  // Without a current device the particles do not advance, yet the command is still pushed as it
  // stands.
  if (device != nullptr)
    mSystem->update(*device, frame, context.getSceneTime());
  pushCommand(context);
}

// The template's bodies stand in this source, so other sources can link just the instantiations
// named here; another particle system needs its own line.
template class OvFxPrecipitationNode<OvAtmosphericPointParticleSystem<OvRainDrop>>;
template class OvFxPrecipitationNode<OvAtmosphericParticleSystem<OvSnowFlake>>;

} // namespace OvScene
