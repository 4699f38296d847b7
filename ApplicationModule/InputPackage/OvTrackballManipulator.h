#pragma once

#include "InputPackage/OvCameraManipulator.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>

namespace OvApplication {

class OvPinchGesture;

// The camera manipulator of the 3D views: mouse drags, the wheel and touch gestures orbit the
// camera about a centre of interest, pan, move it forward and sideways, zoom towards the
// centre and turn it in place; volumes are framed from the front or in perspective.
//
// A drag matches a motion by the exact value of the event's buttons (modifier bits
// included): orbit 1, pan 4, move 2, zoom 32 (the wheel), rotate none, each with a second
// mask that matches nothing at first. The manipulator keeps its own copy of the camera frame
// (eye and three unit axes), refreshed from the camera before each event (the frame it last
// wrote, read back unchanged, leaves the copy as it was) and written back after it, keeping
// the scale of the frame read; without a camera it does nothing. GUI thread only.
class OV_APPLICATION_API OvTrackballManipulator : public OvCameraManipulator
{
public:
  // Ended by destroy().
  static OvTrackballManipulator* create();
  static OvTrackballManipulator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvTrackballManipulator*>(object);
  }

  void setMaskOrbit(int mask) { mMaskOrbit = mask; }
  void setMask2Orbit(int mask) { mMask2Orbit = mask; }
  void setMaskPan(int mask) { mMaskPan = mask; }
  void setMask2Pan(int mask) { mMask2Pan = mask; }
  void setMaskMove(int mask) { mMaskMove = mask; }
  void setMask2Move(int mask) { mMask2Move = mask; }
  void setMaskZoom(int mask) { mMaskZoom = mask; }
  void setMask2Zoom(int mask) { mMask2Zoom = mask; }
  void setMaskRotate(int mask) { mMaskRotate = mask; }
  void setMask2Rotate(int mask) { mMask2Rotate = mask; }

  void setOrbitSpeed(double speed) { mOrbitSpeed = speed; }
  double getOrbitSpeed() const { return mOrbitSpeed; }
  void setPanSpeed(double speed) { mPanSpeed = speed; }
  double getPanSpeed() const { return mPanSpeed; }
  void setMoveSpeed(double speed) { mMoveSpeed = speed; }
  double getMoveSpeed() const { return mMoveSpeed; }
  void setZoomSpeed(double speed) { mZoomSpeed = speed; }
  double getZoomSpeed() const { return mZoomSpeed; }
  void setRotateSpeed(double speed) { mRotateSpeed = speed; }
  double getRotateSpeed() const { return mRotateSpeed; }
  void setOrbitInverseCtrl(bool inverse) { mOrbitInverseCtrl = inverse; }
  bool getOrbitInverseCtrl() const { return mOrbitInverseCtrl; }
  void setMoveInverseCtrl(bool inverse) { mMoveInverseCtrl = inverse; }
  bool getMoveInverseCtrl() const { return mMoveInverseCtrl; }
  void setRotateInverseCtrl(bool inverse) { mRotateInverseCtrl = inverse; }
  bool getRotateInverseCtrl() const { return mRotateInverseCtrl; }
  void setOrthographicMovements(bool orthographic) { mOrthographicMovements = orthographic; }
  bool hasOrthographicMovements() const { return mOrthographicMovements; }
  void setAutoCenter(bool automatic) { mAutoCenter = automatic; }
  bool isAutoCenter() const { return mAutoCenter; }

  const OvFoundation::OvVec3<double>& getCenter() const { return mCenter; }
  // Also turns the automatic centre off.
  void setCenter(const OvFoundation::OvVec3<double>& center);
  const OvFoundation::OvVec3<double>& getEye() const { return mEye; }
  const OvFoundation::OvVec3<double>& getRight() const { return mRight; }
  const OvFoundation::OvVec3<double>& getUp() const { return mUp; }
  const OvFoundation::OvVec3<double>& getForward() const { return mForward; }
  double getFocusRadius() const { return mFocusRadius; }

  // Columns: basis right, basis up, the negated basis forward. The setter makes the current
  // axes and the basis the normalised columns of the matrix.
  OvFoundation::OvMat4<double> getOrthonormalBasis() const;
  void setOrthonormalBasis(const OvFoundation::OvMat4<double>& basis);

  void focusFront(const OvFoundation::OvVolume<double>& volume) override;
  // From 30 degrees above and to the side, at twice the volume's radius.
  void focusPerspective(const OvFoundation::OvVolume<double>& volume) override;
  virtual void focusPerspective(const OvFoundation::OvVolume<double>& volume, double upAngle, double rightAngle,
                                double distanceFactor);

  // A point with NaN components stands for none: the centre then comes from a pick.
  bool handleEvents(const OvFoundation::OvVec3<double>& point) override;
  bool handleEvents() override;

  OV_CLASS_REGISTRATION(OvTrackballManipulator)

protected:
  OvTrackballManipulator();
  ~OvTrackballManipulator() override;

  // Mouse moves, presses, releases, wheels and touches, except those Qt emulates from a touch.
  bool acceptEvent(const OvFoundation::OvInputEvent& event) override;
  // No camera too: the manipulator then waits for one.
  bool acceptObject(OvFoundation::OvObject* object) override;
  // The attribute cache, then the frame read from and written to the camera.
  void initialize() override;

  virtual bool doOrbit();
  virtual bool doPan();
  virtual bool doMove();
  virtual bool doZoom();
  virtual bool doRotate();

  // Pixels to view units (2 across the view); 0 without a view or for an empty one.
  double normalizeX(int pixels) const;
  double normalizeY(int pixels) const;
  double getViewAspectRatio() const;
  // The frame copy as a camera-to-world matrix.
  OvFoundation::OvMat4<double> getTransform() const;
  void updateFromViewpoint();
  // False without a camera or when the camera's frame cannot be read or written (reported).
  bool updateViewpoint();
  void updateCenter(const OvFoundation::OvVec3<double>& point);
  void moveEyeToPosition(const OvFoundation::OvVec3<double>& position, double factor);
  void applyPinch(const OvPinchGesture* pinch);
  // Orbit by an angle in radians about the current right axis or the basis up; the camera is
  // not written.
  void doRightOrbit(double angle);
  void doUpOrbit(double angle);

private:
  bool hasMotionEvents() const;
  void setFrame(const OvFoundation::OvMat4<double>& frame);
  // The axes normalised (the forward axis is -back) and the eye, as setFrame takes them from
  // a frame's columns.
  void setAxes(const OvFoundation::OvVec3<double>& right, const OvFoundation::OvVec3<double>& up,
               const OvFoundation::OvVec3<double>& back, const OvFoundation::OvVec3<double>& eye);
  void orbitBy(const OvFoundation::OvQuat<double>& rotation);
  // The turn by the angle (radians) about the axis, the identity about a null axis. Its
  // sine and cosine come from the memo below when the angle was among the last ones.
  OvFoundation::OvQuat<double> turnAbout(const OvFoundation::OvVec3<double>& axis, double angle);
  double apertureOrDefault() const;
  // The eye's distance from the centre, by which pans, moves and zooms out measure. An eye
  // exactly on the centre counts as standing the backing radius behind it (the radius of the
  // last framed volume, the default radius when that is none), so that it can back away again.
  double distanceFromCenter() const;
  double backingRadius() const;
  // Whether moving the eye to the position with the factor leaves a finite camera: the
  // position and its distance to the centre, and with orthographic movements the aperture in
  // the single precision it is read back in.
  bool keepsAFiniteCamera(const OvFoundation::OvVec3<double>& position, double factor) const;
  OvFoundation::OvRect<int> viewArea() const;
  // updateViewpoint's part for a world frame whose scale is not known to be none: the scale
  // found (read from the camera when the one read with the event no longer holds) and the
  // frame multiplied by it.
  enum OvScaleOutcome
  {
    eScaleKept,
    eScaleUnreadable,
    eNoMatrix
  };
  __attribute__((noinline)) OvScaleOutcome keepWorldScale(OvFoundation::OvObject* camera,
                                                          const OvFoundation::OvAttributeInterface& world,
                                                          bool readScaleValid, OvFoundation::OvMat4<double>& frame,
                                                          OvFoundation::OvVec3<double>& scale) const;
  void rememberWrittenFrame(const OvFoundation::OvMat4<double>& frame, const OvFoundation::OvVec3<double>& scale);

  int mMaskOrbit;
  int mMask2Orbit;
  int mMaskPan;
  int mMask2Pan;
  int mMaskMove;
  int mMask2Move;
  int mMaskZoom;
  int mMask2Zoom;
  int mMaskRotate;
  int mMask2Rotate;
  double mOrbitSpeed;
  double mPanSpeed;
  double mMoveSpeed;
  double mZoomSpeed;
  double mRotateSpeed;
  bool mOrbitInverseCtrl;
  bool mMoveInverseCtrl;
  bool mRotateInverseCtrl;
  double mFocusRadius;
  OvFoundation::OvVec3<double> mCenter;
  OvFoundation::OvVec3<double> mEye;
  OvFoundation::OvVec3<double> mRight;
  OvFoundation::OvVec3<double> mUp;
  OvFoundation::OvVec3<double> mForward;
  OvFoundation::OvVec3<double> mBasisRight;
  OvFoundation::OvVec3<double> mBasisUp;
  OvFoundation::OvVec3<double> mBasisForward;
  bool mOrthographicMovements;
  bool mAutoCenter;
  // The scale of the world frame read at the start of an event, valid until the manipulator
  // next writes to the camera.
  OvFoundation::OvVec3<double> mReadScale;
  bool mReadScaleValid;
  // The calls under way that write the camera, innermost first: a listener of the camera may
  // end the manipulator, whose end marks them so that they read nothing of it after. They
  // belong to the manipulator whose calls opened them: a copy (one made by such a listener,
  // say) starts with none, and an assignment keeps the target's own.
  struct OvWriteScope;
  struct OvWriteScopes
  {
    OvWriteScopes() = default;
    OvWriteScopes(const OvWriteScopes&) {}
    OvWriteScopes& operator=(const OvWriteScopes&) { return *this; }
    OvWriteScope* innermost = nullptr;
  };
  OvWriteScopes mWriteScopes;
  // The frame last written to the camera, the scale it was written with and the copy (right,
  // up, forward, eye) it was made from, while no other write followed.
  OvFoundation::OvMat4<double> mWrittenFrame;
  // The camera's frame as last read.
  OvFoundation::OvMat4<double> mReadFrame;
  OvFoundation::OvVec3<double> mWrittenScale;
  OvFoundation::OvVec3<double> mWrittenCopy[4];
  bool mWrittenToLocalFrame;
  bool mWrittenFrameValid;
  // The sines and cosines of the half angles last turned by. A drag moves the pointer a
  // pixel or a few between events, so its orbits and turns come back to a handful of angles.
  struct OvHalfAngle
  {
    uint64_t angleBits;
    double sine;
    double cosine;
  };
  static const unsigned cHalfAngles = 4;
  OvHalfAngle mHalfAngles[cHalfAngles];
  unsigned mNextHalfAngle;
  // The ground the centre falls on when nothing is picked: the plane through the origin
  // across the basis up, y = 0 with the default basis.
  OvFoundation::OvPlane<double> mGround;
};

} // namespace OvApplication
