#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include "OvCountingHandler.h"
#include "OvObjectFileFormats.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// 100,000 dynamic objects, each with two dynamic attributes and one component holding a
// dynamic attribute of its own, saved as one K3 document into memory and loaded back; the
// binary and the text encoding in the same run. A run whose objects come back without their
// component is an error.

namespace {

using namespace OvFoundation;

const int cNbObjects = 100000;

template <class Stream> void writeAndReadObjectsWithAComponent(benchmark::State& state, const char* tag)
{
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvCountingHandler* handler = new Testing::OvCountingHandler;
  OvException::setDefaultExceptionHandler(handler);
  OvFieldManager::initializeClass();
  OvObject::initializeClass();
  OvDynamicObject::initializeClass();
  OvComponent::initializeClass();

  std::vector<OvDynamicObject*> objects;
  std::vector<const OvObject*> roots;
  for (int i = 0; i < cNbObjects; ++i) {
    OvDynamicObject* object = OvDynamicObject::create();
    object->setName("object" + std::to_string(i));
    object->addAttribute(false, "count", OvField(int32_t(i)), false, false);
    object->addAttribute(false, "scale", OvField(0.25 * i), false, false);
    OvComponent* component = new OvComponent("part");
    component->addAttribute(false, "k", OvField(int32_t(5)), false, false);
    object->addComponent(component);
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
    // Names, dynamic attributes with their read-only flags and the component with its own
    // attribute, for every object (out of the timing).
    state.PauseTiming();
    Testing::OvObjectComparer comparer;
    comparer.compareRoots(roots, loaded);
    const bool whole = handler->mCount == 0 && comparer.differences().empty();
    for (OvObject* object : loaded)
      object->destroy();
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the objects did not load back with their components");
      break;
    }
  }
  state.counters["objects/s"] = benchmark::Counter(
      static_cast<double>(cNbObjects) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file bytes"] = static_cast<double>(fileSize);

  for (OvDynamicObject* object : objects)
    object->destroy();
  OvComponent::finalizeClass();
  OvDynamicObject::finalizeClass();
  OvFieldManager::finalizeClass();
  OvException::setDefaultExceptionHandler(nullptr);
}

void writeAndReadObjectsWithAComponentAsBinary(benchmark::State& state)
{
  writeAndReadObjectsWithAComponent<OvK3BinaryStream>(state, "KOB_File_1.0");
}

void writeAndReadObjectsWithAComponentAsText(benchmark::State& state)
{
  writeAndReadObjectsWithAComponent<OvK3TextStream>(state, "K3A_File_1.0");
}

} // namespace

BENCHMARK(writeAndReadObjectsWithAComponentAsBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(writeAndReadObjectsWithAComponentAsText)->Unit(benchmark::kMillisecond);
