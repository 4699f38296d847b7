/*
 * Checks that the board form shows what the device manager knows about a graphics board. Each test
 * starts with one complete device and at least one enumerated board, builds an editor with or
 * without its board list, and reads the child widgets by object name. Expected texts come from the
 * manager's own board and capability records, so they follow the driver; only a few lines expect
 * Mesa itself. The manager is shared between tests, so the one that empties its board list fills
 * it again before it ends.
 */
#include "ToolsPackage/OvQGraphicsDeviceBoardEditor.h"

#include "OvGraphicsEditorTestSupport.h"

#include "GraphicsPackage/OvGraphicsBoard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTranslator>

#include <functional>

namespace OvApplication {
namespace {

using OvGraphics::OvGraphicsBoard;
using OvGraphics::OvGraphicsDeviceCapabilities;
using OvGraphics::OvGraphicsDeviceManager;
using Testing::child;

class OvQGraphicsDeviceBoardEditorTest : public ::testing::Test
{
protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests may index board 0
  // without checking for it.
  void SetUp() override
  {
    mDevices = std::make_unique<Testing::OvDeviceSet>(std::vector<std::string>{"Board Device"});
    ASSERT_TRUE(mDevices->complete(1));
    ASSERT_GT(OvGraphicsDeviceManager::get()->getNbGraphicsBoard(), 0u);
  }
  void TearDown() override { mDevices.reset(); }

  // The name must be the label's object name in the form, as the text is read from whatever child
  // bears it.
  static QString labelText(QWidget& editor, const char* name) { return child<QLabel>(editor, name)->text(); }

  std::unique_ptr<Testing::OvDeviceSet> mDevices;
};

TEST_F(OvQGraphicsDeviceBoardEditorTest, WithoutListTheDescriptionLineShowsBoardZero)
{
  OvQGraphicsDeviceBoardEditor editor(nullptr, false);
  const OvGraphicsBoard* board = OvGraphicsDeviceManager::get()->editGraphicsBoard(0);
  EXPECT_EQ(editor.getGraphicsBoard(), board);
  QLabel* name = child<QLabel>(editor, "mName");
  // The editor is not shown here, so isVisible() would be false for every child; isHidden() is
  // true only for a widget hidden on purpose.
  EXPECT_FALSE(name->isHidden());
  // With vendor V, name N and version 1 the line reads "V - N - OpenGL v1".
  EXPECT_EQ(name->text(), QString::fromStdString(board->getVendor() + " - " + board->getName() + " - OpenGL v" +
                                                 board->getVersion()));
  EXPECT_TRUE(name->text().contains("Mesa") || name->text().contains("llvmpipe")) << name->text().toStdString();
  EXPECT_TRUE(child<QComboBox>(editor, "mGraphicsDeviceBCombo")->isHidden());
  EXPECT_TRUE(child<QLabel>(editor, "mGraphicsListLabel")->isHidden());
}

TEST_F(OvQGraphicsDeviceBoardEditorTest, WithListTheDescriptionIsHiddenAndBoardZeroSelected)
{
  OvQGraphicsDeviceBoardEditor editor(nullptr, true);
  QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceBCombo");
  const unsigned nbBoards = OvGraphicsDeviceManager::get()->getNbGraphicsBoard();
  ASSERT_EQ(list->count(), int(nbBoards));
  // Item i must name board i, since the index chosen in the list stands for the board's index in
  // the manager.
  for (unsigned i = 0; i < nbBoards; ++i)
    EXPECT_EQ(list->itemText(int(i)),
              QString::fromStdString(OvGraphicsDeviceManager::get()->editGraphicsBoard(i)->getName()));
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(editor.getGraphicsBoard(), OvGraphicsDeviceManager::get()->editGraphicsBoard(0));
  EXPECT_TRUE(child<QLabel>(editor, "mName")->isHidden());
  EXPECT_FALSE(list->isHidden());
  EXPECT_FALSE(child<QLabel>(editor, "mGraphicsListLabel")->isHidden());
}

TEST_F(OvQGraphicsDeviceBoardEditorTest, ControlsFollowTheCapabilityRecord)
{
  OvQGraphicsDeviceBoardEditor editor;
  const OvGraphicsDeviceCapabilities& caps = OvGraphicsDeviceManager::get()->editGraphicsBoard(0)->getCapabilities();
  // Pairs each label with the text its capability must give. The anisotropy degree is a float
  // written with up to six significant digits and no trailing zeros, so 16.0f reads "16" and not
  // "16.0".
  const struct
  {
    const char* name;
    QString expected;
  } labels[] = {
      {"mNbClipPlanes", QString::number(caps.getNbClipPlanes())},
      {"mNbLightUnits", QString::number(caps.getNbLightUnits())},
      {"mNbTextureUnits", QString::number(caps.getNbTextureUnits())},
      {"mMaxTextureWidth", QString::number(caps.getMaximumTextureWidth())},
      {"mMaxTextureHeight", QString::number(caps.getMaximumTextureHeight())},
      {"mMaxTextureDepth", QString::number(caps.getMaximumTextureDepth())},
      {"mMaxAnisotropyDegree", QString::number(double(caps.getMaximumAnisotropyDegree()), 'g', 6)},
      {"mVPProfile", QString::fromStdString(caps.getVertexProgramProfile().name)},
      {"mFPProfile", QString::fromStdString(caps.getFragmentProgramProfile().name)},
  };
  for (const auto& label : labels)
    EXPECT_EQ(labelText(editor, label.name), label.expected) << label.name;
  // Mesa reports real limits: the counts are not the form's placeholders.
  EXPECT_NE(labelText(editor, "mMaxTextureWidth"), "0");
  EXPECT_NE(labelText(editor, "mNbTextureUnits"), "0");

  const struct
  {
    const char* name;
    bool flag;
  } boxes[] = {
      {"mNPOTTexture", caps.isNonPowerOfTwoTextureSupported()},
      {"mNPOTTextureLimited", caps.isLimitedNonPowerOfTwoTextureSupported()},
      {"mDepthTexture", caps.isDepthTextureSupported()},
      {"mTextureMirrorOnce", caps.isTextureMirrorOnceSupported()},
      {"mS3TCCompression", caps.isS3TCCompressionSupported()},
      {"mVertexBufferObject", caps.isVertexBufferObjectSupported()},
      {"mPointSprite", caps.isPointSpriteSupported()},
      {"mFrameBufferObject", caps.isFrameBufferObjectSupported()},
  };
  for (const auto& box : boxes) {
    QCheckBox* check = child<QCheckBox>(editor, box.name);
    EXPECT_EQ(check->isChecked(), box.flag) << box.name;
    // The boxes only report: they stay disabled, so a user cannot tick a capability the board
    // lacks.
    EXPECT_FALSE(check->isEnabled()) << box.name;
  }
  // llvmpipe offers these: the boxes are really filled, not left at their defaults.
  EXPECT_TRUE(child<QCheckBox>(editor, "mVertexBufferObject")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(editor, "mFrameBufferObject")->isChecked());
}

TEST_F(OvQGraphicsDeviceBoardEditorTest, WithoutBoardTheInitialTextsStay)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  // Emptied before the editors are built, so that they find no board at construction, both with
  // and without the list.
  manager->clearGraphicsBoard();
  ASSERT_EQ(manager->getNbGraphicsBoard(), 0u);
  for (bool showList : {false, true}) {
    OvQGraphicsDeviceBoardEditor editor(nullptr, showList);
    EXPECT_EQ(editor.getGraphicsBoard(), nullptr);
    EXPECT_EQ(child<QComboBox>(editor, "mGraphicsDeviceBCombo")->count(), 0);
    EXPECT_EQ(labelText(editor, "mName"), "Graphics Device Board Name");
    for (const char* name : {"mNbClipPlanes", "mNbLightUnits", "mNbTextureUnits", "mMaxTextureWidth",
                             "mMaxTextureHeight", "mMaxTextureDepth", "mMaxAnisotropyDegree"})
      EXPECT_EQ(labelText(editor, name), "0") << name;
    EXPECT_EQ(labelText(editor, "mVPProfile"), "Invalid");
    EXPECT_EQ(labelText(editor, "mFPProfile"), "Invalid");
    // Walks every check box found in the editor, so a box added to the form is covered without
    // being named here.
    for (QCheckBox* box : editor.findChildren<QCheckBox*>())
      EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // A null board leaves the controls too.
    editor.setGraphicsBoard(nullptr);
    EXPECT_EQ(labelText(editor, "mName"), "Graphics Device Board Name");
  }
  // OpenGL answers queries only with a current context, so the device is made current before the
  // boards are enumerated. This gives the shared manager its one board back.
  manager->setCurrent(&(*mDevices)[0], true);
  manager->enumerateGraphicsBoard();
  EXPECT_EQ(manager->getNbGraphicsBoard(), 1u);
}

// A language change shows the captions in the new language and the board's values as before.
TEST_F(OvQGraphicsDeviceBoardEditorTest, ALanguageChangeKeepsTheBoardShown)
{
  for (const bool list : {false, true}) {
    SCOPED_TRACE(list ? "with the list" : "without the list");
    OvQGraphicsDeviceBoardEditor editor(nullptr, list);
    editor.show();
    // Gathers label texts and box states into one list, so that a single comparison covers the
    // whole form. It is run once before and once after the language change.
    const auto values = [&editor] {
      QStringList shown;
      for (const char* name :
           {"mName", "mNbClipPlanes", "mNbLightUnits", "mNbTextureUnits", "mMaxTextureWidth", "mMaxTextureHeight",
            "mMaxTextureDepth", "mMaxAnisotropyDegree", "mVPProfile", "mFPProfile"})
        shown << labelText(editor, name);
      for (QCheckBox* box : editor.findChildren<QCheckBox*>())
        shown << box->objectName() + (box->isChecked() ? " on" : " off");
      return shown;
    };
    const QStringList before = values();
    // A board must really be on show here: otherwise the test would only compare placeholders with
    // placeholders.
    ASSERT_NE(labelText(editor, "mNbTextureUnits"), "0");

    QTranslator translator;
    ASSERT_TRUE(translator.load(QString::fromLatin1(OV_TOOLS_TRANSLATIONS_DIR "OvToolsPackage_Italian.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Sent straight to the editor, so its texts have changed before the next lines read them, with
    // no event loop to wait for.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&editor, &change);
    // The expected title is looked up in the loaded translation; a missing entry would give an
    // empty text and fail.
    EXPECT_EQ(child<QGroupBox>(editor, "groupBox")->title(),
              translator.translate("GraphicsDeviceBoardEditor", "Capabilities"));
    EXPECT_EQ(values(), before);
    // Renewing the captions must not bring back the description line that the list replaces.
    EXPECT_EQ(child<QLabel>(editor, "mName")->isHidden(), list);
    QCoreApplication::removeTranslator(&translator);
  }
}

TEST_F(OvQGraphicsDeviceBoardEditorTest, ChoosingAnotherBoardShowsIt)
{
  OvQGraphicsDeviceBoardEditor editor(nullptr, true);
  QComboBox* list = child<QComboBox>(editor, "mGraphicsDeviceBCombo");
  // The list cleared by a host gives an index of -1, which chooses no board.
  list->clear();
  EXPECT_EQ(editor.getGraphicsBoard(), OvGraphicsDeviceManager::get()->editGraphicsBoard(0));
  // The first item added to an empty combo box becomes the current one, so the index goes from -1
  // to 0 and chooses board 0. The item's text matches no board on purpose: the index decides, not
  // the name.
  list->addItem("Board again");
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(editor.getGraphicsBoard(), OvGraphicsDeviceManager::get()->editGraphicsBoard(0));
}

} // namespace
} // namespace OvApplication
