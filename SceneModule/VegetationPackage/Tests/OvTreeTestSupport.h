#pragma once

#include "VegetationPackage/OvTreeData.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "MathPackage/OvMat4.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace OvScene {
namespace Testing {

// Tree data ends through its last reference: the pointer of the tests holds one.
struct OvTreeDataRelease
{
  void operator()(OvTreeData* data) const { data->removeReference(); }
};
typedef std::unique_ptr<OvTreeData, OvTreeDataRelease> OvTreeDataHolder;

inline OvTreeDataHolder makeTreeData()
{
  OvTreeData* data = OvTreeData::create();
  data->addReference();
  return OvTreeDataHolder(data);
}

// A primitive of four "P3fNfT02fU03fU13f" vertices (all zero) drawn as one quad: the form of
// the billboard primitives.
inline OvGraphics::OvPrimitive* makeBillboardPrimitive(uint32_t nbVertices = 4,
                                                       const char* layout = "P3fNfT02fU03fU13f")
{
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create(layout), 0, false);
  const std::vector<float> zeros(size_t(nbVertices) * 14, 0.0f);
  buffer->addVertices(zeros.data(), nbVertices);
  return OvGraphics::Testing::makeFourIndexQuad(buffer, false);
}

// The 14 floats of vertex i of the primitive's first buffer.
inline std::array<float, 14> billboardVertex(const OvGraphics::OvPrimitive& primitive, uint32_t i)
{
  std::array<float, 14> out{};
  std::memcpy(out.data(), primitive.getVertexBuffer(0)->getVertex(i), sizeof out);
  return out;
}

// The frame that moves by (x, y, z).
inline OvFoundation::OvMat4<double> translation(double x, double y, double z)
{
  OvFoundation::OvMat4<double> frame;
  frame.setTranslation(OvFoundation::OvVec3<double>(x, y, z));
  return frame;
}

// A shader that draws without depth test.
inline OvGraphics::OvShader* makeFlatShader()
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->disableDepthFunction();
  return shader;
}

// A 16 x 16 EGL device drawing in clip space, cleared to black.
class OvTreeDeviceTest : public OvGraphics::Testing::OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  static constexpr unsigned cSize = 16;
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mClipSpace = std::make_unique<OvGraphics::Testing::OvClipSpaceView>(*mDevice->get(), cSize, cSize);
    glClearColor(0, 0, 0, 0);
    device().clear();
  }
  void TearDown() override
  {
    mClipSpace.reset();
    OvSmallDeviceTest::TearDown();
  }
  std::array<int, 4> pixel(int x, int y)
  {
    glFinish();
    unsigned char value[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, value);
    return {value[0], value[1], value[2], value[3]};
  }

  std::unique_ptr<OvGraphics::Testing::OvClipSpaceView> mClipSpace;
};

} // namespace Testing
} // namespace OvScene
