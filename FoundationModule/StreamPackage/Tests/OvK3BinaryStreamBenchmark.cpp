/*
 * Times a full round trip of 100000 small objects through the binary stream, all in memory. The
 * objects are built once, before timing; each pass then saves them into a fresh buffer, loads them
 * back and destroys the copies. A handler counts reports throughout, so a load that complains
 * fails the run instead of yielding a figure.
 */
#include "OvK3BinaryTestObjects.h"

#include "FieldPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvLoadAttribute.h"
#include "StreamPackage/OvK3BinaryStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

const int cNbObjects = 100000;

class OvCountingHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override
  {
    ++mCount;
    return false;
  }
  int mCount = 0;
};

// Small named objects with two numbers and a null child, saved as one file into memory
// and loaded back.
void writeAndReadSmallObjectsAsBinary(benchmark::State& state)
{
  OvCountingHandler* handler = new OvCountingHandler;
  OvException::setDefaultExceptionHandler(handler);
  OvObject::initializeClass();
  OvFieldManager::initializeClass();
  OvTestOuter::initializeType();

  std::vector<OvTestOuter*> objects;
  std::vector<const OvObject*> roots;
  for (int i = 0; i < cNbObjects; ++i)
  {
    OvTestOuter* object = new OvTestOuter;
    // Names run from "object0" to "object99999", so records differ in length by up to four bytes.
    object->mName = "object" + std::to_string(i);
    object->mCount = i;
    object->mScale = 0.25f * static_cast<float>(i);
    objects.push_back(object);
    roots.push_back(object);
  }

  std::size_t fileSize = 0;
  for (auto _ : state)
  {
    std::stringbuf buffer;
    {
      OvK3BinaryStream writer(&buffer);
      writer.save("KOB_File_1.0", roots);
    }
    // str() copies the whole file, and that copy is part of the measured time.
    fileSize = buffer.str().size();
    buffer.pubseekpos(0, std::ios_base::in);
    std::vector<OvObject*> loaded;
    {
      OvK3BinaryStream reader(&buffer);
      reader.load("KOB_File_1.0", loaded, &OvLoadAttribute::null());
    }
    // The count is not reset between passes: one report, even from the set-up, fails every later
    // check.
    if (loaded.size() != static_cast<std::size_t>(cNbObjects) || handler->mCount != 0)
      state.SkipWithError("the objects did not load back");
    // Freed within the timed loop, so destruction counts too; otherwise each pass would leave
    // 100000 objects behind.
    for (OvObject* object : loaded)
      object->destroy();
  }
  // An object written and read back counts once: 10 passes in 2 seconds give 500000 per second.
  state.counters["objects/s"] =
    benchmark::Counter(static_cast<double>(cNbObjects) * static_cast<double>(state.iterations()),
                       benchmark::Counter::kIsRate);
  state.counters["file bytes"] = static_cast<double>(fileSize);

  for (OvTestOuter* object : objects)
    object->destroy();
  OvTestOuter::finalizeType();
  OvFieldManager::finalizeClass();
  OvException::setDefaultExceptionHandler(nullptr);
}

BENCHMARK(writeAndReadSmallObjectsAsBinary)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace OvFoundation
