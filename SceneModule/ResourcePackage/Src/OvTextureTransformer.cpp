/*
 * Holds a 4x4 matrix for texture coordinates, given whole or built from a translation, an angle, a
 * scale and a centre. The setters, the copies and read each raise the object's version, so users
 * of the matrix can notice a change. write and read move the sixteen elements row by row under the
 * field "matrix" and must agree on order and separators. Of the two setters, the class block
 * offers the whole-matrix one to reflection.
 */
#include "ResourcePackage/OvTextureTransformer.h"

#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>

using namespace OvGraphics;
using OvFoundation::OvMat4;
using OvFoundation::OvStream;
using OvFoundation::OvVec2;

OvTextureTransformer::OvTextureTransformer() = default;

OvTextureTransformer::OvTextureTransformer(const OvTextureTransformer& other)
  : OvGraphicsObject(other)
  , mMatrix(other.mMatrix)
{
  incrementVersion();
}

OvTextureTransformer& OvTextureTransformer::operator=(const OvTextureTransformer& other)
{
  // Only the matrix is taken over here; the base part is not assigned, so this object goes on with
  // its own version, raised below.
  mMatrix = other.mMatrix;
  incrementVersion();
  return *this;
}

OvTextureTransformer::~OvTextureTransformer() = default;

OvTextureTransformer* OvTextureTransformer::create()
{
  OvTextureTransformer* transformer = new OvTextureTransformer;
  OvGraphicsObjectManager::createObjectInfo(*transformer);
  return transformer;
}

void OvTextureTransformer::setMatrix(const OvMat4<float>& matrix)
{
  mMatrix = matrix;
  incrementVersion();
}

void OvTextureTransformer::setMatrix(const OvVec2<float>& translation, float angle, const OvVec2<float>& scale,
                                     const OvVec2<float>& centre)
{
  OvMat4<float> matrix;
  // The centre is added here and subtracted again at the end, so without rotation and scale it
  // cancels out: centre.x 0.5 and translation.x 0.25 give 0.75 here and 0.25 in the result.
  matrix.setTranslation(OvFoundation::OvVec3<float>(centre.x + translation.x, centre.y + translation.y, 0.0f));
  // A NaN angle is not 0 and goes through the rotation.
  if (!(angle == 0.0f)) {
    OvMat4<float> rotation;
    // A turn about the z axis, written as a quaternion, takes half the angle in radians: an angle
    // of pi gives a sine of 1 and a cosine of nearly 0.
    rotation.setRotation(OvFoundation::OvQuat<float>(0.0f, 0.0f, std::sin(angle / 2.0f), std::cos(angle / 2.0f)));
    matrix.preMultiply(rotation);
  }
  if (scale != OvVec2<float>(1.0f, 1.0f)) {
    OvMat4<float> scaling;
    scaling.scale(OvFoundation::OvVec3<float>(scale.x, scale.y, 0.0f));
    matrix.preMultiply(scaling);
  }
  if (centre != OvVec2<float>(0.0f, 0.0f)) {
    matrix(0, 3) -= centre.x;
    matrix(1, 3) -= centre.y;
  }
  mMatrix = matrix;
  incrementVersion();
}

OvStream& OvTextureTransformer::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // The flags go into the written copy; the held matrix stays as it is.
  OvMat4<float> saved = mMatrix;
  saved.storeFlagsBeforeSaving();
  // Through a const reference only the const element access can be called, so the loop cannot
  // alter the copy after its flags were stored.
  const OvMat4<float>& elements = saved;
  stream.beginField("matrix");
  stream.writeBeginVectorType();
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column) {
      if (row != 0 || column != 0)
        stream.writeSeparator();
      stream << elements(row, column);
    }
  stream.writeEndVectorType();
  stream.endField();
  return stream;
}

OvStream& OvTextureTransformer::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField("matrix")) {
    OvMat4<float> matrix;
    bool complete = stream.readBeginVectorType();
    for (unsigned row = 0; row < 4 && complete; ++row)
      for (unsigned column = 0; column < 4 && complete; ++column) {
        // A missing separator ends both loops after this element; the value still read below lands
        // in the local matrix, which is then thrown away.
        if (row != 0 || column != 0)
          complete = stream.readSeparator();
        float value = 0.0f;
        stream >> value;
        matrix(row, column) = value;
      }
    complete = complete && stream.readEndVectorType();
    // A broken matrix leaves the held one.
    if (complete) {
      matrix.checkFlagsAfterLoading();
      mMatrix = matrix;
    }
    stream.endField();
  }
  // The version rises even when the field was absent or broken and the matrix stayed the same.
  incrementVersion();
  return stream;
}

OV_CLASS_DEFINITION(OvTextureTransformer, "OvTextureTransformer", OvGraphicsObject, 0)
{
  typedef OvTextureTransformer T;
  block.setFactory();
  block.constructor<>();
  const OvFoundation::OvMethod* setMatrix =
      block.method("setMatrix", static_cast<void (T::*)(const OvFoundation::OvMat4<float>&)>(&T::setMatrix));
  const OvFoundation::OvMethod* getMatrix = block.method("getMatrix", &T::getMatrix);
  const OvFoundation::OvMethod* editMatrix = block.method("editMatrix", &T::editMatrix);
  block.attribute("Matrix", getMatrix, setMatrix, editMatrix);
}
