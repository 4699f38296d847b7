/*
 * Writes scene objects into an in-memory string and reads them back, so a test can compare an
 * object with its reloaded copy without touching the disk. The encoding parameter picks the stream
 * class, and save and load have to be given the same one. The fixture collects the reports made
 * while a test runs, and the matrix helper compares transforms with a tolerance.
 */
#pragma once

#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// Starts every registered module (the scene library with the camera classes) once for the
// test program.
class OvViewEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { OvFoundation::Engine::initialize(); }
  void TearDown() override { OvFoundation::Engine::finalize(); }
};

// The K3 encodings, for tests that run over both, and the K4 text encoding.
enum class OvEncoding
{
  eText,
  eBinary,
  eK4Text
};

// Google Test builds the test's name from this string, so each encoding needs its own, made of
// letters, digits or underscores only.
inline std::string encodingName(const ::testing::TestParamInfo<OvEncoding>& info)
{
  switch (info.param) {
  case OvEncoding::eText:
    return "Text";
  case OvEncoding::eBinary:
    return "Binary";
  case OvEncoding::eK4Text:
    return "K4Text";
  }
  return "Unknown";
}

inline const char* headerName(OvEncoding encoding)
{
  return encoding == OvEncoding::eText ? "KOA_File_1.0" : "KOB_File_1.0";
}

// Object files written to and read from memory, with the reports made meanwhile.
class OvViewStreamTest : public ::testing::TestWithParam<OvEncoding>
{
public:
  // A failed save is recorded as a test failure but doesn't stop the test: whatever reached the
  // buffer is still returned. Each stream lives inside its branch, so its destructor has run
  // before the bytes are taken.
  static std::string save(const std::vector<const OvFoundation::OvObject*>& objects, OvEncoding encoding)
  {
    std::stringbuf buffer;
    if (encoding == OvEncoding::eText) {
      OvFoundation::OvK3TextStream stream(&buffer);
      EXPECT_TRUE(stream.save(headerName(encoding), objects));
    } else if (encoding == OvEncoding::eK4Text) {
      OvFoundation::OvK4TextStream stream(&buffer);
      EXPECT_TRUE(stream.save(headerName(encoding), objects));
    } else {
      OvFoundation::OvK3BinaryStream stream(&buffer);
      EXPECT_TRUE(stream.save(headerName(encoding), objects));
    }
    return buffer.str();
  }

  // The caller owns the objects returned. A failed load also returns what was read until then, so
  // check the size before indexing.
  static std::vector<OvFoundation::OvObject*> load(const std::string& bytes, OvEncoding encoding)
  {
    std::stringbuf buffer(bytes, std::ios_base::in);
    std::vector<OvFoundation::OvObject*> objects;
    if (encoding == OvEncoding::eText) {
      OvFoundation::OvK3TextStream stream(&buffer);
      EXPECT_TRUE(stream.load(headerName(encoding), objects, nullptr));
    } else if (encoding == OvEncoding::eK4Text) {
      OvFoundation::OvK4TextStream stream(&buffer);
      EXPECT_TRUE(stream.load(headerName(encoding), objects, nullptr));
    } else {
      OvFoundation::OvK3BinaryStream stream(&buffer);
      EXPECT_TRUE(stream.load(headerName(encoding), objects, nullptr));
    }
    return objects;
  }

  // One object saved and loaded back; the caller owns the copy (null when nothing or
  // something else came back).
  template <class T> static T* roundTrip(const OvFoundation::OvObject& source, OvEncoding encoding)
  {
    std::vector<OvFoundation::OvObject*> objects = load(save({&source}, encoding), encoding);
    // Only a single object of type T counts as a copy. With two objects loaded, copy is null and
    // the loop below destroys both; with one of the right type, the loop skips it.
    T* copy = objects.size() == 1 ? dynamic_cast<T*>(objects[0]) : nullptr;
    for (OvFoundation::OvObject* object : objects)
      if (object != copy)
        object->destroy();
    return copy;
  }

protected:
  void SetUp() override { mReports.install(64); }
  void TearDown() override { mReports.uninstall(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

// Element by element, within an absolute tolerance.
inline ::testing::AssertionResult matricesNear(const OvFoundation::OvMat4<double>& expected,
                                               const OvFoundation::OvMat4<double>& actual, double tolerance)
{
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column) {
      const double e = expected(row, column);
      const double a = actual(row, column);
      // Written with negated tests so that NaN fails: every comparison with it is false. The
      // equality test lets matching infinities pass, since their difference is NaN and not 0.
      if (!(std::fabs(e - a) <= tolerance) && !(e == a))
        return ::testing::AssertionFailure()
               << "element (" << row << ", " << column << "): expected " << e << ", got " << a;
    }
  return ::testing::AssertionSuccess();
}

} // namespace Testing
} // namespace OvGraphics
