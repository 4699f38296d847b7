#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvLocalFrameCache.h"
#include "SceneGraphPackage/OvInfluenceNode.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvMovable.h"

#include <cstdint>

namespace OvGraphics {
class OvGraphicsPass;
}

namespace OvScene {

class OvGraphicsObjectFinderVisitor;
class OvShadowPass;

// Places one graphics light in a scene graph. Each environment build of a scene pass or
// scene view copies the node's world position and direction into the light and inserts it;
// the light therefore holds world values after a build. The node keeps its own local frame
// (position and orientation, rebuilt lazily from one another) and draws nothing; its bound
// is a null box, so it adds nothing to its ancestors' bounds.
//
// Made by create(), ended by destroy(). The node holds one reference on its light (never
// null) and on its shadow pass, which it creates the first time it becomes a shadow caster;
// the pass is registered with the scene node exactly while the flag is on and the node lies
// under a scene node (the scene node then holds a second reference). Rendering thread only.
class OV_SCENE_API OvLightNode : public OvInfluenceNode, public OvFoundation::OvMovable
{
public:
  static OvLightNode* create();

  // ---- Influence.
  // Nothing for a disabled or ignored node.
  void applyToEnvironment(OvGraphics::OvEnvironment* environment) const override;
  bool needsEnvironment() const override { return true; }

  // ---- Node.
  // A light node with the same frame and light parameters, its own default intensity and
  // shadow flag and no shadow pass; null or a node of another class when OvNode gives one.
  OvNodeInterface* clone(bool deep) const override;
  const OvFoundation::OvMat4<double>& getWorldFrame() const override;
  // Moves the shadow pass's registration from the former scene node to the new one.
  void setScene(OvNodeInterface* scene) override;
  uint64_t getNodeSize() const override { return 2432; }

  virtual void invalidateLocalFrame() { mLocalFrame.invalidateFrame(); }
  virtual void invalidateComponents() { mLocalFrame.invalidateComponents(); }
  // Turns the front direction (0, 0, -1) onto the normalised direction.
  virtual void setDirection(const OvFoundation::OvVec3<double>& direction);
  virtual OvFoundation::OvVec3<double> getDirection() const;

  // ---- Placement.
  void setWorldFrame(const OvFoundation::OvMat4<double>& frame) override;
  void setLocalFrame(const OvFoundation::OvMat4<double>& frame) override;
  const OvFoundation::OvMat4<double>& getLocalFrame() const override;
  // A position within 4 units in the last place of the current one in every component
  // changes nothing.
  void setPosition(const OvFoundation::OvVec3<double>& position) override;
  const OvFoundation::OvVec3<double>& getPosition() const override;
  // An exactly equal orientation changes nothing.
  void setOrientation(const OvFoundation::OvQuat<double>& orientation) override;
  const OvFoundation::OvQuat<double>& getOrientation() const override;

  // ---- Light parameters, forwarded to the light (with its clamps).
  OvGraphics::OvLight::OvLightType getLightType() const { return mLight->getLightType(); }
  void setLightType(OvGraphics::OvLight::OvLightType type) { mLight->setLightType(type); }
  float getIntensity() const { return mLight->getIntensity(); }
  void setIntensity(float intensity) { mLight->setIntensity(intensity); }
  const OvFoundation::OvColor& getAmbient() const { return mLight->getAmbient(); }
  void setAmbient(const OvFoundation::OvColor& color) { mLight->setAmbient(color); }
  const OvFoundation::OvColor& getDiffuse() const { return mLight->getDiffuse(); }
  void setDiffuse(const OvFoundation::OvColor& color) { mLight->setDiffuse(color); }
  const OvFoundation::OvColor& getSpecular() const { return mLight->getSpecular(); }
  void setSpecular(const OvFoundation::OvColor& color) { mLight->setSpecular(color); }
  const OvFoundation::OvVec3<float>& getAttenuation() const { return mLight->getAttenuation(); }
  void setAttenuation(const OvFoundation::OvVec3<float>& attenuation) { mLight->setAttenuation(attenuation); }
  float getCutOff() const { return mLight->getCutOff(); }
  void setCutOff(float cutOff) { mLight->setCutOff(cutOff); }
  float getBeamWidth() const { return mLight->getBeamWidth(); }
  void setBeamWidth(float beamWidth) { mLight->setBeamWidth(beamWidth); }
  // Type, colours, attenuation, cut-off and beam width; not the intensity, the position,
  // the direction nor the shadow settings.
  void copyLightParameters(const OvGraphics::OvLight& light);
  OvGraphics::OvLight::OvShadowParameter& editShadowParameter() { return mLight->editShadowParameter(); }
  const OvGraphics::OvLight& getLight() const { return *mLight; }
  OvGraphics::OvLight& editLight() { return *mLight; }

  // ---- Shadows.
  // True creates the shadow pass on first need; the pass is added to the scene node on true
  // and removed from it (keeping the node's own reference) on false.
  void setShadowCaster(bool caster);
  // The light's own answer: also needs the shadow frame buffer that the pass attaches.
  bool isShadowCaster() const { return mLight->isShadowCaster(); }
  // Releases the former pass; the new one (null allowed) is not registered with the scene.
  void setShadowPass(OvShadowPass* pass);
  const OvGraphics::OvGraphicsPass* getShadowPass() const;
  OvShadowPass* editShadowPass() { return mShadowPass.editPointer(); }

  static void graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node);

  static OvLightNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvLightNode*>(object); }
  OV_CLASS_REGISTRATION(OvLightNode)

protected:
  OvLightNode();
  ~OvLightNode() override;

  // Holds `light` (not null) in place of the node's light, which is let go.
  void replaceLight(OvGraphics::OvLight* light) { mLight.reset(light); }

  // Class version 0, the influence-node record, then "light": the light with the node's
  // local position and front direction (the light holds its world values again after).
  // Reading accepts any version; a record that yields no light leaves the node as it was.
  // A node read is not a shadow caster.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvLightNode(const OvLightNode&) = delete;
  OvLightNode& operator=(const OvLightNode&) = delete;

  static void registerCallbacks();
  static void unregisterCallbacks();

  OvGraphics::OvGraphicsObjectPointer<OvShadowPass> mShadowPass;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvLight> mLight;
  OvRigidLocalFrame mLocalFrame;
  mutable OvFoundation::OvMat4<double> mWorldFrame;
};

} // namespace OvScene
