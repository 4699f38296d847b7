/*
 * Checks how a label activation answers for a label id, how the shared activations are set up, and
 * what survives a trip through a stream. An activation is a map from label id to flag, plus a
 * default flag for ids outside the map; the direct tests drive both through the setters. The
 * stream tests write to a string buffer and read the bytes into a second object. Most go through
 * the stream's save and load, while the merge test uses the stream operators on a target that
 * already has content.
 */
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLabelActivationTestCases {

using namespace OvGraphics;

namespace {

const int cDefault = OvProgramLabelManager::cDefaultLabelId;
const int cShadow = OvProgramLabelManager::cShadowLabelId;
const int cParticle = OvProgramLabelManager::cParticleLabelId;
const int cLinearDepth = OvProgramLabelManager::cLinearDepthLabelId;

TEST(OvLabelActivationTest, TheMapDecidesForItsLabelsAndTheDefaultForTheOthers)
{
  OvLabelActivation activation;
  for (int id : {cDefault, cShadow, 7})
    EXPECT_TRUE(activation.isLabelActivation(id));
  // With the default off, cDefault answers false as well: its id has no entry yet, and it is an
  // ordinary key of the map, separate from the default flag.
  activation.setDefaultActivation(false);
  activation.setLabelActivation(cParticle, true);
  EXPECT_FALSE(activation.isLabelActivation(cDefault));
  EXPECT_TRUE(activation.isLabelActivation(cParticle));
  activation.setLabelActivation(cParticle, false);
  EXPECT_FALSE(activation.isLabelActivation(cParticle)) << "an entry is replaced";

  OvLabelActivation copy(activation);
  EXPECT_EQ(copy.getActivationMap(), activation.getActivationMap());
  EXPECT_FALSE(copy.getDefaultActivation());
  EXPECT_EQ(copy.getNbReferences(), 0u) << "a copy has its own owners";
  OvLabelActivation assigned;
  assigned = activation;
  EXPECT_EQ(assigned.getActivationMap(), activation.getActivationMap());
}

TEST(OvLabelActivationTest, TheSharedActivations)
{
  struct Row
  {
    const char* name;
    const OvLabelActivation* activation;
    std::vector<bool> labels; // Default, Shadow, Particle, LinearDepth, an unregistered 7
  };
  const std::vector<Row> rows = {
      {"Default", OvLabelActivation::msDefault, {true, true, true, true, true}},
      {"Particle", OvLabelActivation::msParticleLabelActivation, {true, false, true, true, true}},
      {"NoShadow", OvLabelActivation::msNoShadowLabelActivation, {true, false, false, false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.activation, nullptr);
    const int ids[5] = {cDefault, cShadow, cParticle, cLinearDepth, 7};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(row.activation->isLabelActivation(ids[i]), row.labels[i]) << ids[i];
    EXPECT_EQ(row.activation->getNbReferences(), 1u);
  }
  const OvLabelActivation* particle = OvLabelActivation::msParticleLabelActivation;
  // A repeated call must neither replace the shared object nor add a reference, so the pointer and
  // the count of one are checked again afterwards.
  OvLabelActivation::staticInitialize();
  EXPECT_EQ(OvLabelActivation::msParticleLabelActivation, particle) << "created once";
  EXPECT_EQ(particle->getNbReferences(), 1u);
}

template <class Stream> std::string save(const OvLabelActivation& activation)
{
  std::stringbuf buffer;
  Stream stream(&buffer);
  EXPECT_TRUE(stream.save("", std::vector<const OvFoundation::OvObject*>{&activation}));
  return buffer.str();
}

// The result comes back through a parameter because the ASSERT macros can only return from a void
// function. A failed one leaves target untouched and ends just this helper, so the caller goes on
// to its own comparisons.
template <class Stream> void readInto(const std::string& bytes, OvLabelActivation& target)
{
  std::stringbuf input(bytes, std::ios_base::in);
  Stream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  ASSERT_TRUE(stream.load("", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u);
  OvLabelActivation* read = OvLabelActivation::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  target = *read;
  read->destroy();
}

TEST(OvLabelActivationStreamTest, WritesLabelNamesInIdentifierOrderAndRoundTrips)
{
  OvLabelActivation activation;
  // Shadow is set before Default, yet Default must come first in the text, so writing in insertion
  // order would fail the test.
  activation.setLabelActivation(cShadow, false);
  activation.setLabelActivation(cDefault, true);
  activation.setDefaultActivation(false);
  const std::string text = save<OvFoundation::OvK4TextStream>(activation);
  const size_t first = text.find("\"Default\"");
  const size_t second = text.find("\"Shadow\"");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);

  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "K3 binary" : "K4 text");
    OvLabelActivation read;
    if (binary)
      readInto<OvFoundation::OvK3BinaryStream>(save<OvFoundation::OvK3BinaryStream>(activation), read);
    else
      readInto<OvFoundation::OvK4TextStream>(text, read);
    EXPECT_EQ(read.getActivationMap(), activation.getActivationMap());
    EXPECT_TRUE(read.getDefaultActivation()) << "the default is not streamed";
  }
}

TEST(OvLabelActivationStreamTest, ReadingSkipsLabelsThatAreNotRegistered)
{
  OvLabelActivation written;
  written.setLabelActivation(cShadow, false);
  written.setLabelActivation(cLinearDepth, true);
  std::string text = save<OvFoundation::OvK4TextStream>(written);
  const size_t at = text.find("\"LinearDepth\"");
  ASSERT_NE(at, std::string::npos) << text;
  // 13 is the length of "LinearDepth" with its two quotes, 11 + 2. The new name is just as long,
  // so the rest of the text keeps its place.
  text.replace(at, 13, "\"NoSuchLabel\"");

  std::vector<OvFoundation::OvObject*> objects;
  std::stringbuf again(text, std::ios_base::in);
  OvFoundation::OvK4TextStream second(&again);
  ASSERT_TRUE(second.load("", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u);
  OvLabelActivation* read = OvLabelActivation::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getActivationMap(), (std::map<int, bool>{{cShadow, false}})) << "the unknown label is skipped";
  read->destroy();
}

} // namespace

namespace {

TEST(OvLabelActivationStreamTest, ReadingMergesIntoTheMapAndKeepsTheDefault)
{
  OvLabelActivation written;
  written.setLabelActivation(cShadow, false);
  std::stringbuf buffer;
  {
    // The inner scope ends the writing stream before the buffer's bytes are taken for reading.
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream << written;
  }
  OvLabelActivation target;
  // The target starts with an entry the stream lacks and with a default of false, so a read that
  // cleared the map or reset the default would show. Particle from the target and Shadow from the
  // stream give two entries.
  target.setLabelActivation(cParticle, true);
  target.setDefaultActivation(false);
  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvFoundation::OvK3BinaryStream stream(&input);
  stream >> target;
  EXPECT_EQ(target.getActivationMap(), (std::map<int, bool>{{cShadow, false}, {cParticle, true}}));
  EXPECT_FALSE(target.getDefaultActivation());
}

} // namespace

} // namespace OvLabelActivationTestCases
