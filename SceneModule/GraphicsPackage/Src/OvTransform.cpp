/*
 * Implements a graphics object that holds one matrix, with streaming, and the shared identity
 * transform. The class initialization sets up the type and then the identity; finalization undoes
 * this in reverse. A holder in this file keeps the identity alive between the two.
 */
#include "GraphicsPackage/OvTransform.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

OvTransform* OvTransform::msIdentity = nullptr;

namespace {
// The identity's reference, from initializeStaticMembers to finalizeStaticMembers.
OvGraphicsObjectPointer<OvTransform> gIdentityTransformHolder;
} // namespace

OvTransform* OvTransform::create()
{
  OvTransform* transform = new OvTransform;
  if (!transform->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*transform);
  return transform;
}

OvTransform::~OvTransform()
{
  // Makes the devices drop their pointers to this transform while it still exists.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvFoundation::OvStream& OvTransform::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("matrix");
  stream << mMatrix;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvTransform::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (stream.readField("matrix")) {
    // Version 0 streams hold the matrix in float and are widened on reading; later ones hold it in
    // double, as write() stores it.
    if (version == 0) {
      OvFoundation::OvMat4<float> matrix;
      stream >> matrix;
      mMatrix = OvFoundation::OvMat4<double>(matrix);
    } else {
      stream >> mMatrix;
    }
    stream.endField();
  }
  // Raised even if the field was absent, so a section that remembers the old version loads the
  // matrix again.
  incrementVersion();
  return stream;
}

void OvTransform::initializeClass()
{
  // Lets only the call that enters the class state go on, so repeated initialization does no work
  // twice.
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
}

OV_CLASS_TYPE_DEFINITION(OvTransform, "OvTransform", OvGraphicsObject, 1)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvTransform::create);
}

void OvTransform::initializeStaticMembers()
{
  if (msIdentity == nullptr) {
    msIdentity = create();
    gIdentityTransformHolder.reset(msIdentity);
    msIdentity->setName("IdentityTransform");
  }
}

void OvTransform::finalizeStaticMembers()
{
  if (msIdentity != nullptr) {
    // The pointer is cleared before the reference goes, so msIdentity does not point to a
    // transform under destruction.
    msIdentity = nullptr;
    gIdentityTransformHolder.reset();
  }
}

void OvTransform::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The identity is an instance of the type, so it goes before the type does.
  finalizeStaticMembers();
  finalizeType();
}
