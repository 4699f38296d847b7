#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvProgramStateTestCases {

using namespace OvGraphics;
using OvFoundation::OvObject;

namespace {

template <class T> T* held(T* object)
{
  object->addReference();
  return object;
}

void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// A label state named by its two sources, "vertex/fragment".
std::string sources(const OvProgramLabelState* state)
{
  return state->getProgramSource(eVertexProgram) + "/" + state->getProgramSource(eFragmentProgram);
}

std::vector<std::string> list(const OvProgramState& state)
{
  std::vector<std::string> names;
  for (unsigned i = 0; i < state.getNbProgramLabelState(); ++i)
    names.push_back(sources(state.getProgramLabelStateByIndex(i)));
  return names;
}

std::string save(const OvObject& object)
{
  std::stringbuf buffer;
  {
    OvFoundation::OvK4TextStream stream(&buffer);
    EXPECT_TRUE(stream.save("", std::vector<const OvObject*>{&object}));
  }
  return buffer.str();
}

OvObject* load(const std::string& text)
{
  std::stringbuf buffer(text, std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("", objects, nullptr)) << text;
  return objects.size() == 1 ? objects[0] : nullptr;
}

// An element of the list that reads as nothing (a null object, or one of a class this program
// does not know) is passed over: the label states after it are read as the others.
TEST(OvProgramStateTest, AnEmptyElementOfTheListLeavesTheLabelStatesAfterIt)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvProgramState* state = held(OvProgramState::create());
  state->addProgramsAsString("first", "first", 1);
  state->addProgramsAsString("second", "second", 2);
  state->addProgramsAsString("third", "third", -1);
  const std::string text = save(*state);
  const size_t array = text.find('[', text.find("programLabelStates"));
  ASSERT_NE(array, std::string::npos) << text;
  const size_t close = text.find(']', array);
  // The elements are the identifiers of the label states' records, each followed by a separator.
  std::vector<std::pair<size_t, size_t>> places;
  std::vector<std::string> ids;
  for (size_t at = text.find_first_of("0123456789", array); at < close;
       at = text.find_first_of("0123456789", at + places.back().second)) {
    places.emplace_back(at, text.find_first_not_of("0123456789", at) - at);
    ids.push_back(text.substr(at, places.back().second));
  }
  ASSERT_EQ(ids.size(), 3u) << text.substr(array, close - array + 1);
  const auto withElements = [&](const std::vector<std::string>& elements) {
    std::string edited = text;
    for (size_t i = places.size(); i-- > 0;)
      edited.replace(places[i].first, places[i].second, elements[i]);
    return edited;
  };
  struct Row
  {
    const char* name;
    std::vector<std::string> elements;
    std::vector<std::string> list;
  };
  const Row rows[] = {
      {"as written", ids, {"first/first", "second/second", "third/third"}},
      {"first null", {"-1", ids[1], ids[2]}, {"second/second", "third/third"}},
      {"middle null", {ids[0], "-1", ids[2]}, {"first/first", "third/third"}},
      {"only nulls", {"-1", "-1", "-1"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProgramState* read = OvProgramState::cast(load(withElements(row.elements)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(list(*read), row.list);
    read->destroy();
  }
  reports.take();
  release(state);
}

} // namespace
} // namespace OvProgramStateTestCases
