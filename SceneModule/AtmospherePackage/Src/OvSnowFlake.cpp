/*
 * Supplies the shape and the texture of a snow flake: one triangle turned towards the viewer, and
 * a soft round spot drawn into a small image. setDefaultShape writes the texture coordinates with
 * empty positions, and convertShapeIntoCameraSpace computes the positions in the same vertex
 * order.
 */
#include "AtmospherePackage/OvSnowFlake.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OvScene {

const char* const OvSnowFlake::OvVertex::msFormat = "P3fT02f";
const float OvSnowFlake::msFriction = 1.0f;
const float OvSnowFlake::msSize = 0.05f;

OvSnowFlake::~OvSnowFlake() = default;

void OvSnowFlake::setDefaultShape(float* vertices)
{
  // Coordinates up to 2 let a single triangle contain the whole unit square of the texture, whose
  // far corner (1, 1) falls on the middle of the long side.
  const OvVertex shape[3] = {
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {0.0f, 0.0f, 0.0f, 0.0f, 2.0f},
      {0.0f, 0.0f, 0.0f, 2.0f, 0.0f},
  };
  std::memcpy(vertices, shape, sizeof(shape));
}

void OvSnowFlake::convertShapeIntoCameraSpace(OvFoundation::OvVec3<float>* shape, float,
                                              const OvFoundation::OvVec3<double>&, float,
                                              const OvFoundation::OvMat4<double>& viewpoint,
                                              const OvFoundation::OvMat4<double>& frame)
{
  using OvFoundation::OvMat4;
  using OvFoundation::OvVec3;
  OvMat4<double> turn;
  if (!frame.isIdentity()) {
    OvMat4<double> rotation = frame;
    // The corners are offsets from the flake's centre, so the frame's rotation is undone but not
    // its translation.
    rotation.setTranslation(OvVec3<double>(0.0, 0.0, 0.0));
    rotation.getInverse(turn);
  }
  const double s = double(msSize) * double(getCameraRatioDistance());
  // Upper left, lower left, upper right, matching the texture coordinates above. At a distance
  // ratio of 1, s is 0.05 and the short sides are 0.1 long.
  const double corners[3][2] = {{-s, s}, {-s, -s}, {s, s}};
  for (unsigned j = 0; j < msNbVertices; ++j) {
    OvVec3<double> inView;
    viewpoint.transformVector(OvVec3<double>(corners[j][0], corners[j][1], 0.0), inView);
    OvVec3<double> inFrame;
    turn.transformVector(inView, inFrame);
    shape[j] = OvVec3<float>(float(inFrame.x), float(inFrame.y), float(inFrame.z));
  }
}

OvGraphics::OvImage* OvSnowFlake::buildTexture()
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPixelFormat> format(OvGraphics::OvPixelFormat::create("R8G8B8A8"));
  OvGraphics::OvImage* image = OvGraphics::OvImage::create(*format, 32, 32, 0, false, true);
  if (image == nullptr || image->editData() == nullptr)
    return image;
  unsigned char* pixels = image->editData();
  std::memset(pixels, 0, 32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double d = std::sqrt(double((x - 16) * (x - 16) + (y - 16) * (y - 16)));
      if (!(d < 14.0))
        continue;
      // Brightness falls by 1/64 per pixel from the centre: 255 with alpha 191 in the middle, 203
      // with alpha 139 at distance 13. From 14 on the pixels stay transparent.
      const int v = int(255.0 * (1.0 - d * 0.25 * 0.0625));
      // A row is 32 pixels of 4 bytes, 128 in all.
      unsigned char* p = pixels + 128 * y + 4 * x;
      p[0] = p[1] = p[2] = (unsigned char)(v);
      p[3] = (unsigned char)(std::min(255, v - 64));
    }
  return image;
}

} // namespace OvScene
