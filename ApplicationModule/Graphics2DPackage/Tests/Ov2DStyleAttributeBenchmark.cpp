// Reads and writes of the 2D style's attributes through the attribute interface against the
// same calls on the foundation's reflected test class, with the same value types (an int, a
// double, a text and an enumeration), in one run.

#include "Graphics2DPackage/Ov2DStyle.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/Tests/OvObjectTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

// Each round makes four writes and four reads, so one benchmark iteration stands for 800000
// attribute calls, and the time reported in milliseconds covers them together.
const int cNbRounds = 100000;

struct OvAttributeSet
{
  const OvAttributeInterface* integer;
  const OvAttributeInterface* floating;
  const OvAttributeInterface* text;
  const OvAttributeInterface* enumeration;
};

// The names are resolved once, ahead of the timed loop, so the cost of the lookup by name stays
// out of the measurement. Each name must be registered in the type given, because runRounds calls
// straight through the pointers.
OvAttributeSet findAttributes(const OvType& type, const char* integer, const char* floating, const char* text,
                              const char* enumeration)
{
  return {type.getAttribute(integer), type.getAttribute(floating), type.getAttribute(text),
          type.getAttribute(enumeration)};
}

// Each round writes the four attributes, then reads them back.
template <class Enumeration>
void runRounds(benchmark::State& state, OvObject* object, const OvAttributeSet& attributes, Enumeration first,
               Enumeration second)
{
  // Two different values per attribute, built before the loop so that constructing the fields, and
  // the strings among them, isn't timed.
  const OvField integers[] = {OvField(int32_t(50)), OvField(int32_t(75))};
  const OvField floatings[] = {OvField(1.5), OvField(2.5)};
  const OvField texts[] = {OvField(std::string("Sans")), OvField(std::string("Serif"))};
  const OvField enumerations[] = {OvField(first), OvField(second)};
  // One field receives the four reads in turn, so it goes from integer to double to text to
  // enumeration within each round.
  OvField read;
  for (auto _ : state) {
    bool ok = true;
    for (int round = 0; round < cNbRounds; ++round) {
      // Alternates 0, 1, 0, 1: round 0 writes 50, 1.5 and "Sans", round 1 writes 75, 2.5 and
      // "Serif". A write therefore never repeats the value of the round before.
      const int which = round & 1;
      // The &= operator doesn't short-circuit, so the eight calls still run after a failure and
      // the work per round stays the same.
      ok &= attributes.integer->setValue(object, integers[which], 0);
      ok &= attributes.floating->setValue(object, floatings[which], 0);
      ok &= attributes.text->setValue(object, texts[which], 0);
      ok &= attributes.enumeration->setValue(object, enumerations[which], 0);
      ok &= attributes.integer->getValue(object, read, 0);
      ok &= attributes.floating->getValue(object, read, 0);
      ok &= attributes.text->getValue(object, read, 0);
      ok &= attributes.enumeration->getValue(object, read, 0);
    }
    if (!ok)
      state.SkipWithError("an attribute call failed");
    // Makes the last value read count as used, so the optimizer can't drop it as a dead result.
    benchmark::DoNotOptimize(read);
  }
}

void BM_StyleAttributes(benchmark::State& state)
{
  OvApplication::Ov2DStyle* style = OvApplication::Ov2DStyle::create();
  runRounds(
      state, style,
      findAttributes(OvApplication::Ov2DStyle::getType(), "FontWeight", "StrokeWidth", "FontFamily", "StrokeMode"),
      OvApplication::Ov2DStyle::eSolidLine, OvApplication::Ov2DStyle::eDashLine);
  style->destroy();
}

void BM_FoundationTestClassAttributes(benchmark::State& state)
{
  // The type has to be set up first, since msType is dereferenced below to find the attributes.
  OvObjectTesting::OvTestWidget::initializeType();
  OvObjectTesting::OvTestWidget* widget = new OvObjectTesting::OvTestWidget;
  runRounds(state, widget, findAttributes(*OvObjectTesting::OvTestWidget::msType, "Count", "Ratio", "Label", "Mode"),
            OvObjectTesting::eModeOn, OvObjectTesting::eModeAuto);
  widget->destroy();
}

BENCHMARK(BM_StyleAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoundationTestClassAttributes)->Unit(benchmark::kMillisecond);

} // namespace
