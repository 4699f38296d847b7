/*
 * Drives the four effect editors (FXAA, tone mapping, glow, symptoms) through their widgets and
 * reads the results back from the screen passes they put on a scene node. A table of editor kinds
 * lets the shared tests run the same steps on each editor, while the later tests go into one
 * effect's own controls. The chain of passes is made when the effect's group box is switched on
 * with a node set; after that, switching enables or disables those same passes. Moving the editor
 * to another node carries the chain along, a null node ends it, and deleting the editor leaves it
 * behind for a later editor to take up. Tests that reuse a node therefore clear it between runs.
 */
#include "ToolsPackage/OvQFXAAEditorWidget.h"
#include "ToolsPackage/OvQFakeHDREditorWidget.h"
#include "ToolsPackage/OvQGlowEditorWidget.h"
#include "ToolsPackage/OvQSymptomEditorWidget.h"

#include "OvEffectEditorTestSupport.h"

#include "GraphicsPackage/OvProgramSourceManager.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvURL.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"

#include <QCheckBox>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using Testing::click;
using Testing::control;
using Testing::findPass;
using Testing::floatValue;
using Testing::hasValue;
using Testing::passNames;
using Testing::typeValue;

// One effect editor as the tests drive it: how to make it, move it to a node, its main group
// box and its passes in table order.
struct OvEditorKind
{
  // Shown in the failure trace and matched against the names of the expected tables, so both must
  // be spelled alike.
  const char* name;
  // Gives a new editor without a parent, so the caller owns it.
  std::function<QWidget*()> make;
  // The widget handed in must be one that this same kind's make returned, because it is cast back
  // to that editor class without a check.
  std::function<void(QWidget*, OvScene::OvSceneNode*)> setNode;
  // Object name of the check box group that switches the whole effect; a click on it with a node
  // set makes the passes.
  const char* groupBox;
  // Order matters: it is compared as a whole with the passes on the node. The tests take passes[0]
  // as the marker, the pass whose enabled state tells whether the effect is on while the other
  // options are at their start.
  std::vector<std::string> passes;
};

// Erases the editor class behind two functions, so that one loop can drive editors that share no
// setSceneNode in QWidget. The name and group box are kept as bare pointers and must outlive the
// table, which string literals do.
template <class Editor> OvEditorKind kind(const char* name, const char* groupBox, std::vector<std::string> passes)
{
  // Neither lambda captures anything: the class is fixed by the template argument, and the
  // static_cast is valid as long as make and setNode of the same entry are used together.
  return {name, [] { return new Editor(nullptr); },
          [](QWidget* editor, OvScene::OvSceneNode* node) { static_cast<Editor*>(editor)->setSceneNode(node); },
          groupBox, std::move(passes)};
}

// Built once at the first call and shared by the tests. Other tables refer to its entries by
// position (0 FXAA, 1 tone mapping, 2 glow, 3 symptoms), so a new kind belongs at the end and an
// entry can't be moved alone.
const std::vector<OvEditorKind>& editorKinds()
{
  static const std::vector<OvEditorKind> kinds = {
      kind<OvQFXAAEditorWidget>("FXAA", "mFXAAGroupBox", {"FXAAPass"}),
      kind<OvQFakeHDREditorWidget>(
          "ToneMapping", "mFakeHDRGroupBox",
          {"FakeHDRPass", "LumPass", "LumAndTimePass", "LumStorePass", "DynamicToneMappingPass"}),
      kind<OvQGlowEditorWidget>("Glow", "mGlowGroupBox",
                                {"GlowThresholdPass", "GlowBlurXPass", "GlowBlurYPass", "GlowFinalPass"}),
      kind<OvQSymptomEditorWidget>(
          "Symptoms", "mSymptomGroupBox",
          {"AttenuationPass", "GaussianBlurXPass", "GaussianBlurYPass", "OvAttenuateLuminancePass"}),
  };
  // Safe to hand out by reference, since the static vector lives until the program ends.
  return kinds;
}

// Two scene nodes, destroyed with the fixture together with the passes left on them.
class OvEffectEditorsTest : public ::testing::Test
{
protected:
  // Runs before each test, so both nodes start without passes.
  void SetUp() override
  {
    mNode = OvScene::OvSceneNode::create();
    mOther = OvScene::OvSceneNode::create();
  }
  // The editor goes first, while the nodes it may still be set to exist; then each node takes down
  // the passes left on it.
  void TearDown() override
  {
    mEditor.reset();
    mNode->destroy();
    mOther->destroy();
  }
  // Replaces the editor held by the fixture. The new one is made before reset deletes the old one,
  // so both exist for a moment. The returned pointer is borrowed and ends with the next makeEditor
  // call or mEditor.reset().
  QWidget* makeEditor(const OvEditorKind& kind)
  {
    mEditor.reset(kind.make());
    mEditor->show();
    return mEditor.get();
  }

  // Stays empty in the tests that keep their editor as a local variable; such an editor is gone
  // before TearDown destroys the nodes.
  std::unique_ptr<QWidget> mEditor;
  OvScene::OvSceneNode* mNode = nullptr;
  // A second node to move a chain to, or to start a new one on.
  OvScene::OvSceneNode* mOther = nullptr;
};

// What each pass is made with, read back from the pass.
TEST_F(OvEffectEditorsTest, PassesAreMadeAsTheirRecordsSay)
{
  // One expected pass. Width and height are compared as the pass stores them, so 0 and 0 stand in
  // the record as they are and not as a pixel count.
  struct Record
  {
    const char* name;
    float priority;
    int width;
    int height;
    const char* colour;
    // An empty string means that the pass must have no depth buffer at all.
    const char* depth;
    unsigned mipmap;
    // Expected answer of isOutputAsPreviousPass(); within one chain it may differ, as in glow,
    // where just the final pass says true.
    bool previous;
    const char* vertex;
    const char* fragment;
  };
  const char* const effects = "OvEffects_vp.glsl";
  // Outer order must match editorKinds(), since the loop below uses one index for both. The inner
  // order need not match, because each pass is looked up by its name.
  const std::vector<std::pair<const char*, std::vector<Record>>> tables = {
      {"FXAA", {{"FXAAPass", 50.0f, 0, 0, "RGBA8", "D32", 0, true, "OvFXAA_vp.glsl", "OvFXAA_fp.glsl"}}},
      {"ToneMapping",
       {{"FakeHDRPass", 20.0f, 0, 0, "RGBA8", "D32", 0, true, effects, "OvFakeHDR_fp.glsl"},
        {"LumPass", 1.0f, 32, 32, "RGBA8", "", 1, false, effects, "OvLuminance_fp.glsl"},
        {"LumAndTimePass", 2.0f, 1, 1, "RGBA32F", "", 0, false, effects, "OvLuminanceWithTime_fp.glsl"},
        {"LumStorePass", 3.0f, 1, 1, "RGBA32F", "", 0, false, effects, "OvLuminanceStorage_fp.glsl"},
        {"DynamicToneMappingPass", 20.0f, 0, 0, "RGBA32F", "", 0, true, effects, "OvDynamicToneMapping_fp.glsl"}}},
      {"Glow",
       {{"GlowThresholdPass", 30.1f, 0, 0, "RGBA8", "", 0, false, effects, "OvGlow_thresholder_fp.glsl"},
        {"GlowBlurXPass", 30.2f, 0, 0, "RGBA8", "", 0, false, effects, "OvGlow_SeparateGaussianBlurX_fp.glsl"},
        {"GlowBlurYPass", 30.3f, 0, 0, "RGBA8", "", 0, false, effects, "OvGlow_SeparateGaussianBlurY_fp.glsl"},
        {"GlowFinalPass", 30.4f, 0, 0, "RGBA32F", "", 1, true, effects, "OvGlow_compositing_fp.glsl"}}},
      {"Symptoms",
       {{"AttenuationPass", 40.2f, 0, 0, "RGBA8", "", 0, true, effects, "OvAttenuate_fp.glsl"},
        {"GaussianBlurXPass", 40.3f, 0, 0, "RGBA8", "", 0, true, effects, "OvSeparateGaussianBlurX_fp.glsl"},
        {"GaussianBlurYPass", 40.4f, 0, 0, "RGBA8", "", 0, true, effects, "OvSeparateGaussianBlurY_fp.glsl"},
        {"OvAttenuateLuminancePass", 40.1f, 128, 128, "RGBA8", "", 1, false, effects, "OvLuminance_fp.glsl"}}},
  };
  const OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
  for (std::size_t k = 0; k < editorKinds().size(); ++k) {
    const OvEditorKind& kind = editorKinds()[k];
    SCOPED_TRACE(kind.name);
    // Stops at once if the two tables have drifted apart, before one effect is checked against the
    // records of another.
    ASSERT_EQ(std::string(tables[k].first), kind.name);
    QWidget* editor = makeEditor(kind);
    kind.setNode(editor, mNode);
    // The box starts off, so a single click switches the effect on and makes the whole chain,
    // including passes that stay disabled for now.
    click(control<QGroupBox>(*editor, kind.groupBox));
    ASSERT_EQ(passNames(*mNode), kind.passes) << "added in table order";
    for (const Record& record : tables[k].second) {
      SCOPED_TRACE(record.name);
      OvGraphics::OvScreenPass* pass = findPass(*mNode, record.name);
      ASSERT_NE(pass, nullptr);
      EXPECT_FLOAT_EQ(pass->getPriority(), record.priority);
      EXPECT_EQ(pass->getSize(), OvFoundation::OvVec2<int>(record.width, record.height));
      const OvGraphics::OvFrameBufferFormat& format = pass->getFrameBufferFormat();
      EXPECT_EQ(format.getNbColorBuffer(), 1u);
      // Ruled out first, so that the comparison on the next line can't succeed with null on both
      // sides.
      ASSERT_NE(format.getColorBufferPixelFormat(), nullptr);
      // Compares the format objects and not their names, which counts on create() giving the same
      // object for the same name.
      EXPECT_EQ(format.getColorBufferPixelFormat(), OvGraphics::OvPixelFormat::create(record.colour));
      if (*record.depth != '\0')
        EXPECT_EQ(format.getZBufferPixelFormat(), OvGraphics::OvPixelFormat::create(record.depth));
      else
        EXPECT_EQ(format.getZBufferPixelFormat(), nullptr);
      EXPECT_EQ(format.getStencilBufferPixelFormat(), nullptr);
      EXPECT_EQ(pass->getOuputMipmapAttachment(), record.mipmap);
      EXPECT_EQ(pass->isOutputAsPreviousPass(), record.previous);
      // The same mode is expected of a fixed 32 by 32 pass and of those with size 0, so the size
      // alone tells them apart.
      EXPECT_EQ(pass->getResizeMode(), OvGraphics::OvBaseGraphicsPass::eDivisorPowerOfTwo);
      const OvGraphics::OvProgramState* programs = pass->getShader()->getProgramState();
      ASSERT_NE(programs, nullptr);
      const OvGraphics::OvProgramLabelState* label =
          programs->getProgramLabelStateById(OvGraphics::OvProgramLabelManager::cDefaultLabelId, false);
      ASSERT_NE(label, nullptr);
      ASSERT_TRUE(sources.contains(record.vertex));
      ASSERT_TRUE(sources.contains(record.fragment));
      // The shader holds the library's text with its includes resolved.
      for (const auto& stage : {std::make_pair(OvGraphics::eVertexProgram, record.vertex),
                                std::make_pair(OvGraphics::eFragmentProgram, record.fragment)}) {
        // A copy is needed, since resolveInclude rewrites the string it is given. The raw library
        // text would differ from the shader's wherever a source has includes.
        std::string expected = sources.getSource(stage.second);
        sources.resolveInclude(expected, OvFoundation::OvURL(), true);
        EXPECT_EQ(label->getProgramSource(stage.first), expected) << stage.second;
      }
    }
    // Ends this effect's passes, so the next kind finds mNode empty; otherwise its list of pass
    // names would begin with those of the kind before.
    kind.setNode(editor, nullptr);
  }
}

// The node follows setSceneNode: nothing is made without a node or by setting one; moving
// carries the passes and their states; a null node ends them; a deleted editor leaves them.
TEST_F(OvEffectEditorsTest, PassesFollowTheSceneNode)
{
  for (const OvEditorKind& kind : editorKinds()) {
    SCOPED_TRACE(kind.name);
    QWidget* editor = makeEditor(kind);
    QGroupBox* box = control<QGroupBox>(*editor, kind.groupBox);
    // No node is set yet: the box takes the check, but there is nowhere to put passes.
    click(box);
    ASSERT_TRUE(box->isChecked());
    kind.setNode(editor, mNode);
    EXPECT_EQ(mNode->getNbPasses(), 0u) << "switched on without a node, and setting one makes nothing";

    // The box is already on, so the first click switches it off and the second switches it on
    // again. It is this change to on, with a node now set, that makes the chain.
    click(box);
    click(box);
    ASSERT_EQ(passNames(*mNode), kind.passes);
    // A copy of the pointers in node order. Later comparisons with it prove that the very same
    // passes are there, not new ones of the same names.
    std::vector<OvGraphics::OvBaseGraphicsPass*> made = mNode->getAllPasses();
    std::vector<bool> states;
    // Counts taken while the passes sit on the first node; a move that kept or dropped one
    // reference too many would show up as a difference of one.
    std::vector<int32_t> references;
    for (OvGraphics::OvBaseGraphicsPass* pass : made) {
      states.push_back(pass->isEnabled());
      references.push_back(pass->getNbReferences());
    }

    kind.setNode(editor, mNode);
    EXPECT_EQ(mNode->getAllPasses(), made) << "the same node again changes nothing";

    // A direct move from node to node, without null in between, which would end the passes instead
    // of carrying them.
    kind.setNode(editor, mOther);
    EXPECT_EQ(mNode->getNbPasses(), 0u);
    EXPECT_EQ(mOther->getAllPasses(), made) << "the same passes, in table order";
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i]->isEnabled(), states[i]) << kind.passes[i];
      // The old scene hands each pass back with its reference, which the editor gives up.
      EXPECT_EQ(made[i]->getNbReferences(), references[i]) << kind.passes[i];
    }
    EXPECT_TRUE(box->isChecked());

    kind.setNode(editor, nullptr);
    EXPECT_EQ(mOther->getNbPasses(), 0u) << "a null node ends the passes";
    // The effect reads off once its passes are gone, so the next click is a switch to on, this
    // time with no node to build on.
    EXPECT_FALSE(box->isChecked());
    click(box);
    EXPECT_EQ(mOther->getNbPasses(), 0u);
    EXPECT_EQ(mNode->getNbPasses(), 0u);

    // A fresh chain after a new node; the editor's deletion leaves it enabled on the node.
    kind.setNode(editor, mNode);
    // That earlier click without a node left the box on, so two clicks are needed again: off, then
    // on.
    click(box);
    click(box);
    ASSERT_EQ(passNames(*mNode), kind.passes);
    // Index 0 is the marker, which is enabled in a freshly switched on chain of each kind, since
    // the options are at their starting values.
    const bool markerEnabled = findPass(*mNode, kind.passes[0])->isEnabled();
    EXPECT_TRUE(markerEnabled);
    mEditor.reset();
    EXPECT_EQ(passNames(*mNode), kind.passes);
    EXPECT_EQ(findPass(*mNode, kind.passes[0])->isEnabled(), markerEnabled);
    // The deleted editor left its chain, and the node is used again for the next kind, which
    // expects no passes on it at first.
    mNode->removeAllPasses();
  }
}

// The scene goes while the editor shows it: a node that ends takes the chain with it, and a
// pass that the host ends breaks the chain. The editor touches neither again: its effect reads
// off, and switching it on builds a fresh chain where a node is still set.
TEST_F(OvEffectEditorsTest, AnEndedNodeOrPassIsNotTouchedAgain)
{
  for (const OvEditorKind& kind : editorKinds()) {
    SCOPED_TRACE(kind.name);
    QWidget* editor = makeEditor(kind);
    QGroupBox* box = control<QGroupBox>(*editor, kind.groupBox);
    // A node of the test's own, because it is destroyed halfway; mNode and mOther must last until
    // TearDown.
    OvScene::OvSceneNode* ending = OvScene::OvSceneNode::create();
    kind.setNode(editor, ending);
    click(box);
    ASSERT_EQ(passNames(*ending), kind.passes);
    // A guard turns false when its object ends, so the test can ask about passes whose plain
    // pointers must no longer be followed.
    std::vector<std::unique_ptr<OvFoundation::OvGuardedObject>> passes;
    for (OvGraphics::OvBaseGraphicsPass* pass : ending->getAllPasses())
      passes.emplace_back(new OvFoundation::OvGuardedObject(pass));
    // The editor still has this node set and is not told beforehand; it has to notice the end by
    // itself.
    ending->destroy();
    for (const auto& pass : passes)
      ASSERT_FALSE(*pass) << "the node ended its passes";
    EXPECT_FALSE(box->isChecked()) << "the effect went with the node";
    // On and off again without a node. Neither click may make passes, and the pair leaves the box
    // off, so that the single click after the next setNode is a switch to on.
    click(box);
    click(box);
    EXPECT_EQ(mNode->getNbPasses(), 0u);
    EXPECT_EQ(mOther->getNbPasses(), 0u);

    kind.setNode(editor, mNode);
    EXPECT_EQ(mNode->getNbPasses(), 0u);
    click(box);
    ASSERT_EQ(passNames(*mNode), kind.passes) << "a fresh chain on the next node";
    // The host ends the marker pass; the rest of the chain is no longer the editor's.
    OvGraphics::OvBaseGraphicsPass* marker = findPass(*mNode, kind.passes[0]);
    // Copied before the marker goes, and without it, so rest[i] belongs to kind.passes[i + 1]. For
    // glow these are the three passes after GlowThresholdPass; for FXAA, whose chain is one pass,
    // rest is empty and its checks are trivially met.
    const std::vector<OvGraphics::OvBaseGraphicsPass*> rest(mNode->getAllPasses().begin() + 1,
                                                            mNode->getAllPasses().end());
    // Set up before the removal, as it must be attached while the pass still exists.
    const OvFoundation::OvGuardedObject markerAlive(marker);
    // With true the pass is ended and not just taken off the node, as the guard confirms on the
    // next line.
    mNode->removePass(marker, true);
    ASSERT_FALSE(markerAlive);
    EXPECT_FALSE(box->isChecked());
    // Read after the marker went but before the editor moves on, so the later comparison shows
    // whether the move or the new chain touched these passes.
    std::vector<bool> states;
    for (OvGraphics::OvBaseGraphicsPass* pass : rest)
      states.push_back(pass->isEnabled());
    // With the chain broken, the move carries nothing: the rest remains on mNode and mOther stays
    // empty until the effect is switched on again.
    kind.setNode(editor, mOther);
    EXPECT_EQ(mNode->getAllPasses(), rest) << "the rest stays where the host left it";
    EXPECT_EQ(mOther->getNbPasses(), 0u);
    click(box);
    EXPECT_EQ(passNames(*mOther), kind.passes);
    for (std::size_t i = 0; i < rest.size(); ++i)
      EXPECT_EQ(rest[i]->isEnabled(), states[i]) << kind.passes[i + 1];
    // The editor goes first, then both nodes are cleared by hand: deleting an editor leaves its
    // chain, and the next kind expects both nodes to be empty.
    mEditor.reset();
    mNode->removeAllPasses();
    mOther->removeAllPasses();
  }
}

// Follows the single FXAA pass through its life: controls changed before it exists, creation, off
// and on, then typed values. The expected numbers are those of the controls, so it also shows that
// creation reads the spin boxes.
TEST_F(OvEffectEditorsTest, FXAASwitchesItsOnePassAndSendsTheControlsOnCreation)
{
  OvQFXAAEditorWidget editor(nullptr);
  editor.show();
  QGroupBox* box = control<QGroupBox>(editor, "mFXAAGroupBox");
  editor.setSceneNode(mNode);
  // Values typed before the pass exists reach it when it is made.
  click(box);
  // Switches off the effect that the click before switched on. The null node that follows ends the
  // pass, so setting mNode again starts from an empty node with the box off.
  click(box);
  editor.setSceneNode(nullptr);
  editor.setSceneNode(mNode);
  ASSERT_EQ(mNode->getNbPasses(), 0u);
  mNode->removeAllPasses();
  box->setChecked(false);
  // Set in code and not typed, because the effect is off and its spin boxes take no input from the
  // user then.
  control<QDoubleSpinBox>(editor, "mSpanMaxSpinBox")->setValue(4.5);
  // QDoubleSpinBox rounds to its number of decimals, so 0.125 arriving unchanged in the pass needs
  // a box with at least three; with two it would be off by 0.005.
  control<QDoubleSpinBox>(editor, "mReduceMulSpinBox")->setValue(0.125);
  click(box);
  OvGraphics::OvScreenPass* pass = findPass(*mNode, "FXAAPass");
  ASSERT_NE(pass, nullptr);
  EXPECT_FLOAT_EQ(floatValue(*pass, "FXAA_SPAN_MAX"), 4.5f);
  EXPECT_FLOAT_EQ(floatValue(*pass, "FXAA_REDUCE_MUL"), 0.125f);
  // This spin box was not touched, so its starting value must be sent too.
  EXPECT_FLOAT_EQ(floatValue(*pass, "FXAA_SUBPIX_SHIFT"), 0.0f);
  EXPECT_TRUE(pass->isEnabled());

  // The pointer stays valid here, since switching off merely disables the pass; a null node would
  // end it.
  click(box);
  EXPECT_FALSE(pass->isEnabled()) << "off keeps the pass, disabled";
  EXPECT_EQ(mNode->getNbPasses(), 1u);
  click(box);
  EXPECT_TRUE(pass->isEnabled());
  EXPECT_EQ(mNode->getNbPasses(), 1u) << "on again makes no second pass";

  // Each typed value differs from the one the pass holds at that point (4.5, 0.125 and 0), so a
  // value that was not sent can't pass unnoticed.
  const struct
  {
    const char* box;
    const char* uniform;
    const char* typed;
    float value;
  } rows[] = {{"mSpanMaxSpinBox", "FXAA_SPAN_MAX", "12.5", 12.5f},
              {"mReduceMulSpinBox", "FXAA_REDUCE_MUL", "0.03", 0.03f},
              {"mSubPixShiftSpinBox", "FXAA_SUBPIX_SHIFT", "0.25", 0.25f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.box);
    typeValue(control<QDoubleSpinBox>(editor, row.box), row.typed);
    EXPECT_FLOAT_EQ(floatValue(*pass, row.uniform), row.value);
  }
}

// Checks which of the five passes each control reaches, and also that the others are not sent its
// value. Gamma and power go to both the fixed and the dynamic tone mapping pass, exposure to the
// fixed one, the stabilization speed to LumAndTimePass.
TEST_F(OvEffectEditorsTest, ToneMappingSendsEachValueToItsPasses)
{
  OvQFakeHDREditorWidget editor(mNode, nullptr);
  editor.show();
  // Values set before the passes exist reach them when they are made.
  control<QDoubleSpinBox>(editor, "mGammaSpinBox")->setValue(1.5);
  // Makes all five passes at once, whichever tone mapping is chosen; the choice decides which of
  // them are enabled.
  click(control<QGroupBox>(editor, "mFakeHDRGroupBox"));
  OvGraphics::OvScreenPass* fixed = findPass(*mNode, "FakeHDRPass");
  OvGraphics::OvScreenPass* dynamic = findPass(*mNode, "DynamicToneMappingPass");
  OvGraphics::OvScreenPass* time = findPass(*mNode, "LumAndTimePass");
  ASSERT_NE(fixed, nullptr);
  ASSERT_NE(dynamic, nullptr);
  ASSERT_NE(time, nullptr);
  // Expected straight after creation, before a control has been used in this test other than
  // gamma.
  EXPECT_FLOAT_EQ(floatValue(*time, "BIAS_LUMINANCE_TEXTURE"), 5.0f);
  EXPECT_FLOAT_EQ(floatValue(*fixed, "uGamma"), 1.5f);
  EXPECT_FLOAT_EQ(floatValue(*dynamic, "uGamma"), 1.5f);
  EXPECT_FLOAT_EQ(floatValue(*fixed, "uExposure"), -0.4f);
  EXPECT_FLOAT_EQ(floatValue(*fixed, "uLDRPower"), 2.2f);
  EXPECT_FLOAT_EQ(floatValue(*time, "uStabilizationSpeed"), 0.25f);

  const struct
  {
    const char* box;
    const char* uniform;
    const char* typed;
    float value;
    // Names of the passes that must take the value; the remaining ones from the full list are
    // checked for not having it.
    std::vector<std::string> reached;
  } rows[] = {
      {"mGammaSpinBox", "uGamma", "2.5", 2.5f, {"FakeHDRPass", "DynamicToneMappingPass"}},
      {"mPowerSpinBox", "uLDRPower", "3.1", 3.1f, {"FakeHDRPass", "DynamicToneMappingPass"}},
      {"mExposureSpinBox", "uExposure", "1.3", 1.3f, {"FakeHDRPass"}},
  };
  const std::vector<std::string> all = {"FakeHDRPass", "LumPass", "LumAndTimePass", "LumStorePass",
                                        "DynamicToneMappingPass"};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.box);
    typeValue(control<QDoubleSpinBox>(editor, row.box), row.typed);
    for (const std::string& name : all) {
      OvGraphics::OvScreenPass* pass = findPass(*mNode, name);
      const bool reached = std::find(row.reached.begin(), row.reached.end(), name) != row.reached.end();
      if (reached) {
        EXPECT_FLOAT_EQ(floatValue(*pass, row.uniform), row.value) << name;
      } else if (hasValue(*pass, row.uniform)) {
        // A pass outside the list may still hold a value under this name, for example from its
        // creation; it just must not be the typed one. This works because the typed numbers (2.5,
        // 3.1, 1.3) differ from the earlier ones (1.5, 2.2, -0.4).
        EXPECT_NE(floatValue(*pass, row.uniform), row.value) << name << " is not sent " << row.uniform;
      }
    }
  }
  // The speed is editable only with dynamic tone mapping; it reaches LumAndTimePass alone.
  QDoubleSpinBox* speed = control<QDoubleSpinBox>(editor, "mStabilizationSpeedSpinBox");
  EXPECT_FALSE(speed->isEnabled());
  // Swaps which control is open to input: speed becomes editable and exposure is closed, as it
  // reaches just the fixed pass.
  click(control<QCheckBox>(editor, "mDtmCheckBox"));
  EXPECT_TRUE(speed->isEnabled());
  EXPECT_FALSE(control<QDoubleSpinBox>(editor, "mExposureSpinBox")->isEnabled());
  // Must come after the check box is on, since a disabled spin box ignores the keyboard.
  typeValue(speed, "0.75");
  EXPECT_FLOAT_EQ(floatValue(*time, "uStabilizationSpeed"), 0.75f);
  for (const std::string& name : all) {
    // Stricter than for the values above: the other four passes must not hold the name at all.
    if (name != "LumAndTimePass") {
      EXPECT_FALSE(hasValue(*findPass(*mNode, name), "uStabilizationSpeed")) << name;
    }
  }
}

// Checks that the fixed pass and the four-pass dynamic chain are not enabled together by the check
// box, and that both go off with the group box.
TEST_F(OvEffectEditorsTest, DynamicToneMappingSwapsTheFixedPassForTheChain)
{
  OvQFakeHDREditorWidget editor(mNode, nullptr);
  editor.show();
  QCheckBox* dynamicBox = control<QCheckBox>(editor, "mDtmCheckBox");
  const std::vector<std::string> chain = {"LumPass", "LumAndTimePass", "LumStorePass", "DynamicToneMappingPass"};
  // Expects one state for the fixed pass and a common one for the whole dynamic chain, so a chain
  // that is half on fails in either mode.
  auto expectMode = [&](bool fixedOn, bool chainOn) {
    EXPECT_EQ(findPass(*mNode, "FakeHDRPass")->isEnabled(), fixedOn);
    for (const std::string& name : chain)
      EXPECT_EQ(findPass(*mNode, name)->isEnabled(), chainOn) << name;
  };

  // The check box is checked first (the group box is off, its controls disabled).
  dynamicBox->setChecked(true);
  click(control<QGroupBox>(editor, "mFakeHDRGroupBox"));
  // One fixed pass and four dynamic ones, all made even though the fixed one starts disabled here.
  ASSERT_EQ(mNode->getNbPasses(), 5u);
  expectMode(false, true);
  EXPECT_TRUE(editor.isEnabled());

  // Now a real click works, because the group box is on and its controls take input.
  click(dynamicBox);
  expectMode(true, false);
  EXPECT_TRUE(control<QDoubleSpinBox>(editor, "mExposureSpinBox")->isEnabled());
  EXPECT_FALSE(control<QDoubleSpinBox>(editor, "mStabilizationSpeedSpinBox")->isEnabled());

  click(control<QGroupBox>(editor, "mFakeHDRGroupBox"));
  expectMode(false, false);
  // The answer follows the effect: it was true with the group box on and turns false when the box
  // is switched off.
  EXPECT_FALSE(editor.isEnabled());
  // A direct call bypasses the group box: the dynamic chain goes on while the effect reads off,
  // and the fixed pass stays disabled.
  editor.setDynamicEnabled(true);
  expectMode(false, true); // the group box is not consulted
}

// Follows glow from its starting values through the four blur choices and the other controls, then
// off, then to a new chain on another node that must start from the edited controls.
TEST_F(OvEffectEditorsTest, GlowPushesTheControlsOnceAndFollowsTheBlurOptions)
{
  OvQGlowEditorWidget editor(mNode, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mGlowGroupBox"));
  OvGraphics::OvScreenPass* threshold = findPass(*mNode, "GlowThresholdPass");
  OvGraphics::OvScreenPass* blurX = findPass(*mNode, "GlowBlurXPass");
  OvGraphics::OvScreenPass* blurY = findPass(*mNode, "GlowBlurYPass");
  OvGraphics::OvScreenPass* final = findPass(*mNode, "GlowFinalPass");
  ASSERT_TRUE(threshold && blurX && blurY && final);
  EXPECT_FLOAT_EQ(floatValue(*threshold, "INTENSITY_MIN"), 0.8f);
  EXPECT_FLOAT_EQ(floatValue(*threshold, "INTENSITY_MAX"), 1.0f);
  // A yes or no option travels as a float: 0 while the check box is off, 1 once it is on.
  EXPECT_FLOAT_EQ(floatValue(*threshold, "SEPARATE_COMPONENT_THRESHOLD"), 0.0f);
  for (OvGraphics::OvScreenPass* blur : {blurX, blurY}) {
    EXPECT_FLOAT_EQ(floatValue(*blur, "FRAME_RATIO"), 1.0f);
    EXPECT_FLOAT_EQ(floatValue(*blur, "CONVOLUTION"), 10.0f);
  }
  EXPECT_FLOAT_EQ(floatValue(*final, "GLOW_ATTENUATION"), 1.4f);
  for (OvGraphics::OvScreenPass* pass : {threshold, blurX, blurY, final})
    EXPECT_TRUE(pass->isEnabled());

  // A blur choice sets two things that belong together: the size of the threshold pass, as a power
  // of two, and the ratio the blur passes work with. Size -2 goes with 2^-2 = 0.25, -1 with 0.5,
  // and 0 with 1. The first blur comes last, since it is the starting choice: here it has to bring
  // the starting numbers back after the others.
  const struct
  {
    const char* button;
    int size;
    float ratio;
    float convolution;
  } blurs[] = {{"mBlur4RadioButton", -2, 0.25f, 20.0f},
               {"mBlur2RadioButton", -1, 0.5f, 10.0f},
               {"mBlur3RadioButton", -1, 0.5f, 20.0f},
               {"mBlur1RadioButton", 0, 1.0f, 10.0f}};
  for (const auto& blur : blurs) {
    SCOPED_TRACE(blur.button);
    click(control<QRadioButton>(editor, blur.button));
    EXPECT_EQ(threshold->getSize(), OvFoundation::OvVec2<int>(blur.size, blur.size));
    // Both directions must get the same numbers, or the blur would differ between x and y.
    for (OvGraphics::OvScreenPass* pass : {blurX, blurY}) {
      EXPECT_FLOAT_EQ(floatValue(*pass, "FRAME_RATIO"), blur.ratio);
      EXPECT_FLOAT_EQ(floatValue(*pass, "CONVOLUTION"), blur.convolution);
    }
  }

  typeValue(control<QDoubleSpinBox>(editor, "mRangeMinSpinBox"), "0.3");
  EXPECT_FLOAT_EQ(floatValue(*threshold, "INTENSITY_MIN"), 0.3f);
  typeValue(control<QDoubleSpinBox>(editor, "mCompositingSpinBox"), "2.5");
  EXPECT_FLOAT_EQ(floatValue(*final, "GLOW_ATTENUATION"), 2.5f);
  // The threshold pass must follow right away, without the effect being switched off and on.
  click(control<QCheckBox>(editor, "mSeparateCheckBox"));
  EXPECT_FLOAT_EQ(floatValue(*threshold, "SEPARATE_COMPONENT_THRESHOLD"), 1.0f);

  click(control<QGroupBox>(editor, "mGlowGroupBox"));
  for (OvGraphics::OvScreenPass* pass : {threshold, blurX, blurY, final})
    EXPECT_FALSE(pass->isEnabled());
  EXPECT_FALSE(editor.isEnabled());
  // Switched off, the four passes stay on the node, disabled.
  EXPECT_EQ(mNode->getNbPasses(), 4u);

  // A new chain on a new node takes what the controls show.
  editor.setSceneNode(nullptr);
  // The null node just before ended the first chain, so the pass pointers taken from mNode are no
  // longer valid and must be looked up again on mOther.
  editor.setSceneNode(mOther);
  click(control<QGroupBox>(editor, "mGlowGroupBox"));
  threshold = findPass(*mOther, "GlowThresholdPass");
  ASSERT_NE(threshold, nullptr);
  // Carried by the controls and not by the old passes, which are gone: a chain made from the
  // starting values would give 0 here and 0.8 for the minimum.
  EXPECT_FLOAT_EQ(floatValue(*threshold, "SEPARATE_COMPONENT_THRESHOLD"), 1.0f);
  EXPECT_FLOAT_EQ(floatValue(*threshold, "INTENSITY_MIN"), 0.3f);
  EXPECT_FLOAT_EQ(floatValue(*findPass(*mOther, "GlowFinalPass"), "GLOW_ATTENUATION"), 2.5f);
}

// Checks the starting values of the symptoms, then how colour attenuation, the choice of luminance
// and the blur act on the four passes, both while the effect is on and when it is switched off and
// on or started anew.
TEST_F(OvEffectEditorsTest, SymptomsStartFromTheControlsAndFollowTheLuminanceAndBlur)
{
  OvQSymptomEditorWidget editor(mNode, nullptr);
  editor.show();
  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  OvGraphics::OvScreenPass* attenuation = findPass(*mNode, "AttenuationPass");
  OvGraphics::OvScreenPass* blurX = findPass(*mNode, "GaussianBlurXPass");
  OvGraphics::OvScreenPass* blurY = findPass(*mNode, "GaussianBlurYPass");
  OvGraphics::OvScreenPass* luminance = findPass(*mNode, "OvAttenuateLuminancePass");
  ASSERT_TRUE(attenuation && blurX && blurY && luminance);
  EXPECT_FLOAT_EQ(floatValue(*attenuation, "USE_COLOR_ATTENUATION"), 0.0f);
  EXPECT_FLOAT_EQ(floatValue(*attenuation, "USE_CONTRAST_ATTENUATION"), 0.0f);
  EXPECT_FLOAT_EQ(floatValue(*attenuation, "USE_DYNAMIC_LUMINANCE"), 0.0f);
  // Three controls share this one vector: colour attenuation is component 0, contrast attenuation
  // 1, static luminance 2. The type is asserted before the value is read as a vector.
  const OvFoundation::OvField vector = Testing::shaderValue(*attenuation, "uColorAttContrastAttStaticLum");
  ASSERT_TRUE(vector.isOfType<OvFoundation::OvVec3<float>>());
  EXPECT_EQ(vector.getValue<OvFoundation::OvVec3<float>>(), OvFoundation::OvVec3<float>(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(attenuation->isEnabled());
  // Disabled at first, because the starting choice is static luminance, and then there is nothing
  // to measure from the scene.
  EXPECT_FALSE(luminance->isEnabled());
  EXPECT_FALSE(blurX->isEnabled());
  EXPECT_FALSE(blurY->isEnabled());
  EXPECT_EQ(attenuation->getSize(), OvFoundation::OvVec2<int>(0, 0));
  // The luminance the contrast aims at is weighted as the editor says, not as the shader.
  EXPECT_FLOAT_EQ(floatValue(*luminance, "WEIGHT_R"), 0.2989f);
  EXPECT_FLOAT_EQ(floatValue(*luminance, "WEIGHT_G"), 0.5866f);
  // The three weights add up to one: 0.2989 + 0.5866 + 0.1145 = 1.
  EXPECT_FLOAT_EQ(floatValue(*luminance, "WEIGHT_B"), 0.1145f);
  EXPECT_GE(attenuation->getShader()->getNbTextureUnitStates(), 1u);

  click(control<QCheckBox>(editor, "mColorAttenuationCheckBox"));
  EXPECT_FLOAT_EQ(floatValue(*attenuation, "USE_COLOR_ATTENUATION"), 1.0f);
  EXPECT_TRUE(control<QDoubleSpinBox>(editor, "mColorAttenuationSpinBox")->isEnabled());
  typeValue(control<QDoubleSpinBox>(editor, "mColorAttenuationSpinBox"), "0.8");
  // Just component 0 may change. The other two keep 0.5, so an editor that sent the vector without
  // its other controls' values would fail.
  EXPECT_EQ(Testing::shaderValue(*attenuation, "uColorAttContrastAttStaticLum").getValue<OvFoundation::OvVec3<float>>(),
            OvFoundation::OvVec3<float>(0.8f, 0.5f, 0.5f));

  // Two things must change together: the flag tells the attenuation pass where to take the
  // luminance from, and the pass that measures it is enabled.
  click(control<QRadioButton>(editor, "mDynamicLuminanceRadioButton"));
  EXPECT_FLOAT_EQ(floatValue(*attenuation, "USE_DYNAMIC_LUMINANCE"), 1.0f);
  EXPECT_TRUE(luminance->isEnabled());
  click(control<QRadioButton>(editor, "mStaticLuminanceRadioButton"));
  EXPECT_FLOAT_EQ(floatValue(*attenuation, "USE_DYNAMIC_LUMINANCE"), 0.0f);
  EXPECT_FALSE(luminance->isEnabled());

  // The blur has its own switch, inside the effect's group box; its starting choice leaves the
  // size at 0 by 0.
  click(control<QGroupBox>(editor, "mBlurGroupBox"));
  EXPECT_TRUE(blurX->isEnabled());
  EXPECT_EQ(attenuation->getSize(), OvFoundation::OvVec2<int>(0, 0)) << "\"Medium (blur10)\" keeps the canvas size";
  EXPECT_FLOAT_EQ(floatValue(*blurX, "CONVOLUTION"), 10.0f);
  click(control<QRadioButton>(editor, "mBlur3RadioButton"));
  EXPECT_TRUE(blurX->isEnabled());
  EXPECT_TRUE(blurY->isEnabled());
  // In this editor mBlur3RadioButton means size -2 and ratio 0.25. The glow editor has a button of
  // the same object name that means -1 and 0.5, so the two tables are not interchangeable.
  EXPECT_EQ(attenuation->getSize(), OvFoundation::OvVec2<int>(-2, -2));
  for (OvGraphics::OvScreenPass* blur : {blurX, blurY}) {
    EXPECT_FLOAT_EQ(floatValue(*blur, "FRAME_RATIO"), 0.25f);
    EXPECT_FLOAT_EQ(floatValue(*blur, "CONVOLUTION"), 20.0f);
  }
  // The third blur stays chosen, but with the blur off the attenuation pass has to return to its
  // full size and not remain at -2.
  click(control<QGroupBox>(editor, "mBlurGroupBox"));
  EXPECT_FALSE(blurX->isEnabled());
  EXPECT_EQ(attenuation->getSize(), OvFoundation::OvVec2<int>(0, 0));

  // Off and on again: the luminance pass follows the choice, the blur the group box.
  click(control<QRadioButton>(editor, "mDynamicLuminanceRadioButton"));
  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  for (OvGraphics::OvScreenPass* pass : {attenuation, blurX, blurY, luminance})
    EXPECT_FALSE(pass->isEnabled());
  // Switching on does not simply enable all four passes: luminance comes back because the dynamic
  // choice is still set, the blur stays off because its own group box is off.
  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  EXPECT_TRUE(attenuation->isEnabled());
  EXPECT_TRUE(luminance->isEnabled());
  EXPECT_FALSE(blurX->isEnabled());

  // A new chain with "Computed From Scene" chosen measures the scene at once.
  editor.setSceneNode(nullptr);
  editor.setSceneNode(mOther);
  click(control<QGroupBox>(editor, "mSymptomGroupBox"));
  ASSERT_NE(findPass(*mOther, "AttenuationPass"), nullptr);
  EXPECT_FLOAT_EQ(floatValue(*findPass(*mOther, "AttenuationPass"), "USE_DYNAMIC_LUMINANCE"), 1.0f);
  // The new chain reads the radio button when it is made; a chain that started from static
  // luminance would leave this pass disabled.
  EXPECT_TRUE(findPass(*mOther, "OvAttenuateLuminancePass")->isEnabled());
}

// An editor goes and leaves its chain on the node; the next editor of that effect on the node
// takes the chain up, shows it as it is and switches it, instead of reading off over an effect
// that is on and making a second chain of the same names.
TEST_F(OvEffectEditorsTest, AnEditorOpenedLaterTakesUpTheChainLeftOnTheNode)
{
  // A spin box of each effect, set to a value other than its starting one, and the shader value
  // it drives (a component of a vector for the symptoms).
  const struct
  {
    const char* spinBox;
    double value;
    // Pass that holds the value, looked up by name on mNode.
    const char* pass;
    const char* shaderValue;
  } cEdited[] = {{"mSpanMaxSpinBox", 4.5, "FXAAPass", "FXAA_SPAN_MAX"},
                 {"mGammaSpinBox", 2.5, "FakeHDRPass", "uGamma"},
                 {"mCompositingSpinBox", 3.2, "GlowFinalPass", "GLOW_ATTENUATION"},
                 {"mStaticLuminanceSpinBox", 0.3, "AttenuationPass", "uColorAttContrastAttStaticLum"}};
  // Gives the driven number in either form. For the symptoms it takes component 2 of the vector,
  // the static luminance, which is the spin box their entry edits; for the other effects the value
  // is a plain float.
  const auto shown = [this](const char* pass, const char* name) {
    const OvFoundation::OvField value = Testing::shaderValue(*findPass(*mNode, pass), name);
    return value.isOfType<OvFoundation::OvVec3<float>>() ? value.getValue<OvFoundation::OvVec3<float>>()[2]
                                                         : value.getValue<float>();
  };
  // The entries of cEdited pair with the kinds by index, so a different number of kinds must stop
  // the test here.
  ASSERT_EQ(editorKinds().size(), 4u);
  for (std::size_t k = 0; k < 4; ++k)
    for (const bool leftOn : {true, false}) {
      const OvEditorKind& kind = editorKinds()[k];
      SCOPED_TRACE(testing::Message() << kind.name << (leftOn ? ", left on" : ", left off"));
      const auto& edited = cEdited[k];
      QWidget* first = makeEditor(kind);
      kind.setNode(first, mNode);
      click(control<QGroupBox>(*first, kind.groupBox));
      // Typed while the effect is on, also in the run that leaves it off, because the spin box is
      // closed to input afterwards.
      typeValue(control<QDoubleSpinBox>(*first, edited.spinBox), QString::number(edited.value));
      if (!leftOn)
        click(control<QGroupBox>(*first, kind.groupBox));
      const std::vector<OvGraphics::OvBaseGraphicsPass*> chain = mNode->getAllPasses();
      // Kept as a plain value so that the check further down can tell what the first editor left,
      // apart from what the second one shows.
      const bool markerOn = chain[0]->isEnabled();
      mEditor.reset();
      ASSERT_EQ(mNode->getAllPasses(), chain) << "the chain stays with the node";

      QWidget* second = makeEditor(kind);
      // Nothing is clicked before the checks that follow, so what the second editor shows comes
      // from taking up the chain alone.
      kind.setNode(second, mNode);
      QGroupBox* box = control<QGroupBox>(*second, kind.groupBox);
      EXPECT_EQ(box->isChecked(), leftOn);
      EXPECT_EQ(markerOn, leftOn);
      // The passes hold floats: 3.2 comes back as about 3.2000000477. The spin box rounds to its
      // decimals, so what it shows compares equal to 3.2 again.
      EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(*second, edited.spinBox)->value(), edited.value);
      EXPECT_EQ(mNode->getAllPasses(), chain) << "opening changes nothing";
      // Checks something just for the run that was left off: then all spin boxes must be disabled.
      // With leftOn true the condition holds whatever their state.
      for (QDoubleSpinBox* spinBox : second->findChildren<QDoubleSpinBox*>()) {
        EXPECT_TRUE(leftOn || !spinBox->isEnabled()) << spinBox->objectName().toStdString() << " of an effect off";
      }

      // Switches off a chain that was left on and switches on one that was left off, so both
      // directions are covered by the two runs.
      click(box);
      EXPECT_EQ(box->isChecked(), !leftOn);
      EXPECT_EQ(mNode->getAllPasses(), chain) << "no second chain";
      EXPECT_EQ(chain[0]->isEnabled(), !leftOn);
      if (leftOn) {
        for (OvGraphics::OvBaseGraphicsPass* pass : chain)
          EXPECT_FALSE(pass->isEnabled()) << pass->getName();
        click(box); // on again, so that the spin box takes input
      }
      EXPECT_EQ(mNode->getAllPasses(), chain);
      // The effect is on here in both runs, and 0.1 differs from each value in the table, so a
      // match proves that it was newly sent.
      typeValue(control<QDoubleSpinBox>(*second, edited.spinBox), "0.1");
      EXPECT_FLOAT_EQ(shown(edited.pass, edited.shaderValue), 0.1f) << "the taken-up chain follows the controls";

      // A null node ends the chain taken up as one the editor made.
      kind.setNode(second, nullptr);
      EXPECT_EQ(mNode->getNbPasses(), 0u);
      EXPECT_FALSE(box->isChecked());
      // Deleted with no node set, so nothing is left behind for the next run on the same node.
      mEditor.reset();
    }
}

// The options an effect was left with read back as it was left, and the taken-up chain goes on
// following them.
TEST_F(OvEffectEditorsTest, ATakenUpChainShowsItsOptions)
{
  {
    // The braces end this editor before the next one opens, which leaves its chain on the node to
    // be taken up.
    OvQGlowEditorWidget first(mNode, nullptr);
    first.show();
    click(control<QGroupBox>(first, "mGlowGroupBox"));
    click(control<QCheckBox>(first, "mSeparateCheckBox"));
    click(control<QRadioButton>(first, "mBlur4RadioButton"));
    typeValue(control<QDoubleSpinBox>(first, "mRangeMinSpinBox"), "0.4");
  }
  // Here the node is given to the constructor, so the chain is taken up without a call to
  // setSceneNode.
  OvQGlowEditorWidget glow(mNode, nullptr);
  glow.show();
  EXPECT_TRUE(control<QGroupBox>(glow, "mGlowGroupBox")->isChecked());
  EXPECT_TRUE(control<QCheckBox>(glow, "mSeparateCheckBox")->isChecked());
  EXPECT_TRUE(control<QRadioButton>(glow, "mBlur4RadioButton")->isChecked());
  EXPECT_TRUE(control<QGroupBox>(glow, "mBlurGroupBox")->isEnabled());
  EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(glow, "mRangeMinSpinBox")->value(), 0.4);
  // Not edited by the first editor; it must still read as the pass has it and not be disturbed by
  // the values that were.
  EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(glow, "mRangeMaxSpinBox")->value(), 1.0);
  EXPECT_EQ(mNode->getNbPasses(), 4u);
  // Size goes from the -2 of the fourth blur to -1, which shows that the choice read back is also
  // still connected to the passes.
  click(control<QRadioButton>(glow, "mBlur2RadioButton"));
  EXPECT_EQ(findPass(*mNode, "GlowThresholdPass")->getSize(), OvFoundation::OvVec2<int>(-1, -1));

  {
    // Uses the other node, so the count of five passes below is not mixed with the glow chain on
    // mNode.
    OvQFakeHDREditorWidget first(mOther, nullptr);
    first.show();
    click(control<QGroupBox>(first, "mFakeHDRGroupBox"));
    click(control<QCheckBox>(first, "mDtmCheckBox"));
    typeValue(control<QDoubleSpinBox>(first, "mStabilizationSpeedSpinBox"), "0.75");
  }
  OvQFakeHDREditorWidget toneMapping(mOther, nullptr);
  toneMapping.show();
  EXPECT_TRUE(control<QGroupBox>(toneMapping, "mFakeHDRGroupBox")->isChecked());
  EXPECT_TRUE(control<QCheckBox>(toneMapping, "mDtmCheckBox")->isChecked());
  // The chain was left in dynamic mode, and the controls must be opened and closed to suit, not
  // just the check box set.
  EXPECT_FALSE(control<QDoubleSpinBox>(toneMapping, "mExposureSpinBox")->isEnabled());
  EXPECT_TRUE(control<QDoubleSpinBox>(toneMapping, "mStabilizationSpeedSpinBox")->isEnabled());
  EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(toneMapping, "mStabilizationSpeedSpinBox")->value(), 0.75);
  EXPECT_TRUE(toneMapping.isEnabled());
  // From dynamic back to fixed on the same passes: the fixed one goes on, the dynamic one off, and
  // the count stays at five.
  click(control<QCheckBox>(toneMapping, "mDtmCheckBox"));
  EXPECT_TRUE(findPass(*mOther, "FakeHDRPass")->isEnabled());
  EXPECT_FALSE(findPass(*mOther, "DynamicToneMappingPass")->isEnabled());
  EXPECT_EQ(mOther->getNbPasses(), 5u);
}

// Same idea for the symptoms, whose options are spread over several passes: the flags and the
// vector are on the attenuation pass, while the blur is also told by that pass's size and the
// states of the blur passes.
TEST_F(OvEffectEditorsTest, ATakenUpSymptomChainShowsItsOptions)
{
  {
    OvQSymptomEditorWidget first(mNode, nullptr);
    first.show();
    click(control<QGroupBox>(first, "mSymptomGroupBox"));
    click(control<QCheckBox>(first, "mContrastAttenuationCheckBox"));
    typeValue(control<QDoubleSpinBox>(first, "mContrastAttenuationSpinBox"), "0.8");
    click(control<QRadioButton>(first, "mDynamicLuminanceRadioButton"));
    click(control<QGroupBox>(first, "mBlurGroupBox"));
    click(control<QRadioButton>(first, "mBlur3RadioButton"));
  }
  OvQSymptomEditorWidget editor(nullptr);
  // The node is set after construction and before showing, the other way in besides the
  // constructor.
  editor.setSceneNode(mNode);
  editor.show();
  EXPECT_TRUE(control<QGroupBox>(editor, "mSymptomGroupBox")->isChecked());
  EXPECT_FALSE(control<QCheckBox>(editor, "mColorAttenuationCheckBox")->isChecked());
  EXPECT_FALSE(control<QDoubleSpinBox>(editor, "mColorAttenuationSpinBox")->isEnabled());
  EXPECT_TRUE(control<QCheckBox>(editor, "mContrastAttenuationCheckBox")->isChecked());
  EXPECT_TRUE(control<QDoubleSpinBox>(editor, "mContrastAttenuationSpinBox")->isEnabled());
  // Read from component 1 of the shared vector; mixing up the components would show the starting
  // 0.5 instead.
  EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(editor, "mContrastAttenuationSpinBox")->value(), 0.8);
  EXPECT_TRUE(control<QRadioButton>(editor, "mDynamicLuminanceRadioButton")->isChecked());
  EXPECT_FALSE(control<QDoubleSpinBox>(editor, "mStaticLuminanceSpinBox")->isEnabled());
  EXPECT_TRUE(control<QGroupBox>(editor, "mBlurGroupBox")->isChecked());
  EXPECT_TRUE(control<QRadioButton>(editor, "mBlur3RadioButton")->isChecked());
  OvGraphics::OvScreenPass* attenuation = findPass(*mNode, "AttenuationPass");
  OvGraphics::OvScreenPass* luminance = findPass(*mNode, "OvAttenuateLuminancePass");
  EXPECT_TRUE(luminance->isEnabled()) << "opening changes nothing";
  EXPECT_FLOAT_EQ(floatValue(*attenuation, "USE_DYNAMIC_LUMINANCE"), 1.0f);
  EXPECT_EQ(attenuation->getSize(), OvFoundation::OvVec2<int>(-2, -2));

  click(control<QRadioButton>(editor, "mStaticLuminanceRadioButton"));
  EXPECT_FALSE(luminance->isEnabled());
  click(control<QGroupBox>(editor, "mBlurGroupBox"));
  EXPECT_FALSE(findPass(*mNode, "GaussianBlurXPass")->isEnabled());
  // The size had been left at -2 by the earlier editor; switching the blur off here must undo a
  // size that this editor did not set itself.
  EXPECT_EQ(attenuation->getSize(), OvFoundation::OvVec2<int>(0, 0));
  EXPECT_EQ(mNode->getNbPasses(), 4u);
}

// Each spin box of the four effects, driven to its ends as a user does (a step past the end
// from the keyboard, and a number typed past the end), gives its pass the value it shows,
// which stays within the box's range.
TEST_F(OvEffectEditorsTest, EverySpinBoxReachesItsPassAtBothEndsOfItsRange)
{
  const struct
  {
    // Position in editorKinds(), not a count.
    std::size_t editor;
    // Clicked in this order. The group box comes first, since the check boxes inside it don't take
    // clicks while the effect is off.
    std::vector<const char*> switchOn;
    const char* box;
    // All passes that must show the value; gamma and power have two.
    std::vector<std::string> passes;
    const char* name;
    int component; // of the symptom vector; -1 for a single value
    double minimum;
    double maximum;
    const char* typedPast;
    // What remains after the refused digit. With a top of 99.99, typing 100 takes 1 and 10 and
    // refuses the last 0, so 10 is left; -11 with a bottom of -10 leaves -1. For 5 with a top of 4
    // the first digit is refused already, and the box stays at 0, the bottom reached just before.
    double typedValue;
  } rows[] = {
      {0, {"mFXAAGroupBox"}, "mSpanMaxSpinBox", {"FXAAPass"}, "FXAA_SPAN_MAX", -1, 0.0, 99.99, "100", 10.0},
      {0, {"mFXAAGroupBox"}, "mReduceMulSpinBox", {"FXAAPass"}, "FXAA_REDUCE_MUL", -1, 0.0, 99.99, "123", 12.0},
      {0, {"mFXAAGroupBox"}, "mSubPixShiftSpinBox", {"FXAAPass"}, "FXAA_SUBPIX_SHIFT", -1, 0.0, 99.99, "100", 10.0},
      {1,
       {"mFakeHDRGroupBox"},
       "mGammaSpinBox",
       {"FakeHDRPass", "DynamicToneMappingPass"},
       "uGamma",
       -1,
       0.0,
       4.0,
       "5",
       0.0},
      {1, {"mFakeHDRGroupBox"}, "mExposureSpinBox", {"FakeHDRPass"}, "uExposure", -1, -10.0, 10.0, "-11", -1.0},
      {1,
       {"mFakeHDRGroupBox"},
       "mPowerSpinBox",
       {"FakeHDRPass", "DynamicToneMappingPass"},
       "uLDRPower",
       -1,
       1.0,
       100.0,
       "101",
       10.0},
      {1,
       {"mFakeHDRGroupBox", "mDtmCheckBox"},
       "mStabilizationSpeedSpinBox",
       {"LumAndTimePass"},
       "uStabilizationSpeed",
       -1,
       0.0,
       10.0,
       "11",
       1.0},
      {2, {"mGlowGroupBox"}, "mRangeMinSpinBox", {"GlowThresholdPass"}, "INTENSITY_MIN", -1, 0.0, 99.99, "100", 10.0},
      {2, {"mGlowGroupBox"}, "mRangeMaxSpinBox", {"GlowThresholdPass"}, "INTENSITY_MAX", -1, 0.0, 99.99, "100", 10.0},
      {2, {"mGlowGroupBox"}, "mCompositingSpinBox", {"GlowFinalPass"}, "GLOW_ATTENUATION", -1, 0.0, 99.99, "100", 10.0},
      {3,
       {"mSymptomGroupBox", "mColorAttenuationCheckBox"},
       "mColorAttenuationSpinBox",
       {"AttenuationPass"},
       "uColorAttContrastAttStaticLum",
       0,
       0.0,
       1.0,
       "2",
       0.0},
      {3,
       {"mSymptomGroupBox", "mContrastAttenuationCheckBox"},
       "mContrastAttenuationSpinBox",
       {"AttenuationPass"},
       "uColorAttContrastAttStaticLum",
       1,
       0.0,
       1.0,
       "2",
       0.0},
      {3,
       {"mSymptomGroupBox"},
       "mStaticLuminanceSpinBox",
       {"AttenuationPass"},
       "uColorAttContrastAttStaticLum",
       2,
       0.0,
       1.0,
       "2",
       0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.box);
    QWidget* editor = makeEditor(editorKinds()[row.editor]);
    editorKinds()[row.editor].setNode(editor, mNode);
    for (const char* name : row.switchOn)
      click(control<QWidget>(*editor, name));
    QDoubleSpinBox* box = control<QDoubleSpinBox>(*editor, row.box);
    ASSERT_NE(box, nullptr);
    // Needed for the key presses below: a disabled box would ignore them and the failure would
    // look like a wrong value.
    ASSERT_TRUE(box->isEnabled());
    // Checks the shown value first, then the same value in each pass. A failed ASSERT inside
    // leaves just this lambda, not the whole test.
    auto expectReached = [&](double shown, const char* how) {
      EXPECT_DOUBLE_EQ(box->value(), shown) << how;
      for (const std::string& name : row.passes) {
        OvGraphics::OvScreenPass* pass = findPass(*mNode, name);
        ASSERT_NE(pass, nullptr) << name;
        // Outside the range of all the rows, the lowest of which is -10, so it can't be mistaken
        // for a value that was sent.
        float value = -1000.0f;
        if (row.component < 0) {
          value = floatValue(*pass, row.name);
        } else {
          const OvFoundation::OvField vector = Testing::shaderValue(*pass, row.name);
          ASSERT_TRUE(vector.isOfType<OvFoundation::OvVec3<float>>()) << name;
          value = vector.getValue<OvFoundation::OvVec3<float>>()[unsigned(row.component)];
        }
        EXPECT_FLOAT_EQ(value, float(shown)) << name << ", " << how;
      }
    };
    // A step past each end stops at the end.
    typeValue(box, QString::number(row.maximum - box->singleStep()));
    // Page up makes ten steps in a Qt spin box. From one step below the top it would overshoot by
    // nine, so reaching exactly the maximum shows that the box stops there and does not wrap
    // around.
    QTest::keyClick(box, Qt::Key_PageUp);
    expectReached(row.maximum, "a page up past the top");
    typeValue(box, QString::number(row.minimum + box->singleStep()));
    // The mirrored case at the bottom. It also puts the box at its minimum, which the rows with a
    // typedValue of 0 build on.
    QTest::keyClick(box, Qt::Key_PageDown);
    expectReached(row.minimum, "a page down past the bottom");
    // The digit that would pass the end is refused; what was typed before it is kept.
    typeValue(box, row.typedPast);
    expectReached(row.typedValue, "typed past the end");
    // Both steps are needed. The deleted editor leaves its chain, and if it stayed, the next row's
    // editor of the same effect would take it up as switched on, and the click on the group box
    // would then switch it off.
    mEditor.reset();
    mNode->removeAllPasses();
  }
}

} // namespace
} // namespace OvApplication
