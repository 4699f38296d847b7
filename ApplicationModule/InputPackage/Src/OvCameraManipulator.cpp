/*
 * Gives typed access to six attributes of the camera object a manipulator holds, and lets go of
 * that object once it is being destroyed. initialize() looks the attributes up by name, caches the
 * pointers and connects one slot to the camera's modified signal; the getters and setters work
 * through those pointers and read or write the object itself at each call. mConnectedCamera
 * records which camera carries the slot, so that a change of camera, a destruction signal or the
 * destructor can undo the connection. Without a camera the getters answer NaN, identity or false
 * and the setters do nothing.
 */
#include "InputPackage/OvCameraManipulator.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvSlot.h"

#include <limits>
#include <typeinfo>

namespace OvApplication {

using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;
using OvFoundation::OvMat4;
using OvFoundation::OvObject;

namespace {

// Connecting and disconnecting both build their slot from this one type, with the same object and
// method, so the two descriptions agree.
typedef OvFoundation::OvSlot4<OvCameraManipulator, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvCameraSlot;

// acceptObject() requires all of these names, and initialize() looks up the same six, so a name
// added or changed here has to change there too.
const char* const cCameraAttributeNames[] = {"Near",       "Far",        "VerticalAperture",
                                             "LocalFrame", "WorldFrame", "Orthographic"};

} // namespace

OV_CLASS_DEFINITION(OvCameraManipulator, "OvCameraManipulator", OvManipulator, 0) {}

OvCameraManipulator::OvCameraManipulator()
  : mNearAttribute(nullptr)
  , mFarAttribute(nullptr)
  , mVerticalApertureAttribute(nullptr)
  , mLocalFrameAttribute(nullptr)
  , mWorldFrameAttribute(nullptr)
  , mOrthographicAttribute(nullptr)
  , mDoubleAttributes{nullptr, nullptr, nullptr}
  , mUseLocalFrame(false)
  , mConnectedCamera(nullptr)
{
}

// The attribute pointers are shared with the original, while the signal connection is made anew.
// mConnectedCamera starts null and is set only after connect(), so it names a camera only when
// this copy's own slot is on it.
OvCameraManipulator::OvCameraManipulator(const OvCameraManipulator& other)
  : OvManipulator(other)
  , mNearAttribute(other.mNearAttribute)
  , mFarAttribute(other.mFarAttribute)
  , mVerticalApertureAttribute(other.mVerticalApertureAttribute)
  , mLocalFrameAttribute(other.mLocalFrameAttribute)
  , mWorldFrameAttribute(other.mWorldFrameAttribute)
  , mOrthographicAttribute(other.mOrthographicAttribute)
  , mDoubleAttributes{other.mDoubleAttributes[0], other.mDoubleAttributes[1], other.mDoubleAttributes[2]}
  , mUseLocalFrame(other.mUseLocalFrame)
  , mConnectedCamera(nullptr)
{
  // The original's slot tells the original only: without its own the copy would keep the
  // camera past its end and then write into it.
  if (other.mConnectedCamera != nullptr) {
    other.mConnectedCamera->editModifiedSignal().connect(OvCameraSlot(this, &OvCameraManipulator::cameraModifiedSlot));
    mConnectedCamera = other.mConnectedCamera;
  }
}

// The slot carries a pointer to this manipulator, so it has to be off the signal before the object
// is gone.
OvCameraManipulator::~OvCameraManipulator()
{
  disconnectCamera();
}

// Tests only that the attributes exist, not what types they hold, which is why readNumber() has to
// cope with numbers that are not doubles.
bool OvCameraManipulator::acceptObject(OvObject* object)
{
  if (object == nullptr)
    return false;
  for (const char* name : cCameraAttributeNames)
    if (object->getAttribute(name) == nullptr)
      return false;
  return true;
}

// Leaves mConnectedCamera alone: dropping the connection is the job of disconnectCamera(), and
// callers that need both call both.
void OvCameraManipulator::clearAttributes()
{
  mNearAttribute = nullptr;
  mFarAttribute = nullptr;
  mVerticalApertureAttribute = nullptr;
  mLocalFrameAttribute = nullptr;
  mWorldFrameAttribute = nullptr;
  mOrthographicAttribute = nullptr;
  for (const OvAttributeInterface*& attribute : mDoubleAttributes)
    attribute = nullptr;
}

// Works on whatever getObject() returns at the time, so the object has to be set first. Calling it
// again for the same camera looks the attributes up afresh and keeps the existing connection.
void OvCameraManipulator::initialize()
{
  OvObject* camera = getObject();
  // The old camera is let go before the null test, so that setting no object also ends the
  // connection.
  if (camera != mConnectedCamera)
    disconnectCamera();
  if (camera == nullptr) {
    clearAttributes();
    return;
  }
  mNearAttribute = camera->editAttribute("Near");
  mFarAttribute = camera->editAttribute("Far");
  mVerticalApertureAttribute = camera->editAttribute("VerticalAperture");
  mLocalFrameAttribute = camera->editAttribute("LocalFrame");
  mWorldFrameAttribute = camera->editAttribute("WorldFrame");
  mOrthographicAttribute = camera->editAttribute("Orthographic");
  // Which of the numbers hold doubles, learnt once: the type comparison goes by name.
  const OvAttributeInterface* numbers[] = {mNearAttribute, mFarAttribute, mVerticalApertureAttribute};
  // If Near and VerticalAperture hold doubles and Far a float, the result is {Near, null,
  // VerticalAperture}, and Far is then read through a field.
  for (unsigned k = 0; k < 3; ++k)
    mDoubleAttributes[k] =
        numbers[k] != nullptr && numbers[k]->getValueRTTIType() == typeid(double) ? numbers[k] : nullptr;
  // Null here means a first camera or one that has just replaced another. For an unchanged camera
  // the test fails, which prevents a second connection and doubled calls.
  if (mConnectedCamera == nullptr) {
    camera->editModifiedSignal().connect(OvCameraSlot(this, &OvCameraManipulator::cameraModifiedSlot));
    mConnectedCamera = camera;
  }
}

void OvCameraManipulator::disconnectCamera()
{
  if (mConnectedCamera != nullptr)
    mConnectedCamera->editModifiedSignal().disconnect(OvCameraSlot(this, &OvCameraManipulator::cameraModifiedSlot));
  // Clearing the pointer makes a further call do nothing, so the destructor can follow a
  // destruction signal without touching the dead camera.
  mConnectedCamera = nullptr;
}

void OvCameraManipulator::cameraModifiedSlot(const OvObject* object, OvFoundation::OvObjectModificationType type,
                                             const std::string&, unsigned)
{
  if (object == nullptr || object != mConnectedCamera)
    return;
  // Plain value changes need no reaction, since no attribute value is cached here.
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  // The object was compared with mConnectedCamera above because this call resets it. The
  // manipulator may hold another object by now, so releaseObject() runs only if the ending one is
  // still its own.
  disconnectCamera();
  clearAttributes();
  if (getObject() == object)
    releaseObject();
}

// NaN stands for every failure: no object, no attribute, a refused read or a failed conversion. It
// compares unequal to itself, so callers have to test with std::isnan.
double OvCameraManipulator::readNumber(const OvAttributeInterface* attribute) const
{
  const double none = std::numeric_limits<double>::quiet_NaN();
  // The null test also guards the comparison below: mDoubleAttributes has null entries for numbers
  // that are not doubles, and a null attribute would match them.
  if (getObject() == nullptr || attribute == nullptr)
    return none;
  // A double is read straight into a double, without a field; a value that turns out to be
  // of another type after all is read again through one.
  if (attribute == mDoubleAttributes[0] || attribute == mDoubleAttributes[1] || attribute == mDoubleAttributes[2]) {
    double number = none;
    if (attribute->getValueAs(getObject(), number, 0))
      return number;
  }
  OvField value;
  if (!attribute->getValue(getObject(), value, 0))
    return none;
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok ? number : none;
}

// Identity is returned on failure, so a caller cannot tell a failed read from a frame that really
// is identity.
OvMat4<double> OvCameraManipulator::readFrame(const OvAttributeInterface* attribute) const
{
  if (getObject() == nullptr || attribute == nullptr)
    return OvMat4<double>::cIdentity;
  // Read straight into the matrix where the attribute allows it: no field boxes it.
  OvMat4<double> frame;
  if (!attribute->getValueAs(getObject(), frame, 0))
    return OvMat4<double>::cIdentity;
  return frame;
}

void OvCameraManipulator::writeAttribute(const OvAttributeInterface* attribute, const OvField& value)
{
  if (getObject() != nullptr && attribute != nullptr)
    attribute->setValue(getObject(), value, 0);
}

double OvCameraManipulator::getCameraNear() const
{
  return readNumber(mNearAttribute);
}

double OvCameraManipulator::getCameraFar() const
{
  return readNumber(mFarAttribute);
}

double OvCameraManipulator::getCameraVerticalAperture() const
{
  return readNumber(mVerticalApertureAttribute);
}

OvMat4<double> OvCameraManipulator::getCameraLocalFrame()
{
  return readFrame(mLocalFrameAttribute);
}

OvMat4<double> OvCameraManipulator::getCameraWorldFrame()
{
  return readFrame(mWorldFrameAttribute);
}

// False covers a missing object, a missing attribute and a failed read as well as a perspective
// camera; any nonzero integer value counts as orthographic.
bool OvCameraManipulator::isCameraOrthographic() const
{
  if (getObject() == nullptr || mOrthographicAttribute == nullptr)
    return false;
  OvField value;
  if (!mOrthographicAttribute->getValue(getObject(), value, 0))
    return false;
  return value.toInt() != 0;
}

void OvCameraManipulator::setCameraNear(double value)
{
  writeAttribute(mNearAttribute, OvField(value));
}

void OvCameraManipulator::setCameraFar(double value)
{
  writeAttribute(mFarAttribute, OvField(value));
}

void OvCameraManipulator::setCameraVerticalAperture(double value)
{
  writeAttribute(mVerticalApertureAttribute, OvField(value));
}

// Hands the matrix over typed, as readFrame() reads it, instead of boxing it in a field as the
// numeric setters do.
void OvCameraManipulator::setCameraLocalFrame(const OvMat4<double>& frame)
{
  if (getObject() != nullptr && mLocalFrameAttribute != nullptr)
    mLocalFrameAttribute->setValueAs(getObject(), frame, 0);
}

void OvCameraManipulator::setCameraWorldFrame(const OvMat4<double>& frame)
{
  if (getObject() != nullptr && mWorldFrameAttribute != nullptr)
    mWorldFrameAttribute->setValueAs(getObject(), frame, 0);
}

} // namespace OvApplication
