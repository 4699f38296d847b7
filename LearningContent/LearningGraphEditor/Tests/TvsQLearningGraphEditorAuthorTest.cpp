// An author at work on a scenario of the content server, with the mouse and the keyboard only:
// what was added, moved, joined, renamed and deleted comes back exactly once saved and opened
// again by another session, the unsaved mark follows the changes and nothing else, and a save the
// server refuses keeps every edit.

#include "TvsEditorTesting.h"

#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsLgAuthorAtWork {

using namespace Talvessa;
using namespace Talvessa::Testing;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphNode;

const QString cGoalA = id(0x4a1);
const QString cGoalB = id(0x4a2);
const QString cAtom = id(0x4b1);
const QString cGraph = id(0x4c1);

// Types the text into a field as a user does: key by key for Latin-1 text, through the input
// method (as a Greek or Chinese keyboard delivers it) for any other.
void typeInto(QLineEdit* field, const QString& text)
{
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  bool latin1 = true;
  for (QChar c : text)
    latin1 = latin1 && c.unicode() < 0x100;
  if (latin1) {
    QTest::keyClicks(field, text);
    return;
  }
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(field, &event);
}

void answerName(QWidget* modal, const QString& name)
{
  auto* dialog = qobject_cast<QInputDialog*>(modal);
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog->findChild<QLineEdit*>(), name);
  clickStandardButton(dialog, QDialogButtonBox::Ok);
}

void answerWeight(QWidget* modal, const QString& typed)
{
  auto* dialog = qobject_cast<QInputDialog*>(modal);
  ASSERT_NE(dialog, nullptr);
  auto* spin = dialog->findChild<QDoubleSpinBox*>();
  spin->selectAll();
  QTest::keyClicks(spin, typed);
  clickStandardButton(dialog, QDialogButtonBox::Ok);
}

// What a scenario holds, in a form that compares whole: vertices as "type|label" by identifier,
// edges as "source>target weight" by identifier.
struct Content
{
  QString name;
  QString description;
  QMap<QString, QString> vertices;
  QMap<QString, QString> edges;
  bool operator==(const Content& o) const
  {
    return name == o.name && description == o.description && vertices == o.vertices && edges == o.edges;
  }
  bool operator!=(const Content& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const Content& c)
{
  out << "name " << c.name.toStdString() << ", description " << c.description.toStdString() << "\n";
  for (auto it = c.vertices.begin(); it != c.vertices.end(); ++it)
    out << "  vertex " << it.key().toStdString() << " " << it.value().toStdString() << "\n";
  for (auto it = c.edges.begin(); it != c.edges.end(); ++it)
    out << "  edge " << it.key().toStdString() << " " << it.value().toStdString() << "\n";
  return out;
}

Content contentOf(const TvsQLearningGraph& graph)
{
  Content content;
  content.name = graph.getName();
  content.description = graph.getDescription();
  for (const TvsQLearningGraph::Node& node : graph.getLearningGoalNodes())
    content.vertices.insert(node.identifier, QStringLiteral("LEARNING_GOAL|") + node.label);
  for (const TvsQLearningGraph::Node& node : graph.getSmartLearningAtomNodes())
    content.vertices.insert(node.identifier, QStringLiteral("SLA|") + node.label);
  for (const TvsQLearningGraph::Edge& edge : graph.getEdges())
    content.edges.insert(edge.identifier, edge.sourceId + QStringLiteral(">") + edge.targetId + QStringLiteral(" ") +
                                              QString::number(double(edge.weight), 'g', 6));
  return content;
}

class AuthorAtWork : public EditorTest
{
protected:
  // "Tour": goals Read and Write joined by edge 4, and the objective Fractions leading to Write
  // by edge 5; the objective is stored on the server.
  void openTour()
  {
    putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}},
             {{cAtom, QStringLiteral("Fractions")}},
             {{QStringLiteral("4"), 1.0f, cGoalA, cGoalB}, {QStringLiteral("5"), 1.0f, cAtom, cGoalB}});
    putAtom(cAtom, QStringLiteral("Fractions"));
    openAndWait(cGraph);
    ASSERT_TRUE(waitFor([&]() {
      OvQGraphNode* atom = mEditor->findNode(cAtom);
      return atom != nullptr && !data(atom).value(QStringLiteral("Loading")).toBool();
    }));
    ASSERT_FALSE(mEditor->hasUnsavedChanges());
  }

  // The middle between the two goals, in scene coordinates.
  QPointF middle() { return (mEditor->findNode(cGoalA)->scenePos() + mEditor->findNode(cGoalB)->scenePos()) / 2; }

  // A viewport point for a scene point that must lie in the view.
  QPoint inView(const QPointF& scenePos)
  {
    const QPoint pos = viewportPos(scenePos);
    EXPECT_TRUE(viewport()->rect().contains(pos)) << pos.x() << "," << pos.y();
    return pos;
  }

  // A move of the pointer with the left button held (the test library's moves carry no button
  // on widgets).
  void moveHeld(const QPoint& pos)
  {
    QMouseEvent move(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
  }

  void leftDrag(const QPoint& from, const QPoint& to)
  {
    QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
    moveHeld(from + (to - from) / 2);
    moveHeld(to);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
  }

  // The objective sits on the line between the goals: the author drags it down and left, out of
  // the way.
  void moveTheObjectiveDown()
  {
    OvQGraphNode* atom = mEditor->findNode(cAtom);
    const QPointF before = atom->scenePos();
    leftDrag(inView(before), inView(middle() + QPointF(-150, 170)));
    ASSERT_GT(atom->scenePos().y(), before.y() + 100);
  }

  // Chooses an entry of the context menu of a right click at a viewport point.
  void chooseAt(const QPoint& pos, const QString& entry)
  {
    Answer menu([entry](QWidget* popup) { chooseEntry(popup, entry); }, true);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, pos);
    ASSERT_TRUE(menu.shown());
  }

  // A node made from the menu entry at a scene point and named in the dialog that follows:
  // the identifier of the node of that kind that was not there before.
  QString createNode(const QPointF& at, const QString& name, const QString& entry,
                     QList<TvsQLearningGraph::Node> (TvsQLearningGraph::*nodes)() const)
  {
    const QList<TvsQLearningGraph::Node> before = (editedGraph()->*nodes)();
    Answer naming([name](QWidget* modal) { answerName(modal, name); }, false, "QInputDialog");
    chooseAt(inView(at), entry);
    EXPECT_TRUE(naming.shown());
    for (const TvsQLearningGraph::Node& node : (editedGraph()->*nodes)()) {
      bool known = false;
      for (const TvsQLearningGraph::Node& old : before)
        known = known || old.identifier == node.identifier;
      if (!known)
        return node.identifier;
    }
    ADD_FAILURE() << "nothing was made by " << entry.toStdString();
    return QString();
  }

  // A learning goal made from the menu at a scene point and named in the dialog that follows.
  QString createGoal(const QPointF& at, const QString& name)
  {
    return createNode(at, name, QStringLiteral("Create Learning Goal"), &TvsQLearningGraph::getLearningGoalNodes);
  }

  // A learning objective made from the menu at a scene point and named in the dialog that
  // follows: a new atom of the model.
  QString createObjective(const QPointF& at, const QString& name)
  {
    return createNode(at, name, QStringLiteral("Create Learning objective"),
                      &TvsQLearningGraph::getSmartLearningAtomNodes);
  }

  // Joins two nodes with a right drag and gives the edge its weight in the dialog.
  void join(OvQGraphNode* from, OvQGraphNode* to, const QString& weight)
  {
    Answer weighing([weight](QWidget* modal) { answerWeight(modal, weight); }, false, "QInputDialog");
    rightDrag(inView(from->scenePos()), inView(to->scenePos() + QPointF(0, 40)));
    ASSERT_TRUE(weighing.shown());
  }

  // Edits the scenario's name or description in place and confirms with the OK button.
  void editLabel(const char* widget, const QString& typed)
  {
    auto* label = mEditor->findChild<QWidget*>(QString::fromLatin1(widget));
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* field = label->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    ASSERT_TRUE(field->isVisible());
    typeInto(field, typed);
    QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  }

  void saveAndWait()
  {
    mNotices.clear();
    click("mSaveButton");
    ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  }

  // Another session: a data model and an editor of their own, on the same server.
  void reopenInAnotherSession()
  {
    mEditor.reset();
    mModel.reset();
    mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
    mEditor = makeEditor();
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    openAndWait(cGraph);
    ASSERT_TRUE(waitFor([&]() {
      for (OvQGraphNode* node : drawing()->getAllNodes())
        if (data(node).value(QStringLiteral("Loading")).toBool())
          return false;
      return true;
    }));
  }

  // What the drawing shows, in the same form: node texts by identifier (with the kind), edge
  // ends and labels by identifier.
  Content drawnContent()
  {
    Content content;
    content.name = editedGraph()->getName();
    content.description = editedGraph()->getDescription();
    for (OvQGraphNode* node : drawing()->getAllNodes())
      content.vertices.insert(data(node).value(QStringLiteral("Id")).toString(),
                              data(node).value(QStringLiteral("Type")).toString() + QStringLiteral("|") + text(node));
    for (OvQGraphEdge* edge : drawing()->getAllEdges()) {
      const QString source = data(edge->getSourceNode()).value(QStringLiteral("Id")).toString();
      const QString target = edge->getTargetNode() != nullptr
                                 ? data(edge->getTargetNode()).value(QStringLiteral("Id")).toString()
                                 : QStringLiteral("<free>");
      // A weight of 1 that the author never set shows no label; the graph holds 1.
      const QString label = edge->getParams().label.isEmpty() ? QStringLiteral("1") : edge->getParams().label;
      content.edges.insert(edge->getData().toMap().value(QStringLiteral("Id")).toString(),
                           source + QStringLiteral(">") + target + QStringLiteral(" ") + label);
    }
    return content;
  }
};

struct NameCase
{
  const char* label;
  QString goal;
  QString objective;
};

class TvsQLearningGraphEditorAuthorRoundTripTest : public AuthorAtWork, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(TvsQLearningGraphEditorAuthorRoundTripTest, EveryEditComesBackExactlyAfterSaveAndReopen)
{
  openTour();
  moveTheObjectiveDown();
  // Moving a node changes nothing the scenario holds.
  EXPECT_FALSE(mEditor->hasUnsavedChanges());

  // A new goal above the others, joined to Read; a second one joined to it and deleted again.
  const QString made = createGoal(middle() + QPointF(-120, -170), GetParam().goal);
  OvQGraphNode* madeNode = mEditor->findNode(made);
  ASSERT_NE(madeNode, nullptr);
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  join(madeNode, mEditor->findNode(cGoalA), QStringLiteral("0.5"));
  const QString doomed = createGoal(middle() + QPointF(150, 170), QStringLiteral("Doomed"));
  ASSERT_NE(mEditor->findNode(doomed), nullptr);
  join(mEditor->findNode(doomed), madeNode, QStringLiteral("0.7"));
  chooseAt(inView(mEditor->findNode(doomed)->scenePos()), QStringLiteral("Delete"));
  EXPECT_EQ(mEditor->findNode(doomed), nullptr);
  // A new objective where the deleted goal stood, leading to Write.
  const QString newAtom = createObjective(middle() + QPointF(150, 170), QStringLiteral("New ") + GetParam().objective);
  ASSERT_NE(mEditor->findNode(newAtom), nullptr);
  join(mEditor->findNode(newAtom), mEditor->findNode(cGoalB), QStringLiteral("0.3"));

  // The edge between the goals deleted through its menu; Write renamed by a double click, the
  // objective through its menu.
  chooseAt(inView(middle()), QStringLiteral("Delete"));
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("4")), nullptr);
  {
    Answer naming([](QWidget* modal) { answerName(modal, QStringLiteral("Write well")); }, false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(mEditor->findNode(cGoalB)->scenePos()));
    ASSERT_TRUE(naming.shown());
  }
  {
    Answer naming([](QWidget* modal) { answerName(modal, GetParam().objective); }, false, "QInputDialog");
    chooseAt(inView(mEditor->findNode(cAtom)->scenePos()), QStringLiteral("Rename"));
    ASSERT_TRUE(naming.shown());
  }
  // The scenario renamed and described in the form.
  const QString name = GetParam().goal + QStringLiteral(" tour");
  editLabel("mNameWidget", name);
  editLabel("mDescriptionWidget", GetParam().objective);

  // What the author expects the scenario to hold now.
  Content expected;
  expected.name = name;
  expected.description = GetParam().objective;
  expected.vertices = {{cGoalA, QStringLiteral("LEARNING_GOAL|Read")},
                       {cGoalB, QStringLiteral("LEARNING_GOAL|Write well")},
                       {made, QStringLiteral("LEARNING_GOAL|") + GetParam().goal},
                       {cAtom, QStringLiteral("SLA|") + GetParam().objective},
                       {newAtom, QStringLiteral("SLA|New ") + GetParam().objective}};
  ASSERT_EQ(editedGraph()->getEdges().size(), 3);
  QString madeEdge;
  QString newAtomEdge;
  for (const TvsQLearningGraph::Edge& edge : editedGraph()->getEdges()) {
    if (edge.sourceId == made)
      madeEdge = edge.identifier;
    if (edge.sourceId == newAtom)
      newAtomEdge = edge.identifier;
  }
  ASSERT_FALSE(madeEdge.isEmpty());
  ASSERT_FALSE(newAtomEdge.isEmpty());
  expected.edges = {{QStringLiteral("5"), cAtom + QStringLiteral(">") + cGoalB + QStringLiteral(" 1")},
                    {madeEdge, made + QStringLiteral(">") + cGoalA + QStringLiteral(" 0.5")},
                    {newAtomEdge, newAtom + QStringLiteral(">") + cGoalB + QStringLiteral(" 0.3")}};
  EXPECT_EQ(contentOf(*editedGraph()), expected);
  EXPECT_EQ(drawnContent(), expected);
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  QMap<QString, QPointF> placed;
  for (OvQGraphNode* node : drawing()->getAllNodes())
    placed.insert(data(node).value(QStringLiteral("Id")).toString(), node->scenePos());

  saveAndWait();
  // The nodes stay where the author left them.
  for (OvQGraphNode* node : drawing()->getAllNodes())
    EXPECT_EQ(node->scenePos(), placed.value(data(node).value(QStringLiteral("Id")).toString()));
  EXPECT_EQ(mNotices,
            QStringList{QStringLiteral("SUCCESS: ") + name + QStringLiteral(" has been successfully saved on server")});
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  // Closing now asks nothing.
  {
    Answer prompt([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    EXPECT_TRUE(mEditor->closeRequested());
    QTest::qWait(20);
    EXPECT_FALSE(prompt.shown());
  }

  // As the server holds it, and as another session opens and draws it.
  TvsQLearningGraph stored;
  stored.initialize(cGraph);
  stored.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
  EXPECT_EQ(contentOf(stored), expected);
  EXPECT_EQ(
      mServer.element(TvsTestContentServer::SmartLearningAtoms, cAtom).value(QStringLiteral("SLA_NAME")).toString(),
      GetParam().objective);
  EXPECT_EQ(
      mServer.element(TvsTestContentServer::SmartLearningAtoms, newAtom).value(QStringLiteral("SLA_NAME")).toString(),
      QStringLiteral("New ") + GetParam().objective);
  reopenInAnotherSession();
  EXPECT_EQ(contentOf(*editedGraph()), expected);
  EXPECT_EQ(drawnContent(), expected);
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Names, TvsQLearningGraphEditorAuthorRoundTripTest,
                         ::testing::Values(NameCase{"Plain", QStringLiteral("Count"), QStringLiteral("Halves")},
                                           NameCase{"Quotes", QStringLiteral("Say \"hi\" & it's <b>ok</b> \\n"),
                                                    QStringLiteral("'Halves' \"and\" `thirds`")},
                                           NameCase{"NonLatin", QStringLiteral("Ελληνικά και 漢字"),
                                                    QStringLiteral("Дроби ½ — ünïcødé 🙂")},
                                           NameCase{"Long", QString(300, QLatin1Char('g')),
                                                    QString(250, QChar(0x3b1))}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// The unsaved mark (the editor's answer to the application, which marks the tab with it) after
// one gesture on the freshly opened scenario, and whether closing the tab then asks to save.
enum class Gesture
{
  MoveANode,
  PanTheView,
  ZoomTheView,
  DismissTheMenu,
  CancelARename,
  RenameToTheSameName,
  ConfirmTheSameWeight,
  DragAnEdgeIntoTheObjective,
  DropAnEdgeOnNothing,
  DragAnEdgeBetweenJoinedGoals,
  RenameAGoalAndBack,
  RenameTheObjectiveAndBack,
  RenameAGoal,
  RenameTheObjective,
  ReweighAnEdge,
  DeleteAnEdge,
  DeleteTheObjective,
  JoinAndCancelTheWeight,
  EmptyTheScenariosName,
  EscapeARename,
  RenameWithEnter,
  CancelTheMetadata,
  ConfirmTheMetadataUntouched,
  TickAMetadataValue,
  ReweighAnEdgeAndBack,
  RenameAGoalTwiceAndBackStepByStep,
  TickAMetadataValueAndUntickIt,
};

struct MarkCase
{
  const char* label;
  Gesture gesture;
  bool marked;
};

class TvsQLearningGraphEditorUnsavedMarkTest : public AuthorAtWork, public ::testing::WithParamInterface<MarkCase>
{
protected:
  // The metadata dialog keeps its value lists in a file of the user's: one of the test's own.
  void SetUp() override
  {
    mPreviousAppData = qgetenv("APPDATA");
    ASSERT_TRUE(mAppData.isValid());
    qputenv("APPDATA", mAppData.path().toLocal8Bit());
    AuthorAtWork::SetUp();
  }
  void TearDown() override
  {
    AuthorAtWork::TearDown();
    qputenv("APPDATA", mPreviousAppData);
  }

  // The metadata dialog of the scenario, answered by `answer`.
  void metadata(const std::function<void(QDialog*)>& answer)
  {
    Answer dialog([answer](QWidget* modal) { answer(qobject_cast<QDialog*>(modal)); }, false,
                  "Talvessa::TvsQMetadataEditorDialog");
    click("mMetadataButton");
    ASSERT_TRUE(dialog.shown());
  }
  // Ticks the first value of the first list, with a click on its text.
  static void tickFirstValue(QDialog* dialog)
  {
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("mMetadataListWidget"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    auto* entry = list->itemWidget(list->item(0));
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry->findChild<QLabel*>(QStringLiteral("mItemLabel")), Qt::LeftButton);
  }

  QTemporaryDir mAppData;
  QByteArray mPreviousAppData;

  void renameGoalB(const QString& name)
  {
    Answer naming([name](QWidget* modal) { answerName(modal, name); }, false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(mEditor->findNode(cGoalB)->scenePos()));
    ASSERT_TRUE(naming.shown());
  }
  void renameObjective(const QString& name)
  {
    Answer naming([name](QWidget* modal) { answerName(modal, name); }, false, "QInputDialog");
    chooseAt(inView(mEditor->findNode(cAtom)->scenePos()), QStringLiteral("Rename"));
    ASSERT_TRUE(naming.shown());
  }
  void weighEdge4(const std::function<void(QWidget*)>& answer)
  {
    Answer weighing(answer, false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(middle()));
    ASSERT_TRUE(weighing.shown());
  }
  // Drags with the right button; no dialog may open.
  void refusedDrag(const QPointF& from, const QPointF& to)
  {
    Answer none([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Cancel); }, false, "QInputDialog");
    rightDrag(inView(from), inView(to));
    QTest::qWait(30);
    EXPECT_FALSE(none.shown());
    EXPECT_EQ(drawing()->getAllEdges().size(), 2);
  }

  void perform(Gesture gesture)
  {
    OvQGraphNode* goalA = mEditor->findNode(cGoalA);
    OvQGraphNode* goalB = mEditor->findNode(cGoalB);
    OvQGraphNode* atom = mEditor->findNode(cAtom);
    const QPointF empty = middle() + QPointF(0, -170);
    switch (gesture) {
    case Gesture::MoveANode: {
      const QPointF before = goalA->scenePos();
      leftDrag(inView(before), inView(before + QPointF(-20, -120)));
      EXPECT_LT(goalA->scenePos().y(), before.y() - 60);
      break;
    }
    case Gesture::PanTheView: {
      const QPoint before = viewportPos(goalA->scenePos());
      leftDrag(inView(empty), inView(empty) + QPoint(60, 40));
      EXPECT_NE(viewportPos(goalA->scenePos()), before);
      break;
    }
    case Gesture::ZoomTheView: {
      const QPoint at = inView(empty);
      const double before = view()->transform().m11();
      QWheelEvent wheel(at, viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport(), &wheel);
      EXPECT_NEAR(view()->transform().m11(), before * 1.1, 1e-9);
      break;
    }
    case Gesture::DismissTheMenu: {
      Answer menu([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Escape); }, true);
      QTest::mouseClick(viewport(), Qt::RightButton, {}, inView(goalA->scenePos()));
      EXPECT_TRUE(menu.shown());
      break;
    }
    case Gesture::CancelARename: {
      Answer cancel([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Cancel); }, false,
                    "QInputDialog");
      QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(goalB->scenePos()));
      EXPECT_TRUE(cancel.shown());
      break;
    }
    case Gesture::RenameToTheSameName:
      renameGoalB(QStringLiteral("Write"));
      break;
    case Gesture::ConfirmTheSameWeight:
      weighEdge4([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Ok); });
      break;
    case Gesture::DragAnEdgeIntoTheObjective:
      refusedDrag(goalA->scenePos() + QPointF(0, 40), atom->scenePos());
      break;
    case Gesture::DropAnEdgeOnNothing:
      refusedDrag(goalA->scenePos(), empty);
      break;
    case Gesture::DragAnEdgeBetweenJoinedGoals:
      refusedDrag(goalB->scenePos(), goalA->scenePos() + QPointF(0, 40));
      break;
    case Gesture::RenameAGoalAndBack:
      renameGoalB(QStringLiteral("Scribble"));
      EXPECT_TRUE(mEditor->hasUnsavedChanges());
      renameGoalB(QStringLiteral("Write"));
      break;
    case Gesture::RenameTheObjectiveAndBack:
      renameObjective(QStringLiteral("Decimals"));
      EXPECT_TRUE(mEditor->hasUnsavedChanges());
      renameObjective(QStringLiteral("Fractions"));
      break;
    case Gesture::RenameAGoal:
      renameGoalB(QStringLiteral("Scribble"));
      break;
    case Gesture::RenameTheObjective:
      renameObjective(QStringLiteral("Decimals"));
      break;
    case Gesture::ReweighAnEdge:
      weighEdge4([](QWidget* modal) { answerWeight(modal, QStringLiteral("0.2")); });
      break;
    case Gesture::DeleteAnEdge:
      chooseAt(inView(middle()), QStringLiteral("Delete"));
      EXPECT_EQ(mEditor->findEdge(QStringLiteral("4")), nullptr);
      break;
    case Gesture::DeleteTheObjective:
      chooseAt(inView(atom->scenePos()), QStringLiteral("Delete"));
      EXPECT_EQ(mEditor->findNode(cAtom), nullptr);
      break;
    case Gesture::EscapeARename:
    case Gesture::RenameWithEnter: {
      const bool enter = gesture == Gesture::RenameWithEnter;
      Answer keys(
          [enter](QWidget* modal) {
            auto* field = modal->findChild<QLineEdit*>();
            typeInto(field, QStringLiteral("Scribble"));
            QTest::keyClick(field, enter ? Qt::Key_Return : Qt::Key_Escape);
          },
          false, "QInputDialog");
      QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(goalB->scenePos()));
      EXPECT_TRUE(keys.shown());
      EXPECT_EQ(text(goalB), enter ? QStringLiteral("Scribble") : QStringLiteral("Write"));
      break;
    }
    case Gesture::CancelTheMetadata:
      metadata([](QDialog* dialog) {
        tickFirstValue(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mCancelButton")), Qt::LeftButton);
      });
      break;
    case Gesture::ConfirmTheMetadataUntouched:
      metadata([](QDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
      });
      break;
    case Gesture::TickAMetadataValue:
      metadata([](QDialog* dialog) {
        tickFirstValue(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
      });
      break;
    case Gesture::ReweighAnEdgeAndBack:
      weighEdge4([](QWidget* modal) { answerWeight(modal, QStringLiteral("0.2")); });
      EXPECT_TRUE(mEditor->hasUnsavedChanges());
      weighEdge4([](QWidget* modal) { answerWeight(modal, QStringLiteral("1")); });
      break;
    case Gesture::RenameAGoalTwiceAndBackStepByStep:
      renameGoalB(QStringLiteral("Scribble"));
      renameGoalB(QStringLiteral("Sketch"));
      renameGoalB(QStringLiteral("Scribble"));
      EXPECT_TRUE(mEditor->hasUnsavedChanges());
      renameGoalB(QStringLiteral("Write"));
      break;
    case Gesture::TickAMetadataValueAndUntickIt:
      for (int time = 0; time < 2; ++time)
        metadata([](QDialog* dialog) {
          tickFirstValue(dialog);
          QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
        });
      break;
    case Gesture::EmptyTheScenariosName:
      editLabel("mNameWidget", QString());
      EXPECT_EQ(editedGraph()->getName(), QString());
      break;
    case Gesture::JoinAndCancelTheWeight: {
      Answer cancel([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Cancel); }, false,
                    "QInputDialog");
      rightDrag(inView(atom->scenePos()), inView(goalA->scenePos() + QPointF(0, 40)));
      EXPECT_TRUE(cancel.shown());
      EXPECT_EQ(editedGraph()->getEdges().size(), 3);
      break;
    }
    }
  }
};

TEST_P(TvsQLearningGraphEditorUnsavedMarkTest, TheMarkShowsExactlyWhenTheScenarioDiffersFromTheServers)
{
  openTour();
  moveTheObjectiveDown();
  ASSERT_FALSE(mEditor->hasUnsavedChanges());
  perform(GetParam().gesture);
  EXPECT_EQ(mEditor->hasUnsavedChanges(), GetParam().marked);

  QString question;
  Answer prompt(
      [&question](QWidget* modal) {
        question = qobject_cast<QMessageBox*>(modal)->text();
        clickButton(modal, QStringLiteral("Cancel"));
      },
      false, "QMessageBox");
  EXPECT_EQ(mEditor->closeRequested(), !GetParam().marked);
  QTest::qWait(20);
  EXPECT_EQ(prompt.shown(), GetParam().marked) << question.toStdString();

  // Saved, the mark goes; nothing is sent for a scenario without changes.
  mServer.clearRequests();
  mEditor->save();
  if (GetParam().marked) {
    ASSERT_TRUE(waitFor([&]() { return !mEditor->hasUnsavedChanges() && !mEditor->isSaveAwaitingReply(); }));
  } else {
    QTest::qWait(50);
    EXPECT_EQ(mServer.requestCount(), 0);
  }
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, TvsQLearningGraphEditorUnsavedMarkTest,
    ::testing::Values(MarkCase{"MoveANode", Gesture::MoveANode, false},
                      MarkCase{"PanTheView", Gesture::PanTheView, false},
                      MarkCase{"ZoomTheView", Gesture::ZoomTheView, false},
                      MarkCase{"DismissTheMenu", Gesture::DismissTheMenu, false},
                      MarkCase{"CancelARename", Gesture::CancelARename, false},
                      MarkCase{"RenameToTheSameName", Gesture::RenameToTheSameName, false},
                      MarkCase{"ConfirmTheSameWeight", Gesture::ConfirmTheSameWeight, false},
                      MarkCase{"DragAnEdgeIntoTheObjective", Gesture::DragAnEdgeIntoTheObjective, false},
                      MarkCase{"DropAnEdgeOnNothing", Gesture::DropAnEdgeOnNothing, false},
                      MarkCase{"DragAnEdgeBetweenJoinedGoals", Gesture::DragAnEdgeBetweenJoinedGoals, false},
                      MarkCase{"RenameAGoalAndBack", Gesture::RenameAGoalAndBack, false},
                      MarkCase{"RenameTheObjectiveAndBack", Gesture::RenameTheObjectiveAndBack, false},
                      MarkCase{"RenameAGoal", Gesture::RenameAGoal, true},
                      MarkCase{"RenameTheObjective", Gesture::RenameTheObjective, true},
                      MarkCase{"ReweighAnEdge", Gesture::ReweighAnEdge, true},
                      MarkCase{"DeleteAnEdge", Gesture::DeleteAnEdge, true},
                      MarkCase{"DeleteTheObjective", Gesture::DeleteTheObjective, true},
                      MarkCase{"JoinAndCancelTheWeight", Gesture::JoinAndCancelTheWeight, true},
                      MarkCase{"EmptyTheScenariosName", Gesture::EmptyTheScenariosName, true},
                      MarkCase{"EscapeARename", Gesture::EscapeARename, false},
                      MarkCase{"RenameWithEnter", Gesture::RenameWithEnter, true},
                      MarkCase{"CancelTheMetadata", Gesture::CancelTheMetadata, false},
                      MarkCase{"ConfirmTheMetadataUntouched", Gesture::ConfirmTheMetadataUntouched, false},
                      MarkCase{"TickAMetadataValue", Gesture::TickAMetadataValue, true},
                      MarkCase{"ReweighAnEdgeAndBack", Gesture::ReweighAnEdgeAndBack, false},
                      MarkCase{"RenameAGoalTwiceAndBackStepByStep", Gesture::RenameAGoalTwiceAndBackStepByStep, false},
                      MarkCase{"TickAMetadataValueAndUntickIt", Gesture::TickAMetadataValueAndUntickIt, false}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.label); });

// An edit saved, then taken back and saved again: each save leaves the scenario unmarked, and
// the server then holds it, and its objective, as they were before the first edit.
class TvsQLearningGraphEditorSavedThenTakenBackTest : public TvsQLearningGraphEditorUnsavedMarkTest
{
public:
  using AuthorAtWork::editLabel;
  using TvsQLearningGraphEditorUnsavedMarkTest::renameGoalB;
  using TvsQLearningGraphEditorUnsavedMarkTest::renameObjective;
  using TvsQLearningGraphEditorUnsavedMarkTest::weighEdge4;
};

TEST_F(TvsQLearningGraphEditorSavedThenTakenBackTest, TheServerHoldsTheScenarioAsBeforeTheEdit)
{
  using T = TvsQLearningGraphEditorSavedThenTakenBackTest;
  const struct
  {
    const char* name;
    std::function<void(T&)> edit;
    std::function<void(T&)> undo;
  } table[] = {
      {"goal renamed", [](T& t) { t.renameGoalB(QStringLiteral("Scribble")); },
       [](T& t) { t.renameGoalB(QStringLiteral("Write")); }},
      {"objective renamed", [](T& t) { t.renameObjective(QStringLiteral("Decimals")); },
       [](T& t) { t.renameObjective(QStringLiteral("Fractions")); }},
      {"edge reweighed", [](T& t) { t.weighEdge4([](QWidget* modal) { answerWeight(modal, QStringLiteral("0.2")); }); },
       [](T& t) { t.weighEdge4([](QWidget* modal) { answerWeight(modal, QStringLiteral("1")); }); }},
      {"scenario renamed", [](T& t) { t.editLabel("mNameWidget", QStringLiteral("Walk")); },
       [](T& t) { t.editLabel("mNameWidget", QStringLiteral("Tour")); }},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    mServer.clearElements();
    // A session of its own for each row: nothing kept from the row before.
    mEditor.reset();
    mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
    mEditor = makeEditor();
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    ASSERT_NO_FATAL_FAILURE(openTour());
    ASSERT_NO_FATAL_FAILURE(moveTheObjectiveDown());
    TvsQLearningGraph before;
    before.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
    const QJsonValue atomName =
        mServer.element(TvsTestContentServer::SmartLearningAtoms, cAtom).value(QStringLiteral("SLA_NAME"));

    ASSERT_NO_FATAL_FAILURE(c.edit(*this));
    ASSERT_TRUE(mEditor->hasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(saveAndWait());
    ASSERT_TRUE(waitFor([&]() { return !mEditor->isSaveAwaitingReply(); }));
    EXPECT_FALSE(mEditor->hasUnsavedChanges());

    ASSERT_NO_FATAL_FAILURE(c.undo(*this));
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
    ASSERT_NO_FATAL_FAILURE(saveAndWait());
    ASSERT_TRUE(waitFor([&]() { return !mEditor->isSaveAwaitingReply(); }));
    EXPECT_FALSE(mEditor->hasUnsavedChanges());
    EXPECT_EQ(contentOf(*editedGraph()), contentOf(before));

    TvsQLearningGraph after;
    after.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
    EXPECT_EQ(contentOf(after), contentOf(before));
    EXPECT_EQ(mServer.element(TvsTestContentServer::SmartLearningAtoms, cAtom).value(QStringLiteral("SLA_NAME")),
              atomName);
  }
}

// A save the server does not take is reported, and every edit stays: shown, held by the working
// copy, marked unsaved, asked about at closing, and sent by the next save.
struct FailureCase
{
  const char* label;
  bool serverDown;
};

class TvsQLearningGraphEditorFailedSaveTest : public AuthorAtWork, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(TvsQLearningGraphEditorFailedSaveTest, TheFailureIsReportedAndTheEditsStayForTheNextSave)
{
  openTour();
  moveTheObjectiveDown();
  const QString made = createGoal(middle() + QPointF(-120, -170), QStringLiteral("Count"));
  join(mEditor->findNode(made), mEditor->findNode(cGoalA), QStringLiteral("0.5"));
  chooseAt(inView(middle()), QStringLiteral("Delete"));
  const Content edited = contentOf(*editedGraph());
  const QJsonObject before = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);

  if (GetParam().serverDown)
    mServer.stop();
  else
    mServer.failNext("PUT", 500, QByteArray("{\"error\": \"disk full\"}"), "/lg");
  saveAndWait();
  ASSERT_EQ(mNotices.size(), 1);
  EXPECT_TRUE(mNotices[0].startsWith(QStringLiteral("FAILURE: Tour has not been saved on server")))
      << mNotices[0].toStdString();
  EXPECT_EQ(contentOf(*editedGraph()), edited);
  EXPECT_EQ(drawnContent(), edited);
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  {
    Answer prompt([](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }, false, "QMessageBox");
    EXPECT_FALSE(mEditor->closeRequested());
    EXPECT_TRUE(prompt.shown());
  }

  if (GetParam().serverDown) {
    ASSERT_TRUE(mServer.start());
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningGraphs), DT_LEARNING_GRAPH);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningActions), DT_LEARNING_ACTION);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningMaterials), DT_LEARNING_MATERIAL);
  } else {
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningGraphs, cGraph), before);
  }

  saveAndWait();
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Tour has been successfully saved on server")});
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  TvsQLearningGraph stored;
  stored.initialize(cGraph);
  stored.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
  EXPECT_EQ(contentOf(stored), edited);
}

INSTANTIATE_TEST_SUITE_P(Failures, TvsQLearningGraphEditorFailedSaveTest,
                         ::testing::Values(FailureCase{"RefusedByTheServer", false},
                                           FailureCase{"ServerUnreachable", true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.label);
                         });

// An edit made while a save waits for the server's reply is no part of that save: whatever the
// reply, it stays, marked unsaved, and the next save sends it.
struct ReplyCase
{
  const char* label;
  bool refused;
};

class TvsQLearningGraphEditorEditDuringSaveTest : public AuthorAtWork, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(TvsQLearningGraphEditorEditDuringSaveTest, AnEditMadeWhileTheSaveIsOnItsWayStaysUnsaved)
{
  openTour();
  moveTheObjectiveDown();
  chooseAt(inView(middle()), QStringLiteral("Delete"));
  ASSERT_TRUE(mEditor->hasUnsavedChanges());

  bool editedWhileHeld = false;
  mServer.holdNext("PUT", [&]() {
    if (!editedWhileHeld) {
      editedWhileHeld = true;
      Answer naming([](QWidget* modal) { answerName(modal, QStringLiteral("Scribble")); }, false, "QInputDialog");
      QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(mEditor->findNode(cGoalB)->scenePos()));
      EXPECT_TRUE(naming.shown());
    }
    return true;
  });
  if (GetParam().refused)
    mServer.failNext("PUT", 500, QByteArray("{\"error\": \"disk full\"}"), "/lg");
  saveAndWait();
  ASSERT_TRUE(editedWhileHeld);
  ASSERT_TRUE(waitFor([&]() { return !mEditor->isSaveAwaitingReply(); }));
  EXPECT_EQ(mNotices.size(), 1);

  TvsQLearningGraph::Node vertex;
  ASSERT_TRUE(editedGraph()->getNode(cGoalB, vertex));
  EXPECT_EQ(vertex.label, QStringLiteral("Scribble"));
  EXPECT_EQ(text(mEditor->findNode(cGoalB)), QStringLiteral("Scribble"));
  EXPECT_EQ(editedGraph()->getEdges().size(), 1);
  EXPECT_TRUE(mEditor->hasUnsavedChanges());

  saveAndWait();
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Tour has been successfully saved on server")});
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  TvsQLearningGraph stored;
  stored.initialize(cGraph);
  stored.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
  EXPECT_EQ(contentOf(stored), contentOf(*editedGraph()));
  ASSERT_TRUE(stored.getNode(cGoalB, vertex));
  EXPECT_EQ(vertex.label, QStringLiteral("Scribble"));
}

INSTANTIATE_TEST_SUITE_P(Replies, TvsQLearningGraphEditorEditDuringSaveTest,
                         ::testing::Values(ReplyCase{"Accepted", false}, ReplyCase{"Refused", true}),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.label); });

// The tab closed with the prompt's answer and the scenario opened again in the same session (the
// data model keeps its copies): Discard brings back the server's scenario, the objective's name
// included; Save brings back the edits, as the server now holds them.
struct CloseCase
{
  const char* label;
  const char* answer;
  bool editsKept;
};

class TvsQLearningGraphEditorCloseAndReopenTest : public AuthorAtWork, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(TvsQLearningGraphEditorCloseAndReopenTest, TheScenarioReopenedIsWhatThePromptsAnswerLeft)
{
  openTour();
  const Content original = contentOf(*editedGraph());
  moveTheObjectiveDown();
  chooseAt(inView(middle()), QStringLiteral("Delete"));
  {
    Answer naming([](QWidget* modal) { answerName(modal, QStringLiteral("Decimals")); }, false, "QInputDialog");
    chooseAt(inView(mEditor->findNode(cAtom)->scenePos()), QStringLiteral("Rename"));
    ASSERT_TRUE(naming.shown());
  }
  const QString made = createGoal(middle() + QPointF(-120, -170), QStringLiteral("Count"));
  join(mEditor->findNode(made), mEditor->findNode(cGoalA), QStringLiteral("0.5"));
  const Content edited = contentOf(*editedGraph());
  ASSERT_NE(edited, original);

  const QString answer = QString::fromLatin1(GetParam().answer);
  Answer prompt([answer](QWidget* modal) { clickButton(modal, answer); }, false, "QMessageBox");
  bool closed = mEditor->closeRequested();
  EXPECT_TRUE(prompt.shown());
  // A save lets the tab go once its reply is in.
  ASSERT_TRUE(waitFor([&]() { return closed || (closed = mEditor->closeRequested()); }));
  mEditor.reset();

  mEditor = makeEditor();
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  openAndWait(cGraph);
  const Content expected = GetParam().editsKept ? edited : original;
  EXPECT_EQ(contentOf(*editedGraph()), expected);
  EXPECT_EQ(drawnContent(), expected);
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom)->getName(),
            GetParam().editsKept ? QStringLiteral("Decimals") : QStringLiteral("Fractions"));
  TvsQLearningGraph stored;
  stored.initialize(cGraph);
  stored.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
  EXPECT_EQ(contentOf(stored), expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQLearningGraphEditorCloseAndReopenTest,
                         ::testing::Values(CloseCase{"Discard", "Discard", false}, CloseCase{"Save", "Save", true}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.label); });

// A text that another tool stored, confirmed unchanged in the dialog or the field that edits it,
// stays exactly as it was: the fields hold one line, yet confirming what they show must neither
// change the text nor mark the scenario unsaved.
struct StoredTextCase
{
  const char* label;
  QString text;
};

class TvsQLearningGraphEditorStoredTextTest : public AuthorAtWork, public ::testing::WithParamInterface<StoredTextCase>
{
};

TEST_P(TvsQLearningGraphEditorStoredTextTest, ConfirmingAStoredTextUnchangedKeepsItExactly)
{
  const QString stored = GetParam().text;
  putGraph(cGraph, stored, {{cGoalA, stored}, {cGoalB, QStringLiteral("Write")}}, {});
  TvsQLearningGraph graph;
  graph.initialize(cGraph);
  graph.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
  graph.setDescription(stored);
  mServer.setElement(TvsTestContentServer::LearningGraphs, graph.getData());
  openAndWait(cGraph);
  ASSERT_FALSE(mEditor->hasUnsavedChanges());

  {
    Answer ok([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Ok); }, false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(mEditor->findNode(cGoalA)->scenePos()));
    ASSERT_TRUE(ok.shown());
  }
  for (const char* widget : {"mNameWidget", "mDescriptionWidget"}) {
    auto* label = mEditor->findChild<QWidget*>(QString::fromLatin1(widget));
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  }

  TvsQLearningGraph::Node vertex;
  ASSERT_TRUE(editedGraph()->getNode(cGoalA, vertex));
  EXPECT_EQ(vertex.label, stored);
  EXPECT_EQ(editedGraph()->getName(), stored);
  EXPECT_EQ(editedGraph()->getDescription(), stored);
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TvsQLearningGraphEditorStoredTextTest,
    ::testing::Values(StoredTextCase{"LineBreak", QStringLiteral("Line one\nLine two")},
                      StoredTextCase{"Tab", QStringLiteral("Tab\there")},
                      StoredTextCase{"CarriageReturn", QStringLiteral("One\r\nTwo")},
                      StoredTextCase{"OutsideTheBasicPlane", QStringLiteral("Emoji \U0001F642 and \U00010348")}),
    [](const ::testing::TestParamInfo<StoredTextCase>& info) { return std::string(info.param.label); });

// The check asks only that every objective holds activities with executions: the shape of the
// goals' edges (cycles, loops, goals nothing leads to) is the author's, and a scenario of goals
// alone passes whatever its shape, with one notice and its availability "Completed".
struct Joint
{
  QString id;
  float weight;
  QString source;
  QString target;
};

struct ShapeCase
{
  const char* label;
  QList<Joint> edges;
};

class TvsQLearningGraphEditorCheckShapeTest : public AuthorAtWork, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P(TvsQLearningGraphEditorCheckShapeTest, GoalsPassWhateverTheShapeOfTheirEdges)
{
  const QString goalC = id(0x4a3);
  QList<EdgeShape> edges;
  for (const Joint& joint : GetParam().edges)
    edges.append({joint.id, joint.weight, joint.source, joint.target});
  putGraph(cGraph, QStringLiteral("Tour"),
           {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}, {goalC, QStringLiteral("Count")}}, {},
           edges);
  openAndWait(cGraph);
  ASSERT_EQ(editedGraph()->getEdges().size(), GetParam().edges.size());
  ::testing::internal::CaptureStdout();
  click("mCheckGraphButton");
  EXPECT_EQ(QString::fromStdString(::testing::internal::GetCapturedStdout()), QStringLiteral("Checking Graph\n"));
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("The Learning Scenario 'Tour' is valid")});
  EXPECT_EQ(editedGraph()->getData().value(QStringLiteral("Availability")).toString(), QStringLiteral("Completed"));
  // Nothing else changed: a save sends the availability alone.
  TvsQLearningGraph stored;
  stored.initialize(cGraph);
  stored.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
  EXPECT_EQ(contentOf(*editedGraph()), contentOf(stored));
}

INSTANTIATE_TEST_SUITE_P(Shapes, TvsQLearningGraphEditorCheckShapeTest,
                         ::testing::Values(ShapeCase{"NoEdge", {}},
                                           ShapeCase{"Cycle",
                                                     {{QStringLiteral("1"), 1.0f, cGoalA, cGoalB},
                                                      {QStringLiteral("2"), 1.0f, cGoalB, id(0x4a3)},
                                                      {QStringLiteral("3"), 1.0f, id(0x4a3), cGoalA}}},
                                           ShapeCase{"BothWays",
                                                     {{QStringLiteral("1"), 1.0f, cGoalA, cGoalB},
                                                      {QStringLiteral("2"), 0.5f, cGoalB, cGoalA}}},
                                           ShapeCase{"LoopAndAGoalNothingLeadsTo",
                                                     {{QStringLiteral("1"), 1.0f, cGoalA, cGoalA}}}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.label); });

// A scenario begun in an empty tab, built with the mouse, saved (a creation) and opened by its
// identifier in another session, comes back as it was built; saved again after a change, it is
// updated in place, not created twice.
class TvsQLearningGraphEditorAuthorTest : public AuthorAtWork
{
};

TEST_F(TvsQLearningGraphEditorAuthorTest, ABuiltScenarioIsCreatedOnceAndReopensAsBuilt)
{
  mEditor->initialize(QString());
  ASSERT_NE(editedGraph(), nullptr);
  const QString graphId = mEditor->getContentId();
  const QPointF c = view()->mapToScene(viewport()->rect().center());
  const QString first = createGoal(c + QPointF(-200, -100), QStringLiteral("Ζ first"));
  const QString second = createGoal(c + QPointF(200, -100), QStringLiteral("second \"two\""));
  const QString atom = createObjective(c + QPointF(0, 150), QStringLiteral("Objective"));
  join(mEditor->findNode(first), mEditor->findNode(second), QStringLiteral("0.4"));
  join(mEditor->findNode(atom), mEditor->findNode(first), QStringLiteral("0.9"));
  editLabel("mNameWidget", QStringLiteral("Built"));
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  const Content built = contentOf(*editedGraph());
  ASSERT_EQ(built.vertices.size(), 3);
  ASSERT_EQ(built.edges.size(), 2);

  mServer.clearRequests();
  saveAndWait();
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Built has been successfully saved on server")});
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  EXPECT_EQ(mEditor->getContentId(), graphId);
  EXPECT_EQ(mServer.elementCount(TvsTestContentServer::LearningGraphs), 1);
  ASSERT_TRUE(mServer.hasElement(TvsTestContentServer::LearningGraphs, graphId));

  // Changed and saved again: an update of the same scenario.
  editLabel("mDescriptionWidget", QStringLiteral("Second save"));
  saveAndWait();
  EXPECT_EQ(mServer.elementCount(TvsTestContentServer::LearningGraphs), 1);
  int posts = 0;
  for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
    if (request.method == "POST" && request.path.startsWith("/lg"))
      ++posts;
  EXPECT_EQ(posts, 1);

  Content expected = built;
  expected.description = QStringLiteral("Second save");
  mEditor.reset();
  mModel.reset();
  mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
  mEditor = makeEditor();
  mEditor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  openAndWait(graphId);
  ASSERT_TRUE(waitFor([&]() {
    OvQGraphNode* node = mEditor->findNode(atom);
    return node != nullptr && !data(node).value(QStringLiteral("Loading")).toBool();
  }));
  EXPECT_EQ(contentOf(*editedGraph()), expected);
  EXPECT_EQ(drawnContent(), expected);
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

// Another author deletes the scenario on the server while it is open here with edits: the save
// cannot update what is gone; the author is told, and the edits stay for a later save.
TEST_F(TvsQLearningGraphEditorAuthorTest, ASaveOfAScenarioDeletedOnTheServerKeepsTheEdits)
{
  openTour();
  moveTheObjectiveDown();
  chooseAt(inView(middle()), QStringLiteral("Delete"));
  const Content edited = contentOf(*editedGraph());
  mServer.removeElement(TvsTestContentServer::LearningGraphs, cGraph);
  saveAndWait();
  ASSERT_EQ(mNotices.size(), 1);
  EXPECT_TRUE(mNotices[0].startsWith(QStringLiteral("FAILURE: Tour has not been saved on server")))
      << mNotices[0].toStdString();
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
  EXPECT_EQ(drawnContent(), edited);
  EXPECT_EQ(contentOf(*editedGraph()), edited);

  // Saved again, the scenario is stored anew, as edited.
  saveAndWait();
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Tour has been successfully saved on server")});
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  ASSERT_EQ(mServer.elementCount(TvsTestContentServer::LearningGraphs), 1);
  const QString storedId = mEditor->getContentId();
  ASSERT_TRUE(mServer.hasElement(TvsTestContentServer::LearningGraphs, storedId));
  TvsQLearningGraph stored;
  stored.initialize(storedId);
  stored.setData(mServer.element(TvsTestContentServer::LearningGraphs, storedId));
  EXPECT_EQ(contentOf(stored), edited);
}

// Two tabs show scenarios that share an objective. Renamed through a node in the first, the
// objective shows its new name in both; the first closed with Discard, both show the old name
// again and neither is marked; closed with Save, both show the new name and the second scenario,
// whose vertex took the name, is the one left to save.
struct SharedCase
{
  const char* label;
  const char* answer;
  bool renamed;
};

class TvsQLearningGraphEditorSharedObjectiveTest : public AuthorAtWork, public ::testing::WithParamInterface<SharedCase>
{
};

TEST_P(TvsQLearningGraphEditorSharedObjectiveTest, TheOtherTabFollowsWhatTheFirstKeeps)
{
  const QString otherGraph = id(0x4c2);
  putGraph(otherGraph, QStringLiteral("Other"), {{id(0x4a9), QStringLiteral("Sum")}},
           {{cAtom, QStringLiteral("Fractions")}}, {{QStringLiteral("1"), 1.0f, cAtom, id(0x4a9)}});
  openTour();
  std::unique_ptr<ExposedEditor> second = makeEditor();
  second->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
  second->open(otherGraph);
  auto* graphs = mModel->getStore<TvsQLearningGraph>();
  ASSERT_TRUE(
      waitFor([&]() { return graphs->findLocalCopy(otherGraph) != nullptr && second->findNode(cAtom) != nullptr; }));
  ASSERT_TRUE(waitFor([&]() { return !data(second->findNode(cAtom)).value(QStringLiteral("Loading")).toBool(); }));
  ASSERT_FALSE(second->hasUnsavedChanges());

  moveTheObjectiveDown();
  {
    Answer naming([](QWidget* modal) { answerName(modal, QStringLiteral("Decimals")); }, false, "QInputDialog");
    chooseAt(inView(mEditor->findNode(cAtom)->scenePos()), QStringLiteral("Rename"));
    ASSERT_TRUE(naming.shown());
  }
  EXPECT_EQ(text(second->findNode(cAtom)), QStringLiteral("Decimals"));

  const QString answer = QString::fromLatin1(GetParam().answer);
  Answer prompt([answer](QWidget* modal) { clickButton(modal, answer); }, false, "QMessageBox");
  bool closed = mEditor->closeRequested();
  EXPECT_TRUE(prompt.shown());
  ASSERT_TRUE(waitFor([&]() { return closed || (closed = mEditor->closeRequested()); }));
  mEditor.reset();

  const QString name = GetParam().renamed ? QStringLiteral("Decimals") : QStringLiteral("Fractions");
  EXPECT_EQ(text(second->findNode(cAtom)), name);
  TvsQLearningGraph::Node vertex;
  ASSERT_TRUE(graphs->findLocalCopy(otherGraph)->getNode(cAtom, vertex));
  EXPECT_EQ(vertex.label, name);
  EXPECT_EQ(mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom)->getName(), name);
  EXPECT_EQ(second->hasUnsavedChanges(), GetParam().renamed);
  EXPECT_EQ(
      mServer.element(TvsTestContentServer::SmartLearningAtoms, cAtom).value(QStringLiteral("SLA_NAME")).toString(),
      name);
}

INSTANTIATE_TEST_SUITE_P(Answers, TvsQLearningGraphEditorSharedObjectiveTest,
                         ::testing::Values(SharedCase{"Discard", "Discard", false}, SharedCase{"Save", "Save", true}),
                         [](const ::testing::TestParamInfo<SharedCase>& info) {
                           return std::string(info.param.label);
                         });

// Leaving a changed scenario for a new one or another one, the author answers Save: the editor
// moves on once the server took the edits; refused, it stays on the scenario with every edit and
// says why.
struct LeaveCase
{
  const char* label;
  bool byNewButton;
  bool refused;
};

class TvsQLearningGraphEditorLeaveWithSaveTest : public AuthorAtWork, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(TvsQLearningGraphEditorLeaveWithSaveTest, TheEditorMovesOnOnlyOnceTheEditsAreSaved)
{
  const QString otherGraph = id(0x4c3);
  putGraph(otherGraph, QStringLiteral("Other"), {{id(0x4aa), QStringLiteral("Sum")}}, {});
  openTour();
  moveTheObjectiveDown();
  chooseAt(inView(middle()), QStringLiteral("Delete"));
  const Content edited = contentOf(*editedGraph());
  const QJsonObject before = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
  if (GetParam().refused)
    mServer.failNext("PUT", 500, QByteArray("{\"error\": \"disk full\"}"), "/lg");

  mNotices.clear();
  Answer save([](QWidget* modal) { clickButton(modal, QStringLiteral("Save")); }, false, "QMessageBox");
  if (GetParam().byNewButton)
    click("mNewButton");
  else
    mEditor->open(otherGraph);
  ASSERT_TRUE(save.shown());
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty() && !mEditor->isSaveAwaitingReply(); }));

  if (GetParam().refused) {
    EXPECT_TRUE(mNotices[0].startsWith(QStringLiteral("FAILURE: Tour has not been saved on server")))
        << mNotices[0].toStdString();
    EXPECT_EQ(mEditor->getContentId(), cGraph);
    EXPECT_EQ(contentOf(*editedGraph()), edited);
    EXPECT_EQ(drawnContent(), edited);
    EXPECT_TRUE(mEditor->hasUnsavedChanges());
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningGraphs, cGraph), before);
    return;
  }
  EXPECT_EQ(mNotices[0], QStringLiteral("SUCCESS: Tour has been successfully saved on server"));
  TvsQLearningGraph stored;
  stored.initialize(cGraph);
  stored.setData(mServer.element(TvsTestContentServer::LearningGraphs, cGraph));
  EXPECT_EQ(contentOf(stored), edited);
  if (GetParam().byNewButton) {
    ASSERT_TRUE(waitFor([&]() { return mEditor->getContentId() != cGraph && editedGraph() != nullptr; }));
    EXPECT_EQ(editedGraph()->getName(), QStringLiteral("New Learning Scenario"));
  } else {
    ASSERT_TRUE(waitFor([&]() { return mEditor->getContentId() == otherGraph && editedGraph() != nullptr; }));
    EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Other"));
  }
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Ways, TvsQLearningGraphEditorLeaveWithSaveTest,
                         ::testing::Values(LeaveCase{"NewAccepted", true, false}, LeaveCase{"NewRefused", true, true},
                                           LeaveCase{"OpenAccepted", false, false},
                                           LeaveCase{"OpenRefused", false, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.label); });

// What another tool stored in the scenario beside what the editor shows (keys of its own at the
// top, in vertices and in edges) is sent back as it was when the author renames a goal and saves.
TEST_F(TvsQLearningGraphEditorAuthorTest, WhatTheEditorDoesNotShowIsSavedBackAsItWas)
{
  QJsonObject graph =
      putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}},
               {}, {{QStringLiteral("4"), 1.0f, cGoalA, cGoalB}});
  graph.insert(QStringLiteral("x_layout"), QJsonObject{{QStringLiteral("zoom"), 1.5}});
  QJsonArray vertices = graph.value(QStringLiteral("vertices")).toArray();
  for (int i = 0; i < vertices.size(); ++i) {
    QJsonObject vertex = vertices[i].toObject();
    vertex.insert(QStringLiteral("x_pos"), QJsonArray{10 * i, 20 * i});
    vertices[i] = vertex;
  }
  graph.insert(QStringLiteral("vertices"), vertices);
  QJsonArray edges = graph.value(QStringLiteral("edges")).toArray();
  QJsonObject edge = edges[0].toObject();
  edge.insert(QStringLiteral("x_style"), QStringLiteral("dashed"));
  edges[0] = edge;
  graph.insert(QStringLiteral("edges"), edges);
  mServer.setElement(TvsTestContentServer::LearningGraphs, graph);
  openAndWait(cGraph);

  {
    Answer naming([](QWidget* modal) { answerName(modal, QStringLiteral("Write well")); }, false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, inView(mEditor->findNode(cGoalB)->scenePos()));
    ASSERT_TRUE(naming.shown());
  }
  saveAndWait();
  ASSERT_EQ(mNotices, QStringList{QStringLiteral("SUCCESS: Tour has been successfully saved on server")});

  const QJsonObject stored = mServer.element(TvsTestContentServer::LearningGraphs, cGraph);
  EXPECT_EQ(stored.value(QStringLiteral("x_layout")), graph.value(QStringLiteral("x_layout")));
  const QJsonArray storedVertices = stored.value(QStringLiteral("vertices")).toArray();
  ASSERT_EQ(storedVertices.size(), vertices.size());
  for (const QJsonValue& value : vertices) {
    const QJsonObject original = value.toObject();
    QJsonObject match;
    for (const QJsonValue& candidate : storedVertices)
      if (candidate.toObject().value(QStringLiteral("_id")) == original.value(QStringLiteral("_id")))
        match = candidate.toObject();
    EXPECT_EQ(match.value(QStringLiteral("x_pos")), original.value(QStringLiteral("x_pos")))
        << original.value(QStringLiteral("_id")).toString().toStdString();
  }
  ASSERT_EQ(stored.value(QStringLiteral("edges")).toArray().size(), 1);
  EXPECT_EQ(stored.value(QStringLiteral("edges")).toArray()[0].toObject().value(QStringLiteral("x_style")).toString(),
            QStringLiteral("dashed"));
}

// Zoomed and panned, the view still puts what the author asks for where the author clicked, and
// an edge drawn there joins the nodes under the pointer.
struct ViewCase
{
  const char* label;
  int wheelSteps;
  QPoint pan;
};

class TvsQLearningGraphEditorZoomedViewTest : public AuthorAtWork, public ::testing::WithParamInterface<ViewCase>
{
};

TEST_P(TvsQLearningGraphEditorZoomedViewTest, NodesLandAtTheClickAndEdgesJoinTheNodesUnderThePointer)
{
  openTour();
  moveTheObjectiveDown();
  const QPoint centre = viewport()->rect().center();
  for (int i = 0; i < std::abs(GetParam().wheelSteps); ++i) {
    QWheelEvent wheel(centre, viewport()->mapToGlobal(centre), QPoint(),
                      QPoint(0, GetParam().wheelSteps > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
  }
  if (!GetParam().pan.isNull()) {
    const QPointF empty = middle() + QPointF(0, -170);
    leftDrag(inView(empty), inView(empty) + GetParam().pan);
  }
  // A free spot: above the middle between the goals.
  const QPoint click = inView(middle() + QPointF(0, -170));
  const QString made = createGoal(view()->mapToScene(click), QStringLiteral("Count"));
  OvQGraphNode* node = mEditor->findNode(made);
  ASSERT_NE(node, nullptr);
  EXPECT_LE((viewportPos(node->scenePos()) - click).manhattanLength(), 4)
      << viewportPos(node->scenePos()).x() << "," << viewportPos(node->scenePos()).y();
  join(node, mEditor->findNode(cGoalA), QStringLiteral("0.5"));
  bool joined = false;
  for (const TvsQLearningGraph::Edge& edge : editedGraph()->getEdges())
    joined = joined || (edge.sourceId == made && edge.targetId == cGoalA && qFuzzyCompare(edge.weight, 0.5f));
  EXPECT_TRUE(joined);
}

INSTANTIATE_TEST_SUITE_P(Views, TvsQLearningGraphEditorZoomedViewTest,
                         ::testing::Values(ViewCase{"ZoomedIn", 2, QPoint()}, ViewCase{"ZoomedOut", -3, QPoint()},
                                           ViewCase{"ZoomedOutAndPanned", -2, QPoint(50, 30)}),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.label); });

} // namespace TvsLgAuthorAtWork
