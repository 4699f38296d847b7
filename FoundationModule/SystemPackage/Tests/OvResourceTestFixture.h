#pragma once

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvURL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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
    mHandler = OvExceptionHandler::create();
    mHandler->setOutputStream(&mHandlerOutput);
    mHandler->setMaxNbExceptionsStored(1000);
    OvException::registerHandler(mHandler, OvException::getType());

    std::random_device seed;
    for (;;) {
      mFolder = std::filesystem::path("/tmp") / ("OvResourceTest-" + std::to_string(seed()));
      std::error_code error;
      if (std::filesystem::create_directory(mFolder, error))
        break;
      ASSERT_FALSE(error) << error.message();
    }
    mFolder = std::filesystem::canonical(mFolder);
    mPreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    OvResource::initializeClass();
  }

  void TearDown() override
  {
    OvResource::finalizeClass();
    std::filesystem::current_path(mPreviousDirectory);
    std::error_code error;
    std::filesystem::remove_all(mFolder, error);
    OvException::unregisterHandler(mHandler);
    mHandler->destroy();
    OvError::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // Labels of the reports since the last call, oldest first.
  std::vector<std::string> takeReports()
  {
    std::vector<std::string> labels;
    for (unsigned i = mHandler->getNbExceptionStored(); i > 0; --i)
      labels.push_back(mHandler->getException(i - 1)->getLabel());
    mHandler->clear();
    return labels;
  }

  std::string path(const std::string& relative) const { return (mFolder / relative).string(); }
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

  std::filesystem::path mFolder;
  std::filesystem::path mPreviousDirectory;
  std::stringbuf mHandlerOutput;
  OvExceptionHandler* mHandler = nullptr;
};

} // namespace Testing
} // namespace OvFoundation
