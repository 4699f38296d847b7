#pragma once

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// A test of the started library that checks what it reported.
class OvMeshToolsTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(64); }
  void TearDown() override { mReports.uninstall(); }

  // The report texts since the last call, oldest first.
  std::vector<std::string> reports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

// Owns a primitive for the length of a test.
class OvPrimitiveHolder
{
public:
  explicit OvPrimitiveHolder(OvPrimitive* primitive = nullptr)
    : mPrimitive(primitive)
  {
  }
  OvPrimitiveHolder(const OvPrimitiveHolder&) = delete;
  OvPrimitiveHolder& operator=(const OvPrimitiveHolder&) = delete;
  ~OvPrimitiveHolder()
  {
    if (mPrimitive != nullptr)
      mPrimitive->destroy(true);
  }
  OvPrimitive* get() const { return mPrimitive; }
  OvPrimitive* operator->() const { return mPrimitive; }
  OvPrimitive& operator*() const { return *mPrimitive; }

private:
  OvPrimitive* mPrimitive;
};

inline std::vector<uint32_t> indicesOf(const OvPrimitive& primitive)
{
  std::vector<uint32_t> indices;
  const OvIndexBuffer* buffer = primitive.getIndexBuffer();
  for (uint32_t i = 0; buffer != nullptr && i < buffer->getNbIndices(); ++i)
    indices.push_back(buffer->getIndex(i));
  return indices;
}

} // namespace Testing
} // namespace OvGraphics
