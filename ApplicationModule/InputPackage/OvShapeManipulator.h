#pragma once

#include "InputPackage/OvManipulator.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "ObjectPackage/OvGuardedObject.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "MeshPackage/OvMesh.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvSignal0.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace OvScene {
class OvGroupNode;
class OvNodeInterface;
class OvShapeNode;
class OvTransformNode;
} // namespace OvScene

namespace OvGraphics {
class OvShader;
} // namespace OvGraphics

namespace OvApplication {

// The manipulator that moves, turns and scales one object by the handles of a gizmo drawn
// around it: arrows and planes translate, ribbons rotate, box arrows scale along an axis and
// a sphere scales uniformly. The object is any reflected object with the methods
// "getWorldFrame" and "setWorldFrame" (4x4 double matrices); the manipulator reaches it only
// through them.
//
// The gizmo is a sub-graph of the scene: a root transform node (editNode) holding up to five
// handle groups, each handle a transform node with one to three shape nodes named after the
// handle. The manipulator owns the root and the groups; the object, the view and the scene
// the root is inserted into are not owned. A destroyed object is forgotten; a scene destroyed
// with the root in it takes the gizmo along, and the manipulator then does nothing more than
// forget the events. GUI thread only.
class OV_APPLICATION_API OvShapeManipulator : public OvManipulator
{
public:
  // One bit per kind of handle group.
  enum OvTransformationType : int32_t
  {
    eNoTransformation = 0,
    eAxisTranslation = 2,
    ePlaneTranslation = 4,
    eRotation = 8,
    eAxisScale = 16,
    eUniformScale = 32
  };

  enum OvTransformationAxisType : int32_t
  {
    eAxisX = 0,
    eAxisY = 1,
    eAxisZ = 2,
    eAxisXYZ = 3,
    ePlaneXY = 4,
    ePlaneYZ = 5,
    ePlaneZX = 6,
    eNoAxis = 7
  };

  // How the gizmo is oriented.
  enum OvTransformationFrameType : int32_t
  {
    eLocalFrame = 0,
    eWorldFrame = 1,
    eGeoFrame = 2,
    eCustomFrame = 3
  };

  typedef std::pair<OvTransformationType, OvTransformationAxisType> OvTransformation;

  static const OvFoundation::OvColor cColorX;
  static const OvFoundation::OvColor cColorY;
  static const OvFoundation::OvColor cColorZ;
  static const OvFoundation::OvColor cHighlightColor;
  // The colour of the uniform-scale sphere, whatever colours the constructor is given.
  static const OvFoundation::OvColor cUniformScaleColor;

  // With the axis colours red, lime and blue and the highlight cHighlightColor. Ended by
  // destroy().
  static OvShapeManipulator* create(bool fixedSize);
  static OvShapeManipulator* create(const OvFoundation::OvColor& colorX, const OvFoundation::OvColor& colorY,
                                    const OvFoundation::OvColor& colorZ, const OvFoundation::OvColor& highlightColor,
                                    bool fixedSize);
  static OvShapeManipulator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvShapeManipulator*>(object); }

  // ---- The gizmo
  // Null once the root was destroyed with the scene it was inserted into.
  OvScene::OvTransformNode* editNode() const;
  // Inserts the root as the node's last child; null takes it out of its parent.
  void setNode(OvScene::OvNodeInterface* node);
  // Inserts the group of the type (2, 4, 8, 16 or 32) as the root's last child; any other
  // value, or a group already shown, changes nothing.
  void enableTransformation(OvTransformationType type);
  void disableTransformation(OvTransformationType type);
  // The five groups in the order axis translation, plane translation, rotation, axis scale,
  // uniform scale.
  void enableAllTransformations();
  void disableAllTransformations();
  bool isFixedSize() const { return mFixedSize; }
  const OvFoundation::OvColor& getHighlightColor() const { return mHighlightColor; }
  // The pair of the handle name; (eNoTransformation, eNoAxis) for a name not in the table.
  OvTransformation getAssociatedTransformation(const std::string& name) const;
  const std::map<std::string, OvTransformation>& getHandleTable() const { return mHandles; }

  // ---- Interaction
  bool handleEvents() override;
  using OvManipulator::handleEvents;

  // The manipulator's own frames, used when it manipulates itself: a set emits
  // internalFrameUpdatedSignal when the manipulated object is this manipulator.
  void setWorldFrame(const OvFoundation::OvMat4<double>& frame);
  const OvFoundation::OvMat4<double>& getWorldFrame() const { return mWorldFrame; }
  void setGeoFrame(const OvFoundation::OvMat4<double>& frame);
  const OvFoundation::OvMat4<double>& getGeoFrame() const { return mGeoFrame; }

  // Orients the gizmo (with an object and a frame up to 3); the frame is stored in any case.
  void setTransformationFrame(OvTransformationFrameType frame, const OvFoundation::OvQuat<double>& orientation);
  OvTransformationFrameType getTransformationFrame() const { return mFrameType; }

  // Taken when the low five bits are exactly 1, 2 or 4 and bits 5 to 28 are clear; the
  // modifier bits 29 to 31 may be added. Anything else is ignored.
  void setInteractionButtonMask(int mask);
  int getInteractionButtonMask() const { return mInteractionButtonMask; }
  void setScaleSpeed(float speed) { mScaleSpeed = speed; }
  float getScaleSpeed() const { return mScaleSpeed; }
  void setRotationSpeed(float speed) { mRotationSpeed = speed; }
  float getRotationSpeed() const { return mRotationSpeed; }
  void setScalePad(float pad) { mScalePad = pad; }
  float getScalePad() const { return mScalePad; }

  OvTransformationType getCurrentTransformation() const { return mCurrentType; }
  OvTransformationAxisType getCurrentAxis() const { return mCurrentAxis; }
  const OvScene::OvShapeNode* getHighlightedShape() const { return mHighlighted; }

  // Each emits its signal.
  void beginTransformationSignal() const { mBeginTransformationSignal(); }
  void endTransformationSignal() const { mEndTransformationSignal(); }
  void internalFrameUpdatedSignal() const { mInternalFrameUpdatedSignal(); }
  OvFoundation::OvSignal0& editBeginTransformationSignal() { return mBeginTransformationSignal; }
  OvFoundation::OvSignal0& editEndTransformationSignal() { return mEndTransformationSignal; }
  OvFoundation::OvSignal0& editInternalFrameUpdatedSignal() { return mInternalFrameUpdatedSignal; }
  // The three signals above are published after the inherited ones (registration rows),
  // access 2 each.

  // Factors of the scaling drags: along an axis from the projected drag length, uniformly
  // from the vertical drag in pixels (upwards positive). Never negative.
  static double axisScaleFactor(double projected, double speed);
  static double uniformScaleFactor(double pixelsUp, double pad);

  OV_CLASS_REGISTRATION(OvShapeManipulator)
  OV_CLASS_SIGNALS(OvShapeManipulator)

protected:
  OvShapeManipulator(const OvFoundation::OvColor& colorX, const OvFoundation::OvColor& colorY,
                     const OvFoundation::OvColor& colorZ, const OvFoundation::OvColor& highlightColor, bool fixedSize);
  ~OvShapeManipulator() override;

  // Objects with the reflected methods "getWorldFrame" and "setWorldFrame".
  bool acceptObject(OvFoundation::OvObject* object) override;
  // Presses, releases and moves.
  bool acceptEvent(const OvFoundation::OvInputEvent& event) override;
  // Follows a newly set object: the previous one is let go, the gizmo moves to the new one
  // and takes the current frame type (a custom orientation is reset to the identity).
  void initialize() override;

  virtual void doRotation();
  virtual void doAxisTranslation();
  virtual void doPlaneTranslation();
  virtual void doAxisScale();
  virtual void doUniformScale();

  // Picks the handle under the pointer and starts its transformation; whether one was hit.
  bool beginTransformation(bool announce);
  // Whether a transformation was under way; endTransformationSignal is emitted on every call.
  bool endTransformation();
  void doTransformation();
  void doTranslation();
  void doScale();

  // The drag from the previous to the current event, in the gizmo's frame; zero without a
  // camera or for an axis that does not fit.
  OvFoundation::OvVec3<double> computeTranslationVectorProjectedOnAxis(OvTransformationAxisType axis);
  OvFoundation::OvVec3<double> computeTranslationVectorProjectedOnPlane(OvTransformationAxisType plane);
  // The identity without a camera, for the eye at the gizmo origin, or for another axis.
  OvFoundation::OvQuat<double> computeRotation();
  OvFoundation::OvVec3<double> computeAxisScale();
  double computeUniformScale();

  // The handle shape under the pixel (top-down), or null.
  OvScene::OvShapeNode* getPickedShape(unsigned x, unsigned y);
  // Gives the highlighted shape its colours back and highlights `shape` (null: none).
  void highlight(OvScene::OvShapeNode* shape);
  void mouseOverDetection();

  bool callObjectMethod(const std::string& name, OvFoundation::OvField& field);
  // False, with `frame` untouched, without the method or when it answers no matrix.
  bool getObjectWorldFrame(OvFoundation::OvMat4<double>& frame);
  bool getObjectGeoFrame(OvFoundation::OvMat4<double>& frame);
  bool getObjectPosition(OvFoundation::OvVec3<double>& position);
  bool getObjectOrientation(OvFoundation::OvQuat<double>& orientation);
  bool setObjectWorldFrame(const OvFoundation::OvMat4<double>& frame);
  // The object's world frame O becomes W·M·W⁻¹·O, W the gizmo's world frame.
  void applyTransformationToObject(const OvFoundation::OvMat4<double>& matrix);
  void objectModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                          const std::string& attribute, unsigned index);

  void buildTranslationGraphicControls(const OvFoundation::OvColor& colorX, const OvFoundation::OvColor& colorY,
                                       const OvFoundation::OvColor& colorZ);
  void buildRotationGraphicControls(const OvFoundation::OvColor& colorX, const OvFoundation::OvColor& colorY,
                                    const OvFoundation::OvColor& colorZ);
  void buildScaleGraphicControls(const OvFoundation::OvColor& colorX, const OvFoundation::OvColor& colorY,
                                 const OvFoundation::OvColor& colorZ);
  // Of the two planes that hold the axis, the one that faces the eye most; the second of the
  // pair (XY for X and Y, ZX for Z) when both face it equally; eNoAxis for another axis.
  OvTransformationAxisType facingPlane(OvTransformationAxisType axis, const OvFoundation::OvVec3<double>& eye) const;
  // The drag under way: its kind and its axis or plane.
  OvTransformationType mCurrentType;
  OvTransformationAxisType mCurrentAxis;
  // The first association of a name wins.
  void associateShapeTransformation(const std::string& name, const OvTransformation& transformation);

private:
  OvShapeManipulator(const OvShapeManipulator&) = delete;
  OvShapeManipulator& operator=(const OvShapeManipulator&) = delete;

  OvScene::OvTransformNode* createArrow(const std::string& name, const OvFoundation::OvColor& color);
  OvScene::OvTransformNode* createBoxArrow(const std::string& name, const OvFoundation::OvColor& color);
  OvScene::OvTransformNode* createPlane(const std::string& name, const OvFoundation::OvColor& color,
                                        const OvGraphics::OvMesh_<float>& mesh);
  OvScene::OvTransformNode* createRibbon(const std::string& name, const OvFoundation::OvColor& color);
  OvScene::OvTransformNode* createSphere(const std::string& name, const OvFoundation::OvColor& color);
  OvScene::OvShapeNode* createLine(const std::string& name, OvGraphics::OvShader* shader);
  OvScene::OvShapeNode* createMeshShape(const std::string& name, OvGraphics::OvShader* shader,
                                        const OvGraphics::OvMesh_<float>& mesh);
  void createFixedSizeModifier(OvScene::OvShapeNode* shape);
  OvScene::OvGroupNode* groupOf(OvTransformationType type) const;
  void connectObject(OvFoundation::OvObject* object);
  void disconnectObject();
  void followObject(const OvFoundation::OvQuat<double>& customOrientation);
  // Puts the root at a world position and orientation, below whatever node holds it.
  void placeRoot(const OvFoundation::OvVec3<double>& position);
  void orientRoot(const OvFoundation::OvQuat<double>& orientation);
  OvFoundation::OvMat4<double> getGizmoFrame() const;
  // The eye of the camera the view shows; false without one.
  bool getEyePosition(OvFoundation::OvVec3<double>& eye) const;
  bool unprojectPixel(int x, int y, OvFoundation::OvVec3<double>& point);
  bool projectPoint(const OvFoundation::OvVec3<double>& world, OvFoundation::OvVec2<double>& pixel);
  OvFoundation::OvVec3<double> rotatedDirection(const OvFoundation::OvVec3<double>& direction) const;

  OvScene::OvTransformNode* mRoot;
  OvScene::OvGroupNode* mAxisTranslationGroup;
  OvScene::OvGroupNode* mPlaneTranslationGroup;
  OvScene::OvGroupNode* mRotationGroup;
  OvScene::OvGroupNode* mAxisScaleGroup;
  OvScene::OvGroupNode* mUniformScaleGroup;
  // The root, then the five groups in their fixed order: what is still alive.
  OvFoundation::OvGuardedObject mNodeGuards[6];
  std::map<std::string, OvTransformation> mHandles;
  bool mFixedSize;
  OvFoundation::OvColor mHighlightColor;

  OvScene::OvShapeNode* mHighlighted;
  OvFoundation::OvColor mSavedColor;
  float mSavedOpacity;
  OvFoundation::OvMat4<double> mWorldFrame;
  OvFoundation::OvMat4<double> mGeoFrame;
  OvTransformationFrameType mFrameType;
  OvFoundation::OvQuat<double> mCustomOrientation;
  float mScaleSpeed;
  float mRotationSpeed;
  float mScalePad;
  int mInteractionButtonMask;
  // The object whose modification signal holds the slot; null when none does.
  OvFoundation::OvObject* mConnectedObject;
  mutable OvFoundation::OvSignal0 mBeginTransformationSignal;
  mutable OvFoundation::OvSignal0 mEndTransformationSignal;
  mutable OvFoundation::OvSignal0 mInternalFrameUpdatedSignal;
};

} // namespace OvApplication
