/*
 * Clicks the real buttons of the Lua debugger panel while scripts stand at a break, and checks
 * what its attribute tree shows there. A test installs a driver as the engine's debugger, sets the
 * hook and runs a chunk with the lines to break at. While the script is stopped, the paused loop
 * calls the driver's update, whose callback reads the tree and clicks Step or Resume to let the
 * script go on. The expectations are checked once the chunk has returned, on values the callback
 * stored in locals of the test.
 */
#include "ToolsPackage/OvQLuaDebuggerEditor.h"

#include "LuaPackage/OvLuaDebugger.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "ObjectPackage/OvDynamicObject.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMetaMethod>
#include <QTest>

#include <functional>
#include <memory>

namespace OvApplication {
namespace {

using Testing::OvLuaTest;

// The value column of the row `name` found below the row `category`; empty when absent.
QString valueBelow(const QAbstractItemModel& model, const QModelIndex& parent, const QString& category,
                   const QString& name, bool inCategory = false)
{
  // Depth first: a row is tested before its children, and the first match in tree order wins.
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    const QString text = index.data().toString();
    if (inCategory && text == name)
      return model.index(row, 1, parent).data().toString();
    // The flag stays set for every level under the category. The category row itself was tested
    // with the flag still unset, so a name equal to its category, such as Callstack below
    // Callstack, finds the inner row.
    const QString found = valueBelow(model, index, category, name, inCategory || text == category);
    // An empty value counts as not found and the search goes on, so a caller can't tell a row with
    // an empty value from a missing one.
    if (!found.isEmpty())
      return found;
  }
  return QString();
}

// Runs `step` on every round of the paused loop, with the number of the round (from 0).
class OvPanelDriver : public OvLuaDebugger
{
public:
  explicit OvPanelDriver(std::function<void(int)> step)
    : mStep(std::move(step))
  {
  }
  // The step gets the count before the increment, so the first round is 0, and after the run
  // mRounds holds the number of rounds.
  void update() override { mStep(mRounds++); }
  int mRounds = 0;

private:
  std::function<void(int)> mStep;
};

// Gives each test a newly built, visible panel, and takes the debugger and the hook off the engine
// afterwards.
class OvLuaDebuggerEditorTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    // The engine has to be there first: a new panel already edits the engine's debug entity.
    OvLuaTest::SetUp();
    mPanel.reset(new OvQLuaDebuggerEditor());
    mPanel->show();
  }
  void TearDown() override
  {
    // The driver is a local of the test body and is gone by now, so the hook is switched off and
    // the engine's pointer to the driver cleared before anything else is torn down.
    lua_sethook(state(), nullptr, 0, 0);
    engine().setLuaDebugger(nullptr);
    mPanel.reset();
    OvLuaTest::TearDown();
  }

  // Returns the line as text, such as "4", or an empty string when the tree has no such row.
  // Pending events are handled first, so that updates still queued reach the model before it is
  // read.
  QString shownLine() const
  {
    QApplication::processEvents();
    const QAbstractItemModel& model = *mPanel->mAttributeEditor->model();
    return valueBelow(model, QModelIndex(), "Callstack", "CurrentLine");
  }

  std::unique_ptr<OvQLuaDebuggerEditor> mPanel;
};

TEST_F(OvLuaDebuggerEditorTest, FormHasItsNamesSizesAndOnlyTwoSlots)
{
  EXPECT_EQ("OvQLuaDebuggerEditorWidget", mPanel->objectName());
  EXPECT_EQ("Form", mPanel->windowTitle());
  EXPECT_EQ("Resume", mPanel->mLuaResume->text());
  EXPECT_EQ("Step", mPanel->mStep->text());
  // The size is read from a second panel that was not shown, since showing a window may change its
  // size.
  OvQLuaDebuggerEditor fresh;
  EXPECT_EQ(QSize(303, 263), fresh.size());
  EXPECT_EQ(QSizePolicy::Expanding, fresh.sizePolicy().horizontalPolicy());
  EXPECT_EQ(QSizePolicy::Preferred, fresh.mAttributeEditor->sizePolicy().horizontalPolicy());
  EXPECT_EQ(QSizePolicy::Expanding, fresh.mAttributeEditor->sizePolicy().verticalPolicy());
  EXPECT_EQ(0x12, static_cast<int>(fresh.mAttributeEditor->getOptions()));
  EXPECT_EQ(engine().getDebugEntity(), fresh.mAttributeEditor->getEditedObject());

  const QMetaObject& meta = OvQLuaDebuggerEditor::staticMetaObject;
  // The counts include inherited methods; subtracting the offset leaves those the panel's own
  // class declares. A further slot, signal or invokable method there changes the result. The check
  // is fatal because the next lines index both entries.
  ASSERT_EQ(2, meta.methodCount() - meta.methodOffset());
  EXPECT_EQ(QByteArray("resumeLuaActionSlot(bool)"), meta.method(meta.methodOffset()).methodSignature());
  EXPECT_EQ(QByteArray("stepLuaActionSlot(bool)"), meta.method(meta.methodOffset() + 1).methodSignature());
  EXPECT_EQ(0, meta.propertyCount() - meta.propertyOffset());
}

TEST_F(OvLuaDebuggerEditorTest, ButtonsStepAndResumeAStoppedScript)
{
  const char* const chunk = "local function f(a)\n" // 1
                            "  local b = a + 1\n"   // 2
                            "  local c = b * 2\n"   // 3
                            "  local d = c + 1\n"   // 4
                            "  local e = d + 1\n"   // 5
                            "  return e\n"          // 6
                            "end\n"                 // 7
                            "result = f(1)\n";      // 8
  std::vector<QString> lines;
  OvPanelDriver driver([&](int round) {
    lines.push_back(shownLine());
    QTest::mouseClick(round == 0 ? mPanel->mStep : mPanel->mLuaResume, Qt::LeftButton);
  });
  engine().setLuaDebugger(&driver);
  engine().setHook();
  testing::internal::CaptureStdout();
  const bool ran = engine().executeChunk(chunk, "panel", {4});
  // The capture ends before the first fatal check, so a failed run doesn't leave stdout
  // redirected.
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ran);
  // Step prints the same "resume" as Resume does; the second "break" is the stop that the step
  // leads to.
  EXPECT_EQ("break\nresume\nbreak\nresume\n", out);
  EXPECT_EQ((std::vector<QString>{"4", "5"}), lines);
  // A click that did not release the script would bring another round at the same line, and so a
  // third entry in lines.
  EXPECT_EQ(2, driver.mRounds) << "each click released the script at once";
  EXPECT_EQ(6.0, number("result"));
}

// At each stop the panel shows the stopped function's locals declared so far, with their
// values at that line, and the globals of simple values.
// At each stop the panel shows the stopped function's locals with their values at that line,
// and the globals of simple values. (A name once seen stays on the debug entity with its last
// value, so a local not declared yet is not looked at.)
TEST_F(OvLuaDebuggerEditorTest, StopsShowTheLocalsAndGlobalsOfTheStoppedLine)
{
  const char* const chunk = "panelGlobal = 'shown'\n"       // 1
                            "local function f(panelA)\n"    // 2
                            "  local panelB = panelA + 1\n" // 3
                            "  local panelC = panelB * 2\n" // 4
                            "  local panelD = panelC + 1\n" // 5
                            "  panelGlobal = 'changed'\n"   // 6
                            "  return panelD\n"             // 7
                            "end\n"                         // 8
                            "result = f(1)\n";              // 9
  const struct
  {
    const char* category;
    const char* name;
    const char* atLine5;
    const char* atLine7;
  } rows[] = {{"Callstack", "CurrentLine", "5", "7"}, {"Locals", "panelA", "1", "1"},
              {"Locals", "panelB", "2", "2"},         {"Locals", "panelC", "4", "4"},
              {"Locals", "panelD", nullptr, "5"},     {"Globals", "panelGlobal", "shown", "changed"}};
  // Indexed by stop, then by row in the order of the table above.
  std::vector<std::vector<QString>> shown;
  OvPanelDriver driver([&](int) {
    QApplication::processEvents();
    const QAbstractItemModel& model = *mPanel->mAttributeEditor->model();
    std::vector<QString> values;
    for (const auto& row : rows)
      values.push_back(valueBelow(model, QModelIndex(), row.category, row.name));
    shown.push_back(values);
    QTest::mouseClick(mPanel->mLuaResume, Qt::LeftButton);
  });
  engine().setLuaDebugger(&driver);
  engine().setHook();
  testing::internal::CaptureStdout();
  const bool ran = engine().executeChunk(chunk, "locals", {5, 7});
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ran);
  // Fatal, because the loop below reads both stops by index.
  ASSERT_EQ(2u, shown.size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].atLine5 != nullptr) {
      EXPECT_EQ(rows[i].atLine5, shown[0][i]) << "line 5, " << rows[i].name;
    }
    EXPECT_EQ(rows[i].atLine7, shown[1][i]) << "line 7, " << rows[i].name;
  }
}

TEST_F(OvLuaDebuggerEditorTest, ClicksWithoutAStoppedScriptReachTheEngine)
{
  // A step asked for before any stop stops the next hooked line: the click reached the engine.
  QTest::mouseClick(mPanel->mStep, Qt::LeftButton);
  std::vector<QString> lines;
  OvPanelDriver driver([&](int) {
    lines.push_back(shownLine());
    QTest::mouseClick(mPanel->mLuaResume, Qt::LeftButton);
  });
  engine().setLuaDebugger(&driver);
  engine().setHook();
  testing::internal::CaptureStdout();
  const bool ran = engine().executeChunk("local function h()\n  local x = 1\n  return x\nend\nh()\n", "early", {});
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ran);
  EXPECT_EQ((std::vector<QString>{"2"}), lines) << "the first line of a function";

  // A resume clicked before a break does not let the break pass: the hook clears both requests.
  lines.clear();
  // The driver and the hook stay installed from the first half, so the counter starts again to
  // count the second chunk's rounds alone.
  driver.mRounds = 0;
  QTest::mouseClick(mPanel->mLuaResume, Qt::LeftButton);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(engine().executeChunk("local function g()\n  local z = 3\n  return z\nend\ng()\n", "late", {2}));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(1, driver.mRounds);
  EXPECT_EQ((std::vector<QString>{"2"}), lines);
}

// What the panel shows at a stop reads whole, at its first size and narrowed: category
// titles (drawn bold), names, and values, a call stack of several lines included.
TEST_F(OvLuaDebuggerEditorTest, EveryTextReadsWholeAtAStop)
{
  const char* const chunk = "panelGlobal = 'a text long enough to need more than the value column has'\n" // 1
                            "local function f(panelA)\n"                                                  // 2
                            "  local panelB = panelA + 1\n"                                               // 3
                            "  return panelB\n"                                                           // 4
                            "end\n"                                                                       // 5
                            "result = f(1)\n";                                                            // 6
  OvQLuaDebuggerEditor panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  std::vector<std::string> cut;
  // Measures every header, name and value against the width of its column and notes those that
  // don't fit, tagged with the moment of the check.
  auto check = [&](const char* when) {
    QApplication::processEvents();
    OvQAttributeEditor* view = panel.mAttributeEditor;
    QHeaderView* header = view->header();
    // Item views keep the focus frame margin plus one pixel free on each side of a text; a margin
    // of 2 gives 2 * (2 + 1) = 6 pixels.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int column = 0; column < 2; ++column) {
      const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
      if (header->sectionSize(column) < QFontMetrics(header->font()).horizontalAdvance(title) + margins)
        cut.push_back(std::string(when) + ", header " + title.toStdString());
    }
    // Held in a std::function so that the lambda can call itself for the children.
    std::function<void(const QModelIndex&, int)> visit = [&](const QModelIndex& parent, int depth) {
      for (int row = 0; row < view->model()->rowCount(parent); ++row) {
        const QModelIndex name = view->model()->index(row, 0, parent);
        const bool category = view->model()->hasChildren(name) && parent == QModelIndex();
        QFont font = view->font();
        font.setBold(category);
        // Top-level rows are indented by one step too, so depth 0 takes one indentation and depth
        // 1 takes two.
        const int nameWidth =
            (depth + 1) * view->indentation() + QFontMetrics(font).horizontalAdvance(name.data().toString());
        if (header->sectionSize(0) < nameWidth + margins)
          cut.push_back(std::string(when) + ", name " + name.data().toString().toStdString());
        if (!category) {
          const QString value = view->model()->index(row, 1, parent).data().toString();
          // A value may hold several lines; size() gives the width of the widest one, where
          // horizontalAdvance would measure the text as a single line.
          if (header->sectionSize(1) < QFontMetrics(view->font()).size(0, value).width() + margins)
            cut.push_back(std::string(when) + ", value " + value.toStdString());
        }
        visit(name, depth + 1);
      }
    };
    visit(QModelIndex(), 0);
  };
  // Both checks run within the same stop, so they see the same content; Resume is clicked only
  // after the second.
  OvPanelDriver driver([&](int) {
    check("first size");
    panel.resize(panel.minimumSizeHint().width(), panel.height());
    check("narrowed");
    QTest::mouseClick(panel.mLuaResume, Qt::LeftButton);
  });
  engine().setLuaDebugger(&driver);
  engine().setHook();
  testing::internal::CaptureStdout();
  const bool ran = engine().executeChunk(chunk, "whole", {4});
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ran);
  EXPECT_EQ(1, driver.mRounds);
  // Compared with an empty list rather than by its size, so that a failure prints each text that
  // was cut.
  EXPECT_EQ(std::vector<std::string>(), cut);
}

// At a stop the call log reads one call a line, from its first line on (the log goes on from
// the scripts run before).
TEST_F(OvLuaDebuggerEditorTest, TheCallLogShowsOneCallALine)
{
  const char* const chunk = "local function f(a)\n" // 1
                            "  local b = a + 1\n"   // 2
                            "  return b\n"          // 3
                            "end\n"                 // 4
                            "result = f(1)\n";      // 5
  QStringList shown;
  OvPanelDriver driver([&](int) {
    QApplication::processEvents();
    // Category and entry share one name here; the search passes over the category row and returns
    // the text of the row below it.
    shown = valueBelow(*mPanel->mAttributeEditor->model(), QModelIndex(), "Callstack", "Callstack").split('\n');
    QTest::mouseClick(mPanel->mLuaResume, Qt::LeftButton);
  });
  engine().setLuaDebugger(&driver);
  engine().setHook();
  testing::internal::CaptureStdout();
  const bool ran = engine().executeChunk(chunk, "calls", {3});
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ran);
  ASSERT_EQ(1, driver.mRounds);
  EXPECT_TRUE(shown.contains(QStringLiteral("[main] calls"))) << shown.join('|').toStdString();
  // The chunk name "calls" is followed directly by the function name "f".
  EXPECT_TRUE(shown.contains(QStringLiteral("[Lua] callsf"))) << shown.join('|').toStdString();
  // A call broken over two lines would leave a piece without the bracket. An empty log fails as
  // well, since splitting an empty text yields one empty line.
  for (const QString& line : shown)
    EXPECT_TRUE(line.startsWith('[')) << shown.join('|').toStdString();
}

} // namespace
} // namespace OvApplication
