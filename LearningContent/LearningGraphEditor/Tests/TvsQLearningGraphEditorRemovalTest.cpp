#include "TvsEditorTesting.h"

#include <QInputDialog>
#include <QLineEdit>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsQLearningGraphEditorRemovalTestCases {

using namespace Talvessa;
using namespace Talvessa::Testing;
using OvApplication::OvQGraphNode;

namespace {

const QString cGoalA = id(0xa1);
const QString cGoalB = id(0xa2);
const QString cAtom = id(0xb1);
const QString cGraph = id(0xc1);

struct RenameCase
{
  const char* name;
  // The node renamed, and how its dialog opens: a double click, or "Rename" in its menu.
  const QString* node;
  bool fromMenu;
};

void PrintTo(const RenameCase& row, std::ostream* out)
{
  *out << row.name;
}

class TvsQLearningGraphEditorRemovalTest : public EditorTest, public ::testing::WithParamInterface<RenameCase>
{
};

// A node that leaves the graph while its name dialog runs (the graph is the model's working
// copy, which changes while the dialog's event loop runs) stays gone when the author confirms
// a name: the goal came back under that name, the objective's atom was renamed.
TEST_P(TvsQLearningGraphEditorRemovalTest, ANodeRemovedWhileItIsRenamedStaysRemoved)
{
  const RenameCase& row = GetParam();
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}},
           {{cAtom, QStringLiteral("Fractions")}});
  putAtom(cAtom, QStringLiteral("Fractions"));
  openAndWait(cGraph);
  ASSERT_TRUE(waitFor([&]() { return !data(mEditor->findNode(cAtom)).value(QStringLiteral("Loading")).toBool(); }));
  TvsQLearningGraph* graph = editedGraph();
  OvQGraphNode* node = mEditor->findNode(*row.node);
  ASSERT_NE(node, nullptr);
  const QPoint at = viewportPos(node);

  Answer rename(
      [&](QWidget* modal) {
        graph->removeNode(*row.node);
        auto* field = modal->findChild<QLineEdit*>();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Listen"));
        clickStandardButton(modal, QDialogButtonBox::Ok);
      },
      false, "QInputDialog");
  if (row.fromMenu) {
    Answer choose([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Rename")); }, true);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(choose.shown());
  } else {
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
  }
  ASSERT_TRUE(rename.shown());

  TvsQLearningGraph::Node vertex;
  EXPECT_FALSE(graph->getNode(*row.node, vertex));
  EXPECT_EQ(graph->getLearningGoalNodes().size() + graph->getSmartLearningAtomNodes().size(), 2);
  EXPECT_EQ(mEditor->findNode(*row.node), nullptr);
  EXPECT_EQ(drawing()->getAllNodes().size(), 2);
  EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom)->getName(), QStringLiteral("Fractions"));
}

INSTANTIATE_TEST_SUITE_P(Nodes, TvsQLearningGraphEditorRemovalTest,
                         ::testing::Values(RenameCase{"GoalByDoubleClick", &cGoalB, false},
                                           RenameCase{"GoalFromTheMenu", &cGoalB, true},
                                           RenameCase{"ObjectiveFromTheMenu", &cAtom, true}),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace TvsQLearningGraphEditorRemovalTestCases
