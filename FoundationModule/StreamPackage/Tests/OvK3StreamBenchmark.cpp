#include "OvK3TestSupport.h"

#include "FieldPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvLoadAttribute.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include "OvCountingHandler.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace OvK3Testing {
namespace {

const int cNbObjects = 100000;

using OvFoundation::Testing::OvCountingHandler;

// Small named objects with an int, a float and a null child, saved as one K3 document into
// memory and loaded back, in the encoding of Stream.
template <class Stream> void writeAndReadSmallObjects(benchmark::State& state, const char* tag)
{
  OvType::initializeClass();
  OvException::initializeClass();
  OvCountingHandler* handler = new OvCountingHandler;
  OvException::setDefaultExceptionHandler(handler);
  OvFieldManager::initializeClass();
  OvObject::initializeClass();
  OvK3Outer::initializeType();

  std::vector<OvK3Outer*> objects;
  std::vector<const OvObject*> roots;
  for (int i = 0; i < cNbObjects; ++i) {
    OvK3Outer* object = new OvK3Outer;
    object->mName = "object" + std::to_string(i);
    object->mCount = i;
    object->mScale = 0.25f * static_cast<float>(i);
    objects.push_back(object);
    roots.push_back(object);
  }

  std::size_t fileSize = 0;
  for (auto _ : state) {
    std::stringbuf buffer;
    {
      Stream writer(&buffer);
      writer.save(tag, roots);
    }
    fileSize = buffer.str().size();
    buffer.pubseekpos(0, std::ios_base::in);
    std::vector<OvObject*> loaded;
    {
      Stream reader(&buffer);
      reader.load(tag, loaded, &OvLoadAttribute::null());
    }
    if (loaded.size() != static_cast<std::size_t>(cNbObjects) || handler->mCount != 0)
      state.SkipWithError("the objects did not load back");
    for (OvObject* object : loaded)
      object->destroy();
  }
  state.counters["objects/s"] = benchmark::Counter(
      static_cast<double>(cNbObjects) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file bytes"] = static_cast<double>(fileSize);

  for (OvK3Outer* object : objects)
    object->destroy();
  OvK3Outer::finalizeType();
  OvFieldManager::finalizeClass();
  OvException::setDefaultExceptionHandler(nullptr);
}

void writeAndReadSmallObjectsAsText(benchmark::State& state)
{
  writeAndReadSmallObjects<OvK3TextStream>(state, "K3A_File_1.0");
}

void writeAndReadSmallObjectsAsBinary(benchmark::State& state)
{
  writeAndReadSmallObjects<OvK3BinaryStream>(state, "KOB_File_1.0");
}

BENCHMARK(writeAndReadSmallObjectsAsText)->Unit(benchmark::kMillisecond);
BENCHMARK(writeAndReadSmallObjectsAsBinary)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace OvK3Testing
