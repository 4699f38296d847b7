/*
 * Measures how fast small objects go through a K3 save and load in memory, once per encoding. Two
 * thin functions pick the stream class and its matching tag, and a shared template does the work:
 * it registers the types, builds the objects untimed, then times a save and a load per iteration.
 * The check of the loaded objects runs with the clock paused, and a mismatch ends the run as an
 * error.
 */
#include "OvK3TestSupport.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "StreamPackage/OvLoadAttribute.h"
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

// Every object read back has the class, name, count, scale and null child of the one
// written at its place.
bool loadedBackWhole(const std::vector<OvK3Outer*>& written, const std::vector<OvObject*>& read)
{
  // Equal sizes make indexing written by the positions of read valid below.
  if (read.size() != written.size())
    return false;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const OvK3Outer* object = dynamic_cast<const OvK3Outer*>(read[i]);
    // Exact float comparison works because quarters in this range have exact float values: the
    // last index, 99999, gives 24999.75.
    if (!object || object->mName != written[i]->mName || object->mCount != written[i]->mCount ||
        object->mScale != written[i]->mScale || object->mChild != nullptr)
      return false;
  }
  return true;
}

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
  // Needs OvObject::initializeClass first, as the new type takes OvObject::msType as its parent.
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
    state.PauseTiming();
    // Must be evaluated before the loop below destroys the objects it compares.
    const bool whole = handler->mCount == 0 && loadedBackWhole(objects, loaded);
    for (OvObject* object : loaded)
      object->destroy();
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the objects did not load back");
      // SkipWithError does not leave a range-based loop by itself.
      break;
    }
  }
  // The rate divides by measured time: 10 iterations in 2 seconds give 500,000.
  state.counters["objects/s"] = benchmark::Counter(
      static_cast<double>(cNbObjects) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file bytes"] = static_cast<double>(fileSize);

  for (OvK3Outer* object : objects)
    object->destroy();
  // Comes after the objects are gone, since their getObjectType dereferences this type; the next
  // benchmark then registers it anew.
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
