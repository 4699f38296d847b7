/*
 * Checks five effect editors and the panel that holds them, first as bare forms and then at work
 * on a scene node. The form tests build a fresh widget without a node for each row from one table
 * of factories, and their rows name a form by its index in that table. The panel tests click the
 * group boxes page by page and look at the passes that appear on the fixture's node.
 */
#include "ToolsPackage/OvQFXAAEditorWidget.h"
#include "ToolsPackage/OvQFakeHDREditorWidget.h"
#include "ToolsPackage/OvQGlowEditorWidget.h"
#include "ToolsPackage/OvQGraphicsEffectEditorWidget.h"
#include "ToolsPackage/OvQParticleEditorWidget.h"
#include "ToolsPackage/OvQSymptomEditorWidget.h"

#include "OvEffectEditorTestSupport.h"

#include <QCheckBox>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBox>

#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using Testing::click;
using Testing::control;

struct OvFormCase
{
  // The expected object name, which need not be the class name: the first case differs from its
  // class.
  const char* form;
  // Makes a new widget without a parent, so the caller has to delete it; the tests put it in a
  // unique_ptr.
  std::function<QWidget*()> make;
  QSize size;
};

// The order matters, since the row tables below use the index: 0 FXAA, 1 tone mapping, 2 glow, 3
// symptoms, 4 soft particles, 5 the panel. A new case belongs at the end.
const std::vector<OvFormCase>& formCases()
{
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<OvFormCase> cases = {
      {"OvQFXAAWidget", [] { return new OvQFXAAEditorWidget(nullptr); }, QSize(362, 105)},
      {"OvQFakeHDREditorWidget", [] { return new OvQFakeHDREditorWidget(nullptr); }, QSize(342, 150)},
      {"OvQGlowEditorWidget", [] { return new OvQGlowEditorWidget(nullptr); }, QSize(171, 319)},
      {"OvQSymptomEditorWidget", [] { return new OvQSymptomEditorWidget(nullptr); }, QSize(188, 267)},
      {"OvQParticleEditorWidget", [] { return new OvQParticleEditorWidget(nullptr); }, QSize(385, 161)},
      {"OvQGraphicsEffectEditorWidget", [] { return new OvQGraphicsEffectEditorWidget(nullptr, nullptr); },
       QSize(362, 279)},
  };
  return cases;
}

// Each editor is its form: object name (the translation context of its texts), window title
// and initial size.
TEST(OvEffectEditorFormsTest, EachEditorIsItsForm)
{
  for (const OvFormCase& c : formCases()) {
    std::unique_ptr<QWidget> editor(c.make());
    EXPECT_EQ(editor->objectName(), c.form);
    EXPECT_EQ(editor->windowTitle(), "Form") << c.form;
    EXPECT_EQ(editor->size(), c.size) << c.form;
  }
}

// The spin boxes start where the shaders' defaults are, with the forms' ranges and steps.
TEST(OvEffectEditorFormsTest, SpinBoxesStartAtTheShaderDefaults)
{
  const struct
  {
    // Index into formCases().
    std::size_t form;
    const char* box;
    double minimum;
    double maximum;
    double step;
    int decimals;
    double value;
    // False marks a box the form disables in its own right, as the two attenuation boxes are while
    // their check boxes are unchecked.
    bool enabled;
  } rows[] = {
      {0, "mSpanMaxSpinBox", 0.0, 99.99, 0.5, 3, 8.0, true},
      {0, "mReduceMulSpinBox", 0.0, 99.99, 0.005, 3, 0.0, true},
      {0, "mSubPixShiftSpinBox", 0.0, 99.99, 0.05, 3, 0.0, true},
      {1, "mGammaSpinBox", 0.0, 4.0, 0.1, 2, 1.2, true},
      {1, "mExposureSpinBox", -10.0, 10.0, 0.1, 2, -0.4, true},
      {1, "mPowerSpinBox", 1.0, 100.0, 0.1, 2, 2.2, true},
      {1, "mStabilizationSpeedSpinBox", 0.0, 10.0, 0.05, 2, 0.25, false},
      {2, "mRangeMinSpinBox", 0.0, 99.99, 0.1, 2, 0.8, true},
      {2, "mRangeMaxSpinBox", 0.0, 99.99, 0.1, 2, 1.0, true},
      {2, "mCompositingSpinBox", 0.0, 99.99, 0.1, 2, 1.4, true},
      {3, "mColorAttenuationSpinBox", 0.0, 1.0, 0.1, 2, 0.5, false},
      {3, "mContrastAttenuationSpinBox", 0.0, 1.0, 0.1, 2, 0.5, false},
      {3, "mStaticLuminanceSpinBox", 0.0, 1.0, 0.1, 2, 0.5, true},
      {4, "mSoftnessSpinBox", 0.0, 1000000000.0, 0.1, 2, 5.0, true},
      {4, "mOpacitySpinBox", 0.0, 99.99, 0.1, 2, 1.0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.box);
    // A new editor for each row, so no row depends on what an earlier one did.
    std::unique_ptr<QWidget> editor(formCases()[row.form].make());
    QDoubleSpinBox* box = control<QDoubleSpinBox>(*editor, row.box);
    // control() has already reported a missing box but lets the test go on; this stops it before
    // the null pointer is used.
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->minimum(), row.minimum);
    EXPECT_DOUBLE_EQ(box->maximum(), row.maximum);
    EXPECT_DOUBLE_EQ(box->singleStep(), row.step);
    EXPECT_EQ(box->decimals(), row.decimals);
    EXPECT_DOUBLE_EQ(box->value(), row.value);
    // Enabled in the form itself; the unchecked group box around it disables it for now.
    EXPECT_EQ(box->testAttribute(Qt::WA_ForceDisabled), !row.enabled);
  }
}

TEST(OvEffectEditorFormsTest, ButtonsStartUncheckedButTheFirstBlurAndTheConstantLuminance)
{
  const struct
  {
    // Needed to tell namesakes apart: mBlur1RadioButton is "Weak (blur10)" in form 2 and "Medium
    // (blur10)" in form 3.
    std::size_t form;
    const char* button;
    const char* text;
    bool checked;
  } rows[] = {
      {0, "mFXAAGroupBox", "Fast Approximate Anti Aliasing", false},
      {1, "mFakeHDRGroupBox", "Tone Mapping", false},
      {1, "mDtmCheckBox", "Dynamic Tone Mapping", false},
      {2, "mGlowGroupBox", "Glow", false},
      {2, "mSeparateCheckBox", "Separate R, G and B", false},
      {2, "mBlur1RadioButton", "Weak (blur10)", true},
      {2, "mBlur2RadioButton", "Medium (size/2, blur10)", false},
      {2, "mBlur3RadioButton", "Strong (size/2, blur20)", false},
      {2, "mBlur4RadioButton", "Huge (size/4, blur20)", false},
      {3, "mSymptomGroupBox", "Symptoms", false},
      {3, "mColorAttenuationCheckBox", "Attenuate Color", false},
      {3, "mContrastAttenuationCheckBox", "Attenuate Contrast", false},
      {3, "mStaticLuminanceRadioButton", "Constant:", true},
      {3, "mDynamicLuminanceRadioButton", "Computed From Scene", false},
      {3, "mBlurGroupBox", "Separate Gaussian Blur", false},
      {3, "mBlur1RadioButton", "Medium (blur10)", true},
      {3, "mBlur2RadioButton", "Strong (size/2, blur10)", false},
      {3, "mBlur3RadioButton", "Huge (size/4, blur20)", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    std::unique_ptr<QWidget> editor(formCases()[row.form].make());
    // A QGroupBox is no QAbstractButton, so it is looked for first. Plain findChild is used
    // because control() would record a failure, while null here only means that the row names a
    // button.
    if (QGroupBox* box = editor->findChild<QGroupBox*>(row.button)) {
      EXPECT_TRUE(box->isCheckable());
      EXPECT_EQ(box->title(), row.text);
      EXPECT_EQ(box->isChecked(), row.checked);
      continue;
    }
    QAbstractButton* button = control<QAbstractButton>(*editor, row.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), row.text);
    EXPECT_EQ(button->isChecked(), row.checked);
  }
}

// The panel of the editors: its pages in order, opened on "Glow", nothing switched on.
class OvGraphicsEffectPanelTest : public ::testing::Test
{
protected:
  void SetUp() override { mNode = OvScene::OvSceneNode::create(); }
  // Runs after the test body, so panels that are local to a test are gone before their node is
  // destroyed.
  void TearDown() override { mNode->destroy(); }
  OvScene::OvSceneNode* mNode = nullptr;
};

TEST_F(OvGraphicsEffectPanelTest, OpensOnGlowWithEveryEffectOff)
{
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  ASSERT_TRUE(mNode->insertChild(camera, 0));
  OvQGraphicsEffectEditorWidget panel(mNode, camera);
  // Shown, because the clicks further down set the focus, which a hidden widget does not take.
  panel.show();
  QToolBox* box = control<QToolBox>(panel, "toolBox");
  ASSERT_NE(box, nullptr);
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
    items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{"FXAA", "Soft Particles", "Tone Mapping", "Symptoms", "Glow"}));
  // Pages count from 0, so this is the last of the five.
  EXPECT_EQ(box->currentIndex(), 4);
  EXPECT_EQ(box->itemText(box->currentIndex()), "Glow");
  EXPECT_EQ(box->currentWidget(), control<QWidget>(panel, "mPage5"));
  // Searched from the current page, not from the panel, to prove that the glow editor sits on the
  // page that is open.
  EXPECT_NE(box->currentWidget()->findChild<OvQGlowEditorWidget*>("mGlowWidget"), nullptr);
  EXPECT_EQ(box->layout()->spacing(), 1);
  EXPECT_TRUE(control<QScrollArea>(panel, "scrollArea")->widgetResizable());

  const struct
  {
    const char* page;
    const char* editor;
    const char* groupBox;
  } pages[] = {{"mPage1", "mFXAAWidget", "mFXAAGroupBox"},
               {"mPage2", "mParticleWidget", "mSoftParticleGroupBox"},
               {"mPage3", "mFakeHDRWidget", "mFakeHDRGroupBox"},
               {"mPage4", "mSymptomWidget", "mSymptomGroupBox"},
               {"mPage5", "mGlowWidget", "mGlowGroupBox"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.page);
    QWidget* widget = control<QWidget>(panel, page.page);
    ASSERT_NE(widget, nullptr);
    // Each lookup starts from the widget found before it, so the loop also checks the nesting: the
    // group box in its editor, the editor in its page.
    QWidget* editor = widget->findChild<QWidget*>(page.editor);
    ASSERT_NE(editor, nullptr);
    QGroupBox* group = editor->findChild<QGroupBox*>(page.groupBox);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->isChecked());
  }
  EXPECT_EQ(mNode->getNbPasses(), 0u) << "building the panel makes no pass";

  // Every page acts on the node through its editor; the passes outlive the panel.
  for (const auto& page : pages) {
    // A QToolBox shows only its current page, so the page is opened before its group box is
    // clicked.
    box->setCurrentWidget(control<QWidget>(panel, page.page));
    click(control<QGroupBox>(panel, page.groupBox));
  }
  // 16 passes in all; the fourth term is the symptom chain with its four. The terms are kept apart
  // so that a change to one effect is easy to carry over.
  EXPECT_EQ(mNode->getNbPasses(), 1u + 2u + 5u + 4u + 4u);
  EXPECT_EQ(panel.getParticleEditorWidget()->getCameraNode(), camera);
}

// The panel is closed with every effect on and opened again on the same node and camera:
// every page reads on, and switching each off disables the passes already there instead of
// adding more.
TEST_F(OvGraphicsEffectPanelTest, AReopenedPanelShowsAndSwitchesTheEffectsLeftOn)
{
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  ASSERT_TRUE(mNode->insertChild(camera, 0));
  const char* const groups[] = {"mFXAAGroupBox", "mSoftParticleGroupBox", "mFakeHDRGroupBox", "mSymptomGroupBox",
                                "mGlowGroupBox"};
  // Clicks a group box wherever it sits, opening its page first. It serves both panels, for
  // switching on and for switching off.
  const auto turn = [](OvQGraphicsEffectEditorWidget& panel, const char* group) {
    QGroupBox* g = control<QGroupBox>(panel, group);
    QToolBox* box = control<QToolBox>(panel, "toolBox");
    QWidget* page = g;
    // Climbs from the group box until indexOf knows the widget as a page; for anything else it
    // gives -1. Running out of parents ends the loop with null.
    while (page != nullptr && box->indexOf(page) < 0)
      page = page->parentWidget();
    // A failure here leaves only the lambda; the calling test goes on.
    ASSERT_NE(page, nullptr);
    box->setCurrentWidget(page);
    click(g);
  };
  {
    // This panel lives only to the closing brace; the effects it switched on have to stay on the
    // node without it.
    OvQGraphicsEffectEditorWidget panel(mNode, camera);
    panel.show();
    for (const char* group : groups)
      turn(panel, group);
  }
  // Kept as pointers, so the comparison at the end notices a pass that was replaced or moved, not
  // just a changed number.
  const std::vector<OvGraphics::OvBaseGraphicsPass*> passes = mNode->getAllPasses();
  ASSERT_EQ(passes.size(), 1u + 2u + 5u + 4u + 4u);
  OvQGraphicsEffectEditorWidget panel(mNode, camera);
  panel.show();
  for (const char* group : groups) {
    SCOPED_TRACE(group);
    // Read before any click on this group box, so the state can only come from the passes found on
    // the node.
    EXPECT_TRUE(control<QGroupBox>(panel, group)->isChecked());
    turn(panel, group);
    EXPECT_FALSE(control<QGroupBox>(panel, group)->isChecked());
  }
  // Same passes in the same order: switching off neither removed one nor added a second chain.
  EXPECT_EQ(mNode->getAllPasses(), passes);
  for (const OvGraphics::OvBaseGraphicsPass* pass : passes)
    EXPECT_FALSE(pass->isEnabled()) << pass->getName();
}

TEST_F(OvGraphicsEffectPanelTest, WithoutANodeSwitchingOnMakesNothing)
{
  std::unique_ptr<OvQGraphicsEffectEditorWidget> panel(new OvQGraphicsEffectEditorWidget(nullptr, nullptr));
  panel->show();
  // The soft particle page is not among them; the other four are.
  for (const char* group : {"mFXAAGroupBox", "mFakeHDRGroupBox", "mSymptomGroupBox", "mGlowGroupBox"}) {
    SCOPED_TRACE(group);
    QToolBox* box = control<QToolBox>(*panel, "toolBox");
    QGroupBox* g = control<QGroupBox>(*panel, group);
    // The parent of the group box is its editor, and the editor's parent is the page.
    box->setCurrentWidget(g->parentWidget()->parentWidget());
    // Asks whether the box would show within the panel, so it fails if the wrong page was opened.
    EXPECT_TRUE(g->isVisibleTo(panel.get()));
    click(g);
    // The form follows the click even though there is no node to act on.
    EXPECT_TRUE(g->isChecked());
  }
  // No editor made a pass to enable.
  EXPECT_FALSE(panel->findChild<OvQFakeHDREditorWidget*>("mFakeHDRWidget")->isEnabled());
  // The editor's own isEnabled, hence the search by its exact type. It stays false while there is
  // no attenuation pass, although the group box reads checked.
  EXPECT_FALSE(panel->findChild<OvQSymptomEditorWidget*>("mSymptomWidget")->isEnabled());
  EXPECT_FALSE(panel->findChild<OvQGlowEditorWidget*>("mGlowWidget")->isEnabled());
}

} // namespace
} // namespace OvApplication
