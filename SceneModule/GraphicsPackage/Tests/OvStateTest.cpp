/*
 * Checks how named tracked states reach shader parameters: which ids and types the state table
 * gives them, how user states are stored, who holds pass frame buffers, and which values the
 * device writes for lights, materials, shadows and matrices. The device tests share one path: a
 * helper builds a parameter bound to a state by its metadata, the test usually fills it with a
 * marker value, the fixture evaluates the state by name through the device, and the raw data is
 * read back as floats or ints. Marker values that survive show which elements an evaluation left
 * alone. The table and pass frame buffer tests work on OvState directly and need no device. User
 * states are registered in a table common to the whole program, so their names must not clash with
 * those of other tests.
 */
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvState.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvStateTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;
typedef OvAutoParameter P;

namespace {

// Binds a new parameter to a state through its metadata: the state "PassDepthBuffer" with the
// value "Blur" gives "tracked_state=PassDepthBuffer;tracked_state_value=Blur;". The size counts
// elements, not bytes. The caller owns the result and ends it with destroy().
OvAutoParameter* tracked(const std::string& state, P::OvParameterType type, uint32_t size,
                         const std::string& value = std::string())
{
  OvAutoParameter* parameter = new OvAutoParameter(type, size);
  parameter->setParameterName("u");
  std::string meta = "tracked_state=" + state + ";";
  // An empty value leaves the second entry out, which is the case for states that need no further
  // name.
  if (!value.empty())
    meta += "tracked_state_value=" + value + ";";
  parameter->setMetaData(meta);
  parameter->initialize(true);
  return parameter;
}

// Sizes are in bytes, so dividing by 4 gives 32-bit words: eight vec3 elements give 24 floats,
// three 4 x 4 matrices give 48. Copying the bytes avoids reading the buffer through a pointer of
// another type.
std::vector<float> floats(const OvAutoParameter& parameter)
{
  std::vector<float> values(parameter.getDataSize() / 4);
  std::memcpy(values.data(), parameter.getData(), values.size() * 4);
  return values;
}

// Serves boolean parameters too, since their value is held as a 32-bit word of 0 or 1.
std::vector<int32_t> ints(const OvAutoParameter& parameter)
{
  std::vector<int32_t> values(parameter.getDataSize() / 4);
  std::memcpy(values.data(), parameter.getData(), values.size() * 4);
  return values;
}

// Writes the bit pattern of a float into each word, whatever the parameter's type. In an int or
// boolean parameter, 0 still reads as 0, but -1 reads as a large negative number and not as -1;
// there it serves only as a marker.
void fill(OvAutoParameter& parameter, float value)
{
  std::vector<float> values(parameter.getDataSize() / 4, value);
  parameter.setData(reinterpret_cast<const unsigned char*>(values.data()), parameter.getDataSize());
}

// Takes the test's own reference, so the object outlives the states and parameters that let theirs
// go. A newly created object has a count of 1 afterwards, which is the base for the counts
// expected below.
template <class T> T* held(T* object)
{
  object->addReference();
  return object;
}

// The counterpart of held(): the test's reference has to go before destroy() is called. Other
// holders should have let go by then.
template <class T> void release(T* object)
{
  object->removeReference();
  object->destroy(true);
}

// Table

TEST(OvStateTableTest, BuiltInNamesAndTypesAreFixed)
{
  // A sample of the table, with ids written as plain numbers: inserting or moving a built-in state
  // shifts the ids after it and fails here.
  struct Row
  {
    const char* name;
    int id;
    P::OvParameterType type;
  } rows[] = {{"FrameTime", 0, P::eFloat},         {"FrameSize", 6, P::eVec2f},
              {"NormalMatrix", 15, P::eMat3f},     {"LightParameters", 25, P::eVec4f},
              {"PackedKey", 28, P::eInt},          {"LightBeamWidth", 40, P::eFloat},
              {"LightShadowMap", 47, P::eTexture}, {"HasPassStencilBuffer", 91, P::eBoolean},
              {"BayerMap", 92, P::eTexture},       {"LODFadeValue", 94, P::eFloat}};
  for (const Row& row : rows) {
    EXPECT_EQ(OvState::getStateId(row.name), row.id) << row.name;
    const OvState::OvStateElement* element = OvState::getStateDescription(row.name);
    ASSERT_NE(element, nullptr) << row.name;
    EXPECT_EQ(element->type, row.type) << row.name;
    // A built-in state describes a single element and has no storage in the table; its value is
    // worked out when it is asked for.
    EXPECT_EQ(element->size, 1u);
    EXPECT_EQ(element->data, nullptr);
  }
  EXPECT_EQ(OvState::getStateId("frametime"), -1) << "names are case-sensitive";
  EXPECT_EQ(OvState::getStateDescription("Nothing"), nullptr);
  // Adding a name that exists already is accepted when type and size agree, and returns the
  // existing id. With another type the answer is -1, as it is for an empty name, an unknown type
  // or a size of zero.
  EXPECT_EQ(OvState::addUserState("LightCount", P::eInt, 1), 26) << "a built-in name of the same type and size";
  EXPECT_EQ(OvState::addUserState("LightCount", P::eFloat, 1), -1);
  EXPECT_EQ(OvState::addUserState("", P::eInt, 1), -1);
  EXPECT_EQ(OvState::addUserState("OvStateTableTestBadType", static_cast<P::OvParameterType>(40), 1), -1);
  EXPECT_EQ(OvState::addUserState("OvStateTableTestNoSize", P::eInt, 0), -1);
}

TEST(OvStateTableTest, UserStatesTakeOnlyTheirOwnTypeAndIndicesWithinTheirSize)
{
  // The table belongs to the class and not to an OvState object: values set through the static
  // calls below are read back later through a newly made state.
  const int ints = OvState::addUserState("OvStateTableTestInts", P::eInt, 2);
  const int vec2i = OvState::addUserState("OvStateTableTestVec2i", P::eVec2i, 1);
  const int vec3i = OvState::addUserState("OvStateTableTestVec3i", P::eVec3i, 1);
  const int mat3 = OvState::addUserState("OvStateTableTestMat3", P::eMat3f, 1);
  const int texture = OvState::addUserState("OvStateTableTestTexture", P::eTexture, 2);
  const int flag = OvState::addUserState("OvStateTableTestFlag", P::eBoolean, 1);
  // User ids start after the built-in ones, so a refused registration, which gives -1, stops the
  // test here before the id is used.
  for (int id : {ints, vec2i, vec3i, mat3, texture, flag})
    ASSERT_GE(id, OvState::cNbTrackedStates);

  EXPECT_TRUE(OvState::setUserState(ints, 7, 1));
  EXPECT_FALSE(OvState::setUserState(ints, 7, 2)) << "past the size";
  // The largest index catches a bounds check that adds to the index first: 0xFFFFFFFF + 1 wraps to
  // 0 and would pass as small.
  EXPECT_FALSE(OvState::setUserState(ints, 7, 0xFFFFFFFFu)) << "far past the size";
  // The argument's C++ type selects the overload, and it must match the state's type exactly; a
  // float is not converted for an int state.
  EXPECT_FALSE(OvState::setUserState(ints, 1.0f, 0)) << "another type";
  EXPECT_TRUE(OvState::setUserState(vec2i, OvFoundation::OvVec2<int>(1, 2), 0));
  EXPECT_FALSE(OvState::setUserState(vec2i, OvFoundation::OvVec2<float>(1, 2), 0));
  EXPECT_TRUE(OvState::setUserState(vec3i, OvVec3<int>(1, 2, 3), 0));
  EXPECT_FALSE(OvState::setUserState(vec3i, OvVec3<float>(1, 2, 3), 0));
  EXPECT_TRUE(OvState::setUserState(mat3, OvFoundation::OvMat3<float>(), 0));
  EXPECT_FALSE(OvState::setUserState(mat3, OvFoundation::OvMat4<float>(), 0));
  EXPECT_FALSE(OvState::setUserState(flag, 1, 0)) << "a boolean state has no storage";
  EXPECT_FALSE(OvState::setUserState(OvState::getStateId("LightCount"), 1, 0)) << "a tracked state";
  EXPECT_FALSE(OvState::setUserState(-1, 1, 0));
  // An id far beyond the table must be refused just as a negative one is, before it is used to
  // look anything up.
  EXPECT_FALSE(OvState::setUserState(1 << 20, 1, 0));

  // The untyped form reads one value of the state's type; null is refused.
  const int32_t word = 9;
  // This replaces element 0 with 9, while element 1 keeps the 7 set above. The refused calls in
  // between must not have changed either one.
  EXPECT_TRUE(OvState::setUserState(ints, static_cast<const void*>(&word), 0));
  EXPECT_FALSE(OvState::setUserState(ints, static_cast<const void*>(nullptr), 0));
  EXPECT_FALSE(OvState::setUserState(ints, static_cast<const void*>(&word), 2));

  OvState state;
  // Four elements against a state of two: the evaluation has to stop at the smaller size, so the
  // last two stay at the zeros from fill().
  OvAutoParameter* parameter = tracked("OvStateTableTestInts", P::eInt, 4);
  fill(*parameter, 0);
  state.getStateById(ints, parameter, 0);
  EXPECT_EQ(OvStateTestCases::ints(*parameter), (std::vector<int32_t>{9, 7, 0, 0}))
      << "a parameter larger than the state reads only the state's two values";
  parameter->destroy();

  // A texture state stores its pointer without a reference; the parameter takes one.
  OvTexture* image = held(OvTexture::create());
  // The count is taken before the state is set, so the checks below compare differences and do not
  // depend on the starting number.
  const int32_t before = image->getNbReferences();
  EXPECT_TRUE(OvState::setUserState(texture, static_cast<const OvTexture*>(image), 0));
  EXPECT_EQ(image->getNbReferences(), before);
  OvAutoParameter* sampler = tracked("OvStateTableTestTexture", P::eTexture, 1);
  state.getStateById(texture, sampler, 0);
  EXPECT_EQ(sampler->getTexture(0), image);
  EXPECT_EQ(image->getNbReferences(), before + 1);
  sampler->destroy();
  EXPECT_EQ(image->getNbReferences(), before);
  // The cast selects the texture overload, where null is a valid value, unlike in the untyped
  // form. The state holds a bare pointer, so it has to be cleared before the image is released, or
  // it would keep pointing at a destroyed texture.
  EXPECT_TRUE(OvState::setUserState(texture, static_cast<const OvTexture*>(nullptr), 0));
  release(image);
}

// Pass frame buffers

TEST(OvStatePassFrameBufferTest, EachHolderKeepsOneReferencePerFrameBuffer)
{
  OvFrameBuffer* first = held(OvFrameBuffer::create());
  OvFrameBuffer* second = held(OvFrameBuffer::create());
  OvFrameBuffer* kept = held(OvFrameBuffer::create());
  first->setPersistent(false);
  second->setPersistent(false);
  // Only this one is persistent, which lets the later bulk removal be seen to pass over it.
  kept->setPersistent(true);
  {
    // The state lives in a block of its own so that its destructor has run before the final counts
    // are checked.
    OvState state;
    EXPECT_FALSE(state.setPassFrameBuffer("", first));
    EXPECT_FALSE(state.setPassFrameBuffer("Blur", nullptr));
    EXPECT_TRUE(state.setPassFrameBuffer("Blur", first));
    EXPECT_EQ(first->getNbReferences(), 2);
    EXPECT_TRUE(state.setPassFrameBuffer("Blur", first));
    EXPECT_EQ(first->getNbReferences(), 2) << "the same frame buffer again changes nothing";
    // References are counted per name: the same frame buffer under a second name takes one more,
    // so the count is the test's, "Blur" and the previous pass, 3 in all.
    EXPECT_TRUE(state.setPassFrameBuffer(OvState::cPreviousPass, first));
    EXPECT_EQ(first->getNbReferences(), 3);
    // Replacing an entry lets the old frame buffer go and takes the new one: first falls from 3 to
    // 2, second rises from 1 to 2.
    EXPECT_TRUE(state.setPassFrameBuffer("Blur", second));
    EXPECT_EQ(first->getNbReferences(), 2);
    EXPECT_EQ(second->getNbReferences(), 2);
    EXPECT_TRUE(state.setPassFrameBuffer("Shadow", kept));
    EXPECT_EQ(state.hasPassFrameBuffer("Blur"), second);
    EXPECT_EQ(state.editPassFrameBuffer("None"), nullptr);

    {
      // Copies and assignments take references of their own.
      OvState copy(state);
      EXPECT_EQ(second->getNbReferences(), 3);
      OvState assigned;
      // The target already holds first under "Blur", so the assignment must release that entry
      // before it is overwritten. If it did not, first would end at 5 and not at 4.
      assigned.setPassFrameBuffer("Blur", first);
      assigned = state;
      EXPECT_EQ(assigned.hasPassFrameBuffer("Blur"), second);
      EXPECT_EQ(first->getNbReferences(), 4) << "the test, the original, the copy and the assigned state";
      EXPECT_EQ(second->getNbReferences(), 4);
      // An assignment that cleared its own entries before copying from the source would lose them
      // here, and the count would drop to 3.
      assigned = assigned;
      EXPECT_EQ(second->getNbReferences(), 4) << "self-assignment";
    }
    // The copy and the assigned state have ended with their block, which leaves the test's
    // reference and the original state's.
    EXPECT_EQ(first->getNbReferences(), 2);
    EXPECT_EQ(second->getNbReferences(), 2);
    EXPECT_EQ(kept->getNbReferences(), 2);

    // This removes first under the previous pass and second under "Blur", so both fall back to the
    // test's single reference. The entry "Shadow" stays because its frame buffer is persistent.
    state.removeAllNonPersistentPassFrameBuffer();
    EXPECT_EQ(state.getNbPassFrameBuffers(), 1u);
    EXPECT_EQ(state.hasPassFrameBuffer("Shadow"), kept);
    EXPECT_EQ(first->getNbReferences(), 1);
    EXPECT_EQ(second->getNbReferences(), 1);
    EXPECT_FALSE(state.removePassFrameBuffer("Blur"));
    // Puts a non-persistent entry back beside the persistent one, so the destructor has one of
    // each kind to release.
    EXPECT_TRUE(state.setPassFrameBuffer("Blur", first));
  }
  EXPECT_EQ(first->getNbReferences(), 1) << "the state's destruction lets its references go";
  EXPECT_EQ(kept->getNbReferences(), 1);
  release(first);
  release(second);
  release(kept);
}

// Device

class OvStateDeviceTest : public OvSmallDeviceTest<::testing::Test, 32, 16>
{
protected:
  void SetUp() override
  {
    // The macro returns from this method if the base set-up failed fatally, so makeCurrent() is
    // not called on a missing device.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
  }
  void TearDown() override
  {
    // The device ends first, so it is never left with a light, material or transform that has
    // already been released. mObjects is then released in the order in which the objects were
    // added.
    OvSmallDeviceTest::TearDown();
    for (OvGraphicsObject* object : mObjects)
      release(object);
  }
  // The fixture owns the light and releases it in TearDown(); tests use the pointer and must not
  // release it themselves.
  OvLight* light(OvLight::OvLightType type, const OvVec3<double>& position)
  {
    OvLight* light = held(OvLight::create());
    light->setLightType(type);
    light->setPosition(position);
    mObjects.push_back(light);
    return light;
  }
  // The place in the list becomes the light unit, from 0 without gaps, so the tests can use the
  // list order as the light index.
  void enableLights(const std::vector<OvLight*>& lights)
  {
    for (unsigned i = 0; i < lights.size(); ++i) {
      device().setLight(i, *lights[i]);
      device().enableLightUnit(i);
    }
  }
  // Looks the name up on every call and evaluates it against the device's current state. The index
  // picks the light or caster for a parameter of one element; parameters with more elements are
  // filled from their start.
  void evaluate(const char* name, OvAutoParameter& parameter, uint32_t index = 0)
  {
    device().getStateById(OvState::getStateId(name), &parameter, index);
  }

  // Holds one reference per entry, taken by held() before the object was added. An object added
  // without that reference would lose one too many in TearDown().
  std::vector<OvGraphicsObject*> mObjects;
};

TEST_F(OvStateDeviceTest, PerLightStatesStopAtTheEnabledLights)
{
  enableLights({light(OvLight::ePoint, OvVec3<double>(1, 2, 3)), light(OvLight::eSpot, OvVec3<double>(4, 5, 6)),
                light(OvLight::eDirectional, OvVec3<double>(7, 8, 9))});
  ASSERT_EQ(device().getNbEnabledLightUnits(), 3u);

  // The deleter calls destroy(), so the parameter ends even when a fatal assertion leaves the test
  // early, and still before TearDown() ends the device.
  std::unique_ptr<OvAutoParameter, void (*)(OvAutoParameter*)> type(tracked("LightType", P::eInt, 1),
                                                                    [](OvAutoParameter* p) { p->destroy(); });
  evaluate("LightType", *type, 1);
  EXPECT_EQ(ints(*type)[0], OvLight::eSpot) << "a one-element parameter takes the light of the index";
  fill(*type, 0);
  // Writes a pattern straight into the buffer that cannot be mistaken for a light type. With
  // lights 0 to 2 enabled, index 3 is the first one past them, and the pattern must survive.
  std::memset(const_cast<unsigned char*>(type->getData()), 0xAB, 4);
  const std::vector<int32_t> old = ints(*type);
  evaluate("LightType", *type, 3);
  EXPECT_EQ(ints(*type), old) << "an index past the enabled lights leaves the value";

  std::unique_ptr<OvAutoParameter, void (*)(OvAutoParameter*)> positions(tracked("LightPosition", P::eVec3f, 8),
                                                                         [](OvAutoParameter* p) { p->destroy(); });
  fill(*positions, -1);
  evaluate("LightPosition", *positions);
  std::vector<float> expected{1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Three lights of three floats fill 9 of the 24 values; the other 15 must still hold the marker.
  expected.resize(24, -1.0f);
  EXPECT_EQ(floats(*positions), expected) << "lights 0-2 at elements 0-2, elements 3-7 kept";

  std::unique_ptr<OvAutoParameter, void (*)(OvAutoParameter*)> count(tracked("LightCount", P::eInt, 1),
                                                                     [](OvAutoParameter* p) { p->destroy(); });
  evaluate("LightCount", *count);
  EXPECT_EQ(ints(*count)[0], 3);
}

TEST_F(OvStateDeviceTest, LightParametersNeverWritePastTheParameter)
{
  OvLight* first = light(OvLight::ePoint, OvVec3<double>(1, 2, 3));
  first->setDiffuse(OvColor(1, 0.5f, 0.25f, 1));
  first->setIntensity(2);
  enableLights({first, light(OvLight::eSpot, OvVec3<double>(4, 5, 6))});

  // Room for one light of the two: the second is left out rather than written past the end.
  OvAutoParameter* parameter = tracked("LightParameters", P::eVec4f, 6);
  // One light takes six vec4 elements, 24 floats, so this parameter has room for exactly one.
  fill(*parameter, -1);
  evaluate("LightParameters", *parameter);
  const std::vector<float> values = floats(*parameter);
  ASSERT_EQ(values.size(), 24u);
  // The colour is multiplied by the intensity, alpha included: (1, 0.5, 0.25, 1) times 2 gives (2,
  // 1, 0.5, 2).
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 4), (std::vector<float>{2, 1, 0.5f, 2}));
  EXPECT_EQ(std::vector<float>(values.begin() + 8, values.begin() + 12), (std::vector<float>{1, 2, 3, -1}))
      << "the position under the identity viewpoint, w kept";
  parameter->destroy();

  OvAutoParameter* both = tracked("LightParameters", P::eVec4f, 12);
  fill(*both, -1);
  evaluate("LightParameters", *both);
  // The second light starts at element 6 and its position is two elements further on: float 6 * 4
  // + 8 = 32 is the x of (4, 5, 6).
  EXPECT_EQ(floats(*both)[6 * 4 + 8], 4.0f) << "the second light's position at element 8";
  both->destroy();
}

TEST_F(OvStateDeviceTest, PackedKeyCarriesLightTypesAndCounts)
{
  OvAutoParameter* key = tracked("PackedKey", P::eInt, 1);
  // The marker leaves non-zero bits in the key, so the expected 0 can only come from the
  // evaluation writing the whole word.
  fill(*key, -1);
  evaluate("PackedKey", *key);
  EXPECT_EQ(ints(*key)[0], 0) << "no light, no texture semantic";

  enableLights({light(OvLight::ePoint, OvVec3<double>()), light(OvLight::eSpot, OvVec3<double>())});
  evaluate("PackedKey", *key);
  // One 2 sits at bit 14 and the other at bit 22, 32768 + 8388608 = 8421376. Comparing the whole
  // key also requires the remaining bits to be zero.
  EXPECT_EQ(ints(*key)[0], (2 << 14) + (2 << 22));

  OvAutoParameter* packed = tracked("Packed4LightType", P::eInt, 1);
  evaluate("Packed4LightType", *packed);
  EXPECT_EQ(ints(*packed)[0], 2);
  OvAutoParameter* twoBits = tracked("PackedLightType", P::eInt, 1);
  evaluate("PackedLightType", *twoBits);
  EXPECT_EQ(ints(*twoBits)[0], 2);
  key->destroy();
  packed->destroy();
  twoBits->destroy();
}

TEST_F(OvStateDeviceTest, MaterialFrameAndSamplerStates)
{
  OvMaterial* material = held(OvMaterial::create());
  mObjects.push_back(material);
  material->setShininess(0);
  device().setMaterial(*material);
  OvAutoParameter* shininess = tracked("MaterialShininess", P::eFloat, 1);
  evaluate("MaterialShininess", *shininess);
  // A shininess of zero is handed on as 0.001 and not as 0.
  EXPECT_FLOAT_EQ(floats(*shininess)[0], 0.001f);
  shininess->destroy();

  OvViewport viewport;
  viewport.setWidth(20);
  viewport.setHeight(10);
  device().setViewport(viewport);
  OvAutoParameter* frame = tracked("FrameSize", P::eVec2f, 1);
  evaluate("FrameSize", *frame);
  EXPECT_EQ(floats(*frame), (std::vector<float>{20, 10})) << "the viewport's size, not the canvas's 32 x 16";
  frame->destroy();

  OvAutoParameter* bayer = tracked("BayerMap", P::eTexture, 1);
  evaluate("BayerMap", *bayer);
  // Compares pointers: the state gives out the one shared Bayer texture.
  EXPECT_EQ(bayer->getTexture(0), OvTexture::msBayer16x16);
  bayer->destroy();

  // Pass buffers come from the frame buffers published under the parameter's value.
  OvFrameBuffer* frameBuffer = held(OvFrameBuffer::create());
  mObjects.push_back(frameBuffer);
  OvAutoParameter* has = tracked("HasPassDepthBuffer", P::eBoolean, 1, "Blur");
  OvAutoParameter* depth = tracked("PassDepthBuffer", P::eTexture, 1, "Blur");
  // If the value were not read from the metadata, the lookups below would use the wrong name, and
  // the first 0 would be right for the wrong reason.
  ASSERT_EQ(has->getTrackedStateValueString(), "Blur");
  // Three stages follow: no frame buffer under the name gives 0, one without a depth texture still
  // gives 0, and only one with a depth texture gives 1.
  evaluate("HasPassDepthBuffer", *has);
  EXPECT_EQ(ints(*has)[0], 0) << "nothing published under the name";
  ASSERT_TRUE(device().editState().setPassFrameBuffer("Blur", frameBuffer));
  evaluate("HasPassDepthBuffer", *has);
  EXPECT_EQ(ints(*has)[0], 0) << "a frame buffer without a depth texture";
  // The test takes no reference of its own on this texture, so it does not release it either.
  OvTexture* texture = OvTexture::create();
  frameBuffer->setZBufferTexture(texture, 0);
  evaluate("HasPassDepthBuffer", *has);
  evaluate("PassDepthBuffer", *depth);
  EXPECT_EQ(ints(*has)[0], 1);
  EXPECT_EQ(depth->getTexture(0), texture);
  has->destroy();
  depth->destroy();
  // The device's state holds a reference to the published frame buffer. Removing the entry brings
  // the count back to 1, the reference that TearDown() releases.
  EXPECT_TRUE(device().editState().removePassFrameBuffer("Blur"));
  EXPECT_EQ(frameBuffer->getNbReferences(), 1);
}

// Per-caster states count only the enabled lights that cast shadows: a light without a shadow
// between two casters moves neither the count nor the second caster's place.
TEST_F(OvStateDeviceTest, PerCasterStatesSkipLightsWithoutShadows)
{
  OvFrameBuffer* frameBuffer = held(OvFrameBuffer::create());
  mObjects.push_back(frameBuffer);
  OvTexture* texture = OvTexture::create();
  frameBuffer->setZBufferTexture(texture, 0);
  OvLight* first = light(OvLight::eDirectional, OvVec3<double>(0, 0, 1));
  OvLight* plain = light(OvLight::ePoint, OvVec3<double>(0, 0, 2));
  OvLight* second = light(OvLight::eSpot, OvVec3<double>(0, 0, 3));
  for (OvLight* caster : {first, second}) {
    // Both casters share one frame buffer but get different matrices below, so the matrices tell
    // the two apart.
    caster->setShadowCaster(true);
    caster->editShadowParameter().setFrameBuffer(frameBuffer);
  }
  OvFoundation::OvMat4<double> firstMatrix, secondMatrix;
  firstMatrix.setTranslation(OvVec3<double>(1, 2, 3));
  secondMatrix.setTranslation(OvVec3<double>(4, 5, 6));
  first->editShadowParameter().setShadowBiasMatrix(firstMatrix, 0);
  second->editShadowParameter().setShadowBiasMatrix(secondMatrix, 0);
  enableLights({first, plain, second});
  // The rest of the test relies on exactly two casters, at light units 0 and 2, so a wrong flag
  // stops it here.
  ASSERT_TRUE(first->isShadowCaster());
  ASSERT_FALSE(plain->isShadowCaster());

  // Gives the 16 values as floats in storage order. No viewpoint or transform is set in this test,
  // so the state is expected to equal the bias matrix itself.
  const auto values = [](const OvFoundation::OvMat4<double>& m) {
    const OvFoundation::OvMat4<float> single(m);
    return std::vector<float>(single.getValue(), single.getValue() + 16);
  };
  const auto destroy = [](OvAutoParameter* p) { p->destroy(); };
  std::unique_ptr<OvAutoParameter, decltype(destroy)> count(tracked("ShadowCasterLightCount", P::eInt, 1), destroy);
  evaluate("ShadowCasterLightCount", *count);
  EXPECT_EQ(ints(*count)[0], 2);

  std::unique_ptr<OvAutoParameter, decltype(destroy)> one(tracked("LightShadowModelViewProjBiasMatrix", P::eMat4f, 1),
                                                          destroy);
  evaluate("LightShadowModelViewProjBiasMatrix", *one, 1);
  EXPECT_EQ(floats(*one), values(secondMatrix)) << "index 1 is the second caster, past the plain light";
  const std::vector<float> kept = floats(*one);
  // Index 2 is the second caster's light unit, but there are only casters 0 and 1. An evaluation
  // that indexed by unit would write a value here.
  evaluate("LightShadowModelViewProjBiasMatrix", *one, 2);
  EXPECT_EQ(floats(*one), kept) << "an index past the casters leaves the value";

  std::unique_ptr<OvAutoParameter, decltype(destroy)> all(tracked("LightShadowModelViewProjBiasMatrix", P::eMat4f, 3),
                                                          destroy);
  fill(*all, -1);
  evaluate("LightShadowModelViewProjBiasMatrix", *all);
  std::vector<float> expected = values(firstMatrix);
  const std::vector<float> secondValues = values(secondMatrix);
  expected.insert(expected.end(), secondValues.begin(), secondValues.end());
  // Two matrices give 32 floats, and the last 16 of the 48 must keep the marker.
  expected.resize(48, -1.0f);
  EXPECT_EQ(floats(*all), expected) << "both casters in order, the third element kept";

  std::unique_ptr<OvAutoParameter, decltype(destroy)> map(tracked("LightShadowMap", P::eTexture, 1), destroy);
  evaluate("LightShadowMap", *map, 1);
  EXPECT_EQ(map->getTexture(0), texture);
  // TearDown() releases the frame buffer before the lights, as it was added first, so the lights
  // have to let go of it here.
  for (OvLight* caster : {first, second})
    caster->editShadowParameter().setFrameBuffer(nullptr);
}

// A matrix from its rows, as written on paper.
OvFoundation::OvMat4<double> byRows(const std::vector<double>& rows)
{
  OvFoundation::OvMat4<double> matrix;
  // Needs 16 values. The x translation, written last in the first row at rows[3], goes to row 0,
  // column 3.
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      matrix(r, c) = rows[4 * r + c];
  return matrix;
}

// The rows of a square matrix in the column-major order a parameter holds them.
std::vector<float> columnMajor(const std::vector<double>& rows, unsigned n)
{
  // Needs n * n values. In a 4 x 4 matrix the x translation at rows[3] moves to values[12], and in
  // a 3 x 3 one rows[1] moves to values[3].
  std::vector<float> values(n * n);
  for (unsigned r = 0; r < n; ++r)
    for (unsigned c = 0; c < n; ++c)
      values[r + n * c] = static_cast<float>(rows[n * r + c]);
  return values;
}

// A camera turned a quarter about z and standing at z = 5, a model scaled by 2 and moved by
// (1, 2, 3), a frustum of ±1 at near 1, far 3, and one light at (3, 4, 3) shining along +x.
// Every value below is worked out by hand from these.
TEST_F(OvStateDeviceTest, MatrixAndSpaceStatesFollowTheViewpointTransformAndProjection)
{
  OvViewpoint* viewpoint = held(OvViewpoint::create());
  mObjects.push_back(viewpoint);
  // This matrix places the camera in the world, and ViewMatrix returns it unchanged. The
  // model-view matrix is therefore its inverse times the model matrix: the model's z of 3 becomes
  // 3 - 5 = -2.
  viewpoint->setMatrix(byRows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1}));
  OvTransform* transform = held(OvTransform::create());
  mObjects.push_back(transform);
  transform->setMatrix(byRows({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}));
  OvProjection projection;
  // The depth terms follow from near 1 and far 3: -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1)
  // = -3.
  projection.setPerspectiveFrustum(-1, 1, -1, 1, 1, 3);
  device().setProjection(projection);
  device().setViewpoint(*viewpoint);
  device().setTransform(*transform);
  OvLight* lamp = light(OvLight::ePoint, OvVec3<double>(3, 4, 3));
  // The direction is not normalised on the way into the model's frame: undoing the scale of 2
  // turns (1, 0, 0) into (0.5, 0, 0).
  lamp->setDirection(OvVec3<double>(1, 0, 0));
  enableLights({lamp});

  const double third = 1.0 / 3.0;
  struct Row
  {
    const char* state;
    P::OvParameterType type;
    // Rows of a matrix, or the components of a vector or scalar.
    std::vector<double> expected;
  } rows[] = {
      {"ModelMatrix", P::eMat4f, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}},
      {"ViewMatrix", P::eMat4f, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1}},
      {"InverseViewMatrix", P::eMat4f, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1}},
      {"ModelViewMatrix", P::eMat4f, {0, 2, 0, 2, -2, 0, 0, -1, 0, 0, 2, -2, 0, 0, 0, 1}},
      {"InverseModelViewMatrix", P::eMat4f, {0, -0.5, 0, -0.5, 0.5, 0, 0, -1, 0, 0, 0.5, 1, 0, 0, 0, 1}},
      {"TransposeModelViewMatrix", P::eMat4f, {0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 2, -1, -2, 1}},
      {"InverseTransposeModelViewMatrix", P::eMat4f, {0, 0.5, 0, 0, -0.5, 0, 0, 0, 0, 0, 0.5, 0, -0.5, -1, 1, 1}},
      {"NormalMatrix", P::eMat3f, {0, 0.5, 0, -0.5, 0, 0, 0, 0, 0.5}},
      {"ProjectionMatrix", P::eMat4f, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0}},
      {"InverseProjectionMatrix", P::eMat4f, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, -third, 2 * third}},
      {"TransposeProjectionMatrix", P::eMat4f, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
      {"InverseTransposeProjectionMatrix", P::eMat4f, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, -third, 0, 0, -1, 2 * third}},
      {"ProjectionPerspective", P::eBoolean, {1}},
      {"NearPlane", P::eFloat, {1}},
      {"FarPlane", P::eFloat, {3}},
      {"NearFarPlane", P::eVec2f, {1, 3}},
      {"CameraPosition", P::eVec3f, {0, 0, 5}},
      // The world position in the model's frame: (3 - 1, 4 - 2, 3 - 3) / 2.
      {"LightPositionObjectSpace", P::eVec3f, {1, 1, 0}},
      {"LightPositionViewSpace", P::eVec3f, {4, -3, -2}},
      {"LightDirectionObjectSpace", P::eVec3f, {0.5, 0, 0}},
      {"LightDirectionViewSpace", P::eVec3f, {0, -1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    std::unique_ptr<OvAutoParameter, void (*)(OvAutoParameter*)> parameter(tracked(row.state, row.type, 1),
                                                                           [](OvAutoParameter* p) { p->destroy(); });
    // No expected value is -7, so an element that the evaluation skipped shows up as a difference.
    fill(*parameter, -7);
    evaluate(row.state, *parameter);
    std::vector<float> expected;
    if (row.type == P::eMat4f)
      expected = columnMajor(row.expected, 4);
    else if (row.type == P::eMat3f)
      expected = columnMajor(row.expected, 3);
    else
      expected.assign(row.expected.begin(), row.expected.end());
    // A boolean is stored as the integer 1, whose bits are not those of 1.0f, so it is compared as
    // an int and skips the float comparison.
    if (row.type == P::eBoolean) {
      EXPECT_EQ(ints(*parameter), (std::vector<int32_t>{1}));
      continue;
    }
    const std::vector<float> actual = floats(*parameter);
    // Fatal, because the loop below indexes both vectors with the same k.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k)
      EXPECT_NEAR(actual[k], expected[k], 1e-6) << "value " << k << " in storage order";
  }
}

// The matrices derived from the model-view matrix follow every change of it, whether the
// transform is edited and set again, another transform is set or the viewpoint moves, also
// when they were asked for before the change.
TEST_F(OvStateDeviceTest, DerivedModelViewMatricesFollowEveryChange)
{
  OvViewpoint* viewpoint = held(OvViewpoint::create());
  mObjects.push_back(viewpoint);
  viewpoint->setMatrix(byRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 1}));
  OvTransform* transform = held(OvTransform::create());
  mObjects.push_back(transform);
  transform->setMatrix(byRows({2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}));
  OvTransform* other = held(OvTransform::create());
  mObjects.push_back(other);
  // Swaps the axes and scales them by 3, 1 and 4. With uneven scales the normal matrix is no
  // multiple of the model-view matrix's upper part, so mixing the two up would show.
  other->setMatrix(byRows({0, 0, 3, -1, 1, 0, 0, 0, 0, 4, 0, 2, 0, 0, 0, 1}));
  device().setViewpoint(*viewpoint);
  device().setTransform(*transform);

  // The steps run in order and build on each other: the last one moves the viewpoint while the
  // other transform is still set. The first changes nothing, so the derived matrices have been
  // read once before the first real change.
  const struct
  {
    const char* change;
    std::function<void()> apply;
  } steps[] = {
      {"none", [] {}},
      {"the transform edited and set again",
       [&] {
         // The same object is set again with new contents. A device that compared only pointers
         // would miss the change and return stale matrices.
         transform->setMatrix(byRows({0, -1, 0, 0, 1, 0, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1}));
         device().setTransform(*transform);
       }},
      {"another transform", [&] { device().setTransform(*other); }},
      {"the viewpoint moved",
       [&] {
         viewpoint->setMatrix(byRows({0, 0, 1, 2, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}));
         device().setViewpoint(*viewpoint);
       }},
  };
  // Makes a new parameter filled with the marker for each read, so no value from an earlier step
  // can be taken for a fresh one.
  auto read = [&](const char* state, P::OvParameterType type) {
    std::unique_ptr<OvAutoParameter, void (*)(OvAutoParameter*)> parameter(tracked(state, type, 1),
                                                                           [](OvAutoParameter* p) { p->destroy(); });
    fill(*parameter, -7);
    evaluate(state, *parameter);
    return floats(*parameter);
  };
  // Element (row, column) of a matrix of n columns in storage order.
  auto at = [](const std::vector<float>& m, unsigned n, unsigned r, unsigned c) { return m[c * n + r]; };
  // Starts empty, so the comparison in the first step holds without testing anything.
  std::vector<float> previous;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    const std::vector<float> modelView = read("ModelViewMatrix", P::eMat4f);
    EXPECT_NE(modelView, previous) << "each step moves the model-view matrix";
    previous = modelView;
    const std::vector<float> inverse = read("InverseModelViewMatrix", P::eMat4f);
    const std::vector<float> transpose = read("TransposeModelViewMatrix", P::eMat4f);
    const std::vector<float> inverseTranspose = read("InverseTransposeModelViewMatrix", P::eMat4f);
    const std::vector<float> normal = read("NormalMatrix", P::eMat3f);
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c) {
        // Row r of the model-view matrix times column c of its inverse must give the identity. The
        // sum is kept in double so that it adds little rounding of its own.
        double product = 0.0;
        for (unsigned k = 0; k < 4; ++k)
          product += double(at(modelView, 4, r, k)) * double(at(inverse, 4, k, c));
        EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-5) << "model-view times inverse at " << r << ", " << c;
        // Compared exactly, since transposing only moves values, while the checks based on the
        // inverse allow for rounding.
        EXPECT_EQ(at(transpose, 4, r, c), at(modelView, 4, c, r)) << r << ", " << c;
        EXPECT_NEAR(at(inverseTranspose, 4, r, c), at(inverse, 4, c, r), 1e-6) << r << ", " << c;
        // The normal matrix is the transposed inverse of the upper 3 x 3 part, so row 3 and column
        // 3 have no counterpart in it.
        if (r < 3 && c < 3) {
          EXPECT_NEAR(at(normal, 3, r, c), at(inverse, 4, c, r), 1e-5) << "normal matrix at " << r << ", " << c;
        }
      }
  }
}

} // namespace
} // namespace OvStateTestCases
