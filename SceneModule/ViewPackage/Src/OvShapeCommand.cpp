/*
 * Draws one shape from a geometry, a shader, an environment and a transform, each held by a
 * counted reference that replace() and release() keep balanced. render() puts the shape's state on
 * the device first, then runs the shader and last the geometry. The same geometry and transform
 * answer for its bound, its frame and its ray hits. Streaming writes the four objects as named
 * fields, and reading them back goes through the setters, so the counts stay right there too.
 */
#include "ViewPackage/OvShapeCommand.h"

#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvGeometry.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvSorter.h"

#include <memory>
#include <utility>

namespace OvGraphics {

namespace {

OvFoundation::OvObject* createShapeCommand()
{
  return new OvShapeCommand;
}

// Gives back the holder's reference; the object ends when nobody else holds it.
void release(const OvGraphicsObject* object)
{
  if (object == nullptr)
    return;
  object->removeReference(); // boundary: sorted draws lend the geometry uncounted
  const_cast<OvGraphicsObject*>(object)->destroy(true);
}

// Replaces the held object, taking the reference on the new one before giving back the old.
template <class T> void replace(const T*& held, const T* object)
{
  if (held == object)
    return;
  // The old object may own the last other reference to the new one, so giving it back first could
  // end both.
  if (object != nullptr)
    object->addReference(); // boundary: sorted draws lend the geometry uncounted
  const T* previous = held;
  // The member points at the new object before release() runs, so nothing reached while the old
  // one ends can find it through this member.
  held = object;
  release(previous);
}

template <class T>
void readObjectField(OvFoundation::OvStream& stream, const char* name, OvShapeCommand& command,
                     void (OvShapeCommand::*setter)(const T*))
{
  // A field missing from the stream leaves the member as it was. So does a null or an object that
  // is not a T, since the setter is then not called.
  if (!stream.readField(name))
    return;
  if (T* object = dynamic_cast<T*>(stream.createObject(&T::getType())))
    (command.*setter)(object);
  stream.endField();
}

void writeObjectField(OvFoundation::OvStream& stream, const char* name, const OvFoundation::OvObject* object)
{
  stream.beginField(name);
  stream.writeObject(object);
  stream.endField();
}

const OvFoundation::OvBox<double>& emptyBox()
{
  // One box lives on for the callers of getLocalBound(), which returns a reference.
  static const OvFoundation::OvBox<double> box{OvFoundation::OvVec3<double>(), OvFoundation::OvVec3<double>()};
  return box;
}

} // namespace

OvBoundedCommand::OvBoundedCommand() = default;

OvBoundedCommand::~OvBoundedCommand() = default;

OvFoundation::OvStream& OvBoundedCommand::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvGraphicsCommand::write(stream);
}

OvFoundation::OvStream& OvBoundedCommand::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvGraphicsCommand::read(stream);
}

OV_CLASS_DEFINITION(OvBoundedCommand, "OvBoundedCommand", OvGraphicsCommand, 0)
{
  // Abstract: no factory, no constructor.
}

OvShapeCommand::OvShapeCommand()
{
  // This path is virtual: a shape that holds it follows a later change of the default opaque
  // target without being touched.
  setSortPath(OvSorter::getSortPath(OvSorter::eDefaultOpaqueUnit));
}

OvShapeCommand::OvShapeCommand(const OvShapeCommand& other)
  : OvBoundedCommand(other)
  , mLODFadeMode(other.mLODFadeMode)
  , mLODFadeValue(other.mLODFadeValue)
{
  // The setters give the copy references of its own. The other shape's spare environment is not
  // copied.
  setGeometry(other.mGeometry);
  setShader(other.mShader);
  setEnvironment(other.mEnvironment);
  setTransform(other.mTransform);
}

OvShapeCommand& OvShapeCommand::operator=(const OvShapeCommand& other)
{
  OvBoundedCommand::operator=(other);
  setGeometry(other.mGeometry);
  setShader(other.mShader);
  setEnvironment(other.mEnvironment);
  setTransform(other.mTransform);
  mLODFadeMode = other.mLODFadeMode;
  mLODFadeValue = other.mLODFadeValue;
  return *this;
}

OvShapeCommand::~OvShapeCommand()
{
  release(mShader);
  release(mEnvironment);
  // The spare carries a counted reference like the current environment, so it must be given back
  // as well.
  release(mSpareEnvironment);
  release(mGeometry);
  release(mTransform);
}

void OvShapeCommand::setGeometry(const OvGeometry* geometry)
{
  replace(mGeometry, geometry);
}

void OvShapeCommand::setShader(const OvShader* shader)
{
  replace(mShader, shader);
}

void OvShapeCommand::setEnvironment(const OvEnvironment* environment)
{
  if (environment == mEnvironment)
    return;
  // Null empties both places, so a shape without an environment keeps none in reserve.
  if (environment == nullptr) {
    replace(mSpareEnvironment, environment);
    replace(mEnvironment, environment);
    return;
  }
  // A shape drawn by several passes in turn swaps between their environments: the one given
  // before stays held, and going back to it moves no reference count.
  replace(mSpareEnvironment, environment);
  // With A current, giving B leaves B current and A spare. Giving A again finds it in the spare,
  // and only the pointers trade places; giving C instead releases A and leaves B spare.
  std::swap(mEnvironment, mSpareEnvironment);
}

void OvShapeCommand::setTransform(const OvTransform* transform)
{
  replace(mTransform, transform);
}

void OvShapeCommand::render(OvGraphicsDevice& device) const
{
  // The fade belongs to the device and outlasts this draw, so it is saved here and put back at the
  // end for whatever is drawn next.
  const OvLODFadeMode savedMode = device.getLODFadeMode();
  const float savedValue = device.getLODFadeValue();
  device.setLODFadeMode(mLODFadeMode);
  device.setLODFadeValue(mLODFadeValue);
  // Without an environment nothing is set here, and the device keeps the one it had.
  if (mEnvironment != nullptr)
    device.setEnvironment(*mEnvironment);
  // A shape without a transform stands where its frame says, at the identity, and not where
  // the shape drawn before it was placed.
  if (mTransform != nullptr && !mTransform->getMatrix().isIdentity())
    device.editTransformSection().setTransform(*mTransform);
  else
    device.editTransformSection().setTransform(OvTransform::getIdentity());
  const OvShader* shader = mShader != nullptr ? mShader : OvShader::getDefault();
  if (shader != nullptr)
    shader->render(device);
  if (mGeometry != nullptr)
    mGeometry->render(device);
  device.setLODFadeMode(savedMode);
  device.setLODFadeValue(savedValue);
}

const OvFoundation::OvVolume<double>& OvShapeCommand::getLocalBound() const
{
  if (mGeometry != nullptr)
    return mGeometry->getBound();
  return emptyBox();
}

const OvFoundation::OvMat4<double>& OvShapeCommand::getFrame() const
{
  return mTransform != nullptr ? mTransform->getMatrix() : OvFoundation::OvMat4<double>::cIdentity;
}

unsigned OvShapeCommand::rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                                      const OvIntersectionContext& context) const
{
  if (mGeometry == nullptr)
    return 0;
  OvFoundation::OvVec3<double> normal;
  // A negative result means that the ray misses the bound, which spares the geometry's own test.
  // The normal is required by the call and not used.
  if (ray.intersectWithVolume(getLocalBound(), normal) < 0.0)
    return 0;
  return mGeometry->rayIntersect(ray, hits, context);
}

OvFoundation::OvStream& OvShapeCommand::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvBoundedCommand::write(stream);
  // Null members are written too, so the four fields are present whatever the shape holds. The
  // names must match those in read().
  writeObjectField(stream, "geometry", mGeometry);
  writeObjectField(stream, "shader", mShader);
  writeObjectField(stream, "environment", mEnvironment);
  writeObjectField(stream, "transform", mTransform);
  return stream;
}

OvFoundation::OvStream& OvShapeCommand::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvBoundedCommand::read(stream);
  readObjectField<OvGeometry>(stream, "geometry", *this, &OvShapeCommand::setGeometry);
  readObjectField<OvShader>(stream, "shader", *this, &OvShapeCommand::setShader);
  readObjectField<OvEnvironment>(stream, "environment", *this, &OvShapeCommand::setEnvironment);
  readObjectField<OvTransform>(stream, "transform", *this, &OvShapeCommand::setTransform);
  return stream;
}

OV_CLASS_DEFINITION(OvShapeCommand, "OvShapeCommand", OvBoundedCommand, 0)
{
  block.setFactory(&createShapeCommand);
  block.constructor<>();
}

} // namespace OvGraphics
