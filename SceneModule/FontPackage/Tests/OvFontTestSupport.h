#pragma once

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// Starts every registered module (the scene library with its font classes) once for the
// test program.
class OvFontEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { OvFoundation::Engine::initialize(); }
  void TearDown() override { OvFoundation::Engine::finalize(); }
};

// Object text files written to and read from memory, with the reports made meanwhile.
class OvFontStreamTest : public ::testing::Test
{
protected:
  void SetUp() override { mReports.install(64); }

  static std::string save(const std::vector<const OvFoundation::OvObject*>& objects)
  {
    std::stringbuf buffer;
    {
      OvFoundation::OvK3TextStream stream(&buffer);
      EXPECT_TRUE(stream.save("KOA_File_1.0", objects));
    }
    return buffer.str();
  }

  static std::vector<OvFoundation::OvObject*> load(const std::string& text)
  {
    std::stringbuf buffer(text, std::ios_base::in);
    OvFoundation::OvK3TextStream stream(&buffer);
    std::vector<OvFoundation::OvObject*> objects;
    EXPECT_TRUE(stream.load("KOA_File_1.0", objects, nullptr)) << text;
    return objects;
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

} // namespace Testing
} // namespace OvGraphics
