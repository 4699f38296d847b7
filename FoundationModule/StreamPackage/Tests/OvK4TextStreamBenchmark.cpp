/*
 * Benchmarks a full round trip through the K4 text format, timing one save and one load of the
 * same objects per iteration. The type system is set up first, then the objects are built once and
 * reused, with an in-memory buffer carrying the text from writer to reader. Outside the timed
 * part, each iteration compares the loaded objects with the originals and destroys them. A
 * mismatch or a counted report ends the run with an error.
 */
#include "OvK4TestSupport.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "StreamPackage/OvK4TextStream.h"

#include "OvCountingHandler.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace OvK4Testing {
namespace {

const int cNbObjects = 100000;

using OvFoundation::Testing::OvCountingHandler;

// Every object read back has the class and the values of the one written at its place.
bool loadedBackWhole(const std::vector<OvK4Record*>& written, const std::vector<OvObject*>& read)
{
  // Equal sizes keep written[i] in range below.
  if (read.size() != written.size())
    return false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const OvK4Record* object = dynamic_cast<const OvK4Record*>(read[i]);
    // A null entry fails here too, since dynamic_cast of null gives null.
    if (!object || object->mCount != written[i]->mCount || object->mScale != written[i]->mScale ||
        object->mBig != written[i]->mBig || object->mHuge != written[i]->mHuge ||
        object->mLabel != written[i]->mLabel || object->mLink != nullptr)
      return false;
  }
  return true;
}

// Small objects with a few numbers, a label and a null link, saved as one K4 text document
// into memory and loaded back.
void writeAndReadSmallObjectsAsK4Text(benchmark::State& state)
{
  OvType::initializeClass();
  OvException::initializeClass();
  OvCountingHandler* handler = new OvCountingHandler;
  OvException::setDefaultExceptionHandler(handler);
  OvFieldManager::initializeClass();
  OvObject::initializeClass();
  OvK4Record::initializeType();

  std::vector<OvK4Record*> objects;
  std::vector<const OvObject*> roots;
  for (int i = 0; i < cNbObjects; ++i) {
    OvK4Record* object = new OvK4Record;
    object->mCount = i;
    object->mScale = 0.25 * i;
    // Widened before the shift, as shifting a 32-bit int by 40 is undefined; the largest value,
    // 99999 * 2^40, is about 1.1e17 and fits.
    object->mBig = int64_t(i) << 40;
    object->mLabel = "object" + std::to_string(i);
    objects.push_back(object);
    roots.push_back(object);
  }

  std::size_t fileSize = 0;
  for (auto _ : state) {
    std::stringbuf buffer;
    {
      OvK4TextStream writer(&buffer);
      writer.save("", roots);
    }
    fileSize = buffer.str().size();
    buffer.pubseekpos(0, std::ios_base::in);
    std::vector<OvObject*> loaded;
    {
      OvK4TextStream reader(&buffer);
      if (!reader.load("", loaded, nullptr))
        state.SkipWithError("the document did not load");
    }
    // Checking and destroying stay out of the measured time.
    state.PauseTiming();
    const bool whole = handler->mCount == 0 && loadedBackWhole(objects, loaded);
    for (OvObject* object : loaded)
      if (object)
        object->destroy();
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the objects did not load back");
      break;
    }
  }
  // A rate is divided by the elapsed time: 10 iterations in 2 seconds give 500000 objects/s, each
  // object counted once for its save and load together.
  state.counters["objects/s"] = benchmark::Counter(
      static_cast<double>(cNbObjects) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file bytes"] = static_cast<double>(fileSize);

  for (OvK4Record* object : objects)
    object->destroy();
  OvK4Record::finalizeType();
  OvFieldManager::finalizeClass();
  OvException::setDefaultExceptionHandler(nullptr);
}

BENCHMARK(writeAndReadSmallObjectsAsK4Text)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace OvK4Testing
