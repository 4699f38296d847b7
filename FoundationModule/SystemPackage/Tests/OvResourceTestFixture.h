#pragma once

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace Testing {

// Every test runs in a fresh folder under /tmp, which is also the working directory while it
// runs, and sees the labels of the reports made meanwhile.
class OvResourceFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    OvError::initializeClass();
    mReports.install(1000);

    ASSERT_NO_FATAL_FAILURE(mFolder.create("OvResourceTest-"));
    mFolder.enter();
    OvResource::initializeClass();
  }

  void TearDown() override
  {
    OvResource::finalizeClass();
    mFolder.remove();
    mReports.uninstall();
    OvError::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // Labels of the reports since the last call, oldest first.
  std::vector<std::string> takeReports() { return mReports.take(); }

  std::string path(const std::string& relative) const { return (mFolder.getPath() / relative).string(); }
  OvURL url(const std::string& relative) const { return OvURL(path(relative), OvURL::eLocalPath); }

  static void writeText(const std::string& name, const std::string& text)
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
  }

  static std::string readText(const std::string& name)
  {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static std::string readAll(std::streambuf* buffer)
  {
    std::string text;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc())
      text.push_back(static_cast<char>(c));
    return text;
  }

  OvTemporaryFolder mFolder;
  OvReportCollector mReports;
};

} // namespace Testing
} // namespace OvFoundation
