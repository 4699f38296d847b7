#pragma once

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvRCPointer.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "ViewPackage/OvShapeCommand.h"

#include <string>

namespace OvScene {

// An inspection aid for any node: each time the decorated node renders, the decorator first
// pushes up to three wire-frame overlays into the context's graphics pipe: the node's bound as
// an axis-aligned box in world coordinates (shown at construction), its local bound placed by
// its world frame, and its local frame as three axes labelled X, Y and Z scaled to its size. A
// point-sized bound is drawn as a 5-pixel point instead of a box. The overlays are unlit white
// lines pulled in front of the surfaces by a polygon offset.
//
// The box, the point marker, the frame geometry, the default shader and the default
// environment are shared by every decorator of the process: made by the first one that needs
// them, held by one reference per decorator, and ended with the last decorator, after which
// the next decorator makes them again. Each decorator owns its five transforms, its three
// commands and the shaders of its own that the edit functions make. Rendering thread only.
class OV_SCENE_API OvNodeInfoDecorator : public OvNodeDecorator
{
public:
  // Forgets the shared objects when they end, so that the next decorator makes new ones.
  class OV_SCENE_API OvGraphicsObjectCleaner : public OvFoundation::OvObject
  {
  public:
    void watch(OvFoundation::OvObject& object);
    void unwatch(OvFoundation::OvObject& object);
    void objectModified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type,
                        const std::string& name, unsigned index);
  };

  OvNodeInfoDecorator();

  void setAxisAlignedBoundVisible(bool visible) { setOverlayVisible(mAxisAlignedBoundVisible, visible); }
  bool isAxisAlignedBoundVisible() const { return mAxisAlignedBoundVisible; }
  void setLocalBoundVisible(bool visible) { setOverlayVisible(mLocalBoundVisible, visible); }
  bool isLocalBoundVisible() const { return mLocalBoundVisible; }
  void setLocalFrameVisible(bool visible) { setOverlayVisible(mLocalFrameVisible, visible); }
  bool isLocalFrameVisible() const { return mLocalFrameVisible; }

  // The overlays reach beyond the node's bound (the axes of a box, the cube around a sphere,
  // the local bound placed by the node's frame): while one is shown, culling keeps the node.
  bool drawsBeyondBound() const override;

  // The overlays are drawn only by scene passes whose program label the activation accepts
  // (scene views draw them always); null draws them in every pass. Holds one reference.
  void setNodeInfoLabelActivation(OvGraphics::OvLabelActivation* activation);
  const OvGraphics::OvLabelActivation* getNodeInfoLabelActivation() const
  {
    return mNodeInfoLabelActivation.getPointer();
  }

  // The overlay's own shader, made on the first call (set up as the default one and named
  // "OvNodeInfoDecorator::sWorldBoundShader", "...::sLocalBoundShader" or
  // "...::sLocalFrameShader"), so that its colours change for this decorator alone.
  OvGraphics::OvShader* editAxisAlignedBoundShader();
  OvGraphics::OvShader* editLocalBoundShader();
  OvGraphics::OvShader* editLocalFrameShader();
  // The overlay's own shader, or the shared default one while it has none.
  const OvGraphics::OvShader* getAxisAlignedBoundShader() const;
  const OvGraphics::OvShader* getLocalBoundShader() const;
  const OvGraphics::OvShader* getLocalFrameShader() const;

  // The overlays' commands, as the last evaluation placed them.
  const OvGraphics::OvShapeCommand& getAxisAlignedBoundCommand() const { return mAxisAlignedBoundCommand; }
  const OvGraphics::OvShapeCommand& getLocalBoundCommand() const { return mLocalBoundCommand; }
  const OvGraphics::OvShapeCommand& getLocalFrameCommand() const { return mLocalFrameCommand; }

  // Place the overlays from the decorated node's bound, local bound and world frame. A bound
  // that is neither a sphere nor a box gives the unit box at the origin and unit axes.
  void evaluateAxisAlignedBound();
  void evaluateLocalBound();
  void evaluateLocalFrame();

  // The overlays of the visible kinds, unless a scene pass's label is refused, then the
  // decorated node.
  void render(OvNodeRendererContext& context) override;
  // A decorator over a clone of the decorated node with the three visibility flags; the label
  // activation and the own shaders are not copied.
  OvNodeInterface* clone(bool recursive) const override;

  // The shared objects, made (and watched by the cleaner) when none exists. Without the
  // cleaner (the class not started) nothing is kept: each call makes a new object.
  static OvGraphics::OvGeometry* getBoxBoundGeometry();
  static OvGraphics::OvGeometry* getPointBoxBoundGeometry();
  static OvGraphics::OvGeometry* getLocalFrameGeometry();
  static OvGraphics::OvShader* getDefaultShader();
  static OvGraphics::OvEnvironment* getDefaultEnvironment();
  // White emission at full alpha, material on, lines offset towards the viewer.
  static void initializeDefaultShader(OvGraphics::OvShader* shader);
  static OvLocalBoundEvaluateVisitor& getLocalBoundEvaluateVisitor();
  // Null outside the class's start and stop.
  static const OvGraphicsObjectCleaner* getGraphicsObjectCleaner() { return msGraphicsObjectCleaner; }

  static OvNodeInfoDecorator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvNodeInfoDecorator*>(object);
  }
  OV_CLASS_REGISTRATION(OvNodeInfoDecorator)

protected:
  ~OvNodeInfoDecorator() override;

  // The type version (0), the decorator's record, then "axisAlignedBoundVisible",
  // "localBoundVisible" and "localFrameVisible". A missing field keeps its flag.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // Sets an overlay's flag; a change reaches the groups above, which keep whether a child
  // draws beyond its bound.
  void setOverlayVisible(bool& flag, bool visible);
  OvNodeInfoDecorator(const OvNodeInfoDecorator&) = delete;
  OvNodeInfoDecorator& operator=(const OvNodeInfoDecorator&) = delete;

  OvGraphics::OvShader* editOwnShader(OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader>& shader,
                                      OvGraphics::OvShapeCommand& command, const char* name);

  static void registerCallbacks();
  static void unregisterCallbacks();
  static void registerDecorator();
  static void unregisterDecorator();
  static void initializeGraphicsObjectCleaner();
  static void finalizeGraphicsObjectCleaner();
  // The object kept in `slot`, made by `make` and watched when there is none.
  template <class T> static T* shared(T*& slot, T* (*make)());
  // Unwatches the object in `slot` and empties the slot.
  template <class T> static void forget(T*& slot);

  static OvGraphics::OvGeometry* msBoxBoundGeometry;
  static OvGraphics::OvGeometry* msPointBoxBoundGeometry;
  static OvGraphics::OvGeometry* msLocalFrameGeometry;
  static OvGraphics::OvShader* msShader;
  static OvGraphics::OvEnvironment* msEnvironment;
  static OvGraphicsObjectCleaner* msGraphicsObjectCleaner;

  OvFoundation::OvRCPointer<OvGraphics::OvLabelActivation> mNodeInfoLabelActivation;
  OvGraphics::OvShapeCommand mAxisAlignedBoundCommand;
  OvGraphics::OvShapeCommand mLocalBoundCommand;
  OvGraphics::OvShapeCommand mLocalFrameCommand;
  // This decorator's references on the shared objects.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mBoxGeometry;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mPointGeometry;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvEnvironment> mEnvironment;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mFrameGeometry;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mAxisAlignedBoundTransform;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mAxisAlignedPointTransform;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mLocalBoundTransform;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mLocalPointTransform;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mLocalFrameTransform;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mAxisAlignedBoundShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mLocalBoundShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mLocalFrameShader;
  bool mAxisAlignedBoundVisible = true;
  bool mLocalBoundVisible = false;
  bool mLocalFrameVisible = false;
};

} // namespace OvScene
