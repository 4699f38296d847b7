#pragma once

#include "InputPackage/OvManipulator.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVolume.h"
#include "ObjectPackage/OvObjectModificationType.h"

#include <string>

namespace OvFoundation {
class OvAttributeInterface;
} // namespace OvFoundation

namespace OvApplication {

// The abstract base of the manipulators that move a camera. It knows no camera class: it
// takes any object that publishes the attributes "Near", "Far", "VerticalAperture",
// "LocalFrame", "WorldFrame" and "Orthographic", and reads and writes the camera through
// them. The camera is not owned; its destruction notice makes the manipulator drop it and
// the attributes it cached. GUI thread only.
class OV_APPLICATION_API OvCameraManipulator : public OvManipulator
{
public:
  static OvCameraManipulator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvCameraManipulator*>(object);
  }

  // Quiet NaN without a camera, an attribute or a readable number.
  double getCameraNear() const;
  double getCameraFar() const;
  double getCameraVerticalAperture() const;
  // The identity without a camera or when the attribute holds no double 4x4 matrix.
  OvFoundation::OvMat4<double> getCameraLocalFrame();
  OvFoundation::OvMat4<double> getCameraWorldFrame();
  // False without a camera.
  bool isCameraOrthographic() const;
  // Nothing without a camera.
  void setCameraNear(double value);
  void setCameraFar(double value);
  void setCameraVerticalAperture(double value);
  void setCameraLocalFrame(const OvFoundation::OvMat4<double>& frame);
  void setCameraWorldFrame(const OvFoundation::OvMat4<double>& frame);

  // Frame the volume from the front, or from above and to the side.
  virtual void focusFront(const OvFoundation::OvVolume<double>& volume) = 0;
  virtual void focusPerspective(const OvFoundation::OvVolume<double>& volume) = 0;

  OV_CLASS_REGISTRATION(OvCameraManipulator)

protected:
  OvCameraManipulator();
  // The copy watches the camera's end itself, as the original does.
  OvCameraManipulator(const OvCameraManipulator& other);
  ~OvCameraManipulator() override;

  // An object with the six attributes, asked in the order above.
  bool acceptObject(OvFoundation::OvObject* object) override;
  // Caches the six attributes of the object (clears them without one) and follows its end.
  void initialize() override;
  bool handleEvents() override = 0;
  using OvManipulator::handleEvents;

  // Whether subclasses move the camera through its local frame instead of its world frame.
  bool isUsingLocalFrame() const { return mUseLocalFrame; }
  void setUsingLocalFrame(bool local) { mUseLocalFrame = local; }

  // The cached attribute of the camera, null without one.
  const OvFoundation::OvAttributeInterface* getLocalFrameAttribute() const { return mLocalFrameAttribute; }
  const OvFoundation::OvAttributeInterface* getWorldFrameAttribute() const { return mWorldFrameAttribute; }
  const OvFoundation::OvAttributeInterface* getVerticalApertureAttribute() const { return mVerticalApertureAttribute; }

private:
  double readNumber(const OvFoundation::OvAttributeInterface* attribute) const;
  OvFoundation::OvMat4<double> readFrame(const OvFoundation::OvAttributeInterface* attribute) const;
  void writeAttribute(const OvFoundation::OvAttributeInterface* attribute, const OvFoundation::OvField& value);
  void clearAttributes();
  void disconnectCamera();
  void cameraModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                          const std::string& attribute, unsigned index);

  OvFoundation::OvAttributeInterface* mNearAttribute;
  OvFoundation::OvAttributeInterface* mFarAttribute;
  OvFoundation::OvAttributeInterface* mVerticalApertureAttribute;
  OvFoundation::OvAttributeInterface* mLocalFrameAttribute;
  OvFoundation::OvAttributeInterface* mWorldFrameAttribute;
  OvFoundation::OvAttributeInterface* mOrthographicAttribute;
  // Those of the near, far and aperture attributes whose values are doubles, else null.
  const OvFoundation::OvAttributeInterface* mDoubleAttributes[3];
  bool mUseLocalFrame : 1;
  // The camera whose modification signal holds the slot; null when none does.
  OvFoundation::OvObject* mConnectedCamera;
};

} // namespace OvApplication
