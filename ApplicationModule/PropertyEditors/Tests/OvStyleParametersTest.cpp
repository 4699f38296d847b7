/*
 * Exercises a set of style parameters held as attributes of one root object, with each category a
 * component of that root. The tests start from the populated set that the base fixture provides as
 * mParameters, change or read it through its own methods or directly through the root, then check
 * values, editing hints and change announcements. Two counters connected to the set show whether a
 * step was announced; they see only what happens after they are constructed. The file tests add a
 * temporary folder, save the set, alter the written text and load it back, expecting a refused
 * load to leave root, values and counts as they were. Reports gathered by the fixture are taken
 * out between steps, so that a later check sees only its own.
 */
#include "PropertyEditors/OvStyleParameters.h"

#include "OvStyleParametersTestSupport.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "StreamPackage/OvIOManager.h"

#include <QColor>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <string>
#include <vector>

namespace OvApplication {
namespace {

using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvURL;
using Testing::OvModificationCounter;
using Testing::OvStyleParametersTest;

// One row of the contrast table: a background and the text colour expected on it.
struct OvContrastCase
{
  // Becomes the suffix of the generated test's name, so it must be unique among the rows and hold
  // only letters, digits and underscores, as GoogleTest requires.
  const char* name;
  QColor background;
  QColor expected;
};

class OvContrastColorTest : public ::testing::TestWithParam<OvContrastCase>
{
};

// Runs once per row. The comparison of two QColor values includes alpha, so the answer must be
// opaque even when the background is not.
TEST_P(OvContrastColorTest, PicksBlackFromLuminance128)
{
  EXPECT_EQ(OvStyleParameters::getContrastBWColor(GetParam().background), GetParam().expected);
}

// The two possible answers, given with full alpha because an otherwise equal colour of another
// opacity would not compare equal.
const QColor cWhite(255, 255, 255, 255);
const QColor cBlack(0, 0, 0, 255);

// Grey 128 and grey 127 sit on either side of the limit: 128 already gets black, 127 still gets
// white. Pure green gets black while pure red and pure blue get white, which a plain average could
// not give, since each would average 85. Transparent white gets black like opaque white would, so
// alpha does not turn the choice.
INSTANTIATE_TEST_SUITE_P(Rows, OvContrastColorTest,
                         ::testing::Values(OvContrastCase{"Green", QColor(0, 255, 0), cBlack},
                                           OvContrastCase{"Red", QColor(255, 0, 0), cWhite},
                                           OvContrastCase{"Grey128IsExactlyTheLimit", QColor(128, 128, 128), cBlack},
                                           OvContrastCase{"Grey127", QColor(127, 127, 127), cWhite},
                                           OvContrastCase{"Blue", QColor(0, 0, 255), cWhite},
                                           OvContrastCase{"TransparentWhite", QColor(255, 255, 255, 0), cBlack}),
                         [](const ::testing::TestParamInfo<OvContrastCase>& info) { return info.param.name; });

TEST_F(OvStyleParametersTest, ValuesAreFoundByNameThenCategory)
{
  // A category and a parameter that carry each other's names: a call with the two
  // arguments swapped reads the other colour.
  ASSERT_TRUE(mParameters->insertParamsCategory("Background", ""));
  ASSERT_TRUE(mParameters->insertColorParam("Theme", "", OvColor(0.0f, 0.0f, 1.0f), false, false, true, "Background"));
  // White is the colour of Background inside Theme, blue that of Theme inside Background. The type
  // is asserted first, so that the value is read only from a field that really holds a colour.
  const OvField value = mParameters->getParamValueByName("Background", "Theme");
  ASSERT_TRUE(value.isOfType<OvColor>());
  EXPECT_EQ(value.getValue<OvColor>(), OvColor::white);
  EXPECT_EQ(mParameters->getParamValueByName("Theme", "Background").getValue<OvColor>(), OvColor(0.0f, 0.0f, 1.0f));

  // An empty category name addresses the root itself. A lookup that misses, by category or by
  // name, gives an empty field.
  EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 3);
  EXPECT_TRUE(mParameters->getParamValueByName("Background", "Nowhere").isEmpty());
  EXPECT_TRUE(mParameters->getParamValueByName("Nothing", "Theme").isEmpty());
  // Root parameters are not found through a category.
  EXPECT_TRUE(mParameters->getParamValueByName("Margin", "Theme").isEmpty());
}

TEST_F(OvStyleParametersTest, NamesRefuseTheTemplateSyntax)
{
  // Each name is tried at the root, in the existing category Theme and as a category of its own.
  // As Theme exists, the second refusal comes from the name and not from a missing category. The
  // empty name is refused in the same way.
  for (const char* name : {"Back.ground", "Back ground", "Back$ground", "Back+", "Back*", "Back(", "Back)", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(mParameters->insertStringParam(name, "", "x", true, ""));
    EXPECT_FALSE(mParameters->insertStringParam(name, "", "x", true, "Theme"));
    EXPECT_FALSE(mParameters->insertParamsCategory(name, ""));
  }
  // The restriction applies to the name alone: a display name may hold spaces and a full stop.
  // Letters beyond ASCII, digits, underscore and hyphen are accepted in a name.
  EXPECT_TRUE(mParameters->insertStringParam("Title", "A display name with spaces.", "x", true, "Theme"));
  EXPECT_TRUE(mParameters->insertStringParam("Ünïcode_name-1", "", "x", true, "Theme"));
}

TEST_F(OvStyleParametersTest, InsertsWriteTheirEditingHints)
{
  const OvFoundation::OvDynamicObject* root = mParameters->getObject();
  // In these reads the last argument is the fallback, chosen to differ from the expected value. A
  // hint that was never written therefore fails the check instead of passing by default.
  const std::string rootColour = root->getAttribute("OnlyRoot")->getMetaData();
  EXPECT_EQ(OvFoundation::OvMetaDataHelper::getStringValue(rootColour, "category", ""), "none");
  EXPECT_FALSE(OvFoundation::OvMetaDataHelper::getBooleanValue(rootColour, "has_alpha", true));
  EXPECT_FALSE(OvFoundation::OvMetaDataHelper::getBooleanValue(rootColour, "track_editor", true));

  const OvFoundation::OvComponent* theme = root->getComponentByName("Theme");
  const std::string themed = theme->getAttribute("Background")->getMetaData();
  // Only the root colour carries the category hint "none"; a parameter inside a category has no
  // such hint, as its place in the tree already tells where it belongs.
  EXPECT_FALSE(OvFoundation::OvMetaDataHelper::containsMetadata(themed, "category"));
  EXPECT_TRUE(OvFoundation::OvMetaDataHelper::getBooleanValue(themed, "track_editor", false));
  EXPECT_EQ(OvFoundation::OvMetaDataHelper::getStringValue(themed, "display_name", ""), "Background");
  // Absence is tested here, not a value of true: has_alpha is written as false on OnlyRoot and
  // left out altogether on Shadow.
  EXPECT_FALSE(
      OvFoundation::OvMetaDataHelper::containsMetadata(theme->getAttribute("Shadow")->getMetaData(), "has_alpha"));

  // The fallback of -1 lies outside the range 0 to 10, so neither bound can be matched by a
  // missing hint.
  const std::string margin = root->getAttribute("Margin")->getMetaData();
  EXPECT_EQ(OvFoundation::OvMetaDataHelper::getNumericValue(margin, "range_min", -1), 0.0);
  EXPECT_EQ(OvFoundation::OvMetaDataHelper::getNumericValue(margin, "range_max", -1), 10.0);
  // The three numbers are value, minimum and maximum. With both bounds at 5 there is no range to
  // edit in, and neither range hint is written. The false that follows hides the parameter, which
  // shows up as the display hint.
  ASSERT_TRUE(mParameters->insertNumericParam<int>("Fixed", "", 5, 5, 5, false, ""));
  const std::string fixed = root->getAttribute("Fixed")->getMetaData();
  EXPECT_FALSE(OvFoundation::OvMetaDataHelper::containsMetadata(fixed, "range_min"));
  EXPECT_FALSE(OvFoundation::OvMetaDataHelper::containsMetadata(fixed, "range_max"));
  EXPECT_FALSE(OvFoundation::OvMetaDataHelper::getBooleanValue(fixed, "display", true));

  // A category keeps its own display name in the hints of its QmlBinding attribute, which is
  // itself hidden from editing.
  const std::string category = theme->getAttribute("QmlBinding")->getMetaData();
  EXPECT_FALSE(OvFoundation::OvMetaDataHelper::getBooleanValue(category, "display", true));
  EXPECT_EQ(OvFoundation::OvMetaDataHelper::getStringValue(category, "display_name", ""), "Theme colours");
}

TEST_F(OvStyleParametersTest, RefusedInsertsChangeNothing)
{
  // A name already taken in the category is refused, not overwritten: the red offered here is
  // dropped and Background stays white.
  EXPECT_FALSE(mParameters->insertColorParam("Background", "", OvColor(1.0f, 0.0f, 0.0f), false, false, true, "Theme"));
  EXPECT_EQ(mParameters->getParamValueByName("Background", "Theme").getValue<OvColor>(), OvColor::white);
  EXPECT_FALSE(mParameters->insertStringParam("Anything", "", "x", true, "Nowhere"));
  EXPECT_FALSE(mParameters->insertParamsCategory("Theme", ""));
  // The refusals above may leave one report between them at most.
  EXPECT_TRUE(takeReports().size() <= 1u);

  // Removal succeeds once. The second attempt finds nothing and returns false, for a parameter as
  // for a category.
  EXPECT_TRUE(mParameters->removeParam("Grey", "Theme"));
  EXPECT_TRUE(mParameters->getParamValueByName("Grey", "Theme").isEmpty());
  EXPECT_FALSE(mParameters->removeParam("Grey", "Theme"));
  EXPECT_TRUE(mParameters->removeParamsCategory("Theme"));
  EXPECT_FALSE(mParameters->categoryExists("Theme"));
  EXPECT_FALSE(mParameters->removeParamsCategory("Theme"));

  // Without a root the set must still answer each call: inserts and save return false, lookups
  // give an empty field. This comes last because the populated root is no longer reachable through
  // the set.
  mParameters->setObject(nullptr);
  EXPECT_FALSE(mParameters->insertParamsCategory("Other", ""));
  EXPECT_FALSE(mParameters->insertStringParam("Other", "", "x", true, ""));
  EXPECT_FALSE(mParameters->categoryExists("Other"));
  EXPECT_TRUE(mParameters->getParamValueByName("Margin", "").isEmpty());
  EXPECT_FALSE(mParameters->save());
}

TEST_F(OvStyleParametersTest, EveryChangeIsAnnouncedOnceAsObject)
{
  OvModificationCounter counter(*mParameters);
  // The write lands on a category's attribute, yet the listener is told that "Object" changed, the
  // attribute of the set that holds the root. A listener therefore needs to follow only the set.
  mParameters->setParamValue(OvField(OvColor(0.0f, 1.0f, 0.0f)), "Background", "Theme");
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_EQ(counter.mLastName, "Object");
  mParameters->setParamValue(OvField(int(7)), "Margin", "");
  EXPECT_EQ(counter.mCount, 2);
  // An equal value is no change.
  mParameters->setParamValue(OvField(int(7)), "Margin", "");
  EXPECT_EQ(counter.mCount, 2);
  ASSERT_TRUE(mParameters->insertParamsCategory("Late", ""));
  // The count is taken afresh because the number of announcements made by adding a category is not
  // fixed here. From this point one insert and one write must add exactly one each.
  const int afterInsert = counter.mCount;
  ASSERT_TRUE(mParameters->insertStringParam("Text", "", "a", true, "Late"));
  EXPECT_EQ(counter.mCount, afterInsert + 1);
  mParameters->setParamValue(OvField(std::string("b")), "Text", "Late");
  EXPECT_EQ(counter.mCount, afterInsert + 2);
}

// A root given to the set is followed with its categories, also those added to it or to a
// loaded root directly; a category that leaves is no longer followed; giving the same root
// again changes nothing; writes to what is missing change nothing.
TEST_F(OvStyleParametersTest, CategoriesAreFollowedWhileTheyBelongToTheRoot)
{
  // Builds a category outside the set's own methods, with a single integer attribute Size starting
  // at 1, so that the test can hand it directly to a root.
  auto makeCategory = [](const char* name) {
    OvFoundation::OvComponent* category =
        OvFoundation::OvComponent::cast(OvFoundation::OvObject::create(*OvFoundation::OvComponent::msType));
    category->setName(name);
    category->addAttribute(true, "Size", OvField(int(1)), false, false);
    return category;
  };
  OvFoundation::OvDynamicObject* root = OvFoundation::OvDynamicObject::create();
  OvFoundation::OvComponent* first = makeCategory("First");
  ASSERT_TRUE(root->addComponent(first));
  // Connected before the root is given, so that the replacement of the root itself is counted: one
  // for the new root, none for giving the same pointer again.
  OvModificationCounter counter(*mParameters);
  mParameters->setObject(root);
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_EQ(counter.mLastName, "Object");
  mParameters->setObject(root);
  EXPECT_EQ(counter.mCount, 1);

  // One change together with the number of announcements it must cause.
  struct Step
  {
    const char* name;
    // Returns nothing because ASSERT_TRUE is used inside some of the lambdas and leaves the
    // enclosing function with a plain return. It ends that lambda only, not the test.
    std::function<void()> change;
    int announced;
  };
  // Made outside the steps because they use it before, during and after its stay under the root.
  OvFoundation::OvComponent* second = makeCategory("Second");
  // The order matters, as each step builds on the state left by those before it. Second is added,
  // written to, removed and written to again: Size going to 3 under the root is announced once,
  // Size going to 4 after removal not at all. The false passed on removal leaves the component
  // alive for that last write.
  const Step steps[] = {
      {"a category of the root", [&]() { first->setAttributeValue("Size", OvField(int(2))); }, 1},
      {"a category added", [&]() { ASSERT_TRUE(root->addComponent(second)); }, 1},
      {"the category added", [&]() { second->setAttributeValue("Size", OvField(int(3))); }, 1},
      // Announced as it is about to leave and once it has left.
      {"a category leaving", [&]() { ASSERT_TRUE(root->removeComponentByName("Second", false)); }, 2},
      {"the category gone", [&]() { second->setAttributeValue("Size", OvField(int(4))); }, 0},
      {"a missing parameter", [&]() { mParameters->setParamValue(OvField(int(5)), "Nothing", "First"); }, 0},
      {"a missing category", [&]() { mParameters->setParamValue(OvField(int(5)), "Size", "Nowhere"); }, 0},
      {"a category parameter", [&]() { mParameters->setParamValue(OvField(int(6)), "Size", "First"); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Only the difference is compared, so an unexpected count in one step does not spoil the
    // checks of the following ones.
    const int before = counter.mCount;
    step.change();
    EXPECT_EQ(counter.mCount - before, step.announced);
  }
  // Size of First went from 1 to 2 and then to 6. The value 5 sent to a missing parameter and to a
  // missing category must not have landed here.
  EXPECT_EQ(mParameters->getParamValueByName("Size", "First").getValue<int>(), 6);
  // Second no longer belongs to the root, so the test has to destroy it.
  second->destroy();
}

TEST_F(OvStyleParametersTest, SupportedTypesInNameOrder)
{
  EXPECT_EQ(OvStyleParameters::getSupportedTypes(),
            (std::vector<std::string>{"Color", "Float", "Font", "Int", "String"}));
  // The field found for a type name also carries that type's default value, white for a colour. An
  // unknown name, even one letter off, gives an empty field.
  EXPECT_EQ(OvStyleParameters::findSupportedType("Color").getValue<OvColor>(), OvColor::white);
  EXPECT_TRUE(OvStyleParameters::findSupportedType("Int").isOfType<int>());
  EXPECT_TRUE(OvStyleParameters::findSupportedType("Colour").isEmpty());
  // The field returned by findSupportedType is a temporary that is gone after this statement. The
  // pointer stays usable below only because another reference keeps the font alive.
  const OvGraphics::OvFontFormat* font =
      dynamic_cast<const OvGraphics::OvFontFormat*>(OvStyleParameters::findSupportedType("Font").toOvObject());
  // Stops the test before the pointer is used: the cast gives null when the object is no font
  // format.
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->getFamily(), "Arial");
  EXPECT_EQ(font->getSize(), 11);
  EXPECT_EQ(font->getRenderingMode(), OvGraphics::OvFontFormat::eTextured);
  EXPECT_FALSE(font->isItalic() || font->isBold());
  // The class holds the default font: it outlives its users' releases.
  EXPECT_GE(font->getNbReferences(), 1u);
}

TEST_F(OvStyleParametersTest, FontParametersCarryTheirEditingHints)
{
  // A null font is refused before anything is added, so the name remains unknown afterwards.
  EXPECT_FALSE(mParameters->insertFontParam("NoFont", "", nullptr, true, true, ""));
  EXPECT_TRUE(mParameters->getParamValueByName("NoFont", "").isEmpty());
  const OvFoundation::OvObject* theme = mParameters->getObject()->getComponentByName("Theme");
  const std::string titleHints = theme->getAttribute("TitleFont")->getMetaData();
  const std::string smallHints = mParameters->getObject()->getAttribute("Small")->getMetaData();
  using OvFoundation::OvMetaDataHelper;
  // The hint text is appended to these checks so that a failure shows what was really written.
  EXPECT_FALSE(OvMetaDataHelper::getBooleanValue(titleHints, "expandable", true)) << titleHints;
  EXPECT_TRUE(OvMetaDataHelper::getBooleanValue(titleHints, "has_advanced_font_editor", false)) << titleHints;
  // TitleFont and Small differ in the advanced editor hint, which shows that it follows the
  // parameter and is not the same for every font.
  EXPECT_FALSE(OvMetaDataHelper::getBooleanValue(smallHints, "has_advanced_font_editor", true)) << smallHints;
  EXPECT_EQ(OvMetaDataHelper::getStringValue(smallHints, "category", ""), "none") << smallHints;
  const OvField value = mParameters->getParamValueByName("TitleFont", "Theme");
  // This compares addresses, not contents. It holds because creating a font format with equal
  // settings gives back the shared instance.
  EXPECT_EQ(value.toOvObject(),
            OvGraphics::OvFontFormat::create("Arial", 11, OvGraphics::OvFontFormat::eTextured, false, true));
}

TEST_F(OvStyleParametersTest, ReflectedWithTwoFileSignals)
{
  EXPECT_EQ(mParameters->getObjectType().getName(), "OvStyleParameters");
  // False leaves out the inherited signals, true counts them below.
  EXPECT_EQ(mParameters->getNbSignals(false), 2u);
  EXPECT_EQ(mParameters->editSignal("loadedSignal"), &mParameters->loadedSignal);
  EXPECT_EQ(mParameters->editSignal("savedSignal"), &mParameters->savedSignal);
  // Signal indices start with those of the base class, so its count is the offset of the first own
  // signal. With 3 inherited signals, for example, loadedSignal would be at 3 and savedSignal at
  // 4.
  const unsigned inherited = mParameters->OvObject::getNbSignals(true);
  EXPECT_EQ(mParameters->editSignal(inherited + 1), &mParameters->savedSignal);
  EXPECT_EQ(mParameters->getSignalName(mParameters->loadedSignal), "loadedSignal");
  EXPECT_EQ(mParameters->getSignalAccess(mParameters->savedSignal), 2u);
  OvField root;
  // The root is reachable by reflection under the same name "Object" that change announcements
  // carry, and it is the same object, not a copy.
  ASSERT_TRUE(mParameters->getAttributeValue("Object", root));
  EXPECT_EQ(root.toOvObject(), mParameters->getObject());
  EXPECT_EQ(OvStyleParameters::cast(mParameters), mParameters);
}

// Counts the file signals of a set.
class OvFileSignalCounter : public OvFoundation::OvHasSlots
{
public:
  // Both signals pass the set and the URL, so one slot type serves for the two. The handlers
  // ignore the arguments and only count.
  explicit OvFileSignalCounter(OvStyleParameters& parameters)
  {
    typedef OvFoundation::OvSlot2<OvFileSignalCounter, OvStyleParameters*, const OvURL&> Slot;
    parameters.loadedSignal.connect(Slot(this, &OvFileSignalCounter::loaded));
    parameters.savedSignal.connect(Slot(this, &OvFileSignalCounter::saved));
  }
  ~OvFileSignalCounter() override = default;
  int mLoaded = 0;
  int mSaved = 0;

private:
  void loaded(OvStyleParameters*, const OvURL&) { ++mLoaded; }
  void saved(OvStyleParameters*, const OvURL&) { ++mSaved; }
};

// Adds a temporary folder to the populated set, for tests that write and read files.
class OvStyleParametersFileTest : public OvStyleParametersTest
{
protected:
  void SetUp() override
  {
    // The base goes first here and last in TearDown. If the folder cannot be created, the fatal
    // failure keeps the test body from running.
    OvStyleParametersTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(mFolder.create("ovstyle"));
  }
  void TearDown() override
  {
    mFolder.remove();
    OvStyleParametersTest::TearDown();
  }

  // Only builds the URL of a name inside the folder. The file need not exist, which the tests of
  // missing files rely on.
  OvURL urlOf(const std::string& name) const
  {
    OvURL url;
    url.fromLocalPath((mFolder.getPath() / name).string());
    return url;
  }

  OvFoundation::Testing::OvTemporaryFolder mFolder;
};

TEST_F(OvStyleParametersFileTest, SavedParametersLoadEqual)
{
  OvFileSignalCounter fileSignals(*mParameters);
  ASSERT_TRUE(mParameters->save(urlOf("theme.koa")));
  EXPECT_EQ(fileSignals.mSaved, 1);

  // Creating a set with a URL loads it at once. The result is null when the load fails, so it is
  // asserted before use.
  OvStyleParameters* loaded = OvStyleParameters::create("other", urlOf("theme.koa"));
  ASSERT_NE(loaded, nullptr);
  // Font formats read back as the very instances the set holds: they are shared by value.
  for (const char* name : {"Background", "Shadow", "Grey", "Grey128", "Grey127", "TitleFont"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(loaded->getParamValueByName(name, "Theme"), mParameters->getParamValueByName(name, "Theme"));
  }
  // An empty category name reads from the root, where these parameters live; the names in the loop
  // above belong to Theme.
  for (const char* name : {"OnlyRoot", "Margin", "Ratio", "Large", "Family", "Small"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(loaded->getParamValueByName(name, ""), mParameters->getParamValueByName(name, ""));
  }
  EXPECT_EQ(loaded->getObject()->getName(), "styleParams");
  // The hints travel with the file too, so Margin keeps its range of 0 to 10 after loading.
  EXPECT_EQ(loaded->getObject()->getAttribute("Margin")->getMetaData(),
            mParameters->getObject()->getAttribute("Margin")->getMetaData());

  // A loaded set still announces its changes, category parameters included.
  OvModificationCounter counter(*loaded);
  // One write goes to a category and one to the root, both with values that differ from the loaded
  // ones, so exactly two announcements are due.
  loaded->setParamValue(OvField(OvColor(0.0f, 0.0f, 0.0f)), "Background", "Theme");
  loaded->setParamValue(OvField(int(9)), "Margin", "");
  EXPECT_EQ(counter.mCount, 2);
  loaded->destroy();
}

TEST_F(OvStyleParametersFileTest, AFailedLoadKeepsTheValuesAndTheNewURL)
{
  OvFileSignalCounter fileSignals(*mParameters);
  OvModificationCounter counter(*mParameters);
  EXPECT_FALSE(mParameters->load(urlOf("missing.koa")));
  EXPECT_EQ(fileSignals.mLoaded, 0);
  EXPECT_EQ(counter.mCount, 0);
  EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 3);
  takeReports();

  // Saving without a URL writes to the one last given, even though loading from it failed. The
  // file that was missing a moment ago now exists.
  ASSERT_TRUE(mParameters->save());
  EXPECT_TRUE(std::filesystem::exists(mFolder.getPath() / "missing.koa"));
  EXPECT_EQ(OvStyleParameters::create("none", urlOf("absent.koa")), nullptr);
  takeReports();
}

TEST_F(OvStyleParametersFileTest, AFileOfGarbageKeepsTheValues)
{
  {
    // The inner block closes the stream, so the text is written out before the load reads it.
    std::ofstream file(mFolder.getPath() / "garbage.koa");
    file << "KOA_File_1.0\n{ this is not an object";
  }
  EXPECT_FALSE(mParameters->load(urlOf("garbage.koa")));
  EXPECT_EQ(mParameters->getParamValueByName("Background", "Theme").getValue<OvColor>(), OvColor::white);
  takeReports();
}

// A well-formed file whose first object is not a parameter set's root (here a set itself,
// saved whole) is refused: the set keeps its root and its values and announces no load.
TEST_F(OvStyleParametersFileTest, AFileOfAnotherClassKeepsTheValues)
{
  OvStyleParameters* other = OvStyleParameters::create("other");
  // Writes the set object itself through the IO manager, whereas the set's own save writes its
  // root. The file is therefore readable but begins with the wrong class.
  ASSERT_TRUE(OvFoundation::OvIOManager::msDefaultInstance->saveObject(urlOf("set.koa"), other,
                                                                       OvFoundation::OvSaveAttribute::null()));
  other->destroy();
  takeReports();
  OvFileSignalCounter fileSignals(*mParameters);
  OvModificationCounter counter(*mParameters);
  const OvFoundation::OvDynamicObject* root = mParameters->getObject();
  EXPECT_FALSE(mParameters->load(urlOf("set.koa")));
  // Comparing the pointer shows that the root was never swapped, not even for an equal one.
  EXPECT_EQ(mParameters->getObject(), root);
  EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 3);
  EXPECT_EQ(fileSignals.mLoaded, 0);
  EXPECT_EQ(counter.mCount, 0);
  EXPECT_FALSE(takeReports().empty());
  EXPECT_EQ(OvStyleParameters::create("none", urlOf("set.koa")), nullptr);
  takeReports();
}

// A file that was written whole and then lost its end, or had a value spoilt, reads in part:
// none of it is taken. The set keeps its root and its values and announces no load, and the
// report names the file.
TEST_F(OvStyleParametersFileTest, AFileCutShortOrDamagedLoadsNothing)
{
  ASSERT_TRUE(mParameters->save(urlOf("theme.koa")));
  std::string written;
  {
    // Read in binary so that the text keeps its exact bytes; the searches below include line ends.
    std::ifstream file(mFolder.getPath() / "theme.koa", std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(written.empty());
  // Cutting here leaves the parameters in place and drops only the end, the hardest truncation to
  // notice.
  const std::string::size_type lastArray = written.rfind("</array>");
  const std::string::size_type margin = written.find("\"Margin\"");
  // The positions are asserted because a failed search would mislead: substr up to npos returns
  // the whole, intact file, and replace at npos throws.
  ASSERT_NE(lastArray, std::string::npos);
  ASSERT_NE(margin, std::string::npos);
  // The search starts at the name Margin, so that the 3 found is the value behind it and not an
  // equal one earlier in the file.
  const std::string::size_type marginValue = written.find("<FieldValue>\n3\n", margin);
  ASSERT_NE(marginValue, std::string::npos);
  std::string spoilt = written;
  spoilt.replace(marginValue, std::string("<FieldValue>\n3\n").size(), "<FieldValue>\nthree\n");
  struct Case
  {
    const char* name;
    std::string content;
  };
  // The first three cuts are by size: a file of 1000 bytes is cut to 250, 500 and 750. The last
  // case has full length but the word "three" where an integer is expected.
  const Case cases[] = {
      {"a quarter", written.substr(0, written.size() / 4)},
      {"half", written.substr(0, written.size() / 2)},
      {"three quarters", written.substr(0, written.size() * 3 / 4)},
      {"before the last array closes", written.substr(0, lastArray)},
      {"a number spoilt", spoilt},
  };
  takeReports();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The same file name is used for each case, so the old content is truncated and the stream
      // closed before loading.
      std::ofstream file(mFolder.getPath() / "damaged.koa", std::ios::binary | std::ios::trunc);
      file << c.content;
    }
    // Fresh counters in each round, so that zero means this case announced nothing.
    OvFileSignalCounter fileSignals(*mParameters);
    OvModificationCounter counter(*mParameters);
    const OvFoundation::OvDynamicObject* root = mParameters->getObject();
    EXPECT_FALSE(mParameters->load(urlOf("damaged.koa")));
    EXPECT_EQ(mParameters->getObject(), root);
    EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 3);
    EXPECT_EQ(mParameters->getParamValueByName("Background", "Theme").getValue<OvColor>(), OvColor::white);
    EXPECT_EQ(fileSignals.mLoaded, 0);
    EXPECT_EQ(counter.mCount, 0);
    const std::vector<std::string> reports = takeReports();
    // The exact text is searched for among the reports, so lower-level messages about the same
    // file may stand beside it.
    EXPECT_NE(std::find(reports.begin(), reports.end(),
                        "OvStyleParameters::load() : The file '" + urlOf("damaged.koa").getLocalPath() +
                            "' is cut short or damaged; no parameter was taken from it."),
              reports.end());
    EXPECT_EQ(OvStyleParameters::create("none", urlOf("damaged.koa")), nullptr);
    takeReports();
  }
  // The whole file still loads, without a word.
  EXPECT_TRUE(mParameters->load(urlOf("theme.koa")));
  EXPECT_TRUE(takeReports().empty());
}

// A file whose parameters hold values the set cannot hold loads nothing: a value of a type this
// program does not know (it would read as no value at all), of a type the parameters do not
// take, an object that is no font, or a list of values. The report names the file and the
// parameter as a template names it; the set keeps its root and values and announces no load.
TEST_F(OvStyleParametersFileTest, AFileWithAValueOfNoParameterTypeLoadsNothing)
{
  ASSERT_TRUE(mParameters->save(urlOf("theme.koa")));
  std::string written;
  {
    std::ifstream file(mFolder.getPath() / "theme.koa", std::ios::binary);
    written.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // The text of the file with the first occurrence of `from` after `after` made `to`.
  auto spoil = [&written](const std::string& after, const std::string& from, const std::string& to) {
    const std::string::size_type start = written.find(after);
    const std::string::size_type at = start == std::string::npos ? start : written.find(from, start);
    if (at == std::string::npos)
      return std::string();
    return std::string(written).replace(at, from.size(), to);
  };
  // The colour white as the file spells it. It must match digit for digit, or the replacement
  // finds nothing.
  const std::string white = "1.000000000000000000000 1.000000000000000000000 1.000000000000000000000 "
                            "1.000000000000000000000";
  struct Case
  {
    const char* name;
    std::string content;
    // The name the report must give: plain for a root parameter, category and name joined by an
    // arrow for one in a category.
    const char* parameter;
  };
  // Type and value are mostly replaced together, such as a boolean with 1 or a double with 0.5.
  // The new value is then readable for its new type, and the refusal can come only from the type.
  const Case cases[] = {
      {"a type no program knows", spoil("\"Margin\"", "\"OvInt32Field\"", "\"OvBogusField\""), "Margin"},
      {"a type named with a letter beyond ASCII", spoil("\"Margin\"", "\"OvInt32Field\"", "\"OvInt32F\xefld\""),
       "Margin"},
      {"no value at all",
       spoil("\"Margin\"", "\"OvInt32Field\"\n</FieldIdentifier>\n<FieldValue>\n3\n</FieldValue>",
             "\"EmptyField\"\n</FieldIdentifier>"),
       "Margin"},
      {"a truth value",
       spoil("\"Margin\"", "\"OvInt32Field\"\n</FieldIdentifier>\n<FieldValue>\n3\n",
             "\"OvBooleanField\"\n</FieldIdentifier>\n<FieldValue>\n1\n"),
       "Margin"},
      {"a double in a category",
       spoil("\"Background\"", "\"OvColorField\"\n</FieldIdentifier>\n<FieldValue>\n" + white,
             "\"OvDoubleField\"\n</FieldIdentifier>\n<FieldValue>\n0.5"),
       "Theme->Background"},
      {"a vector in a category",
       spoil("\"Background\"", "\"OvColorField\"\n</FieldIdentifier>\n<FieldValue>\n" + white,
             "\"OvVec3fField\"\n</FieldIdentifier>\n<FieldValue>\n1 2 3"),
       "Theme->Background"},
  };
  takeReports();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty content means that spoil did not find its text.
    ASSERT_FALSE(c.content.empty());
    {
      std::ofstream file(mFolder.getPath() / "foreign.koa", std::ios::binary | std::ios::trunc);
      file << c.content;
    }
    OvFileSignalCounter fileSignals(*mParameters);
    OvModificationCounter counter(*mParameters);
    const OvFoundation::OvDynamicObject* root = mParameters->getObject();
    EXPECT_FALSE(mParameters->load(urlOf("foreign.koa")));
    EXPECT_EQ(mParameters->getObject(), root);
    EXPECT_EQ(mParameters->getParamValueByName("Margin", "").getValue<int>(), 3);
    EXPECT_EQ(mParameters->getParamValueByName("Background", "Theme").getValue<OvColor>(), OvColor::white);
    EXPECT_EQ(fileSignals.mLoaded, 0);
    EXPECT_EQ(counter.mCount, 0);
    const std::vector<std::string> reports = takeReports();
    // The report must name both the file and the parameter. On failure the last report is printed,
    // with a guard because back() may not be called on an empty vector.
    EXPECT_NE(std::find(reports.begin(), reports.end(),
                        "OvStyleParameters::load() : The file '" + urlOf("foreign.koa").getLocalPath() +
                            "' holds the parameter '" + c.parameter +
                            "' with a value of no parameter type; no parameter was taken from it."),
              reports.end())
        << (reports.empty() ? std::string("no report") : reports.back());
    EXPECT_EQ(OvStyleParameters::create("none", urlOf("foreign.koa")), nullptr);
    takeReports();
  }
  // Every parameter type loads, non-ASCII text and names included, without a word.
  ASSERT_TRUE(mParameters->insertStringParam("Caption", "L\xe9gende",
                                             "Gr\xfc\xdf"
                                             "e",
                                             true, "Theme"));
  // The category has to exist before the next line can insert into it, since an insert into an
  // unknown category is refused.
  ASSERT_TRUE(mParameters->insertParamsCategory("Th\xe8me", "Th\xe8me"));
  ASSERT_TRUE(mParameters->insertNumericParam<int>("Fen\xeatre", "", 4, 0, 9, true, "Th\xe8me"));
  ASSERT_TRUE(mParameters->save(urlOf("accents.koa")));
  OvStyleParameters* loaded = OvStyleParameters::create("other", urlOf("accents.koa"));
  ASSERT_NE(loaded, nullptr);
  // The literal is split before the final e because a hexadecimal escape takes in every hex digit
  // that follows: unsplit, the e would become part of the escape.
  EXPECT_EQ(loaded->getParamValueByName("Caption", "Theme").getValue<std::string>(), "Gr\xfc\xdf"
                                                                                     "e");
  EXPECT_EQ(loaded->getParamValueByName("Fen\xeatre", "Th\xe8me").getValue<int>(), 4);
  EXPECT_EQ(loaded->getParamValueByName("TitleFont", "Theme"), mParameters->getParamValueByName("TitleFont", "Theme"));
  EXPECT_EQ(loaded->getParamValueByName("Ratio", ""), mParameters->getParamValueByName("Ratio", ""));
  loaded->destroy();
  // Covers the inserts, the save and the load together, as the loop above ended by taking its
  // reports.
  EXPECT_TRUE(takeReports().empty());
}

} // namespace
} // namespace OvApplication
