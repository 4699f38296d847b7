/*
 * Gives the style parameter tests a ready theme and a way to watch changes. SetUp builds the theme
 * through the insert calls and TearDown destroys it, so each test starts from the same values in
 * mParameters. A test can hand an object to OvModificationCounter, which hooks itself to the
 * object's modified signal and records its emissions.
 */
#pragma once

#include "PropertyEditors/OvStyleParameters.h"

#include "FontPackage/OvFontFormat.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <string>

namespace OvApplication {
namespace Testing {

// Counts the emissions of one object's modification signal.
class OvModificationCounter : public OvFoundation::OvHasSlots
{
public:
  explicit OvModificationCounter(OvFoundation::OvObject& object)
  {
    // The slot is bound to this counter's address, and its four template types must match the
    // parameters of modified.
    object.editModifiedSignal().connect(
        OvFoundation::OvSlot4<OvModificationCounter, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>(
            this, &OvModificationCounter::modified));
  }
  ~OvModificationCounter() override = default;

  int mCount = 0;
  // Only the latest name is kept: emissions named a and then b leave mCount at 2 and b here.
  std::string mLastName;

private:
  void modified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType, const std::string& name,
                unsigned)
  {
    ++mCount;
    mLastName = name;
  }
};

// A theme as the program builds one: a category "Theme" and a few parameters on the root.
class OvStyleParametersTest : public OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    // Assigned before the first assertion, so that a failed insert, which ends SetUp early, still
    // leaves TearDown an object to destroy.
    mParameters = OvStyleParameters::create("styleParams");
    ASSERT_TRUE(mParameters->insertParamsCategory("Theme", "Theme colours"));
    ASSERT_TRUE(mParameters->insertColorParam("Background", "Background", OvFoundation::OvColor::white, false, true,
                                              true, "Theme"));
    ASSERT_TRUE(mParameters->insertColorParam("Shadow", "Shadow", OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 0.5f), true,
                                              false, true, "Theme"));
    ASSERT_TRUE(mParameters->insertColorParam("Grey", "Grey", rgb(100, 100, 100), false, false, true, "Theme"));
    // 128 / 255 is about 0.502 and 127 / 255 about 0.498, so these two greys lie on either side of
    // one half.
    ASSERT_TRUE(mParameters->insertColorParam("Grey128", "", rgb(128, 128, 128), false, false, true, "Theme"));
    ASSERT_TRUE(mParameters->insertColorParam("Grey127", "", rgb(127, 127, 127), false, false, true, "Theme"));
    ASSERT_TRUE(mParameters->insertColorParam("OnlyRoot", "", rgb(1, 2, 3), false, false, true, ""));
    ASSERT_TRUE(mParameters->insertNumericParam<int>("Margin", "Margin", 3, 0, 10, true, ""));
    ASSERT_TRUE(mParameters->insertNumericParam<float>("Ratio", "Ratio", 0.5f, 0.0f, 1.0f, true, ""));
    // Seven digits, one more than a stream's default precision of six, yet still exact in a float.
    ASSERT_TRUE(mParameters->insertNumericParam<float>("Large", "Large", 1234567.0f, 0.0f, 0.0f, true, ""));
    ASSERT_TRUE(mParameters->insertStringParam("Family", "Font family", "Arial", true, ""));
    ASSERT_TRUE(mParameters->insertFontParam(
        "TitleFont", "Title font",
        OvGraphics::OvFontFormat::create("Arial", 11, OvGraphics::OvFontFormat::eTextured, false, true), true, true,
        "Theme"));
    ASSERT_TRUE(mParameters->insertFontParam(
        "Small", "Small print",
        OvGraphics::OvFontFormat::create("Liberation Sans", -14, OvGraphics::OvFontFormat::eTextured, true, false),
        false, true, ""));
  }

  void TearDown() override
  {
    if (mParameters != nullptr)
      mParameters->destroy();
    OvApplicationTest::TearDown();
  }

  static OvFoundation::OvColor rgb(int red, int green, int blue)
  {
    // The float divisor matters: an integer division would turn a channel of 100 into 0 instead of
    // about 0.392.
    return OvFoundation::OvColor(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
  }

  OvStyleParameters* mParameters = nullptr;
};

} // namespace Testing
} // namespace OvApplication
