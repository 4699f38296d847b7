#include "ToolsPackage/OvQFXAAEditorWidget.h"
#include "ToolsPackage/OvQFakeHDREditorWidget.h"
#include "ToolsPackage/OvQGlowEditorWidget.h"
#include "ToolsPackage/OvQSymptomEditorWidget.h"

#include "OvEffectEditorTestSupport.h"

#include <QCheckBox>
#include <QRadioButton>

#include <cmath>
#include <functional>
#include <memory>
#include <cstdlib>

namespace OvApplication {
namespace {

using Testing::click;
using Testing::control;
using Testing::typeValue;
typedef std::vector<std::array<int, 4>> OvFrame;

const unsigned cSide = 64;

// The editors' chains drawn on Mesa after a scene of coloured quads, read back.
class OvEffectPixelsTest : public Testing::OvEffectFrameFixture
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startScene(cSide)); }
  static const std::array<int, 4>& at(const OvFrame& frame, unsigned x, unsigned y) { return frame[y * cSide + x]; }
};

TEST_F(OvEffectPixelsTest, FullColourAttenuationTurnsRedAndGreenGrey)
{
  addShape(OvGraphics::Testing::makeQuad(-1.0f, 0.0f, -1.0f, 1.0f, {255, 0, 0, 255}));
  addShape(OvGraphics::Testing::makeQuad(0.0f, 1.0f, -1.0f, 1.0f, {0, 255, 0, 255}));
  const OvFrame plain = frame();
  ASSERT_EQ(at(plain, 16, 32), (std::array<int, 4>{255, 0, 0, 255})) << "the scene reached the canvas";
  ASSERT_EQ(at(plain, 48, 32), (std::array<int, 4>{0, 255, 0, 255}));

  OvQSymptomEditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  click(control<QCheckBox>(editor, "mColorAttenuationCheckBox"));
  typeValue(control<QDoubleSpinBox>(editor, "mColorAttenuationSpinBox"), "1");
  const OvFrame grey = frame();
  for (unsigned x : {4u, 16u, 28u, 36u, 48u, 60u}) {
    const std::array<int, 4>& p = at(grey, x, 32);
    SCOPED_TRACE(testing::Message() << "x " << x << ": " << p[0] << ", " << p[1] << ", " << p[2]);
    EXPECT_LE(std::abs(p[0] - p[1]), 2);
    EXPECT_LE(std::abs(p[1] - p[2]), 2);
    EXPECT_LE(std::abs(p[0] - p[2]), 2);
    EXPECT_GT(p[0], 10) << "grey, not black";
  }
  EXPECT_LT(at(grey, 16, 32)[1], at(grey, 48, 32)[1]) << "the green half is the lighter grey";

  // The program now holds the define: unchecking writes it there, and the colour returns.
  ASSERT_TRUE(Testing::isDefineOfProgram(*Testing::findPass(*mScene, "AttenuationPass"), "USE_COLOR_ATTENUATION"));
  click(control<QCheckBox>(editor, "mColorAttenuationCheckBox"));
  EXPECT_EQ(Testing::floatValue(*Testing::findPass(*mScene, "AttenuationPass"), "USE_COLOR_ATTENUATION"), 0.0f);
  EXPECT_EQ(at(frame(), 16, 32), at(plain, 16, 32));
  click(control<QCheckBox>(editor, "mColorAttenuationCheckBox"));
  EXPECT_EQ(frame(), grey);

  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  EXPECT_EQ(frame(), plain) << "switched off, the scene is untouched";
}

// Fixed tone mapping of a grey quad: each value typed into the editor reaches the drawn image
// as the shader maps it, (exp(power c) - 1) 10^exposure, raised to 1 / gamma.
TEST_F(OvEffectPixelsTest, ToneMappingValuesReachTheImage)
{
  addShape(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {128, 128, 128, 255}));
  const OvFrame plain = frame();
  ASSERT_EQ(at(plain, 32, 32)[0], 128);

  OvQFakeHDREditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mFakeHDRGroupBox"));
  const auto mapped = [](double gamma, double exposure, double power) {
    const double c = 128.0 / 255.0;
    const double value = std::pow((std::exp(power * c) - 1.0) * std::pow(10.0, exposure), 1.0 / gamma);
    return int(std::lround(std::min(value, 1.0) * 255.0));
  };
  const struct
  {
    const char* box;
    const char* typed;
    double gamma, exposure, power;
  } steps[] = {{nullptr, nullptr, 1.2, -0.4, 2.2},
               {"mExposureSpinBox", "-1", 1.2, -1.0, 2.2},
               {"mGammaSpinBox", "2", 2.0, -1.0, 2.2},
               {"mPowerSpinBox", "1", 2.0, -1.0, 1.0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.box != nullptr ? step.box : "the starting values");
    if (step.box != nullptr)
      typeValue(control<QDoubleSpinBox>(editor, step.box), step.typed);
    const std::array<int, 4> p = at(frame(), 32, 32);
    const int expected = mapped(step.gamma, step.exposure, step.power);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(p[channel], expected, 3) << "channel " << channel;
  }

  click(control<QGroupBox>(editor, "mFakeHDRGroupBox"));
  EXPECT_EQ(frame(), plain) << "switched off, the scene is untouched";
}

// Dynamic tone mapping of a grey canvas: the exposure comes from the scene's average luminance,
// the coarsest level of the luminance pass (the grey itself, its corners' darkening evening
// out). With a stabilisation speed of 0 the stored luminance moves toward it by a fixed step a
// frame, whatever the frames' durations, so a number of frames brings it there; the gamma
// typed into the editor then reaches the dynamic pass at once.
TEST_F(OvEffectPixelsTest, DynamicToneMappingExposesForTheSceneLuminance)
{
  addShape(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {128, 128, 128, 255}));
  OvQFakeHDREditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mFakeHDRGroupBox"));
  click(control<QCheckBox>(editor, "mDtmCheckBox"));
  typeValue(control<QDoubleSpinBox>(editor, "mStabilizationSpeedSpinBox"), "0");
  OvFrame image;
  for (int i = 0; i < 200; ++i)
    image = frame();
  const auto mapped = [](double gamma) {
    const double c = 128.0 / 255.0;
    return int(std::lround(std::pow((std::exp(2.2 * c) - 1.0) * std::pow(10.0, -2.0 * c), 1.0 / gamma) * 255.0));
  };
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(at(image, 32, 32)[channel], mapped(1.2), 4) << "channel " << channel;
  typeValue(control<QDoubleSpinBox>(editor, "mGammaSpinBox"), "2");
  image = frame();
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(at(image, 32, 32)[channel], mapped(2.0), 4) << "gamma 2, channel " << channel;
}

// Contrast attenuation of a white quarter on black mixes every pixel toward the constant the
// editor shows, or toward the scene's own average luminance when it is computed: the coarsest
// level of the luminance pass, a quarter give or take the darkening of its corners, one grey
// for every pixel.
TEST_F(OvEffectPixelsTest, ContrastAttenuationAimsAtTheConstantOrTheSceneLuminance)
{
  addShape(OvGraphics::Testing::makeQuad(-1.0f, 0.0f, -1.0f, 0.0f, {255, 255, 255, 255}));
  const OvFrame plain = frame();
  unsigned whiteX = 16, whiteY = 16, blackX = 48, blackY = 48;
  if (at(plain, whiteX, whiteY)[0] != 255)
    std::swap(whiteY, blackY);
  ASSERT_EQ(at(plain, whiteX, whiteY)[0], 255);
  ASSERT_EQ(at(plain, blackX, blackY)[0], 0);

  OvQSymptomEditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  click(control<QCheckBox>(editor, "mContrastAttenuationCheckBox"));
  const struct
  {
    const char* name;
    std::function<void()> change;
    int white, black, tolerance;
  } steps[] = {
      {"halfway to 0.5", [] {}, 191, 64, 3},
      {"all the way to 0.5", [&] { typeValue(control<QDoubleSpinBox>(editor, "mContrastAttenuationSpinBox"), "1"); },
       128, 128, 3},
      {"all the way to 0.8", [&] { typeValue(control<QDoubleSpinBox>(editor, "mStaticLuminanceSpinBox"), "0.8"); }, 204,
       204, 3},
      {"all the way to the scene's luminance",
       [&] { click(control<QRadioButton>(editor, "mDynamicLuminanceRadioButton")); }, 64, 64, 10},
      {"back to the constant", [&] { click(control<QRadioButton>(editor, "mStaticLuminanceRadioButton")); }, 204, 204,
       3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const OvFrame image = frame();
    for (int channel = 0; channel < 3; ++channel) {
      const int white = at(image, whiteX, whiteY)[channel];
      const int black = at(image, blackX, blackY)[channel];
      EXPECT_NEAR(white, step.white, step.tolerance) << "white, channel " << channel;
      EXPECT_NEAR(black, step.black, step.tolerance) << "black, channel " << channel;
      if (step.white == step.black) {
        EXPECT_NEAR(white, black, 1) << "one grey, channel " << channel;
      }
    }
  }
}

// The symptom editor's separate blur of a white square: off, the edges stay sharp; "Medium
// (blur10)" spreads the square by a few pixels, "Huge (size/4, blur20)" much farther.
TEST_F(OvEffectPixelsTest, SymptomBlurSpreadsAsItsOptionSays)
{
  addShape(OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 255, 255, 255}));
  const OvFrame plain = frame();
  // The square spans 24 to 40; one pixel 3 to the left of it, one 12.
  ASSERT_EQ(at(plain, 32, 32)[0], 255);
  ASSERT_EQ(at(plain, 21, 32)[0], 0);
  ASSERT_EQ(at(plain, 12, 32)[0], 0);

  OvQSymptomEditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  const struct
  {
    const char* name;
    std::function<void()> change;
    bool near, far;
  } steps[] = {
      {"no blur", [] {}, false, false},
      {"Medium (blur10)", [&] { click(control<QGroupBox>(editor, "mBlurGroupBox")); }, true, false},
      {"Huge (size/4, blur20)", [&] { click(control<QRadioButton>(editor, "mBlur3RadioButton")); }, true, true},
      {"blur unchecked", [&] { click(control<QGroupBox>(editor, "mBlurGroupBox")); }, false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const OvFrame image = frame();
    EXPECT_EQ(at(image, 21, 32)[0] > 8, step.near) << at(image, 21, 32)[0];
    EXPECT_EQ(at(image, 12, 32)[0] > 8, step.far) << at(image, 12, 32)[0];
  }
}

TEST_F(OvEffectPixelsTest, GlowBrightensThePixelsAroundAWhiteSquare)
{
  addShape(OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 255, 255, 255}));
  const OvFrame plain = frame();
  ASSERT_EQ(at(plain, 32, 32)[0], 255);
  ASSERT_EQ(at(plain, 20, 32)[0], 0);

  OvQGlowEditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mGlowGroupBox"));
  const OvFrame glow = frame();
  // Just outside each side of the square (it spans 24 to 40).
  for (const std::array<unsigned, 2>& p :
       std::vector<std::array<unsigned, 2>>{{21, 32}, {42, 32}, {32, 21}, {32, 42}}) {
    SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
    EXPECT_GT(at(glow, p[0], p[1])[0], at(plain, p[0], p[1])[0] + 8);
  }
  EXPECT_EQ(at(glow, 2, 2)[0], 0) << "far from the square, black stays black";
  EXPECT_GE(at(glow, 32, 32)[0], 250);
}

// A red square is too dark for the glow's luminance threshold; thresholding each component
// makes it glow red, a threshold range above its red takes the glow away again, and so does
// an addition factor of 0.
TEST_F(OvEffectPixelsTest, GlowValuesReachTheImage)
{
  addShape(OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 0, 0, 255}));
  const OvFrame plain = frame();
  ASSERT_EQ(at(plain, 32, 32), (std::array<int, 4>{255, 0, 0, 255}));
  const auto glows = [&](const OvFrame& image) { return at(image, 21, 32)[0] > at(plain, 21, 32)[0] + 8; };

  OvQGlowEditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mGlowGroupBox"));
  EXPECT_FALSE(glows(frame())) << "a luminance of 0.21 is below 0.8";
  click(control<QCheckBox>(editor, "mSeparateCheckBox"));
  const OvFrame red = frame();
  EXPECT_TRUE(glows(red)) << "the red component alone is 1";
  EXPECT_EQ(at(red, 21, 32)[1], 0) << "a red glow";

  typeValue(control<QDoubleSpinBox>(editor, "mRangeMaxSpinBox"), "3");
  typeValue(control<QDoubleSpinBox>(editor, "mRangeMinSpinBox"), "2");
  EXPECT_FALSE(glows(frame())) << "the threshold range is above the red";
  typeValue(control<QDoubleSpinBox>(editor, "mRangeMinSpinBox"), "0.8");
  typeValue(control<QDoubleSpinBox>(editor, "mRangeMaxSpinBox"), "1");
  EXPECT_EQ(frame(), red);
  typeValue(control<QDoubleSpinBox>(editor, "mCompositingSpinBox"), "0");
  EXPECT_FALSE(glows(frame())) << "nothing is added";
}

// The two threshold spin boxes are typed one after the other, so the range is often empty or
// upside down for a while: it then thresholds at its minimum, and the black around a white
// square never lights up.
TEST_F(OvEffectPixelsTest, GlowRangesWithoutWidthThresholdAtTheirMinimum)
{
  addShape(OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 255, 255, 255}));
  const OvFrame plain = frame();
  OvQGlowEditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mGlowGroupBox"));
  const struct
  {
    const char* min;
    const char* max;
    bool glows;
  } cases[] = {{"0.5", "0.2", true}, {"0.5", "0.5", true}, {"2", "1", false}, {"3", "3", false}};
  for (const auto& range : cases) {
    SCOPED_TRACE(testing::Message() << "min " << range.min << ", max " << range.max);
    typeValue(control<QDoubleSpinBox>(editor, "mRangeMinSpinBox"), range.min);
    typeValue(control<QDoubleSpinBox>(editor, "mRangeMaxSpinBox"), range.max);
    const OvFrame image = frame();
    EXPECT_EQ(at(image, 21, 32)[0] > at(plain, 21, 32)[0] + 8, range.glows) << at(image, 21, 32)[0];
    EXPECT_EQ(at(image, 2, 2), at(plain, 2, 2)) << "far from the square, black stays black";
    EXPECT_EQ(at(image, 60, 60), at(plain, 60, 60));
    EXPECT_GE(at(image, 32, 32)[0], 250);
  }
}

// The glow panel is closed with the glow on and opened again: it reads on, and switching it
// off gives the plain image back.
TEST_F(OvEffectPixelsTest, AGlowLeftOnIsSwitchedOffByTheNextEditor)
{
  addShape(OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 255, 255, 255}));
  const OvFrame plain = frame();
  std::unique_ptr<OvQGlowEditorWidget> editor(new OvQGlowEditorWidget(mScene, nullptr));
  editor->show();
  click(control<QGroupBox>(*editor, "mGlowGroupBox"));
  const OvFrame glow = frame();
  ASSERT_NE(glow, plain);
  editor.reset();
  EXPECT_EQ(frame(), glow) << "the glow stays with the scene";

  editor.reset(new OvQGlowEditorWidget(mScene, nullptr));
  editor->show();
  QGroupBox* box = control<QGroupBox>(*editor, "mGlowGroupBox");
  EXPECT_TRUE(box->isChecked());
  click(box);
  EXPECT_EQ(frame(), plain);
  click(box);
  EXPECT_EQ(frame(), glow) << "the same glow, not a second one over it";
}

TEST_F(OvEffectPixelsTest, FXAAChangesOnlyThePixelsAlongAnAliasedEdge)
{
  // A white triangle whose hypotenuse runs diagonally across the canvas, at a slope that
  // aliases into steps; its other sides lie on the canvas border. The pass's samples wrap
  // around the image, so a band of 3 pixels along the border is left out.
  addShape(Testing::makeTriangle({{{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 0.4f}}}, {255, 255, 255, 255}));
  const OvFrame plain = frame();

  OvQFXAAEditorWidget editor(mScene, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mFXAAGroupBox"));
  const OvFrame smoothed = frame();
  unsigned changed = 0;
  for (unsigned y = 3; y < cSide - 3; ++y)
    for (unsigned x = 3; x < cSide - 3; ++x) {
      if (at(plain, x, y) == at(smoothed, x, y))
        continue;
      ++changed;
      // The edge y = 0.7 (x + 1) in clip space: in pixels, y + 0.5 = 0.7 (x + 0.5).
      const double distance = std::abs((double(y) + 0.5) - 0.7 * (double(x) + 0.5)) / std::sqrt(1.0 + 0.49);
      EXPECT_LE(distance, 2.5) << "pixel " << x << ", " << y << " is away from the edge";
    }
  EXPECT_GT(changed, cSide / 2) << "the steps along the edge are smoothed";
}

} // namespace
} // namespace OvApplication
