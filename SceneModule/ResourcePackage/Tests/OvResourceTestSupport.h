#pragma once

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvTestResources.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// A test of the started library that checks what it reported.
class OvResourceReportTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(64); }
  void TearDown() override { mReports.uninstall(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

// The hits of ray queries, deleted with it.
struct OvHits
{
  ~OvHits() { clear(); }
  void clear()
  {
    for (OvIntersected* hit : list)
      delete hit;
    list.clear();
  }
  const OvIntersectedPrimitive* at(size_t i) const { return OvIntersectedPrimitive::cast(list.at(i)); }
  std::vector<OvIntersected*> list;
};

// Saves an object in a K3 file form (text or binary) and loads it back; the caller owns the
// copy (null when nothing or something else came back).
template <class T, class Stream> inline T* roundTrip(const OvFoundation::OvObject& source)
{
  std::stringbuf buffer;
  {
    Stream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {&source}));
  }
  std::stringbuf input(buffer.str());
  Stream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  T* copy = objects.size() == 1 ? dynamic_cast<T*>(objects[0]) : nullptr;
  for (OvFoundation::OvObject* object : objects)
    if (object != copy)
      object->destroy();
  return copy;
}

// The object-file encodings: K3 text and binary, for tests that run over both, and K4.
enum class OvEncoding
{
  eText,
  eBinary,
  eK4Text
};

template <class T> inline T* roundTrip(const OvFoundation::OvObject& source, OvEncoding encoding)
{
  switch (encoding) {
  case OvEncoding::eText:
    return roundTrip<T, OvFoundation::OvK3TextStream>(source);
  case OvEncoding::eBinary:
    return roundTrip<T, OvFoundation::OvK3BinaryStream>(source);
  case OvEncoding::eK4Text:
    break;
  }
  return roundTrip<T, OvFoundation::OvK4TextStream>(source);
}

} // namespace Testing
} // namespace OvGraphics
