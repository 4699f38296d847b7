/*
 * Checks how a controller turns a target and a slash-separated path into the object and attribute
 * it writes, and when it lets go of them. OvTimeController writes the time it is given, so a
 * successful resolution shows up as a value in a probe. The fixture links probes into a small
 * graph of a material and three lights; the tests point controllers at it, then compare the
 * resolved object, the writes and the reports. The later tests save and load controllers, and end
 * the objects that a controller still refers to.
 */
#include "OvControllerTestSupport.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace OvControllerTesting;

namespace {

// A concrete controller that writes the time it is given into its attribute.
class OvTimeController : public OvController
{
public:
  // Both arguments have defaults so that the factory method can create a controller with nothing
  // set.
  explicit OvTimeController(OvObject* target = nullptr, const std::string& attribute = std::string())
    : OvController(target, attribute)
  {
  }
  // Takes over the resolved attribute as it is, without walking the path again; the clone test
  // relies on this.
  OvTimeController(const OvTimeController& other) = default;
  ~OvTimeController() override = default;

  // Valid only between initializeType and finalizeType, since the type is null outside them.
  const OvType& getObjectType() const override { return *msType; }

  void update(float time) override
  {
    // The attribute is null while the path is unresolved, and then nothing is written. The write
    // goes to the object at the end of the path, which need not be the configured target.
    if (isEnabled() && getAttribute() != nullptr)
      getAttribute()->setValue(editRealTarget(), OvField(time), 0);
  }

  using OvController::getAttribute;
  using OvController::getRealAttributeName;
  using OvController::getRealTarget;

  // OvController's type must exist already, as it is passed as the parent. A second call does
  // nothing.
  static void initializeType()
  {
    if (msType != nullptr)
      return;
    msType = new OvType("OvTimeController", OvController::msType, 0);
    // Lets a stream create a controller of this type while loading.
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvTimeController; });
  }
  static void finalizeType()
  {
    delete msType;
    // Without the reset the next initializeType would return early and leave a pointer to the
    // deleted type.
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
};

class OvControllerTest : public OvControllerTestBase
{
protected:
  void SetUp() override
  {
    // The base comes first because the type created next has OvController's type as its parent.
    OvControllerTestBase::SetUp();
    OvTimeController::initializeType();
    // A value that no test writes as a time, so a stray write into the material is noticed.
    mMaterial.mIntensity = 7.0f;
    mProbe.mMaterial = &mMaterial;
    // Valid light indices are 0 to 2; a path such as Lights[7] runs past them.
    mProbe.mLights = {&mLights[0], &mLights[1], &mLights[2]};
    mProbe.mWeights = {1.0f, 2.0f};
  }

  void TearDown() override
  {
    // Loaded objects go before their types do: finalizeType deletes the type that a loaded
    // controller returns from getObjectType.
    for (OvObject* object : mRead)
      object->destroy();
    OvTimeController::finalizeType();
    OvControllerTestBase::TearDown();
  }

  // Writes the objects to text and reads them back as new ones. The results belong to the fixture,
  // which destroys them in TearDown, so a test must not end them itself.
  std::vector<OvObject*> saveAndLoad(const std::vector<const OvObject*>& objects)
  {
    std::stringbuf buffer;
    {
      // The inner scope ends the writing stream before the buffer's text is taken.
      OvK3TextStream stream(&buffer);
      EXPECT_TRUE(stream.save("K3A_File_1.0", objects));
    }
    std::stringbuf input(buffer.str());
    OvK3TextStream stream(&input);
    std::vector<OvObject*> loaded;
    EXPECT_TRUE(stream.load("K3A_File_1.0", loaded, nullptr));
    mRead.insert(loaded.begin(), loaded.end());
    return loaded;
  }

  OvAnimatedProbe mProbe;
  OvAnimatedProbe mMaterial;
  OvAnimatedProbe mLights[3];
  // Objects to destroy in TearDown. Being a set, it holds an object once even if it is inserted
  // twice.
  std::set<OvObject*> mRead;
};

} // namespace

TEST_F(OvControllerTest, PathsResolveToTheObjectHoldingTheFinalAttribute)
{
  enum Holder
  {
    // For the path that passes through a light to the material; that case is checked against the
    // material directly.
    eNone,
    eProbe,
    eMaterial,
    eLight0,
    eLight1,
    eLight2
  };
  struct Case
  {
    const char* path;
    Holder holder;
    const char* realName;
    // Indices of the lights that the walk asked the probe to give for editing, in order.
    std::vector<unsigned> editedLights;
  };
  const std::vector<Case> cases = {
      {"Position", eProbe, "Position", {}},
      {"Material/Diffuse", eMaterial, "Diffuse", {}},
      {"Lights[2]/Diffuse", eLight2, "Diffuse", {2}},
      // The index is read as atoi reads it: no digits give element 0.
      {"Lights[x]/Intensity", eLight0, "Intensity", {0}},
      {"Lights[ +1]/Intensity", eLight1, "Intensity", {1}},
      {"Lights[1]/Material/Intensity", eNone, nullptr, {1}},
  };
  // Gives the last path a second step, from light 1 on to the material.
  mLights[1].mMaterial = &mMaterial;
  // Indexed by Holder, so the order must match the enumerators.
  const OvAnimatedProbe* holders[] = {nullptr, &mProbe, &mMaterial, &mLights[0], &mLights[1], &mLights[2]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The probe keeps adding to this list, so the lights of the previous case have to go first.
    mProbe.mEditedLights.clear();
    // The constructor already resolves the path, which is why the reports are read straight away.
    OvTimeController controller(&mProbe, c.path);
    EXPECT_TRUE(takeReports().empty());
    ASSERT_NE(nullptr, controller.getAttribute());
    EXPECT_EQ(c.path, controller.getAttributeName()) << "the configured path stays whole";
    EXPECT_EQ(&mProbe, controller.getTarget());
    if (c.holder != eNone) {
      EXPECT_EQ(holders[c.holder], controller.getRealTarget());
      EXPECT_EQ(c.realName, controller.getRealAttributeName());
    } else {
      EXPECT_EQ(&mMaterial, controller.getRealTarget());
    }
    // A walk touches only the elements it passes through: Position asks for none,
    // Lights[2]/Diffuse for light 2 alone.
    EXPECT_EQ(c.editedLights, mProbe.mEditedLights);
  }
}

TEST_F(OvControllerTest, APathThatDoesNotLeadToAWritableSingleAttributeIsReportedOnce)
{
  const std::vector<std::string> paths = {
      "Weight",               // read-only
      "Weights",              // a container
      "Missing",              // no such attribute
      "Count/Intensity",      // an intermediate number, not an object
      "Missing/Intensity",    // no such intermediate attribute
      "Lights[7]/Intensity",  // an element past the last: no object
      "Weights[0]/Intensity", // a container without editor refuses the request
      "Lights[2/Intensity",   // no closing bracket before the slash
      "Lights[1]x/Intensity", // characters between the bracket and the slash
      "Lights[1]",            // the bracket form names nothing in the last component
      "Material/Weight",      // read-only at the end of a walk
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    OvTimeController controller(&mProbe, path);
    // The one report comes from the constructor; the update below adds none, or the next path's
    // check would find it.
    EXPECT_EQ(unresolved(1), takeReports());
    EXPECT_EQ(nullptr, controller.getAttribute());
    mProbe.mIntensity = 0.0f;
    controller.update(3.0f);
    // The count is not reset between paths, so it also shows that no earlier path caused a write.
    EXPECT_EQ(0, mProbe.mWrites);
  }

  // An object attribute that holds no object ends the walk with the same report.
  mProbe.mMaterial = nullptr;
  OvTimeController controller(&mProbe, "Material/Intensity");
  EXPECT_EQ(unresolved(1), takeReports());
  EXPECT_EQ(nullptr, controller.getAttribute());
}

TEST_F(OvControllerTest, WithoutTargetOrPathNothingResolvesAndNothingIsReported)
{
  OvTimeController none;
  OvTimeController noPath(&mProbe, "");
  OvTimeController noTarget(nullptr, "Intensity");
  EXPECT_TRUE(takeReports().empty());
  EXPECT_EQ(nullptr, none.getAttribute());
  EXPECT_EQ(nullptr, noPath.getAttribute());
  EXPECT_EQ(nullptr, noTarget.getAttribute());
  EXPECT_FALSE(none.hasTarget());
  EXPECT_FALSE(none.hasAttributeName());
  EXPECT_TRUE(none.isEnabled());

  // A target alone is not enough. Resolution happens once both halves are known, in whichever
  // order they are set; noTarget below gets them the other way round.
  none.setTarget(&mProbe);
  EXPECT_EQ(nullptr, none.getAttribute());
  none.setAttributeName("Intensity");
  ASSERT_NE(nullptr, none.getAttribute());
  none.update(2.5f);
  EXPECT_EQ(2.5f, mProbe.mIntensity);

  noTarget.setTarget(&mProbe);
  EXPECT_NE(nullptr, noTarget.getAttribute());
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvControllerTest, ChangingTargetOrPathResolvesTheWholePathAgain)
{
  OvAnimatedProbe other;
  OvAnimatedProbe otherMaterial;
  other.mMaterial = &otherMaterial;

  OvTimeController controller(&mProbe, "Material/Intensity");
  ASSERT_EQ(&mMaterial, controller.getRealTarget());
  controller.setTarget(&other);
  EXPECT_EQ(&otherMaterial, controller.getRealTarget()) << "the walk starts from the new target";
  EXPECT_EQ("Intensity", controller.getRealAttributeName());
  controller.setAttributeName("Lights[0]/Intensity");
  // The failed controller keeps its path, so giving back the first target below is enough to
  // resolve it.
  EXPECT_EQ(unresolved(1), takeReports()) << "the other probe has no lights";
  controller.setTarget(&mProbe);
  EXPECT_EQ(&mLights[0], controller.getRealTarget());
  EXPECT_TRUE(takeReports().empty());

  // A failed resolution drops the attribute resolved before.
  controller.setAttributeName("Missing");
  EXPECT_EQ(unresolved(1), takeReports());
  EXPECT_EQ(nullptr, controller.getAttribute());
  controller.update(4.0f);
  // Light 0 was the last object resolved; the 4 would land there if the failed resolution had kept
  // the old attribute.
  EXPECT_EQ(0.0f, mLights[0].mIntensity);
}

TEST_F(OvControllerTest, EnablingAndTheBaseTimeRange)
{
  OvTimeController controller(&mProbe, "Intensity");
  controller.stop();
  EXPECT_FALSE(controller.isEnabled());
  // The path is resolved, so the flag alone holds this write back.
  controller.update(1.0f);
  EXPECT_EQ(0, mProbe.mWrites);
  controller.start();
  EXPECT_TRUE(controller.isEnabled());
  controller.setIsEnabled(false);
  EXPECT_FALSE(controller.isEnabled());

  EXPECT_EQ(OvVec2<float>(-1.0f, -1.0f), controller.getTimeRange());
  // The base class has no range to set: it refuses with false and keeps (-1, -1).
  EXPECT_FALSE(controller.setTimeRange(OvVec2<float>(0.0f, 1.0f)));
  EXPECT_EQ(OvVec2<float>(-1.0f, -1.0f), controller.getTimeRange());
}

TEST_F(OvControllerTest, TheTypeIsAbstractAndPublishesEnablingAndTheTimeRange)
{
  const OvType* type = OvType::getType("OvController");
  ASSERT_NE(nullptr, type);
  EXPECT_EQ(&OvController::getType(), type);
  EXPECT_EQ(&OvObject::getType(), type->getParent());
  EXPECT_EQ(0, type->getVersion());
  EXPECT_EQ(nullptr, type->getObjectFactoryMethod());
  // With no factory method there is nothing to create an instance with, so the answer is null.
  EXPECT_EQ(nullptr, OvObject::create(*type));
  for (const char* method : {"getTimeRange", "setTimeRange", "setIsEnabled", "isEnabled"})
    EXPECT_NE(nullptr, type->getMethod(method)) << method;

  OvTimeController controller(&mProbe, "Intensity");
  // The published attribute and isEnabled share one flag, so a change through either is seen by
  // the other.
  EXPECT_TRUE(controller.setAttributeValue("Enabled", OvField(false)));
  EXPECT_FALSE(controller.isEnabled());
  OvField enabled;
  EXPECT_TRUE(controller.getAttributeValue("Enabled", enabled));
  EXPECT_EQ(false, enabled.getValue<bool>());
  OvField range;
  EXPECT_TRUE(controller.getAttributeValue("TimeRange", range));
  EXPECT_EQ(OvVec2<float>(-1.0f, -1.0f), range.getValue<OvVec2<float>>());

  EXPECT_EQ(&controller, OvController::cast(&controller));
  EXPECT_EQ(nullptr, OvController::cast(&mProbe));
  // A null object casts to null, just as an object of an unrelated type does.
  EXPECT_EQ(nullptr, OvController::cast(nullptr));
}

TEST_F(OvControllerTest, CloneGivesAFreshlyResolvedControllerOfTheSameType)
{
  OvTimeController controller(&mProbe, "Material/Intensity");
  controller.stop();
  std::unique_ptr<OvController> copy(controller.clone());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(OvTimeController::msType, &copy->getObjectType());
  auto* typed = static_cast<OvTimeController*>(copy.get());
  EXPECT_FALSE(typed->isEnabled());
  EXPECT_EQ(&mProbe, typed->getTarget());
  EXPECT_EQ("Material/Intensity", typed->getAttributeName());
  EXPECT_EQ(&mMaterial, typed->getRealTarget());
  EXPECT_NE(nullptr, typed->getAttribute());

  std::unique_ptr<OvController> real(controller.cloneReal());
  ASSERT_NE(nullptr, real);
  // OvTimeController does not override cloneReal, and the inherited one gives the same type as
  // clone.
  EXPECT_EQ(&copy->getObjectType(), &real->getObjectType());
  EXPECT_EQ("Material/Intensity", real->getAttributeName());

  // A copy made by the copy constructor keeps the resolution state without resolving.
  mProbe.mMaterial = nullptr;
  // The material link was cut just before. A fresh walk would fail and report, so silence and the
  // old material show that the state was copied.
  const OvTimeController copied(controller);
  EXPECT_TRUE(takeReports().empty());
  EXPECT_EQ(controller.getAttribute(), copied.getAttribute());
  EXPECT_EQ(&mMaterial, copied.getRealTarget());
}

TEST_F(OvControllerTest, StreamsItsFlagTargetAndPathAndResolvesOnReading)
{
  // Created on the heap because the fixture destroys everything in mRead.
  auto* controller = new OvTimeController(&mProbe, "Intensity");
  mRead.insert(controller);
  controller->stop();
  // The probe is saved along with the controller, so the target read back is the loaded probe and
  // not the original.
  const std::vector<OvObject*> loaded = saveAndLoad({&mProbe, controller});
  ASSERT_EQ(2u, loaded.size());
  auto* probe = dynamic_cast<OvAnimatedProbe*>(loaded[0]);
  auto* read = dynamic_cast<OvTimeController*>(loaded[1]);
  ASSERT_NE(nullptr, probe);
  ASSERT_NE(nullptr, read);
  EXPECT_FALSE(read->isEnabled());
  EXPECT_EQ(probe, read->getTarget());
  EXPECT_EQ("Intensity", read->getAttributeName());
  ASSERT_NE(nullptr, read->getAttribute());
  // The stopped state was streamed too; without start the update would write nothing.
  read->start();
  read->update(6.0f);
  EXPECT_EQ(6.0f, probe->mIntensity);
  // The write reached the loaded probe only.
  EXPECT_EQ(0.0f, mProbe.mIntensity);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvControllerTest, ReadingWithoutATargetFieldClearsTheTarget)
{
  // Written without a target, read into a controller that has one.
  OvTimeController source(nullptr, "Intensity");
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    stream << source;
  }
  const std::string text = buffer.str();
  const std::string::size_type begin = text.find("<target>");
  const std::string::size_type end = text.find("</target>");
  ASSERT_NE(std::string::npos, begin);
  ASSERT_NE(std::string::npos, end);
  // Cuts from the opening tag through the closing tag and its line end, so the rest reads as a
  // record that never had the field.
  const std::string withoutTarget = text.substr(0, begin) + text.substr(end + std::string("</target>\n").size());

  // Starts with a different target and path, so anything left over from before the read would
  // show.
  OvTimeController controller(&mProbe, "Position");
  std::stringbuf input(withoutTarget);
  OvK3TextStream stream(&input);
  stream >> controller;
  EXPECT_FALSE(controller.hasTarget());
  EXPECT_EQ("Intensity", controller.getAttributeName());
  EXPECT_EQ(nullptr, controller.getAttribute());
  EXPECT_TRUE(takeReports().empty());
}

// A controller does not own its target, and a load leaves nothing owned by nobody. A target
// record that the stream reads as a new object which no other record can name (a reference to
// an unknown identifier) is dropped; a target defined inside the field is the object a later
// record names, or, when none does, goes to the caller after the roots.
TEST_F(OvControllerTest, ATargetReadForTheControllerAloneIsDroppedOrHandedToTheCaller)
{
  // Which objects are saved, and in what order. When the controller comes first, its target is
  // defined inside the field instead of being referred to.
  enum Saved
  {
    eProbeThenController,
    eControllerThenProbe,
    eControllerAlone
  };
  struct Row
  {
    const char* name;
    Saved saved;
    // Whether the saved text is changed so that the target record names an identifier no object
    // has.
    bool targetUnknown;
    // Index of the target among the loaded objects; -1 for none.
    int target;
    // How many objects end during the load: 1 when the unknown target is dropped, 0 when it is
    // kept.
    std::size_t ends;
    std::vector<std::string> reports;
  };
  const Row rows[] = {
      {"UseOfAnUnknownIdentifier",
       eProbeThenController,
       true,
       -1,
       1,
       {"OvK3TextStream::readHeader() : Use of an undefined object."}},
      {"DefinedInTheFieldAndNamedLater", eControllerThenProbe, false, 1, 0, {}},
      {"DefinedInTheFieldOnly", eControllerAlone, false, 1, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* controller = new OvTimeController(&mProbe, "Intensity");
    std::stringbuf buffer;
    {
      OvK3TextStream stream(&buffer);
      std::vector<const OvObject*> saved{controller};
      // The first row puts the probe in front, so the controller's field holds only a reference to
      // it.
      if (row.saved == eProbeThenController)
        saved.insert(saved.begin(), &mProbe);
      else if (row.saved == eControllerThenProbe)
        saved.push_back(&mProbe);
      ASSERT_TRUE(stream.save("K3A_File_1.0", saved));
    }
    controller->destroy();
    std::string text = buffer.str();
    if (row.targetUnknown) {
      const std::string::size_type target = text.find("<target>");
      ASSERT_NE(std::string::npos, target);
      // The search starts at the target field, so only the reference in it is changed and not the
      // probe's own record.
      const std::string::size_type use = text.find("use=\" 1 \"", target);
      ASSERT_NE(std::string::npos, use) << text;
      text.replace(use, std::string("use=\" 1 \"").size(), "use=\" 4242 \"");
    }
    std::stringbuf input(text);
    OvK3TextStream stream(&input);
    std::vector<OvObject*> loaded;
    std::size_t ends = 0;
    {
      // The watch lives only around the load, so ending the saved controller above is not counted.
      OvObjectEndWatch watch;
      EXPECT_TRUE(stream.load("K3A_File_1.0", loaded, nullptr));
      ends = watch.getEnded().size();
    }
    mRead.insert(loaded.begin(), loaded.end());
    // Two objects even when the controller was saved alone: its target is then handed over after
    // it.
    ASSERT_EQ(2u, loaded.size());
    // The controller is second only when the probe was saved before it.
    OvTimeController* read = dynamic_cast<OvTimeController*>(loaded[row.saved == eProbeThenController ? 1 : 0]);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(row.target >= 0 ? loaded[row.target] : nullptr, read->getTarget());
    if (row.target >= 0) {
      EXPECT_NE(nullptr, dynamic_cast<OvAnimatedProbe*>(loaded[row.target]));
    }
    EXPECT_EQ(row.ends, ends);
    EXPECT_EQ(row.reports, takeReports());
  }
}

// A controller does not keep its target alive. When the target ends first (a controller it
// animates removed from its sequence or replaced, an object its owner ends), the controller
// forgets it instead of writing into it on its next update.
TEST_F(OvControllerTest, AControllerWhoseTargetEndsForgetsIt)
{
  struct Case
  {
    const char* name;
    const char* path;
    bool deleted; // deleted rather than destroyed
  };
  const Case cases[] = {
      {"destroyed", "Intensity", false},
      {"deleted", "Intensity", true},
      {"the first object of a longer path", "Material/Intensity", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On the heap, so that the test can end it while the controller lives on.
    auto* target = new OvAnimatedProbe;
    target->mMaterial = &mMaterial;
    OvTimeController controller(target, c.path);
    ASSERT_NE(nullptr, controller.getAttribute());
    if (c.deleted)
      delete target;
    else
      target->destroy();
    EXPECT_EQ(nullptr, controller.getTarget());
    EXPECT_EQ(nullptr, controller.getAttribute());
    // In the last case the path leads to a material that outlives the target. A controller that
    // kept its attribute would write 3 there.
    const float before = mMaterial.mIntensity;
    controller.update(3.0f);
    EXPECT_EQ(before, mMaterial.mIntensity);
    EXPECT_EQ(c.path, controller.getAttributeName()) << "the path stays, for a target given later";
  }
  // A controller that animates itself ends without a word to itself.
  auto* self = new OvTimeController;
  self->setTarget(self);
  self->setAttributeName("Enabled");
  // The target is the controller itself, so it must not act on the news of its own end.
  self->destroy();
  EXPECT_TRUE(takeReports().empty());
}

// The object a longer path leads to may end while the target lives on (a material replaced
// and ended): the controller then has no resolved attribute, and writes into nothing.
TEST_F(OvControllerTest, AControllerWhosePathLeadsToAnObjectThatEndsWritesNothing)
{
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "destroyed");
    auto* material = new OvAnimatedProbe;
    mProbe.mMaterial = material;
    OvTimeController controller(&mProbe, "Material/Intensity");
    ASSERT_EQ(material, controller.getRealTarget());
    ASSERT_NE(nullptr, controller.getAttribute());
    // The copy never walked the path, yet it holds the same material and must learn of its end as
    // well.
    OvTimeController copy(controller);
    // Changing the link tells the controllers nothing: until the old material ends, both still
    // refer to it.
    mProbe.mMaterial = &mMaterial;
    if (deleted)
      delete material;
    else
      material->destroy();
    for (OvTimeController* ended : {&controller, &copy}) {
      EXPECT_EQ(nullptr, ended->getAttribute());
      EXPECT_EQ(nullptr, ended->getRealTarget());
      EXPECT_EQ(&mProbe, ended->getTarget()) << "the target lives on";
      ended->update(3.0f);
    }
    // Neither controller may move on to the new material by itself; it still has its starting 7.
    EXPECT_EQ(7.0f, mMaterial.mIntensity);
    // Resolving again finds the new material.
    controller.setTarget(&mProbe);
    EXPECT_EQ(&mMaterial, controller.getRealTarget());
    controller.update(3.0f);
    EXPECT_EQ(3.0f, mMaterial.mIntensity);
    // Put back for the second pass, which expects 7 again.
    mMaterial.mIntensity = 7.0f;
  }
  // The object of a walk that becomes the target is followed as the target.
  auto* material = new OvAnimatedProbe;
  material->mMaterial = &mMaterial;
  mProbe.mMaterial = material;
  OvTimeController retargeted(&mProbe, "Material/Intensity");
  // The material changes from the end of the walk to its start, and the same path now leads from
  // it to mMaterial.
  retargeted.setTarget(material);
  EXPECT_EQ(&mMaterial, retargeted.getRealTarget());
  mProbe.mMaterial = &mMaterial;
  // Ending it must clear the target too, and not just the resolved attribute, although it was
  // first met as an object on the path.
  material->destroy();
  EXPECT_EQ(nullptr, retargeted.getTarget());
  EXPECT_EQ(nullptr, retargeted.getAttribute());
  EXPECT_TRUE(takeReports().empty());
}
