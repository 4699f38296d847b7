#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvCacheLevelDescription.h"
#include "ResourcePackage/OvObjectLoaderItem.h"
#include "ResourcePackage/OvResourceLoaderPool.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvObjectLoaderItemTestCases {

using namespace OvGraphics;

// Object loader items read through a loader pool's thread: each row says what the item is
// given and what the read must come to.
struct OvObjectReadRow
{
  const char* name;
  bool withCodec;
  // Empty for no URL at all.
  const char* file;
  int32_t state;
  // The size of the level read, 0 for no object.
  uint64_t size;
};

class OvObjectLoaderItemTest : public Testing::OvResourceReportTest,
                               public ::testing::WithParamInterface<OvObjectReadRow>
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mFolder = std::filesystem::temp_directory_path() /
              ("OvObjectLoaderItemTest-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::filesystem::create_directories(mFolder);
    // Two levels in one file: the first is the result, the second is ended by the read.
    std::vector<OvCacheLevelDescription*> levels;
    for (uint64_t size : {7u, 8u}) {
      levels.push_back(OvCacheLevelDescription::create());
      levels.back()->setSize(size);
    }
    std::stringbuf buffer;
    {
      OvFoundation::OvK3TextStream stream(&buffer);
      ASSERT_TRUE(stream.save("KOA_File_1.0", {levels[0], levels[1]}));
    }
    for (OvCacheLevelDescription* level : levels)
      level->destroy();
    std::ofstream((mFolder / "levels.koa").string(), std::ios::binary) << buffer.str();
  }
  void TearDown() override
  {
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
    Testing::OvResourceReportTest::TearDown();
  }
  OvFoundation::OvURL url(const std::string& file) const
  {
    OvFoundation::OvURL result;
    result.fromLocalPath((mFolder / file).string());
    return result;
  }

  std::filesystem::path mFolder;
};

TEST_P(OvObjectLoaderItemTest, TheFirstObjectReadIsTheResult)
{
  const OvObjectReadRow& row = GetParam();
  std::vector<OvFoundation::OvCodec*> codecs;
  OvFoundation::OvIOManager::get().getCompliantCodecs(url("levels.koa"), nullptr, codecs);
  ASSERT_FALSE(codecs.empty()) << "the object codec reads \"koa\" files";

  OvObjectLoaderItem* item =
      std::string(row.file).empty() ? new OvObjectLoaderItem : new OvObjectLoaderItem(url(row.file));
  item->addReference();
  if (row.withCodec)
    item->setCodec(codecs[0]);
  EXPECT_EQ(item->getObject(), nullptr);
  {
    OvResourceLoaderPool pool("Object Loader #", 1);
    pool.pushLoad(item);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (item->isLoading() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pool.cleanUp();
  }
  EXPECT_EQ(item->getState(), row.state);
  OvFoundation::OvObject* object = item->getObject();
  if (row.size == 0) {
    EXPECT_EQ(object, nullptr);
  } else {
    OvCacheLevelDescription* level = dynamic_cast<OvCacheLevelDescription*>(object);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getSize(), row.size);
    // The result is the caller's: the item lets go of it without ending it.
    item->removeReference();
    item = nullptr;
    EXPECT_EQ(level->getSize(), row.size);
    level->destroy();
  }
  if (item != nullptr)
    item->removeReference();
  mReports.take();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OvObjectLoaderItemTest,
    ::testing::Values(OvObjectReadRow{"AFileOfTwoObjects", true, "levels.koa", OvResourceLoaderItem::eRead, 7},
                      OvObjectReadRow{"NoCodec", false, "levels.koa", OvResourceLoaderItem::eReadFailed, 0},
                      OvObjectReadRow{"NoURL", true, "", OvResourceLoaderItem::eReadFailed, 0},
                      OvObjectReadRow{"AMissingFile", true, "missing.koa", OvResourceLoaderItem::eReadFailed, 0}),
    [](const ::testing::TestParamInfo<OvObjectReadRow>& info) { return info.param.name; });

} // namespace OvObjectLoaderItemTestCases
