/*
 * Times two ways of loading one set of image files: asynchronously through the resource manager,
 * and synchronously on the calling thread. Both benchmarks take their URLs from a shared object
 * that starts the engine and writes the files on first use, then removes them and finalizes the
 * engine at exit. The asynchronous run creates the images, keeps them marked as used while the
 * manager waits, then checks and destroys them with the clock paused.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvResourceManager.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace OvGraphics;

namespace {

// 1,000 image files of 64x64 RGBA pixels in a temporary folder, written once.
class OvImageFiles
{
public:
  OvImageFiles()
  {
    OvFoundation::Engine::initialize();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-loader-bench-XXXXXX";
    if (mkdtemp(&pattern[0]) != nullptr)
      mRoot = pattern;
    for (int i = 0; i < 1000; ++i) {
      // 64 x 64 pixels of 4 bytes make 16,384 bytes per image, about 16.4 million for the set.
      OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 64, 64, 0, false, true);
      OvFoundation::OvURL url;
      url.fromLocalPath(mRoot + "/image" + std::to_string(i) + ".k3b");
      OvFoundation::OvIOManager::get().saveObjects(url, {image}, OvFoundation::OvSaveAttribute::null());
      image->destroy(true);
      mURLs.push_back(url);
    }
  }
  ~OvImageFiles()
  {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(mRoot, ignored);
    OvFoundation::Engine::finalize();
  }
  const std::vector<OvFoundation::OvURL>& urls() const { return mURLs; }

private:
  std::string mRoot;
  std::vector<OvFoundation::OvURL> mURLs;
};

OvImageFiles& files()
{
  // Built at the first call, ahead of the timing loops, so writing the files is not measured.
  static OvImageFiles instance;
  return instance;
}

// Marks the images used at every update of the manager, as a view drawing them would, until
// each is handed over.
class OvUseMarker : public OvFoundation::OvHasSlots
{
public:
  explicit OvUseMarker(const std::vector<OvImage*>& images)
    : mImages(images)
  {
    OvResourceManager::ovsignal_preUpdate.connect(OvFoundation::OvSlot0<OvUseMarker>(this, &OvUseMarker::mark));
  }
  ~OvUseMarker() override
  {
    // The slot points at this object, so it must be disconnected before the marker goes.
    OvResourceManager::ovsignal_preUpdate.disconnect(OvFoundation::OvSlot0<OvUseMarker>(this, &OvUseMarker::mark));
  }
  void mark()
  {
    for (OvImage* image : mImages)
      if (image->getLoader()->getState() != OvResourceLoaderItem::eHandedOver)
        OvResourceManager::get()->used(*image);
  }

private:
  std::vector<OvImage*> mImages;
};

void BM_CreateAsyncThousandImagesUntilWaitReturns(benchmark::State& state)
{
  // Comes before the manager is fetched, because the first call initializes the engine.
  const std::vector<OvFoundation::OvURL>& urls = files().urls();
  OvResourceManager& manager = *OvResourceManager::get();
  for (auto _ : state) {
    std::vector<OvImage*> images;
    for (const OvFoundation::OvURL& url : urls) {
      OvImage* image = OvImage::createAsync(url);
      image->addReference();
      images.push_back(image);
    }
    {
      // The inner scope disconnects the marker before the images it points to are destroyed.
      OvUseMarker marker(images);
      manager.wait();
    }
    state.PauseTiming();
    for (OvImage* image : images)
      if (image->getLoader()->getState() != OvResourceLoaderItem::eHandedOver)
        state.SkipWithError("an image was not loaded");
    for (OvImage* image : images) {
      image->removeReference();
      image->destroy(true);
    }
    // createAsync answers a known URL with its live image, so the destroyed ones must leave the
    // manager before the next iteration can load afresh.
    manager.update();
    manager.update();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
// Wall-clock time counts the work of the loader threads, which the calling thread's CPU time would
// miss.
BENCHMARK(BM_CreateAsyncThousandImagesUntilWaitReturns)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same files read one after another on the calling thread.
void BM_LoadThousandImagesOneAfterAnother(benchmark::State& state)
{
  const std::vector<OvFoundation::OvURL>& urls = files().urls();
  for (auto _ : state) {
    for (const OvFoundation::OvURL& url : urls) {
      OvImage* image = OvImage::create(url, nullptr);
      if (image == nullptr) {
        state.SkipWithError("an image was not loaded");
        break;
      }
      // Destruction is timed here, unlike in the asynchronous run.
      image->destroy(true);
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadThousandImagesOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
