/*
 * Checks how a material's colours and factors reach OpenGL through the device's material section,
 * how values that are not finite are refused, and how a material survives streaming and
 * assignment. The fixture tests set values on a material, hand it to the section and read back
 * what OpenGL then holds, so the material's getters and the OpenGL state are compared side by
 * side. The plain tests send materials through the K3 and K4 streams in memory. Materials a test
 * creates are held by a reference until the end; those read from a stream are destroyed directly.
 */
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMaterialSection.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;

namespace {

// Reads the front face only. OpenGL writes four floats for a colour and one for GL_SHININESS, so
// the caller passes a count of 1 for the shininess; the count must not exceed 4, the size of the
// local array.
std::vector<float> materialOf(GLenum name, unsigned count = 4)
{
  GLfloat values[4] = {0, 0, 0, 0};
  glGetMaterialfv(GL_FRONT, name, values);
  return std::vector<float>(values, values + count);
}

// The current colour is state of its own in OpenGL, apart from the material, so it needs its own
// query.
std::vector<float> currentColor()
{
  GLfloat values[4] = {0, 0, 0, 0};
  glGetFloatv(GL_CURRENT_COLOR, values);
  return std::vector<float>(values, values + 4);
}

// The reference taken here is the test's own, so the material stays alive while the section
// switches to another one. Each call is paired with one release() at the end of the test or of the
// loop round.
OvMaterial* held()
{
  OvMaterial* material = OvMaterial::create();
  material->addReference();
  return material;
}

// Gives back the reference of held() before destroying, so the count no longer includes the test's
// share when destroy() runs. The pointer must not be used afterwards.
void release(OvMaterial* material)
{
  material->removeReference();
  material->destroy(true);
}

// Gives the tests that talk to OpenGL a small device and its material section. Tests that only use
// the material's values or its streams are plain TESTs and do without it.
class OvMaterialSectionTest : public OvSmallDeviceTest<>
{
protected:
  OvMaterialSection& section() { return device().editMaterialSection(); }
};

// A started device holds its identity material, under its name, as the current material.
TEST_F(OvMaterialSectionTest, AStartedDeviceHoldsTheNamedIdentityMaterial)
{
  const OvMaterial* identity = section().getIdentityMaterial();
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->getName(), "IdentityMaterial");
  EXPECT_EQ(section().getMaterial(), identity);
  EXPECT_EQ(materialOf(GL_SHININESS, 1), std::vector<float>{20});
}

// The expected numbers are the defaults of a material nobody has coloured: ambient 0.2, diffuse
// 0.8, black specular and emission, alpha 1, shininess 20. They equal OpenGL's own initial values
// except for the shininess, which OpenGL starts at 0, so that check shows that values were really
// sent.
TEST_F(OvMaterialSectionTest, ANewMaterialSendsItsDefaults)
{
  OvMaterial* material = held();
  material->setEmissiveRGB(OvColor(0.0f, 0.0f, 0.0f)); // make it differ from the identity material's version
  section().setMaterial(*material);
  EXPECT_EQ(materialOf(GL_EMISSION), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(materialOf(GL_AMBIENT), (std::vector<float>{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(materialOf(GL_DIFFUSE), (std::vector<float>{0.8f, 0.8f, 0.8f, 1}));
  EXPECT_EQ(materialOf(GL_SPECULAR), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(materialOf(GL_SHININESS, 1), std::vector<float>{20});
  // OpenGL starts with a white current colour, so opaque black here shows that it has been set
  // since the context was made.
  EXPECT_EQ(currentColor(), (std::vector<float>{0, 0, 0, 1}));
  release(material);
}

// Follows one material through several applications, each step building on the values the steps
// before left behind. The order matters: the halved specular intensity is still in force when the
// opacity is checked.
TEST_F(OvMaterialSectionTest, ChangesReachOpenGLThroughTheVersion)
{
  OvMaterial* material = held();
  material->setSpecularRGB(OvColor(1.0f, 0.5f, 0.25f));
  section().setMaterial(*material);
  EXPECT_EQ(materialOf(GL_SPECULAR), (std::vector<float>{1, 0.5f, 0.25f, 1}));

  // The intensity leaves the version alone, yet the next application sends it.
  const uint32_t sent = material->getVersion();
  material->setSpecularIntensity(0.5f);
  EXPECT_EQ(material->getVersion(), sent);
  section().setMaterial(*material);
  // The intensity scales all four components as they are sent: 1, 0.5, 0.25 and alpha 1, each
  // times 0.5, give 0.5, 0.25, 0.125 and 0.5. The section therefore cannot go by the version alone
  // when it decides whether to send a material again.
  EXPECT_EQ(materialOf(GL_SPECULAR), (std::vector<float>{0.5f, 0.25f, 0.125f, 0.5f}));
  material->setOpacity(0.5f);
  section().setMaterial(*material);
  // The specular alpha is still 0.5 from the intensity alone. Had the opacity been applied to it
  // too, it would read 0.25; the opacity shows up in the diffuse alpha instead.
  EXPECT_EQ(materialOf(GL_SPECULAR), (std::vector<float>{0.5f, 0.25f, 0.125f, 0.5f}));
  EXPECT_EQ(materialOf(GL_DIFFUSE)[3], 0.5f);
  EXPECT_EQ(material->getSpecular().getAlpha(), 1.0f) << "opacity leaves the specular alpha";
  EXPECT_EQ(material->getOpacity(), 0.5f);

  // OpenGL accepts a shininess from 0 to 128, and a value outside that range would raise an error
  // there. The setter drops 129 and -1, so the old 20 stays and the version does not move.
  const uint32_t version = material->getVersion();
  for (float ignored : {129.0f, -1.0f})
    material->setShininess(ignored);
  EXPECT_EQ(material->getVersion(), version);
  EXPECT_EQ(material->getShininess(), 20.0f);
  // The upper bound itself belongs to the range: 128 is taken and reaches OpenGL.
  material->setShininess(128.0f);
  section().setMaterial(*material);
  EXPECT_EQ(materialOf(GL_SHININESS, 1), std::vector<float>{128});

  // A destroyed current material leaves the identity material in OpenGL.
  release(material);
  EXPECT_EQ(section().getMaterial(), section().getIdentityMaterial());
  EXPECT_EQ(materialOf(GL_SHININESS, 1), std::vector<float>{20});
}

// Covers two things the section controls itself: which material colour follows the current colour,
// and what OpenGL holds after the section is disabled and enabled again.
TEST_F(OvMaterialSectionTest, ColourTrackingAndDisabling)
{
  section().setDefaultColorTrackMode(OvMaterial::eDiffuse);
  // Tracking is switched off first, so the enabled state seen after eDefault must come from that
  // call and not from an earlier one.
  section().setColorTrackMode(OvMaterial::eNone);
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
  section().setColorTrackMode(OvMaterial::eDefault);
  EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
  GLint target = 0;
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &target);
  EXPECT_EQ(target, GL_DIFFUSE);
  // The section reports the mode that eDefault resolved to, not eDefault itself: with eDiffuse as
  // the default, asking for eDefault reads back as eDiffuse.
  EXPECT_EQ(section().getColorTrackMode(), OvMaterial::eDiffuse);
  section().setColorTrackMode(OvMaterial::eAmbient);
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &target);
  EXPECT_EQ(target, GL_AMBIENT);
  section().setColorTrackMode(OvMaterial::eNone);
  EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));

  OvMaterial* material = held();
  // A shininess of 5 differs from the identity material's 20, so the next check can tell which of
  // the two materials OpenGL holds after disable().
  material->setShininess(5.0f);
  section().setMaterial(*material);
  section().disable();
  EXPECT_EQ(section().getMaterial(), section().getIdentityMaterial());
  EXPECT_EQ(materialOf(GL_SHININESS, 1), std::vector<float>{20});
  section().enable();
  EXPECT_EQ(materialOf(GL_SHININESS, 1), std::vector<float>{20}) << "enabling sends nothing";
  // Giving 2 after 1 still reads back as 1, so a caller cannot count on getting back the number it
  // passed.
  section().setDefaultActivation(1);
  section().setDefaultActivation(2);
  EXPECT_EQ(section().getDefaultActivation(), 1);
  release(material);
}

// A colour, opacity, shininess or factor that is not a finite number would reach glMaterial
// as NaN or infinity: each setter refuses it with a warning, and neither the material nor its
// version nor what OpenGL holds changes.
TEST_F(OvMaterialSectionTest, ValuesThatAreNotFiniteNumbersAreRefused)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One way of giving a bad value: the setter call to make, and the start of the warning it must
  // cause. The rest of the warning is the same for every row and is added where it is compared.
  struct Row
  {
    const char* name;
    std::function<void(OvMaterial&)> set;
    const char* report;
  };
  // The bad number sits in a different component from row to row, red, green or blue, so a setter
  // that looked at just one of them would fail somewhere. The combined setters have rows of their
  // own, as each must name itself in the warning.
  const Row rows[] = {
      {"NanEmissive", [=](OvMaterial& m) { m.setEmissiveRGB(OvColor(nan, 0, 0)); }, "setEmissiveRGB => The colour"},
      {"InfiniteAmbient", [=](OvMaterial& m) { m.setAmbientRGB(OvColor(0, inf, 0)); }, "setAmbientRGB => The colour"},
      {"NanDiffuseBlue", [=](OvMaterial& m) { m.setDiffuseRGB(OvColor(0, 0, nan)); }, "setDiffuseRGB => The colour"},
      {"NegativeInfiniteSpecular", [=](OvMaterial& m) { m.setSpecularRGB(OvColor(-inf, 0, 0)); },
       "setSpecularRGB => The colour"},
      {"NanAmbientAndDiffuse", [=](OvMaterial& m) { m.setAmbientAndDiffuseRGB(OvColor(nan, nan, nan)); },
       "setAmbientAndDiffuseRGB => The colour"},
      {"InfiniteDiffuseAndSpecular", [=](OvMaterial& m) { m.setDiffuseAndSpecularRGB(OvColor(1, 1, inf)); },
       "setDiffuseAndSpecularRGB => The colour"},
      {"NanAllThree", [=](OvMaterial& m) { m.setAmbientAndDiffuseAndSpecularRGB(OvColor(0, nan, 0)); },
       "setAmbientAndDiffuseAndSpecularRGB => The colour"},
      {"NanOpacity", [=](OvMaterial& m) { m.setOpacity(nan); }, "setOpacity => The opacity"},
      {"InfiniteOpacity", [=](OvMaterial& m) { m.setOpacity(inf); }, "setOpacity => The opacity"},
      {"NanShininess", [=](OvMaterial& m) { m.setShininess(nan); }, "setShininess => The shininess"},
      {"InfiniteShininess", [=](OvMaterial& m) { m.setShininess(inf); }, "setShininess => The shininess"},
      {"NanSpecularIntensity", [=](OvMaterial& m) { m.setSpecularIntensity(nan); },
       "setSpecularIntensity => The specular intensity"},
      {"InfiniteReflectionFactor", [=](OvMaterial& m) { m.setReflectionFactor(inf); },
       "setReflectionFactor => The reflection factor"},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a fresh material, so a value wrongly taken in one row cannot spoil the next.
    OvMaterial* material = held();
    // These values differ from the defaults, so the checks below tell a setter that leaves the
    // material alone from one that resets it. The version is read after them, just before the bad
    // call.
    material->setAmbientAndDiffuseAndSpecularRGB(OvColor(0.25f, 0.5f, 0.75f));
    material->setShininess(32.0f);
    section().setMaterial(*material);
    const uint32_t version = material->getVersion();
    row.set(*material);
    // take() hands over the messages gathered since the last call and empties the collector, so
    // each row must produce exactly one. For NanOpacity the whole text is "OvMaterial::setOpacity
    // => The opacity is not a finite number; the material is left as it was".
    EXPECT_EQ(reports.take(), std::vector<std::string>{std::string("OvMaterial::") + row.report +
                                                       " is not a finite number; the material is left as it was"});
    EXPECT_EQ(material->getVersion(), version);
    // Emission, specular intensity and reflection factor were not set in this round, so their
    // defaults are expected: opaque black, 1 and 0.1.
    EXPECT_EQ(material->getEmissive(), OvColor(0, 0, 0, 1));
    EXPECT_EQ(material->getDiffuse(), OvColor(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(material->getShininess(), 32.0f);
    EXPECT_EQ(material->getSpecularIntensity(), 1.0f);
    EXPECT_EQ(material->getReflectionFactor(), 0.1f);
    // The material is applied again because a specular intensity reaches OpenGL without a change
    // of version. A NaN taken there would escape the version check and first show in the specular
    // colour read below.
    section().setMaterial(*material);
    EXPECT_EQ(materialOf(GL_EMISSION), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(materialOf(GL_AMBIENT), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(materialOf(GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(materialOf(GL_SPECULAR), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(materialOf(GL_SHININESS, 1), std::vector<float>{32});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    release(material);
  }
}

// A save and a load through the K4 text stream, with no device involved.
TEST(OvMaterialTest, StreamsItsColoursAndFactors)
{
  OvMaterial* material = held();
  material->setAmbientAndDiffuseRGB(OvColor(0.1f, 0.2f, 0.3f));
  material->setShininess(64.0f);
  material->setSpecularIntensity(0.25f);
  material->setReflectionFactor(0.75f);
  std::stringbuf buffer;
  {
    // The inner block ends the writing stream before the buffer is read, so nothing it may still
    // hold back at that point is missed.
    OvFoundation::OvK4TextStream stream(&buffer);
    ASSERT_TRUE(stream.save("", std::vector<const OvFoundation::OvObject*>{material}));
  }
  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  ASSERT_TRUE(stream.load("", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u);
  // load() gives back general objects; the cast answers null when the object read is not a
  // material.
  OvMaterial* read = OvMaterial::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getDiffuse(), material->getDiffuse());
  EXPECT_EQ(read->getAmbient(), material->getAmbient());
  EXPECT_EQ(read->getShininess(), 64.0f);
  EXPECT_EQ(read->getSpecularIntensity(), 0.25f);
  EXPECT_EQ(read->getReflectionFactor(), 0.75f);
  // A material that has just been read is marked as modified, since no device has yet been given
  // its values.
  EXPECT_TRUE(read->isUsageModified());
  // No reference was taken on the object read, so it is destroyed directly and not through
  // release().
  read->destroy();
  release(material);
}

// Every stored value, the device-usage record's creation policy with them, comes back from each
// object stream.
TEST(OvMaterialTest, EveryValueComesBackFromEachStream)
{
  using OvFoundation::Testing::loadFromMemory;
  using OvFoundation::Testing::saveToMemory;
  OvMaterial* material = held();
  material->setCreationPolicy(eAlways);
  // The colours and factors use each sixteenth from 1/16 to 15/16 once. Such fractions are exact
  // as floats, so rounding in a text form cannot blur the comparison, and as no two are alike, two
  // fields stored in each other's place would be noticed.
  material->setEmissiveRGB(OvColor(0.125f, 0.25f, 0.375f));
  material->setAmbientRGB(OvColor(0.5f, 0.625f, 0.75f));
  material->setDiffuseRGB(OvColor(0.875f, 0.0625f, 0.1875f));
  material->setSpecularRGB(OvColor(0.3125f, 0.4375f, 0.5625f));
  material->setOpacity(0.6875f);
  material->setShininess(96.0f);
  material->setSpecularIntensity(0.8125f);
  material->setReflectionFactor(0.9375f);
  // The two lists are matched by index, so a stream added to one must be added to the other at the
  // same place. The lambdas run inside the loop below and use the material, which therefore has to
  // live until the loop is over.
  const std::vector<std::pair<const char*, std::function<std::string()>>> saves = {
      {"K3 text", [&] { return saveToMemory<OvFoundation::OvK3TextStream>(material); }},
      {"K3 binary", [&] { return saveToMemory<OvFoundation::OvK3BinaryStream>(material); }},
      {"K4 text", [&] { return saveToMemory<OvFoundation::OvK4TextStream>(material); }},
  };
  const std::vector<std::function<OvFoundation::OvObject*(const std::string&)>> loads = {
      [](const std::string& bytes) { return loadFromMemory<OvFoundation::OvK3TextStream>(bytes); },
      [](const std::string& bytes) { return loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes); },
      [](const std::string& bytes) { return loadFromMemory<OvFoundation::OvK4TextStream>(bytes); },
  };
  for (std::size_t i = 0; i < saves.size(); ++i) {
    SCOPED_TRACE(saves[i].first);
    OvMaterial* read = OvMaterial::cast(loads[i](saves[i].second()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getCreationPolicy(), eAlways);
    EXPECT_EQ(read->getEmissive(), material->getEmissive());
    EXPECT_EQ(read->getAmbient(), material->getAmbient());
    EXPECT_EQ(read->getDiffuse(), material->getDiffuse());
    EXPECT_EQ(read->getSpecular(), material->getSpecular());
    EXPECT_EQ(read->getOpacity(), 0.6875f);
    EXPECT_EQ(read->getShininess(), 96.0f);
    EXPECT_EQ(read->getSpecularIntensity(), 0.8125f);
    EXPECT_EQ(read->getReflectionFactor(), 0.9375f);
    read->destroy();
  }
  release(material);
}

// The device-usage record comes first in the stream and carries the creation policy back.
TEST(OvMaterialTest, StreamsItsCreationPolicyFirst)
{
  OvMaterial* material = held();
  material->setCreationPolicy(eAlways);
  material->setShininess(64.0f);
  std::stringbuf buffer;
  {
    OvFoundation::OvK4TextStream stream(&buffer);
    ASSERT_TRUE(stream.save("", std::vector<const OvFoundation::OvObject*>{material}));
  }
  const std::string text = buffer.str();
  // The policy is written by its name and not as a number, so the stored text depends on the
  // spelling of that name.
  ASSERT_NE(text.find("_deviceUsage\":\"Always\""), std::string::npos) << text;
  // Compares offsets in the text: the smaller one was written earlier. A reader that takes the
  // fields in sequence depends on this order.
  EXPECT_LT(text.find("_deviceUsage\""), text.find("_emissive\"")) << text;
  std::stringbuf input(text, std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  ASSERT_TRUE(stream.load("", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u);
  OvMaterial* read = OvMaterial::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getCreationPolicy(), eAlways);
  EXPECT_EQ(read->getShininess(), 64.0f);
  read->destroy();
  release(material);
}

// Every value is set away from its default on the source, so a field that assignValues() passed
// over would keep the default in the target and fail its comparison.
TEST(OvMaterialTest, AssignedValuesReplaceEveryValueAndKeepTheName)
{
  OvMaterial* source = held();
  source->setEmissiveRGB(OvColor(0.4f, 0.5f, 0.6f));
  source->setAmbientAndDiffuseAndSpecularRGB(OvColor(0.1f, 0.2f, 0.3f));
  source->setOpacity(0.35f);
  source->setShininess(64.0f);
  source->setSpecularIntensity(0.25f);
  source->setReflectionFactor(0.75f);
  source->setCreationPolicy(eAlways);
  OvMaterial* target = held();
  // The name is set before the assignment, so the check below can show that it is not copied with
  // the values.
  target->setName("target");
  const uint32_t version = target->getVersion();
  target->assignValues(*source);
  EXPECT_EQ(target->getEmissive(), source->getEmissive());
  EXPECT_EQ(target->getAmbient(), source->getAmbient());
  EXPECT_EQ(target->getDiffuse(), source->getDiffuse());
  EXPECT_EQ(target->getSpecular(), source->getSpecular());
  EXPECT_EQ(target->getShininess(), 64.0f);
  EXPECT_EQ(target->getSpecularIntensity(), 0.25f);
  EXPECT_EQ(target->getReflectionFactor(), 0.75f);
  EXPECT_EQ(target->getCreationPolicy(), eAlways);
  EXPECT_EQ(target->getName(), "target");
  EXPECT_GT(target->getVersion(), version) << "a device sends the material again";
  EXPECT_TRUE(target->isUsageModified());
  // The comparison takes in the name, the one difference the assignment leaves, so it is removed
  // before the two are compared as a whole.
  target->setName("");
  EXPECT_TRUE(*target == *source) << "the stream forms agree once the names do";
  release(target);
  release(source);
}

} // namespace

namespace MaterialFileValues {

// Replaces the first value written after a field's tag in a K3 text file by `word`.
std::string withFirstValueOf(std::string text, const std::string& tag, const std::string& word)
{
  const std::size_t at = text.find(tag);
  // A missing tag fails the test here, but the text still goes back unchanged, so the calling loop
  // can carry on.
  EXPECT_NE(at, std::string::npos) << tag << " in " << text;
  if (at == std::string::npos)
    return text;
  // With the tag "<shininess>", a text holding "<shininess> 96" becomes "<shininess> NaN". For a
  // colour just the first component is replaced. A word must follow the tag: without one, first is
  // npos and replace() throws. If that word ends the text, last is npos and the replacement runs
  // to the end.
  const std::size_t first = text.find_first_not_of(" \t\r\n", at + tag.size());
  const std::size_t last = text.find_first_of(" \t\r\n", first);
  text.replace(first, last - first, word);
  return text;
}

} // namespace MaterialFileValues

// A material read from a file whose value is no finite number keeps the value it had for that
// field (a new material's default), takes every other one, and says which value it refused.
TEST(OvMaterialTest, StoredValuesThatAreNotFiniteNumbersAreReportedAndNotTaken)
{
  using OvFoundation::Testing::loadFromMemory;
  using OvFoundation::Testing::saveToMemory;
  OvMaterial* material = held();
  // No value set here equals its default. Otherwise the checks below could not tell a refused
  // value, which leaves the default, from one that was read.
  material->setEmissiveRGB(OvColor(0.125f, 0.25f, 0.375f));
  material->setAmbientRGB(OvColor(0.5f, 0.625f, 0.75f));
  material->setDiffuseRGB(OvColor(0.875f, 0.0625f, 0.1875f));
  material->setSpecularRGB(OvColor(0.3125f, 0.4375f, 0.5625f));
  material->setShininess(96.0f);
  material->setSpecularIntensity(0.8125f);
  material->setReflectionFactor(0.9375f);
  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(material);
  // An untouched material that supplies the defaults to compare with, so they need not be written
  // out here.
  OvMaterial* fresh = held();

  // One stored field: its tag in the file, the words the warning uses for it, and a comparison of
  // that field alone between two materials.
  struct Row
  {
    const char* tag;
    const char* what;
    std::function<bool(const OvMaterial&, const OvMaterial&)> same;
  };
  const std::vector<Row> rows = {
      {"<emissive>", "emissive colour", [](auto& a, auto& b) { return a.getEmissive() == b.getEmissive(); }},
      {"<ambient>", "ambient colour", [](auto& a, auto& b) { return a.getAmbient() == b.getAmbient(); }},
      {"<diffuse>", "diffuse colour", [](auto& a, auto& b) { return a.getDiffuse() == b.getDiffuse(); }},
      {"<specular>", "specular colour", [](auto& a, auto& b) { return a.getSpecular() == b.getSpecular(); }},
      {"<shininess>", "shininess", [](auto& a, auto& b) { return a.getShininess() == b.getShininess(); }},
      {"<specularIntensity>", "specular intensity",
       [](auto& a, auto& b) { return a.getSpecularIntensity() == b.getSpecularIntensity(); }},
      {"<reflectionFactor>", "reflection factor",
       [](auto& a, auto& b) { return a.getReflectionFactor() == b.getReflectionFactor(); }},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const Row& row : rows) {
    // Each of the seven fields is damaged in three ways, one at a time, which makes 21 files to
    // read.
    for (const char* word : {"NaN", "inf", "-inf"}) {
      SCOPED_TRACE(std::string(row.tag) + " " + word);
      const std::string damaged = MaterialFileValues::withFirstValueOf(text, row.tag, word);
      OvMaterial* read = OvMaterial::cast(loadFromMemory<OvFoundation::OvK3TextStream>(damaged));
      ASSERT_NE(read, nullptr) << damaged;
      // A colour is refused as a whole: an ambient whose first component is NaN reads as 0.2, 0.2,
      // 0.2, although its stored 0.625 and 0.75 are good numbers.
      EXPECT_TRUE(row.same(*read, *fresh)) << "the refused value is not taken";
      for (const Row& other : rows) {
        // This compares pointers, not text. It works because both names refer to elements of the
        // same list, so the tag pointers are equal just when the row is the same one.
        if (other.tag == row.tag)
          continue;
        EXPECT_TRUE(other.same(*read, *material)) << other.tag << " is read";
      }
      const std::vector<std::string> made = reports.take();
      // One damaged field gives one warning. The size is asserted, not merely expected, because
      // the next line reads the first element.
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(made[0], std::string("OvMaterial::read => The ") + row.what +
                             " is not a finite number; the material is left as it was");
      read->destroy();
    }
  }
  release(fresh);
  release(material);
}
