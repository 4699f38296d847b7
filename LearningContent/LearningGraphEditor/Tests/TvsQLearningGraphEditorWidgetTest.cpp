#include "TvsEditorTesting.h"

#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTranslator>
#include <QToolTip>

#include <cmath>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsQLearningGraphEditorWidgetTestCases {

using namespace Talvessa;
using namespace Talvessa::Testing;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphNode;

namespace {

const QString cGoalA = id(0xa1);
const QString cGoalB = id(0xa2);
const QString cGoalC = id(0xa3);
const QString cAtom = id(0xb1);
const QString cGraph = id(0xc1);

QPoint globalPos(OvApplication::OvQGraphEditorView* view, OvQGraphNode* node)
{
  return view->fromLocalScenePos(node->pos());
}

class TvsQLearningGraphEditorWidgetTest : public EditorTest
{
protected:
  // The scenario "Tour" of the goals Read and Write, joined by the edge "4" of weight 1, open.
  void openTwoJoinedGoals()
  {
    putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}}, {},
             {{QStringLiteral("4"), 1.0f, cGoalA, cGoalB}});
    openAndWait(cGraph);
  }

  // A single objective sits at the centre, on the line between two goals: the user moves
  // it down, out of the way.
  static void moveOffTheEdge(OvQGraphNode* node)
  {
    node->setPos(node->pos() + QPointF(0, 150));
    node->refresh();
  }
};

TEST_F(TvsQLearningGraphEditorWidgetTest, ANewEditorIsEmptyAndHasAskedOnceForTheLearningObjectives)
{
  EXPECT_TRUE(drawing()->getAllNodes().isEmpty());
  EXPECT_FALSE(mEditor->findChild<QGroupBox*>(QStringLiteral("mNameBox"))->isVisible());
  EXPECT_TRUE(mEditor->getContentId().isEmpty());
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  int listRequests = 0;
  for (const auto& request : mServer.requests())
    listRequests += request.method == "GET" && request.path.endsWith("/getSLAs") ? 1 : 0;
  EXPECT_EQ(listRequests, 1);

  // The form as the style sheet addresses it.
  struct Tip
  {
    const char* button;
    const char* tip;
  };
  const Tip tips[] = {{"mNewButton", "Create a new Learning Graph."},
                      {"mOpenButton", "Open a Learning Graph from the cloud."},
                      {"mSaveButton", "Save the current Learning Graph to the cloud."},
                      {"mOpenFileButton", "Open a Learning Graph from a file."},
                      {"mSaveFileButton", "Save the current Learning Graph to a file."},
                      {"mMetadataButton", "Add Metadata to the Learning Scenario"},
                      {"mCheckGraphButton", "Check the validity of the Learning Scenario"}};
  for (const Tip& tip : tips) {
    SCOPED_TRACE(tip.button);
    auto* button = mEditor->findChild<QPushButton*>(QString::fromLatin1(tip.button));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip.tip));
    EXPECT_EQ(button->size(), QSize(64, 64));
    EXPECT_TRUE(button->text().isEmpty());
  }
  EXPECT_EQ(mEditor->findChild<QPushButton*>(QStringLiteral("mCheckGraphButton"))->iconSize(), QSize(42, 42));
  EXPECT_EQ(mEditor->findChild<QPushButton*>(QStringLiteral("mMetadataButton"))->iconSize(), QSize(38, 38));
  EXPECT_EQ(mEditor->findChild<QPushButton*>(QStringLiteral("mHelpButton"))->size(), QSize(36, 36));
}

TEST_F(TvsQLearningGraphEditorWidgetTest, TheNodeFontIsMappedToAFaceThePlatformHas)
{
  mEditor->initialize(QString());
  ASSERT_NE(editedGraph(), nullptr);
  editedGraph()->setLearningGoalNode(QStringLiteral("Goal"), cGoalA);
  OvQGraphNode* node = mEditor->findNode(cGoalA);
  ASSERT_NE(node, nullptr);
  const QFont font = node->getParams().shapeParams.font;
  EXPECT_EQ(font.family(), QStringLiteral("MS Shell Dlg 2"));
  EXPECT_EQ(font.pointSize(), 13);
  ASSERT_FALSE(QFont::substitutes(QStringLiteral("MS Shell Dlg 2")).isEmpty());
  QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  sans.setStyleHint(QFont::SansSerif);
  EXPECT_EQ(QFontInfo(font).family(), QFontInfo(sans).family());
  // The tests' font configuration has the project's fonts only: the sans face is DejaVu Sans.
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
}

TEST_F(TvsQLearningGraphEditorWidgetTest, OpeningAGraphDrawsItsGoalsOnAnEllipseAndItsObjectiveMissingUntilItArrives)
{
  putGraph(cGraph, QStringLiteral("Tour"),
           {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}, {cGoalC, QStringLiteral("Count")}},
           {{cAtom, QStringLiteral("old label")}}, {{QStringLiteral("1"), 0.5f, cAtom, cGoalA}});
  QStringList tabNames;
  QObject::connect(mEditor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested,
                   [&tabNames](TvsQContentEditorWidgetInterface*, const QString& name) { tabNames.append(name); });
  // The server does not hold the atom yet.
  openAndWait(cGraph);
  // The list, the graph, then the atom, which the server does not hold: the layout below is
  // the graph's once its node says so.
  ASSERT_TRUE(mServer.waitForRequests(3, 30000));
  ASSERT_TRUE(waitFor([&]() {
    OvQGraphNode* node = mEditor->findNode(cAtom);
    return node != nullptr && data(node).value(QStringLiteral("Missing")).toBool();
  }));

  ASSERT_EQ(drawing()->getAllNodes().size(), 4);
  EXPECT_EQ(tabNames.last(), QStringLiteral("Tour (Learning Scenario)"));
  EXPECT_TRUE(mEditor->findChild<QGroupBox*>(QStringLiteral("mNameBox"))->isVisible());
  // The goals stand on an ellipse around the centre of the view; the objective the layout
  // puts at that centre would lie on them, and stands farther out, on none. The view then
  // shows the whole graph (at most 1:1), so the ellipse is measured at the view's scale.
  OvQGraphNode* centreNode = mEditor->findNode(cAtom);
  ASSERT_NE(centreNode, nullptr);
  QPointF centre;
  for (const QString& goal : {cGoalA, cGoalB, cGoalC}) {
    ASSERT_NE(mEditor->findNode(goal), nullptr);
    centre += QPointF(globalPos(view(), mEditor->findNode(goal))) / 3;
    const auto box = [](OvQGraphNode* node) {
      const QSizeF size = node->getParams().shapeParams.size();
      return QRectF(node->pos() - QPointF(size.width(), size.height()) / 2, size);
    };
    EXPECT_FALSE(box(centreNode).intersects(box(mEditor->findNode(goal))));
  }
  const qreal scale = view()->transform().m11();
  EXPECT_LE(scale, 1.0);
  EXPECT_EQ(view()->transform().m22(), scale);
  for (OvQGraphNode* shown : drawing()->getAllNodes())
    EXPECT_TRUE(view()->viewport()->rect().contains(view()->mapFromScene(shown->sceneBoundingRect()).boundingRect()));
  const QString goals[] = {cGoalA, cGoalB, cGoalC};
  const QString labels[] = {QStringLiteral("Read"), QStringLiteral("Write"), QStringLiteral("Count")};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    OvQGraphNode* node = mEditor->findNode(goals[i]);
    ASSERT_NE(node, nullptr);
    const double angle = (i + 1) * 2.0 * M_PI / 3.0;
    const QPoint expected(int(centre.x() + scale * 210 * std::cos(angle)),
                          int(centre.y() + scale * 140 * std::sin(angle)));
    EXPECT_LE((globalPos(view(), node) - expected).manhattanLength(), 2);
    EXPECT_EQ(text(node), labels[i]);
    EXPECT_EQ(node->getParams().shapeParams.fillColor, QColor(66, 134, 244));
    EXPECT_EQ(node->getParams().shapeParams.selectedFillColor, QColor(126, 174, 252));
    EXPECT_EQ(data(node).value(QStringLiteral("Type")).toString(), QStringLiteral("LEARNING_GOAL"));
  }
  // The third goal lies on the horizontal through the centre, 210 to the right.
  EXPECT_LE((globalPos(view(), mEditor->findNode(cGoalC)) - QPoint(int(centre.x() + scale * 210), int(centre.y())))
                .manhattanLength(),
            2);

  // The server answers that it does not hold the atom: its node says so.
  OvQGraphNode* atom = mEditor->findNode(cAtom);
  ASSERT_NE(atom, nullptr);
  ASSERT_TRUE(waitFor([&]() { return data(atom).value(QStringLiteral("Missing")).toBool(); }));
  EXPECT_EQ(text(atom), QStringLiteral("\u26A0 Missing on the server\n") + cAtom);
  EXPECT_FALSE(data(atom).value(QStringLiteral("Loading")).toBool());
  EXPECT_NE(atom->getParams().shapeParams.fillColor, QColor(247, 194, 34));
  OvQGraphEdge* edge = mEditor->findEdge(QStringLiteral("1"));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->getParams().label, QStringLiteral("0.5"));
  EXPECT_EQ(edge->getSourceNode(), atom);
  // The weight is drawn above every node, never hidden under one.
  for (OvQGraphNode* shown : drawing()->getAllNodes())
    EXPECT_GT(edge->zValue(), shown->zValue());

  // A missing node cannot be renamed or opened; the double click is ignored.
  EditionRequests editions(mEditor.get());
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos(atom));
  EXPECT_TRUE(editions.requests.isEmpty());
  EXPECT_EQ(menuAt(viewportPos(atom)), QStringList{QStringLiteral("Delete")});

  // The atom arrives: the node shows its name and opens on a double click.
  putAtom(cAtom, QStringLiteral("Fractions"));
  mModel->request<TvsQSmartLearningAtom>(cAtom, false);
  ASSERT_TRUE(waitFor([&]() { return !data(atom).value(QStringLiteral("Missing")).toBool(); }));
  EXPECT_EQ(text(atom), QStringLiteral("Fractions"));
  EXPECT_EQ(atom->getParams().shapeParams.fillColor, QColor(247, 194, 34));
  EXPECT_EQ(atom->getParams().shapeParams.selectedFillColor, QColor(0, 255, 0));
  EXPECT_EQ(data(atom).value(QStringLiteral("Name")).toString(), QStringLiteral("Fractions"));
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos(atom));
  ASSERT_EQ(editions.requests.size(), 1);
  EXPECT_EQ(editions.requests[0].first, DT_SMART_LEARNING_ATOM);
  EXPECT_EQ(editions.requests[0].second, cAtom);
}

// An objective the server does not hold is told once, by its node, however the scenario is
// opened: also when the model held the scenario already (listed in the open dialog), where the
// editor's own read of the objective was told a second time as a failed read naming nothing.
// Any other failure to read the objective is told as such, and its node does not claim that
// the server does not hold it.
TEST_F(TvsQLearningGraphEditorWidgetTest, AnObjectiveMissingOnTheServerIsToldOnceByItsNode)
{
  struct Row
  {
    const char* name;
    bool scenarioHeld;
    int failingStatus; // 0: the server answers as it holds
    bool missing;
    QStringList reported;
  };
  const Row rows[] = {
      {"the scenario read on opening", false, 0, true, {}},
      {"the scenario held by the model already", true, 0, true, {}},
      {"the objective's read failing otherwise", true, 500, false, {QStringLiteral("HTTP 500 Internal Server Error")}}};
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {{cAtom, QStringLiteral("Fractions")}},
           {{QStringLiteral("1"), 0.5f, cAtom, cGoalA}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A model that holds nothing yet, and its editor.
    mEditor.reset();
    mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
    QStringList failures;
    QObject::connect(mModel.get(), &TvsQLearningContentDataModel::readFailed,
                     [&failures](const QString& error) { failures.append(error); });
    mEditor = makeEditor();
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    if (row.scenarioHeld) {
      // As the open dialog leaves it: the scenario and what it lists read by the model.
      mServer.clearRequests();
      mModel->request<TvsQLearningGraph>(cGraph, true);
      ASSERT_TRUE(mServer.waitForRequests(2, 30000));
      QTest::qWait(100);
      ASSERT_NE(mModel->getStore<TvsQLearningGraph>()->getBaseElement(cGraph), nullptr);
    }
    if (row.failingStatus != 0)
      mServer.failNext("GET", row.failingStatus, R"({"error": "database down"})", "/sla/");
    openAndWait(cGraph);
    OvQGraphNode* atom = mEditor->findNode(cAtom);
    ASSERT_NE(atom, nullptr);
    if (row.missing) {
      ASSERT_TRUE(waitFor([&]() { return data(atom).value(QStringLiteral("Missing")).toBool(); }));
      EXPECT_EQ(text(atom), QStringLiteral("\u26A0 Missing on the server\n") + cAtom);
    } else {
      ASSERT_TRUE(waitFor([&]() { return !failures.isEmpty(); }));
      EXPECT_TRUE(data(atom).value(QStringLiteral("Loading")).toBool());
    }
    QTest::qWait(200);
    EXPECT_EQ(failures, row.reported);
    EXPECT_TRUE(mNotices.isEmpty()) << mNotices.join(QStringLiteral("; ")).toStdString();
  }
}

// A scenario asked for shows when its reply comes, also when the reply of another scenario (a
// list being read, another tab) arrives first: that one ended the wait, and the scenario asked
// for never showed. Another scenario's reply changes nothing in the editor.
TEST_F(TvsQLearningGraphEditorWidgetTest, AnOpenedScenarioShowsWhenAnotherScenarioArrivesFirst)
{
  const QString other = id(0xc2);
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {});
  putGraph(other, QStringLiteral("Other"), {{cGoalB, QStringLiteral("Write")}}, {});
  // The list of objectives the new editor asks for is in.
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  QTest::qWait(100);
  // The scenario's read waits at the server until the other scenario has come in.
  bool otherIn = false;
  QObject::connect(mModel.get(), &TvsQLearningContentDataModel::learningGraphUpdated,
                   [&](const TvsQLearningGraph* graph, const RequestMetaData&) {
                     otherIn = otherIn || (graph != nullptr && graph->getIdentifier() == other);
                   });
  mServer.holdNext("GET", [&otherIn]() { return otherIn; });
  mEditor->open(cGraph);
  mModel->request<TvsQLearningGraph>(other, true);
  ASSERT_TRUE(waitFor([&]() { return otherIn; }));
  EXPECT_TRUE(drawing()->getAllNodes().isEmpty());
  ASSERT_TRUE(waitFor([&]() { return editedGraph() != nullptr; }, 5000));
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Tour"));
  ASSERT_NE(mEditor->findNode(cGoalA), nullptr);
  EXPECT_EQ(mEditor->findNode(cGoalB), nullptr);
}

// The scenario's name and description edited in the form, as the author does: the scenario
// takes them, the tab is named after it, a long description is kept whole and shown
// shortened, and an empty one shows the prompt.
TEST_F(TvsQLearningGraphEditorWidgetTest, TheNameAndDescriptionEditedInTheFormGoToTheScenario)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {});
  openAndWait(cGraph);
  QStringList tabNames;
  QObject::connect(mEditor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested,
                   [&tabNames](TvsQContentEditorWidgetInterface*, const QString& name) { tabNames.append(name); });
  const auto edit = [this](const char* widget, const QString& typed) {
    auto* label = mEditor->findChild<TvsQEditableLabelWidget*>(QString::fromLatin1(widget));
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* field = label->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    ASSERT_TRUE(field->isVisible());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, typed);
    QTest::mouseClick(label->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  };
  const auto shown = [this](const char* widget) {
    return mEditor->findChild<TvsQEditableLabelWidget*>(QString::fromLatin1(widget))
        ->findChild<QLabel*>(QStringLiteral("mLabel"));
  };

  edit("mNameWidget", QStringLiteral("Fractions"));
  EXPECT_EQ(editedGraph()->getName(), QStringLiteral("Fractions"));
  EXPECT_EQ(shown("mNameWidget")->text(), QStringLiteral("Fractions"));
  ASSERT_FALSE(tabNames.isEmpty());
  EXPECT_EQ(tabNames.last(), QStringLiteral("Fractions (Learning Scenario)"));

  const QString longText = QStringLiteral("From sharing a whole between friends to adding fractions with unlike "
                                          "denominators, in small steps with pictures and games.");
  ASSERT_GT(longText.size(), 100);
  edit("mDescriptionWidget", longText);
  EXPECT_EQ(editedGraph()->getDescription(), longText);
  EXPECT_LE(shown("mDescriptionWidget")->text().size(), 100);
  EXPECT_TRUE(shown("mDescriptionWidget")->text().endsWith(QStringLiteral("...")));
  EXPECT_EQ(shown("mDescriptionWidget")->toolTip(), longText);

  edit("mDescriptionWidget", QString());
  EXPECT_EQ(editedGraph()->getDescription(), QString());
  EXPECT_EQ(shown("mDescriptionWidget")->text(), QStringLiteral("Please enter a description."));
  EXPECT_TRUE(mEditor->hasUnsavedChanges());
}

// An objective node whose objective has not come (its read failed) shows "Loading...", can
// only be deleted, and ignores a double click; once the objective arrives it shows its name,
// is renamed and opened as the others are.
TEST_F(TvsQLearningGraphEditorWidgetTest, ANodeWaitingForItsObjectiveCanOnlyBeDeletedUntilItArrives)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {{cAtom, QStringLiteral("Fractions")}});
  // The list of objectives the new editor asks for is in, before the objective is on the
  // server.
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  QTest::qWait(100);
  putAtom(cAtom, QStringLiteral("Fractions"));
  mServer.failNext("GET", 503, R"({"error": "busy"})", "/sla/");
  openAndWait(cGraph);
  OvQGraphNode* atom = mEditor->findNode(cAtom);
  ASSERT_NE(atom, nullptr);
  ASSERT_TRUE(mServer.waitForRequests(3, 30000));
  QTest::qWait(200);
  ASSERT_TRUE(data(atom).value(QStringLiteral("Loading")).toBool());
  EXPECT_EQ(text(atom), QStringLiteral("Loading..."));
  moveOffTheEdge(atom);
  EditionRequests editions(mEditor.get());
  EXPECT_EQ(menuAt(viewportPos(atom)), QStringList{QStringLiteral("Delete")});
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos(atom));
  EXPECT_TRUE(editions.requests.isEmpty());

  // Read again, the objective arrives.
  mModel->request<TvsQSmartLearningAtom>(cAtom, false);
  ASSERT_TRUE(waitFor([&]() { return !data(atom).value(QStringLiteral("Loading")).toBool(); }));
  EXPECT_EQ(text(atom), QStringLiteral("Fractions"));
  EXPECT_EQ(menuAt(viewportPos(atom)),
            (QStringList{QStringLiteral("Delete"), QStringLiteral("Rename"), QStringLiteral("Open in an editor...")}));
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos(atom));
  ASSERT_EQ(editions.requests.size(), 1);
  EXPECT_EQ(editions.requests[0].second, cAtom);
}

TEST_F(TvsQLearningGraphEditorWidgetTest, EdgesWhoseEndsAreNotBothDrawnAreLeftOut)
{
  TvsQLearningGraph* graph = nullptr;
  mEditor->initialize(QString());
  graph = editedGraph();
  ASSERT_NE(graph, nullptr);
  QJsonObject object = graph->getData();
  QJsonArray vertices;
  vertices.append(QJsonObject{{"_id", cGoalA}, {"_type", "vertex"}, {"type", "LEARNING_GOAL"}, {"label", "A"}});
  vertices.append(QJsonObject{{"_id", cGoalB}, {"_type", "vertex"}, {"type", "LEARNING_GOAL"}, {"label", "B"}});
  vertices.append(QJsonObject{{"_id", cGoalC}, {"_type", "vertex"}, {"type", "OTHER"}, {"label", "C"}});
  QJsonArray edges;
  const auto edge = [](const char* edgeId, const QString& from, const QString& to) {
    return QJsonObject{{"_id", edgeId}, {"_type", "edge"},     {"_outV", from},
                       {"_inV", to},    {"_label", "default"}, {"weight", "1"}};
  };
  edges.append(edge("4", cGoalA, cGoalB));
  edges.append(edge("5", cGoalC, cGoalB));
  edges.append(edge("6", id(0xdead), cGoalB));
  object.insert("vertices", vertices);
  object.insert("edges", edges);
  const QString graphId = graph->getIdentifier();
  auto* store = mModel->getStore<TvsQLearningGraph>();
  store->getBaseElement(graphId)->setData(object);
  graph->setData(object);
  mEditor->open(graphId);

  EXPECT_EQ(drawing()->getAllNodes().size(), 2);
  ASSERT_EQ(drawing()->getAllEdges().size(), 1);
  EXPECT_NE(mEditor->findEdge(QStringLiteral("4")), nullptr);
  // A new edge number is free in the graph too, so that no hidden edge is replaced.
  EXPECT_EQ(mEditor->createEdgeId(), 7);
}

// A scenario may hold edges both ways between two goals and one from a goal to itself (the graph
// takes them, from the server or a file): the second of the two ways was left out of the drawing
// and the loop had no length, neither seen nor reached, and the next save kept them. Each is
// drawn now, picked by a click on what shows of it, and one deleted from its menu leaves the
// scenario as saved, the others staying.
// The drawing follows the graph's notices of edges: an edge added between two goals that an edge
// joins already is drawn beside it, and an edge set again between other goals, or onto goals
// joined already, moves there with its weight (it stayed drawn where it was).
TEST_F(TvsQLearningGraphEditorWidgetTest, TheDrawnEdgesFollowTheGraphsNotices)
{
  struct Row
  {
    const char* name;
    const char* id;
    QString source;
    QString target;
  };
  // Each row starts from Read -> Write ("1") and Write -> Speak ("2").
  const Row rows[] = {
      {"AddedBesideAnEdgeBetweenTheSameGoals", "7", cGoalB, cGoalA},
      {"UpdatedToOtherGoals", "1", cGoalA, cGoalC},
      {"UpdatedOntoGoalsJoinedAlready", "1", cGoalB, cGoalC},
  };
  putGraph(cGraph, QStringLiteral("Tour"),
           {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}, {cGoalC, QStringLiteral("Speak")}}, {},
           {{QStringLiteral("1"), 0.5f, cGoalA, cGoalB}, {QStringLiteral("2"), 1.0f, cGoalB, cGoalC}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A model that holds nothing yet, and its editor: the scenario as the server has it.
    mEditor.reset();
    mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
    mEditor = makeEditor();
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    openAndWait(cGraph);
    TvsQLearningGraph* graph = editedGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->setEdge(QString::fromLatin1(row.id), 0.75f, row.source, row.target));

    QStringList expected;
    for (const TvsQLearningGraph::Edge& edge : graph->getEdges())
      expected.append(edge.identifier);
    QStringList drawn;
    for (OvQGraphEdge* edge : drawing()->getAllEdges())
      drawn.append(edge->getData().toMap().value(QStringLiteral("Id")).toString());
    expected.sort();
    drawn.sort();
    EXPECT_EQ(drawn, expected);
    for (OvQGraphEdge* edge : drawing()->getAllEdges()) {
      const QString id = edge->getData().toMap().value(QStringLiteral("Id")).toString();
      SCOPED_TRACE(id.toStdString());
      TvsQLearningGraph::Edge stored;
      ASSERT_TRUE(graph->getEdge(id, stored));
      EXPECT_EQ(edge->getSourceNode(), mEditor->findNode(stored.sourceId));
      EXPECT_EQ(edge->getTargetNode(), mEditor->findNode(stored.targetId));
      EXPECT_FLOAT_EQ(edge->getData().toMap().value(QStringLiteral("Weight")).toFloat(), stored.weight);
    }
    const QList<OvQGraphEdge*> edges = drawing()->getAllEdges();
    for (int i = 0; i < edges.size(); ++i)
      for (int j = i + 1; j < edges.size(); ++j)
        EXPECT_NE(edges[i]->getDrawnPath(), edges[j]->getDrawnPath()) << i << " and " << j;
  }
}

TEST_F(TvsQLearningGraphEditorWidgetTest, EdgesBothWaysAndFromAGoalToItselfAreEachSeenPickedAndDeleted)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}}, {},
           {{QStringLiteral("1"), 0.5f, cGoalA, cGoalB},
            {QStringLiteral("2"), 1.0f, cGoalB, cGoalA},
            {QStringLiteral("3"), 0.25f, cGoalA, cGoalA}});
  openAndWait(cGraph);
  const QStringList ids{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  ASSERT_EQ(drawing()->getAllEdges().size(), 3);
  QList<OvQGraphNode*> nodes = drawing()->getAllNodes();
  ASSERT_EQ(nodes.size(), 2);

  // Where each edge shows, drawn alone: its dark pixel furthest from both nodes' centres.
  QMap<QString, QPoint> shown;
  for (const QString& edgeId : ids) {
    SCOPED_TRACE(edgeId.toStdString());
    OvQGraphEdge* edge = mEditor->findEdge(edgeId);
    ASSERT_NE(edge, nullptr);
    QList<QGraphicsItem*> hidden;
    for (QGraphicsItem* item : drawing()->items())
      if (item != edge && item->isVisible()) {
        item->hide();
        hidden.append(item);
      }
    const QImage image = viewport()->grab().toImage();
    for (QGraphicsItem* item : hidden)
      item->show();
    const QPoint centres[] = {viewportPos(nodes[0]), viewportPos(nodes[1])};
    int best = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          const QPoint at(x, y);
          const int distance = std::min((at - centres[0]).manhattanLength(), (at - centres[1]).manhattanLength());
          if (distance > best) {
            best = distance;
            shown.insert(edgeId, at);
          }
        }
    ASSERT_GE(best, 0) << "the edge draws nothing";
  }

  // A click there picks that edge and no other.
  for (const QString& edgeId : ids) {
    SCOPED_TRACE(edgeId.toStdString());
    drawing()->clearSelection();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, shown.value(edgeId));
    EXPECT_EQ(drawing()->selectedItems(), QList<QGraphicsItem*>{mEditor->findEdge(edgeId)});
  }
  drawing()->clearSelection();

  // The edge back from Write to Read is deleted from its menu.
  {
    Answer answer([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Delete")); }, true);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, shown.value(QStringLiteral("2")));
    EXPECT_TRUE(answer.shown());
  }
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("2")), nullptr);
  EXPECT_EQ(drawing()->getAllEdges().size(), 2);

  auto* save = mEditor->findChild<QPushButton*>(QStringLiteral("mSaveButton"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
  QStringList saved;
  for (const QJsonValue& value : mServer.element(TvsTestContentServer::LearningGraphs, cGraph)["edges"].toArray()) {
    const QJsonObject edge = value.toObject();
    saved.append(edge["_id"].toString() + QLatin1Char(' ') + edge["_outV"].toString() + QLatin1Char(' ') +
                 edge["_inV"].toString());
  }
  EXPECT_EQ(saved, (QStringList{QStringLiteral("1 ") + cGoalA + QLatin1Char(' ') + cGoalB,
                                QStringLiteral("3 ") + cGoalA + QLatin1Char(' ') + cGoalA}));
}

// At the zoom that shows a whole scenario an edge's line is about a pixel wide and its band of
// selection not much wider: a right click a pixel or two off the line got the menu of the
// empty space. A right click a few pixels beside the line, at any of those zooms, gets the
// edge's menu; one well away gets the empty space's.
TEST_F(TvsQLearningGraphEditorWidgetTest, ARightClickBesideAnEdgesLineGetsTheEdgesMenu)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}}, {},
           {{QStringLiteral("1"), 1.0f, cGoalA, cGoalB}});
  openAndWait(cGraph);
  OvQGraphNode* goalA = mEditor->findNode(cGoalA);
  OvQGraphNode* goalB = mEditor->findNode(cGoalB);
  OvQGraphEdge* edge = mEditor->findEdge(QStringLiteral("1"));
  ASSERT_NE(edge, nullptr);
  // A long slanting line, clear of the nodes between them.
  goalB->setPos(goalA->scenePos() + QPointF(700, 350));
  goalB->refresh();
  const QPointF from = goalA->scenePos();
  const QPointF to = goalB->scenePos();
  // The line is drawn in black on white, blended at small zooms.
  const QStringList edgeMenu{QStringLiteral("Delete")};
  const QStringList emptyMenu{QStringLiteral("Create Learning Goal"), QStringLiteral("Create Learning objective")};
  for (const double scale : {1.0, 0.5, 0.35}) {
    view()->setTransform(QTransform::fromScale(scale, scale));
    view()->centerOn((from + to) / 2);
    // The line alone, to find where it is drawn.
    goalA->hide();
    goalB->hide();
    const QImage image = viewport()->grab().toImage();
    goalA->show();
    goalB->show();
    for (const double along : {0.35, 0.65}) {
      // The column through the line, away from its label in the middle.
      const QPoint guess = viewportPos(from + along * (to - from));
      int top = -1;
      int bottom = -1;
      for (int y = guess.y() - 40; y <= guess.y() + 40; ++y)
        if (image.rect().contains(guess.x(), y) && qGray(image.pixel(guess.x(), y)) < 230) {
          if (top < 0)
            top = y;
          bottom = y;
        }
      SCOPED_TRACE(testing::Message() << "zoom " << scale << ", " << along << " along, line at " << guess.x() << ", "
                                      << top << " to " << bottom);
      ASSERT_GE(top, 0);
      ASSERT_LT(bottom - top, 6) << "one line in the column";
      const struct
      {
        QPoint at;
        const QStringList& entries;
      } clicks[] = {{QPoint(guess.x(), top - 3), edgeMenu},
                    {QPoint(guess.x(), bottom + 3), edgeMenu},
                    {QPoint(guess.x(), top - 20), emptyMenu},
                    {QPoint(guess.x(), bottom + 20), emptyMenu}};
      for (const auto& click : clicks) {
        SCOPED_TRACE(testing::Message() << "click at " << click.at.x() << ", " << click.at.y());
        ASSERT_TRUE(viewport()->rect().contains(click.at));
        // No node there: the click finds the edge or nothing.
        for (QGraphicsItem* item : drawing()->items(view()->mapToScene(click.at)))
          ASSERT_EQ(item, edge);
        EXPECT_EQ(menuAt(click.at), click.entries);
      }
    }
  }
}

struct EdgeIdCase
{
  const char* name;
  QStringList ids;
  int expected;
};

class TvsQLearningGraphEditorEdgeIdTest : public EditorTest, public ::testing::WithParamInterface<EdgeIdCase>
{
};

TEST_P(TvsQLearningGraphEditorEdgeIdTest, TheNextEdgeNumberFollowsTheLargestInUse)
{
  mEditor->initialize(QString());
  TvsQLearningGraph* graph = editedGraph();
  ASSERT_NE(graph, nullptr);
  for (int i = 0; i < GetParam().ids.size() + 1; ++i)
    graph->setLearningGoalNode(QStringLiteral("Goal"), id(0x100 + i));
  for (int i = 0; i < GetParam().ids.size(); ++i)
    graph->setEdge(GetParam().ids[i], 1.0f, id(0x100 + i), id(0x101 + i));
  EXPECT_EQ(drawing()->getAllEdges().size(), GetParam().ids.size());
  EXPECT_EQ(mEditor->createEdgeId(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TvsQLearningGraphEditorEdgeIdTest,
                         ::testing::Values(EdgeIdCase{"NoEdge", {}, 1}, EdgeIdCase{"ThreeAndSeven", {"3", "7"}, 8},
                                           EdgeIdCase{"NotANumber", {"x"}, 1},
                                           EdgeIdCase{"NumberAfterText", {"x", "2"}, 3},
                                           // No number follows the largest: the first one free is taken, never
                                           // one in use (a new edge then replaced that edge).
                                           EdgeIdCase{"LargestNumber", {"2147483647"}, 1},
                                           EdgeIdCase{"LargestNumberAfterOthers", {"1", "2147483647", "3"}, 2}),
                         [](const ::testing::TestParamInfo<EdgeIdCase>& info) { return std::string(info.param.name); });

TEST_F(TvsQLearningGraphEditorWidgetTest, TheContextMenuOffersWhatSuitsTheItemUnderThePointer)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}},
           {{cAtom, QStringLiteral("Fractions")}}, {{QStringLiteral("1"), 1.0f, cGoalA, cGoalB}});
  putAtom(cAtom, QStringLiteral("Fractions"));
  openAndWait(cGraph);
  OvQGraphNode* atom = mEditor->findNode(cAtom);
  ASSERT_TRUE(waitFor([&]() { return !data(atom).value(QStringLiteral("Loading")).toBool(); }));
  OvQGraphNode* goalA = mEditor->findNode(cGoalA);
  OvQGraphNode* goalB = mEditor->findNode(cGoalB);
  moveOffTheEdge(atom);

  EXPECT_EQ(menuAt(QPoint(5, 5)),
            (QStringList{QStringLiteral("Create Learning Goal"), QStringLiteral("Create Learning objective")}));
  EXPECT_EQ(menuAt(viewportPos(goalA)), (QStringList{QStringLiteral("Delete"), QStringLiteral("Rename")}));
  EXPECT_EQ(menuAt(viewportPos(atom)),
            (QStringList{QStringLiteral("Delete"), QStringLiteral("Rename"), QStringLiteral("Open in an editor...")}));
  const QPoint edgeMiddle = viewportPos((goalA->scenePos() + goalB->scenePos()) / 2);
  EXPECT_EQ(menuAt(edgeMiddle), QStringList{QStringLiteral("Delete")});

  // Deleting the edge, then a goal, goes through the graph.
  Answer deleteEdge([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Delete")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, edgeMiddle);
  TvsQLearningGraph::Edge removed;
  EXPECT_FALSE(editedGraph()->getEdge(QStringLiteral("1"), removed));
  EXPECT_TRUE(drawing()->getAllEdges().isEmpty());
  Answer deleteGoal([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Delete")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(goalA));
  TvsQLearningGraph::Node gone;
  EXPECT_FALSE(editedGraph()->getNode(cGoalA, gone));
  EXPECT_EQ(mEditor->findNode(cGoalA), nullptr);

  // "Open in an editor..." asks the application for the atom's editor.
  EditionRequests editions(mEditor.get());
  Answer open([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Open in an editor...")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(atom));
  ASSERT_EQ(editions.requests.size(), 1);
  EXPECT_EQ(editions.requests[0].first, DT_SMART_LEARNING_ATOM);
  EXPECT_EQ(editions.requests[0].second, cAtom);
}

// Types a name into the "Node settings" dialog and accepts it.
void answerName(QWidget* modal, const QString& name, QPoint* dialogPos = nullptr)
{
  auto* dialog = qobject_cast<QInputDialog*>(modal);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Node settings"));
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Name"));
  if (dialogPos != nullptr)
    *dialogPos = dialog->geometry().topLeft();
  auto* field = dialog->findChild<QLineEdit*>();
  field->selectAll();
  QTest::keyClicks(field, name);
  clickStandardButton(dialog, QDialogButtonBox::Ok);
}

TEST_F(TvsQLearningGraphEditorWidgetTest, NodesCreatedFromTheMenuAreNamedAtOnceAndRenamedThroughTheGraph)
{
  mEditor->initialize(QString());
  TvsQLearningGraph* graph = editedGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->getName(), QStringLiteral("New Learning Scenario"));

  // A learning goal at the click, named in the dialog that opens with it.
  QString startText;
  Answer name(
      [&startText](QWidget* modal) {
        startText = qobject_cast<QInputDialog*>(modal)->textValue();
        answerName(modal, QStringLiteral("Understand"));
      },
      false, "QInputDialog");
  Answer create([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Create Learning Goal")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, QPoint(200, 150));
  ASSERT_TRUE(name.shown());
  EXPECT_EQ(startText, QStringLiteral("Learning Goal"));
  const QList<TvsQLearningGraph::Node> goals = graph->getLearningGoalNodes();
  ASSERT_EQ(goals.size(), 1);
  EXPECT_EQ(goals[0].label, QStringLiteral("Understand"));
  OvQGraphNode* goal = mEditor->findNode(goals[0].identifier);
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(text(goal), QStringLiteral("Understand"));
  // The node is placed at the click.
  EXPECT_LE((viewportPos(goal) - QPoint(200, 150)).manhattanLength(), 4);

  // A learning objective: a new atom of the model, named through the atom. The dialog starts
  // empty with its prompt as a hint, and OK answers once a name is typed (the prompt, given as
  // the text, named the objective "Enter name" when OK came at once).
  QString atomText;
  QString atomHint;
  bool okAtOnce = true;
  Answer nameAtom(
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        atomText = dialog->textValue();
        atomHint = dialog->findChild<QLineEdit*>()->placeholderText();
        okAtOnce = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        answerName(modal, QStringLiteral("Halves"));
      },
      false, "QInputDialog");
  Answer createAtom([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Create Learning objective")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, QPoint(500, 400));
  ASSERT_TRUE(nameAtom.shown());
  EXPECT_EQ(atomText, QString());
  EXPECT_EQ(atomHint, QStringLiteral("Enter name"));
  EXPECT_FALSE(okAtOnce);
  const QList<TvsQLearningGraph::Node> atoms = graph->getSmartLearningAtomNodes();
  ASSERT_EQ(atoms.size(), 1);
  TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(atoms[0].identifier);
  ASSERT_NE(atom, nullptr);
  EXPECT_EQ(atom->getName(), QStringLiteral("Halves"));
  EXPECT_EQ(atoms[0].label, QStringLiteral("Halves"));
  EXPECT_EQ(text(mEditor->findNode(atoms[0].identifier)), QStringLiteral("Halves"));

  // Renaming the atom elsewhere (its own editor) shows here too.
  atom->setName(QStringLiteral("Quarters"));
  EXPECT_EQ(text(mEditor->findNode(atoms[0].identifier)), QStringLiteral("Quarters"));
  TvsQLearningGraph::Node vertex;
  ASSERT_TRUE(graph->getNode(atoms[0].identifier, vertex));
  EXPECT_EQ(vertex.label, QStringLiteral("Quarters"));

  // Double click on a goal renames it; cancelling the dialog changes nothing.
  Answer rename([](QWidget* modal) { answerName(modal, QStringLiteral("Master")); }, false, "QInputDialog");
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos(goal));
  ASSERT_TRUE(rename.shown());
  EXPECT_EQ(text(goal), QStringLiteral("Master"));
  Answer cancel([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Cancel); }, false, "QInputDialog");
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos(goal));
  ASSERT_TRUE(cancel.shown());
  ASSERT_TRUE(graph->getNode(goals[0].identifier, vertex));
  EXPECT_EQ(vertex.label, QStringLiteral("Master"));
}

// A node asked for near the right or bottom edge of the screen (of a view filling it), where Qt
// shows the menu to the left of or above the pointer to keep it on the screen, lands where the
// author clicked (it landed where the menu showed, some 150 pixels to the left).
TEST_F(TvsQLearningGraphEditorWidgetTest, ANodeCreatedFromTheMenuLandsAtTheClickNearTheScreensEdges)
{
  mEditor->initialize(QString());
  // The view reaches 100 pixels past the screen's bottom-right corner: near the screen's edges
  // the menu moves inward, and a node still shows whole at the click.
  const QRect screen = reachPastTheScreensCorner(mEditor.get(), viewport(), QPoint(100, 100));
  const QRect shown(viewport()->mapToGlobal(QPoint()), viewport()->size());
  struct Row
  {
    const char* entry;
    QPoint fromCorner; // the click, left of and above the screen's bottom-right corner
  };
  const Row rows[] = {{"Create Learning Goal", QPoint(30, 250)},
                      {"Create Learning objective", QPoint(300, 20)},
                      {"Create Learning Goal", QPoint(30, 20)}};
  for (const Row& row : rows) {
    const QPoint global = screen.bottomRight() - row.fromCorner;
    SCOPED_TRACE(std::string(row.entry) + " at " + std::to_string(global.x()) + "," + std::to_string(global.y()));
    const int count = drawing()->getAllNodes().size();
    QPoint menuPos;
    Answer name([](QWidget* modal) { answerName(modal, QStringLiteral("Near the edge")); }, false, "QInputDialog");
    Answer menu(
        [&](QWidget* popup) {
          menuPos = popup->pos();
          chooseEntry(popup, QString::fromLatin1(row.entry));
        },
        true);
    // The node shows whole at the click: nothing moves it into the view.
    ASSERT_TRUE(shown.contains(QRect(global - QPoint(115, 80), QSize(230, 160))));
    QTest::mouseClick(viewport(), Qt::RightButton, {}, viewport()->mapFromGlobal(global));
    ASSERT_TRUE(name.shown());
    // The menu did not open at the pointer.
    EXPECT_NE(menuPos, global);
    ASSERT_EQ(drawing()->getAllNodes().size(), count + 1);
    const QPoint landed = globalPos(view(), drawing()->getAllNodes().last());
    EXPECT_LE((landed - global).manhattanLength(), 2) << landed.x() << "," << landed.y();
  }
}

// New nodes whose long names wrap and grow them land clear of every other node wherever they
// are asked for: clicked beside a node, near the view's right edge (from where they move into
// sight), at the view's centre (an objective added from the browser), also once the view has
// no free place left in sight.
TEST_F(TvsQLearningGraphEditorWidgetTest, NewNodesWithLongNamesLandClearOfEveryOtherNode)
{
  mEditor->initialize(QString());
  TvsQLearningGraph* graph = editedGraph();
  ASSERT_NE(graph, nullptr);
  enum How
  {
    GoalFromTheMenu,
    ObjectiveFromTheMenu,
    ObjectiveAdded
  };
  enum Where
  {
    BesideTheLastNode,
    NearTheRightEdge,
    AtTheCentre
  };
  struct Row
  {
    const char* name;
    How how;
    Where where;
  };
  const Row rows[] = {{"an objective from the menu beside the last node", ObjectiveFromTheMenu, BesideTheLastNode},
                      {"a goal near the right edge", GoalFromTheMenu, NearTheRightEdge},
                      {"an objective added at the centre", ObjectiveAdded, AtTheCentre},
                      {"a goal beside the last node", GoalFromTheMenu, BesideTheLastNode},
                      {"an objective from the menu near the right edge", ObjectiveFromTheMenu, NearTheRightEdge}};
  // A click on free space (a click on a node opens the node's menu), as near as may be.
  const auto freeClick = [this](Where where) {
    const QRect shown = viewport()->rect().adjusted(2, 2, -2, -2);
    QList<QPoint> tried;
    const QList<OvQGraphNode*> nodes = drawing()->getAllNodes();
    if (where == BesideTheLastNode && !nodes.isEmpty()) {
      const QRect box = view()->mapFromScene(nodes.last()->boxSceneRect()).boundingRect();
      tried = {QPoint(box.right() + 4, box.center().y()), QPoint(box.left() - 4, box.center().y()),
               QPoint(box.center().x(), box.bottom() + 4), QPoint(box.center().x(), box.top() - 4)};
    }
    for (int step = 1; step < 20; ++step)
      tried.append(QPoint(shown.right() - 4, shown.top() + step * shown.height() / 20));
    for (const QPoint& at : tried)
      if (shown.contains(at) && view()->itemAt(at) == nullptr)
        return at;
    return QPoint(-1, -1);
  };
  int made = 0;
  // Three rounds fill the view.
  for (int round = 0; round < 3; ++round) {
    for (const Row& row : rows) {
      ++made;
      const QString name = QStringLiteral("%1. Understanding equivalent fractions on the number line with halves "
                                          "and thirds")
                               .arg(made);
      SCOPED_TRACE(std::string(row.name) + ", node " + std::to_string(made));
      const int count = drawing()->getAllNodes().size();
      if (row.how == ObjectiveAdded) {
        TvsQSmartLearningAtom* atom = mModel->createNewElement<TvsQSmartLearningAtom>();
        ASSERT_NE(atom, nullptr);
        atom->setName(name);
        graph->setSmartLearningAtomNode(atom);
      } else {
        const QPoint click = freeClick(row.where);
        ASSERT_TRUE(viewport()->rect().contains(click));
        Answer answer([&name](QWidget* modal) { answerName(modal, name); }, false, "QInputDialog");
        const QString entry = row.how == GoalFromTheMenu ? QStringLiteral("Create Learning Goal")
                                                         : QStringLiteral("Create Learning objective");
        Answer menu([&entry](QWidget* popup) { chooseEntry(popup, entry); }, true);
        QTest::mouseClick(viewport(), Qt::RightButton, {}, click);
        ASSERT_TRUE(answer.shown());
      }
      const QList<OvQGraphNode*> nodes = drawing()->getAllNodes();
      ASSERT_EQ(nodes.size(), count + 1);
      OvQGraphNode* added = nodes.last();
      ASSERT_EQ(text(added), name);
      // Measured as it is drawn: the name grew it.
      const QSizeF grown = added->boxSceneRect().size();
      const OvQGraphNode::ShapeParams& shape = added->getParams().shapeParams;
      EXPECT_GT(grown.width() * grown.height(), qreal(shape.width) * shape.height);
      for (OvQGraphNode* other : nodes)
        if (other != added) {
          EXPECT_FALSE(added->boxSceneRect().intersects(other->boxSceneRect())) << "on " << text(other).toStdString();
        }
      // It shows whole.
      EXPECT_TRUE(view()->mapToScene(viewport()->rect()).boundingRect().contains(added->boxSceneRect()));
    }
  }
}

// An objective renamed through its node goes back with a Discard of the scenario (the rename
// stayed, marked in the objective's tab, saved with it, and shown again by the scenario).
TEST_F(TvsQLearningGraphEditorWidgetTest, DiscardingTakesBackAnObjectiveRenamedThroughItsNode)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {{cAtom, QStringLiteral("Fractions")}},
           {});
  putAtom(cAtom, QStringLiteral("Fractions"));
  openAndWait(cGraph);
  OvQGraphNode* node = mEditor->findNode(cAtom);
  ASSERT_TRUE(waitFor([&]() { return !data(node).value(QStringLiteral("Loading")).toBool(); }));
  moveOffTheEdge(node);
  mServer.clearRequests();
  Answer name([](QWidget* modal) { answerName(modal, QStringLiteral("Renamed in graph")); }, false, "QInputDialog");
  Answer rename([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Rename")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(node));
  ASSERT_TRUE(name.shown());
  TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom);
  ASSERT_NE(atom, nullptr);
  ASSERT_EQ(atom->getName(), QStringLiteral("Renamed in graph"));
  ASSERT_TRUE(mEditor->hasUnsavedChanges());

  Answer discard([](QWidget* modal) { clickButton(modal, QStringLiteral("Discard")); }, false, "QMessageBox");
  EXPECT_TRUE(mEditor->closeRequested());
  EXPECT_TRUE(discard.shown());
  EXPECT_FALSE(mEditor->hasUnsavedChanges());
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(cAtom));
  EXPECT_EQ(atom->getName(), QStringLiteral("Fractions"));
  node = mEditor->findNode(cAtom);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(text(node), QStringLiteral("Fractions"));
  for (const auto& request : mServer.requests())
    EXPECT_TRUE(request.method != "PUT" && request.method != "POST") << request.path.toStdString();
}

// A node renamed from an empty name and a metadata value being added prompt for the name in
// the same words in every language of the program (Italian asked in two ways).
TEST_F(TvsQLearningGraphEditorWidgetTest, TheEmptyNamePromptReadsAsTheMetadataOneInEveryLanguage)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QString()}}, {}, {});
  openAndWait(cGraph);
  OvQGraphNode* goal = mEditor->findNode(cGoalA);
  ASSERT_NE(goal, nullptr);
  const auto hintOf = [](QString& hint) {
    return [&hint](QWidget* modal) {
      hint = modal->findChild<QLineEdit*>()->placeholderText();
      Testing::clickStandardButton(modal, QDialogButtonBox::Cancel);
    };
  };
  for (const char* language : {"French", "Spanish", "Italian", "Greek"}) {
    SCOPED_TRACE(language);
    QTranslator graphTexts;
    QTranslator commonTexts;
    ASSERT_TRUE(graphTexts.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsLearningGraphEditor_") +
                                QString::fromLatin1(language) + QStringLiteral(".qm")));
    ASSERT_TRUE(commonTexts.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsEditionToolsCommon_") +
                                 QString::fromLatin1(language) + QStringLiteral(".qm")));
    QCoreApplication::installTranslator(&graphTexts);
    QCoreApplication::installTranslator(&commonTexts);

    QString nodeHint;
    {
      Answer name(hintOf(nodeHint), false, "QInputDialog");
      // The editor was made before the language came: its entries may still be English.
      Answer rename(
          [](QWidget* popup) {
            const QString translated = QCoreApplication::translate("Talvessa::TvsQLearningGraphEditorWidget", "Rename");
            chooseEntry(popup, actionTexts(popup).contains(translated) ? translated : QStringLiteral("Rename"));
          },
          true);
      QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(goal));
      ASSERT_TRUE(name.shown());
    }
    QString metadataHint;
    {
      TvsQMetadataWidget metadata(QStringLiteral("Language"), {}, {}, nullptr);
      metadata.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&metadata));
      Answer value(hintOf(metadataHint), false, "QInputDialog");
      QTest::mouseClick(metadata.findChild<QPushButton*>(QStringLiteral("mAddButton")), Qt::LeftButton);
      ASSERT_TRUE(value.shown());
    }
    EXPECT_NE(nodeHint, QStringLiteral("Enter name"));
    EXPECT_FALSE(nodeHint.isEmpty());
    EXPECT_EQ(nodeHint, metadataHint) << nodeHint.toStdString() << " / " << metadataHint.toStdString();
    QCoreApplication::removeTranslator(&commonTexts);
    QCoreApplication::removeTranslator(&graphTexts);
  }
  EXPECT_EQ(data(goal).value(QStringLiteral("Name")).toString(), QString());
}

// A goal or an objective whose name is empty shows "(no name)", as its tab and the browsers do
// (its ellipse was blank); the rename dialog still starts empty, and the check names it so too
// (it read "The Learning Objective '' must ...").
TEST_F(TvsQLearningGraphEditorWidgetTest, ANamelessGoalOrObjectiveShowsNoNameInTheGraphAndTheCheck)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QString()}}, {{cAtom, QStringLiteral("Fractions")}}, {});
  putAtom(cAtom, QString());
  openAndWait(cGraph);
  OvQGraphNode* goal = mEditor->findNode(cGoalA);
  OvQGraphNode* atomNode = mEditor->findNode(cAtom);
  ASSERT_NE(goal, nullptr);
  ASSERT_NE(atomNode, nullptr);
  ASSERT_TRUE(waitFor([&]() { return !data(atomNode).value(QStringLiteral("Loading")).toBool(); }));
  moveOffTheEdge(atomNode);
  const QString noName = QStringLiteral("(no name)");
  EXPECT_EQ(text(goal), noName);
  EXPECT_EQ(text(atomNode), noName);
  // The node's name itself stays empty.
  EXPECT_EQ(data(goal).value(QStringLiteral("Name")).toString(), QString());
  EXPECT_EQ(data(atomNode).value(QStringLiteral("Name")).toString(), QString());

  // The atom named and emptied again elsewhere: the node follows both times.
  TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(cAtom);
  ASSERT_NE(atom, nullptr);
  atom->setName(QStringLiteral("Halves"));
  EXPECT_EQ(text(atomNode), QStringLiteral("Halves"));
  atom->setName(QString());
  EXPECT_EQ(text(atomNode), noName);

  // Renaming starts from the empty name, with the prompt as a hint (not from "(no name)",
  // which OK at once would have made the goal's name).
  struct Case
  {
    OvQGraphNode* node;
    const char* newName;
  };
  for (const Case& row : {Case{goal, "Read"}, Case{atomNode, "Quarters"}}) {
    SCOPED_TRACE(row.newName);
    QString startText;
    QString hint;
    Answer name(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QInputDialog*>(modal);
          startText = dialog->textValue();
          hint = dialog->findChild<QLineEdit*>()->placeholderText();
          answerName(modal, QString::fromLatin1(row.newName));
        },
        false, "QInputDialog");
    Answer rename([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Rename")); }, true);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(row.node));
    ASSERT_TRUE(name.shown());
    EXPECT_EQ(startText, QString());
    EXPECT_EQ(hint, QStringLiteral("Enter name"));
    EXPECT_EQ(text(row.node), QString::fromLatin1(row.newName));
  }

  // The check tells which objective lacks an activity.
  atom->setName(QString());
  mNotices.clear();
  QTest::mouseClick(mEditor->findChild<QPushButton*>(QStringLiteral("mCheckGraphButton")), Qt::LeftButton);
  EXPECT_EQ(mNotices, QStringList{QStringLiteral("The Learning Objective '(no name)' must contain a Learning "
                                                 "Activity to be valid")});
}

// A node whose new name grows its box over the neighbour beside or below it moves clear of
// every other node, and the neighbour stays where the author left it; a name that keeps the
// box's size moves nothing.
TEST_F(TvsQLearningGraphEditorWidgetTest, ARenamedNodeThatGrowsOverItsNeighbourMovesClearOfIt)
{
  enum How
  {
    InItsDialog,
    InTheObjectivesEditor
  };
  struct Row
  {
    const char* name;
    QString renamed;
    QString neighbour;
    How how;
    QString newName;
    QPointF side;
    bool grows;
  };
  const QString longName = QStringLiteral("Understanding equivalent fractions on the number line");
  // Lines enough to grow the box's height too.
  const QString longerName =
      QStringLiteral("Understanding equivalent fractions on the number line, with halves, thirds, quarters, "
                     "fifths, sixths and eighths, and comparing them with one another");
  const Row rows[] = {
      {"a goal renamed in its dialog, its neighbour on the right", cGoalA, cGoalB, InItsDialog, longName, {1, 0}, true},
      {"an objective renamed in its dialog, its neighbour below", cAtom, cGoalA, InItsDialog, longerName, {0, 1}, true},
      {"an objective renamed in its own editor", cAtom, cGoalB, InTheObjectivesEditor, longName, {1, 0}, true},
      {"a goal given a name of the same size", cGoalB, cGoalA, InItsDialog, QStringLiteral("Wrote"), {1, 0}, false}};
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}},
           {{cAtom, QStringLiteral("Fractions")}});
  putAtom(cAtom, QStringLiteral("Fractions"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    openAndWait(cGraph);
    ASSERT_TRUE(waitFor([&]() { return !data(mEditor->findNode(cAtom)).value(QStringLiteral("Loading")).toBool(); }));
    OvQGraphNode* renamed = mEditor->findNode(row.renamed);
    OvQGraphNode* neighbour = mEditor->findNode(row.neighbour);
    ASSERT_NE(renamed, nullptr);
    ASSERT_NE(neighbour, nullptr);
    // The two side by side, a few pixels apart, in the middle of the view; the third node far
    // from them.
    const QPointF middle = view()->mapToScene(viewport()->rect().center());
    const QSizeF size = renamed->boxSceneRect().size();
    for (OvQGraphNode* node : drawing()->getAllNodes())
      node->setPos(middle + QPointF(0, -3 * size.height()));
    renamed->setPos(middle);
    neighbour->setPos(middle + QPointF(row.side.x() * (size.width() + 6), row.side.y() * (size.height() + 6)));
    ASSERT_FALSE(renamed->boxSceneRect().intersects(neighbour->boxSceneRect()));
    const QPointF renamedAt = renamed->pos();
    const QPointF neighbourAt = neighbour->pos();

    if (row.how == InItsDialog) {
      Answer name([&row](QWidget* modal) { answerName(modal, row.newName); }, false, "QInputDialog");
      Answer rename([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Rename")); }, true);
      QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(renamed));
      ASSERT_TRUE(name.shown());
    } else {
      TvsQSmartLearningAtom* atom = mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(row.renamed);
      ASSERT_NE(atom, nullptr);
      atom->setName(row.newName);
    }
    ASSERT_EQ(text(renamed), row.newName);
    EXPECT_EQ(renamed->boxSceneRect().size() != size, row.grows);
    EXPECT_EQ(neighbour->pos(), neighbourAt);
    for (OvQGraphNode* other : drawing()->getAllNodes()) {
      if (other != renamed) {
        EXPECT_FALSE(renamed->boxSceneRect().intersects(other->boxSceneRect())) << "on " << text(other).toStdString();
      }
    }
    if (!row.grows) {
      EXPECT_EQ(renamed->pos(), renamedAt);
    }
    // Back as it was on the server for the next row.
    mModel->discardLocalChanges<TvsQSmartLearningAtom>(cAtom);
    mModel->discardLocalChanges<TvsQLearningGraph>(cGraph);
  }
}

// Sets the value of the "Edge settings" dialog and accepts it; records what it started with.
void answerWeight(QWidget* modal, const QString& typed, double* startValue, QPoint* dialogPos = nullptr)
{
  auto* dialog = qobject_cast<QInputDialog*>(modal);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edge settings"));
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Weight"));
  *startValue = dialog->doubleValue();
  if (dialogPos != nullptr)
    *dialogPos = dialog->geometry().topLeft();
  auto* spin = dialog->findChild<QDoubleSpinBox*>();
  spin->selectAll();
  QTest::keyClicks(spin, typed);
  clickStandardButton(dialog, QDialogButtonBox::Ok);
}

// The weight dialog writes a weight with one decimal, and with every decimal the weight has beyond
// it (one stored by another tool): never rounded, nor cut by the field, in each language the
// program ships. Confirmed as it opened, the weight stays as it was; typed, a weight takes one
// decimal.
TEST_F(TvsQLearningGraphEditorWidgetTest, TheWeightDialogShowsTheWeightWithItsOwnDecimals)
{
  openTwoJoinedGoals();
  OvQGraphNode* goalA = mEditor->findNode(cGoalA);
  OvQGraphNode* goalB = mEditor->findNode(cGoalB);
  TvsQLearningGraph* graph = editedGraph();
  const QLocale before;
  struct Row
  {
    QLocale::Language language;
    float weight;
    const char* shown;
  };
  const Row rows[] = {{QLocale::English, 1.0f, "1.0"},          {QLocale::French, 1.0f, "1,0"},
                      {QLocale::Spanish, 0.0f, "0,0"},          {QLocale::Italian, 0.5f, "0,5"},
                      {QLocale::Greek, 0.25f, "0,25"},          {QLocale::English, 0.125f, "0.125"},
                      {QLocale::French, 0.123457f, "0,123457"}, {QLocale::English, 0.05f, "0.05"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(QLocale::languageToString(row.language).toStdString() + " " + row.shown);
    QLocale::setDefault(QLocale(row.language));
    graph->setEdgeValue(QStringLiteral("4"), row.weight);
    ASSERT_EQ(mEditor->findEdge(QStringLiteral("4"))->getData().toMap().value(QStringLiteral("Weight")).toFloat(),
              row.weight);
    QString shown;
    bool whole = false;
    Answer unchanged(
        [&](QWidget* modal) {
          auto* spin = modal->findChild<QDoubleSpinBox*>();
          shown = spin->text();
          auto* line = spin->findChild<QLineEdit*>();
          whole = line->fontMetrics().horizontalAdvance(shown) < line->width();
          clickStandardButton(modal, QDialogButtonBox::Ok);
        },
        false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos((goalA->scenePos() + goalB->scenePos()) / 2));
    ASSERT_TRUE(unchanged.shown());
    EXPECT_EQ(shown, QString::fromLatin1(row.shown));
    EXPECT_TRUE(whole);
    TvsQLearningGraph::Edge edge;
    ASSERT_TRUE(graph->getEdge(QStringLiteral("4"), edge));
    EXPECT_EQ(edge.weight, row.weight);
  }
  QLocale::setDefault(before);
  // Typed, a weight keeps the dialog's one decimal.
  double start = 0;
  graph->setEdgeValue(QStringLiteral("4"), 1.0f);
  Answer typed([&](QWidget* modal) { answerWeight(modal, QStringLiteral("0.35"), &start); }, false, "QInputDialog");
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos((goalA->scenePos() + goalB->scenePos()) / 2));
  ASSERT_TRUE(typed.shown());
  TvsQLearningGraph::Edge edge;
  ASSERT_TRUE(graph->getEdge(QStringLiteral("4"), edge));
  EXPECT_FLOAT_EQ(edge.weight, 0.3f);
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("4"))->getParams().label, QStringLiteral("0.3"));
}

// A scenario from another tool joins a learning objective and a goal by two edges, and two other
// goals by two more. Whatever the author does to one edge of the pair (deletes it, or sets its
// weight) or to its goal (deletes it) holds for the stored edges it stands for in what the server
// keeps, and the edges nobody touched come back as they were stored.
TEST_F(TvsQLearningGraphEditorWidgetTest, EdgesRepeatingAPairOfNodesFollowEachEdit)
{
  enum class Gesture
  {
    DeleteEdge,
    DeleteNode,
    SetWeight
  };
  struct Row
  {
    const char* name;
    Gesture gesture;
    QString target; // the edge or node
    QStringList kept;
    QString changed; // the edge whose weight becomes 0.3
  };
  const Row rows[] = {{"TheSecondEdgeOfThePair", Gesture::DeleteEdge, "2", {"1", "3", "4"}, {}},
                      {"TheFirstEdgeOfThePair", Gesture::DeleteEdge, "1", {"2", "3", "4"}, {}},
                      {"TheGoalOfThePair", Gesture::DeleteNode, cGoalA, {"3", "4"}, {}},
                      {"TheWeightOfTheSecondEdge", Gesture::SetWeight, "2", {"1", "2", "3", "4"}, "2"}};
  putAtom(cAtom, QStringLiteral("Fractions"));
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString graphId = id(0xd0 + number++);
    const QJsonObject stored = putGraph(
        graphId, QStringLiteral("Tour"),
        {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}, {cGoalC, QStringLiteral("Count")}},
        {{cAtom, QStringLiteral("Fractions")}},
        {{QStringLiteral("1"), 0.5f, cAtom, cGoalA},
         {QStringLiteral("2"), 1.0f, cAtom, cGoalA},
         {QStringLiteral("3"), 0.25f, cGoalB, cGoalC},
         {QStringLiteral("4"), 0.75f, cGoalB, cGoalC}});
    openAndWait(graphId);
    ASSERT_TRUE(waitFor([&]() { return !data(mEditor->findNode(cAtom)).value("Loading").toBool(); }));
    ASSERT_EQ(drawing()->getAllEdges().size(), 4);

    // A viewport point where the drawing finds the edge on top.
    const auto pointOn = [&](OvQGraphEdge* edge) {
      const QRect box = view()->mapFromScene(edge->sceneBoundingRect()).boundingRect();
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
          const QPointF scene = view()->mapToScene(QPoint(x, y));
          const QList<QGraphicsItem*> items =
              drawing()->items(scene, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
          if (!items.isEmpty() && items.first() == edge)
            return QPoint(x, y);
        }
      ADD_FAILURE() << "edge not reachable";
      return QPoint();
    };
    if (row.gesture == Gesture::SetWeight) {
      double start = 0.0;
      Answer weight([&](QWidget* modal) { answerWeight(modal, QStringLiteral("0.3"), &start); }, false, "QInputDialog");
      OvQGraphEdge* edge = mEditor->findEdge(row.target);
      ASSERT_NE(edge, nullptr);
      QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointOn(edge));
      ASSERT_TRUE(weight.shown());
      EXPECT_DOUBLE_EQ(start, 1.0);
    } else {
      QPoint at;
      if (row.gesture == Gesture::DeleteEdge) {
        ASSERT_NE(mEditor->findEdge(row.target), nullptr);
        at = pointOn(mEditor->findEdge(row.target));
      } else {
        at = viewportPos(mEditor->findNode(row.target));
      }
      Answer answer([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Delete")); }, true);
      QTest::mouseClick(viewport(), Qt::RightButton, {}, at);
      ASSERT_TRUE(answer.shown());
    }
    QStringList drawn;
    for (OvQGraphEdge* edge : drawing()->getAllEdges())
      drawn.append(edge->getData().toMap().value("Id").toString());
    EXPECT_EQ(drawn, row.kept);

    mNotices.clear();
    click("mSaveButton");
    ASSERT_TRUE(waitFor([&]() { return !mNotices.isEmpty(); }));
    QList<QJsonObject> expected;
    for (const QJsonValue& value : stored["edges"].toArray()) {
      QJsonObject edge = value.toObject();
      if (!row.kept.contains(edge["_id"].toString()))
        continue;
      if (edge["_id"].toString() == row.changed)
        edge.insert("weight", "0.3");
      expected.append(edge);
    }
    QList<QJsonObject> saved;
    for (const QJsonValue& value : mServer.element(TvsTestContentServer::LearningGraphs, graphId)["edges"].toArray())
      saved.append(value.toObject());
    EXPECT_EQ(saved, expected);
  }
}

// An edge dragged from a node back onto it is not drawn, and the author is told why where it
// was dropped, in the language of the interface, as in the activity's editor: it went without a
// word.
TEST_F(TvsQLearningGraphEditorWidgetTest, AnEdgeDraggedBackOntoItsNodeIsRefusedWithItsReason)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}}, {},
           {});
  openAndWait(cGraph);
  OvQGraphNode* goalA = mEditor->findNode(cGoalA);
  ASSERT_NE(goalA, nullptr);
  TvsQLearningGraph* graph = editedGraph();
  const QPair<const char*, const char*> rows[] = {
      {"", "No edge: an edge cannot start and end on the same node."},
      {"French", "Pas d'arête : une arête ne peut pas commencer et finir sur le même nœud."},
      {"Greek", "Καμία ακμή: μια ακμή δεν μπορεί να αρχίζει και να τελειώνει στον ίδιο κόμβο."},
      {"Italian", "Nessun arco: un arco non può iniziare e finire sullo stesso nodo."},
      {"Spanish", "Sin arista: una arista no puede empezar y terminar en el mismo nodo."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(*row.first != '\0' ? row.first : "English");
    QTranslator translator;
    if (*row.first != '\0') {
      ASSERT_TRUE(translator.load(QStringLiteral(TVS_TRANSLATIONS_DIR "TvsLearningGraphEditor_") +
                                  QString::fromLatin1(row.first) + QStringLiteral(".qm")));
      QCoreApplication::installTranslator(&translator);
    }
    QToolTip::hideText();
    const QPoint start = viewportPos(goalA);
    const QPoint drop = start + QPoint(4, 3);
    // The drag leaves the node with the right button held, as the author's hand does, and comes
    // back onto it.
    const auto moveHeld = [this](const QPoint& at) {
      QMouseEvent event(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton, Qt::RightButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(viewport(), &event);
    };
    QTest::mousePress(viewport(), Qt::RightButton, {}, start);
    moveHeld(start + QPoint(0, 200));
    moveHeld(drop);
    QTest::mouseRelease(viewport(), Qt::RightButton, {}, drop);
    EXPECT_TRUE(drawing()->getAllEdges().isEmpty());
    EXPECT_TRUE(graph->getEdges().isEmpty());
    expectToolTipAt(viewport()->mapToGlobal(drop), QString::fromUtf8(row.second));
    QToolTip::hideText();
    QCoreApplication::removeTranslator(&translator);
  }
}

TEST_F(TvsQLearningGraphEditorWidgetTest, DrawnEdgesStayOnlyWhereTheGraphAllowsThem)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}},
           {{cAtom, QStringLiteral("Fractions")}}, {{QStringLiteral("4"), 1.0f, cGoalA, cGoalB}});
  putAtom(cAtom, QStringLiteral("Fractions"));
  openAndWait(cGraph);
  OvQGraphNode* atom = mEditor->findNode(cAtom);
  ASSERT_TRUE(waitFor([&]() { return !data(atom).value(QStringLiteral("Loading")).toBool(); }));
  OvQGraphNode* goalA = mEditor->findNode(cGoalA);
  OvQGraphNode* goalB = mEditor->findNode(cGoalB);
  moveOffTheEdge(atom);
  TvsQLearningGraph* graph = editedGraph();
  // The objective in the middle of the screen: the refusal's tip is wider than the room right of it.
  const int middle = QGuiApplication::primaryScreen()->geometry().center().x();
  mEditor->move(mEditor->pos() - QPoint(globalPos(view(), atom).x() - middle, 0));
  QTest::qWait(20);

  // Into a learning objective: refused, gone at release, no dialog; a tool tip at the drop point
  // says why (it lay wholly to the left of the point where it did not fit to its right).
  {
    Answer none([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Cancel); }, false, "QInputDialog");
    rightDrag(viewportPos(goalA->scenePos() + QPointF(0, 40)), viewportPos(atom));
    QTest::qWait(30);
    EXPECT_FALSE(none.shown());
  }
  EXPECT_EQ(drawing()->getAllEdges().size(), 1);
  EXPECT_EQ(graph->getEdges().size(), 1);
  expectToolTipAt(globalPos(view(), atom),
                  QStringLiteral("No edge: an edge may leave a Learning objective but never end on one."));

  // Between nodes already joined: removed, and said where it was dropped.
  const QPoint joinedDrop = viewportPos(goalA->scenePos() + QPointF(0, 40));
  rightDrag(viewportPos(goalB->scenePos() + QPointF(0, 40)), joinedDrop);
  EXPECT_EQ(drawing()->getAllEdges().size(), 1);
  EXPECT_EQ(graph->getEdges().size(), 1);
  expectToolTipAt(viewport()->mapToGlobal(joinedDrop), QStringLiteral("No edge: these two are joined already."));
  QToolTip::hideText();

  // From the objective to a goal: kept under the next number; the weight dialog opens at the
  // release point with 1.
  double start = 0;
  QPoint dialogPos;
  QSize dialogSize;
  Answer weight(
      [&](QWidget* modal) {
        dialogSize = modal->size();
        answerWeight(modal, QStringLiteral("0.3"), &start, &dialogPos);
      },
      false, "QInputDialog");
  // Below the goal's centre, where the edge between the goals does not pass.
  const QPoint release = viewportPos(goalB->scenePos() + QPointF(0, 40));
  rightDrag(viewportPos(atom), release);
  ASSERT_TRUE(weight.shown());
  EXPECT_DOUBLE_EQ(start, 1.0);
  const QPoint releaseGlobal = viewport()->mapToGlobal(release);
  // Near the release point, and whole on the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(QRect(dialogPos, dialogSize)))
      << dialogPos.x() << "," << dialogPos.y() << " " << dialogSize.width() << "x" << dialogSize.height();
  if (screen.contains(releaseGlobal)) {
    EXPECT_TRUE(QRect(dialogPos, dialogSize).contains(releaseGlobal)) << dialogPos.x() << "," << dialogPos.y();
  }
  TvsQLearningGraph::Edge edge;
  ASSERT_TRUE(graph->getEdge(QStringLiteral("5"), edge));
  EXPECT_EQ(edge.sourceId, cAtom);
  EXPECT_EQ(edge.targetId, cGoalB);
  EXPECT_FLOAT_EQ(edge.weight, 0.3f);
  OvQGraphEdge* drawn = mEditor->findEdge(QStringLiteral("5"));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->getParams().label, QStringLiteral("0.3"));

  // Cancelled, the dialog leaves the new edge with the weight it was made with, and its label
  // shows it (it stayed empty while the graph held 1).
  {
    Answer cancelled([](QWidget* modal) { clickStandardButton(modal, QDialogButtonBox::Cancel); }, false,
                     "QInputDialog");
    rightDrag(viewportPos(atom), viewportPos(goalA->scenePos() + QPointF(0, 40)));
    ASSERT_TRUE(cancelled.shown());
  }
  ASSERT_TRUE(graph->getEdge(QStringLiteral("6"), edge));
  EXPECT_FLOAT_EQ(edge.weight, 1.0f);
  ASSERT_NE(mEditor->findEdge(QStringLiteral("6")), nullptr);
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("6"))->getParams().label, QStringLiteral("1"));

  // A double click on an edge edits its weight through the graph.
  Answer half([&](QWidget* modal) { answerWeight(modal, QStringLiteral("0.5"), &start); }, false, "QInputDialog");
  QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos((goalA->scenePos() + goalB->scenePos()) / 2));
  ASSERT_TRUE(half.shown());
  EXPECT_DOUBLE_EQ(start, 1.0);
  ASSERT_TRUE(graph->getEdge(QStringLiteral("4"), edge));
  EXPECT_FLOAT_EQ(edge.weight, 0.5f);
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("4"))->getParams().label, QStringLiteral("0.5"));
}

// The weight is typed with a point or a comma and kept as typed, whatever the language's way
// of writing decimals; the dialog and the edge's label write it as the author's language
// does (a comma in French, Spanish, Italian and Greek), and the dialog starts from the weight
// the label shows. The graph keeps its weight as before, written with a point.
TEST_F(TvsQLearningGraphEditorWidgetTest, AWeightTypedWithAPointOrACommaIsKeptInEveryLanguage)
{
  openTwoJoinedGoals();
  OvQGraphNode* goalA = mEditor->findNode(cGoalA);
  OvQGraphNode* goalB = mEditor->findNode(cGoalB);
  TvsQLearningGraph* graph = editedGraph();
  const QLocale before;
  struct Row
  {
    QLocale::Language language;
    const char* typed;
    float weight;
    // The dialog's text as it opens, from the previous row's weight, and the label after.
    const char* shown;
    const char* label;
  };
  const Row rows[] = {{QLocale::English, "0.7", 0.7f, "1.0", "0.7"}, {QLocale::Spanish, "0.4", 0.4f, "0,7", "0,4"},
                      {QLocale::Spanish, "0,9", 0.9f, "0,4", "0,9"}, {QLocale::Italian, "0.8", 0.8f, "0,9", "0,8"},
                      {QLocale::French, "0,6", 0.6f, "0,8", "0,6"},  {QLocale::Greek, "0.2", 0.2f, "0,6", "0,2"},
                      {QLocale::English, "0,3", 0.3f, "0.2", "0.3"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(QLocale::languageToString(row.language).toStdString() + " " + row.typed);
    QLocale::setDefault(QLocale(row.language));
    double start = 0;
    QString shown;
    Answer weight(
        [&](QWidget* modal) {
          shown = modal->findChild<QDoubleSpinBox*>()->text();
          answerWeight(modal, QString::fromLatin1(row.typed), &start);
        },
        false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos((goalA->scenePos() + goalB->scenePos()) / 2));
    ASSERT_TRUE(weight.shown());
    EXPECT_EQ(shown, QString::fromLatin1(row.shown));
    TvsQLearningGraph::Edge edge;
    ASSERT_TRUE(graph->getEdge(QStringLiteral("4"), edge));
    EXPECT_FLOAT_EQ(edge.weight, row.weight);
    EXPECT_EQ(mEditor->findEdge(QStringLiteral("4"))->getParams().label, QString::fromLatin1(row.label));
    const QJsonArray edges = graph->getData().value(QStringLiteral("edges")).toArray();
    ASSERT_EQ(edges.size(), 1);
    EXPECT_EQ(edges.at(0).toObject().value(QStringLiteral("weight")).toString(),
              QString::number(double(row.weight), 'g', 6));
  }
  QLocale::setDefault(before);
}

// The weight dialog shows two decimals: confirming it as it opened keeps the weight the edge
// holds (it took the rounded one, an edit the author never made); a weight typed is taken.
TEST_F(TvsQLearningGraphEditorWidgetTest, AWeightConfirmedAsItOpenedKeepsAllItsDigits)
{
  struct Row
  {
    float stored;
    const char* typed; // null: Ok pressed on the dialog as it opened
    float weight;
    bool changed;
  };
  const Row rows[] = {{0.125f, nullptr, 0.125f, false},
                      {0.333333f, nullptr, 0.333333f, false},
                      {0.25f, nullptr, 0.25f, false},
                      {0.125f, "0.5", 0.5f, true}};
  int graphNumber = 0xd0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.stored) + " " + (row.typed ? row.typed : "as opened"));
    // A graph of its own each time: the model keeps what it read.
    const QString graphId = id(graphNumber++);
    // The previous row's graph is left without changes: opening another asks nothing.
    if (TvsQLearningGraph* previous = editedGraph())
      mModel->discardLocalChanges<TvsQLearningGraph>(previous->getIdentifier());
    putGraph(graphId, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}, {cGoalB, QStringLiteral("Write")}}, {},
             {{QStringLiteral("4"), row.stored, cGoalA, cGoalB}});
    openAndWait(graphId);
    TvsQLearningGraph* graph = editedGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(mModel->hasLocalChanges<TvsQLearningGraph>(graphId));
    OvQGraphNode* goalA = mEditor->findNode(cGoalA);
    OvQGraphNode* goalB = mEditor->findNode(cGoalB);
    ASSERT_TRUE(goalA != nullptr && goalB != nullptr);
    Answer weight(
        [&](QWidget* modal) {
          if (row.typed != nullptr) {
            double start = 0;
            answerWeight(modal, QString::fromLatin1(row.typed), &start);
          } else {
            clickStandardButton(modal, QDialogButtonBox::Ok);
          }
        },
        false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos((goalA->scenePos() + goalB->scenePos()) / 2));
    ASSERT_TRUE(weight.shown());
    TvsQLearningGraph::Edge edge;
    ASSERT_TRUE(graph->getEdge(QStringLiteral("4"), edge));
    EXPECT_FLOAT_EQ(edge.weight, row.weight);
    EXPECT_EQ(mModel->hasLocalChanges<TvsQLearningGraph>(graphId), row.changed);
  }
}

// Up and Down in the weight dialog step by a tenth, the weight staying between 0 and 1 and
// shown with one decimal, or with the weight's own beyond it (a step of 1 took 0.65 to 1.00 or
// 0.00 at one press).
TEST_F(TvsQLearningGraphEditorWidgetTest, UpAndDownStepAWeightByATenthWithinItsRange)
{
  openTwoJoinedGoals();
  OvQGraphNode* goalA = mEditor->findNode(cGoalA);
  OvQGraphNode* goalB = mEditor->findNode(cGoalB);
  TvsQLearningGraph* graph = editedGraph();
  struct Row
  {
    float start;
    Qt::Key key;
    int presses;
    float weight;
    int decimals;
  };
  const Row rows[] = {{0.65f, Qt::Key_Up, 1, 0.75f, 2}, {0.65f, Qt::Key_Down, 2, 0.45f, 2},
                      {0.95f, Qt::Key_Up, 2, 1.0f, 2},  {0.05f, Qt::Key_Down, 3, 0.0f, 2},
                      {0.3f, Qt::Key_Up, 4, 0.7f, 1},   {1.0f, Qt::Key_Down, 3, 0.7f, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + (row.key == Qt::Key_Up ? " up " : " down ") + std::to_string(row.presses));
    graph->setEdgeValue(QStringLiteral("4"), row.start);
    int decimals = 0;
    double minimum = -1;
    double maximum = -1;
    Answer weight(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QInputDialog*>(modal);
          decimals = dialog->doubleDecimals();
          minimum = dialog->doubleMinimum();
          maximum = dialog->doubleMaximum();
          auto* spin = dialog->findChild<QDoubleSpinBox*>();
          for (int i = 0; i < row.presses; ++i)
            QTest::keyClick(spin, row.key);
          clickStandardButton(dialog, QDialogButtonBox::Ok);
        },
        false, "QInputDialog");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, viewportPos((goalA->scenePos() + goalB->scenePos()) / 2));
    ASSERT_TRUE(weight.shown());
    EXPECT_EQ(decimals, row.decimals);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 1.0);
    TvsQLearningGraph::Edge edge;
    ASSERT_TRUE(graph->getEdge(QStringLiteral("4"), edge));
    EXPECT_NEAR(edge.weight, row.weight, 1e-6);
  }
}

TEST_F(TvsQLearningGraphEditorWidgetTest, ChangesMadeInTheModelAppearInTheScene)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {});
  putAtom(cAtom, QStringLiteral("Fractions"));
  mModel->request<TvsQSmartLearningAtom>(cAtom, false);
  ASSERT_TRUE(waitFor([&]() { return mModel->getStore<TvsQSmartLearningAtom>()->hasBaseElement(cAtom); }));
  openAndWait(cGraph);
  TvsQLearningGraph* graph = editedGraph();
  QStringList tabNames;
  QObject::connect(mEditor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested,
                   [&tabNames](TvsQContentEditorWidgetInterface*, const QString& name) { tabNames.append(name); });

  graph->setName(QStringLiteral("Journey"));
  EXPECT_EQ(tabNames, QStringList{QStringLiteral("Journey (Learning Scenario)")});
  EXPECT_EQ(mEditor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"))
                ->findChild<QLabel*>(QStringLiteral("mLabel"))
                ->text(),
            QStringLiteral("Journey"));
  graph->setLearningGoalNode(QStringLiteral("Write"), cGoalB);
  graph->setLearningGoalNode(QStringLiteral("Reading"), cGoalA);
  ASSERT_NE(mEditor->findNode(cGoalB), nullptr);
  EXPECT_EQ(text(mEditor->findNode(cGoalA)), QStringLiteral("Reading"));
  // Put in the centre of the view, where the goal drawn first stands: beside it, hiding nothing.
  const QRectF visible = view()->mapToScene(view()->viewport()->rect()).boundingRect();
  EXPECT_FALSE(mEditor->findNode(cGoalB)->boxSceneRect().intersects(mEditor->findNode(cGoalA)->boxSceneRect()));
  EXPECT_TRUE(visible.contains(mEditor->findNode(cGoalB)->boxSceneRect().center()));

  // An atom chosen in the browser joins the graph, drawn with its name and never loading.
  auto* browser = mEditor->findChild<TvsQDataElementListWidget*>(QStringLiteral("mSmartLearningAtomBrowser"));
  emit browser->itemSelected(mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(cAtom));
  OvQGraphNode* atom = mEditor->findNode(cAtom);
  ASSERT_NE(atom, nullptr);
  EXPECT_EQ(text(atom), QStringLiteral("Fractions"));
  for (OvQGraphNode* other : drawing()->getAllNodes())
    EXPECT_TRUE(other == atom || !other->boxSceneRect().intersects(atom->boxSceneRect())) << text(other).toStdString();
  EXPECT_FALSE(data(atom).value(QStringLiteral("Loading")).toBool());
  // Chosen again, it stays as it is, and the author is told (the button did nothing, without
  // a word).
  {
    QSignalSpy notices(mEditor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    const QJsonObject before = graph->getData();
    emit browser->itemSelected(mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(cAtom));
    EXPECT_EQ(graph->getData(), before);
    EXPECT_EQ(drawing()->getAllNodes().size(), 3);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.first().first().toString(), QStringLiteral("Fractions is in this Learning Scenario already"));
  }

  ASSERT_TRUE(graph->setEdge(QStringLiteral("9"), 0.25f, cAtom, cGoalB));
  ASSERT_NE(mEditor->findEdge(QStringLiteral("9")), nullptr);
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("9"))->getParams().label, QStringLiteral("0.25"));
  graph->setEdgeValue(QStringLiteral("9"), 1.0f);
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("9"))->getParams().label, QStringLiteral("1"));
  graph->removeEdge(QStringLiteral("9"));
  EXPECT_EQ(mEditor->findEdge(QStringLiteral("9")), nullptr);
  graph->removeNode(cAtom);
  EXPECT_EQ(mEditor->findNode(cAtom), nullptr);
  // The removed atom is no longer followed.
  mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom)->setName(QStringLiteral("Gone"));
  TvsQLearningGraph::Node vertex;
  EXPECT_FALSE(graph->getNode(cAtom, vertex));
}

// An objective renamed in its own editor and not saved yet, then added to a scenario from the
// browser (which lists the server's name): the scenario names it as drawn, and saved, it names
// the objective as the server then holds it.
TEST_F(TvsQLearningGraphEditorWidgetTest, AnObjectiveAddedFromTheBrowserTakesTheNameShown)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {});
  putAtom(cAtom, QStringLiteral("Fractions"));
  auto* atoms = mModel->getStore<TvsQSmartLearningAtom>();
  mModel->request<TvsQSmartLearningAtom>(cAtom, false);
  ASSERT_TRUE(waitFor([&]() { return atoms->hasBaseElement(cAtom); }));
  atoms->getLocalCopy(cAtom)->setName(QStringLiteral("Halves"));
  openAndWait(cGraph);

  auto* browser = mEditor->findChild<TvsQDataElementListWidget*>(QStringLiteral("mSmartLearningAtomBrowser"));
  emit browser->itemSelected(atoms->getBaseElement(cAtom));
  ASSERT_NE(mEditor->findNode(cAtom), nullptr);
  EXPECT_EQ(text(mEditor->findNode(cAtom)), QStringLiteral("Halves"));
  TvsQLearningGraph::Node vertex;
  ASSERT_TRUE(editedGraph()->getNode(cAtom, vertex));
  EXPECT_EQ(vertex.label, QStringLiteral("Halves"));

  auto* save = mEditor->findChild<QPushButton*>(QStringLiteral("mSaveButton"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  // The objective's rename goes out with the scenario.
  ASSERT_TRUE(waitFor([&]() {
    return mServer.element(TvsTestContentServer::LearningGraphs, cGraph).value("vertices").toArray().size() == 2 &&
           mServer.element(TvsTestContentServer::SmartLearningAtoms, cAtom).value("SLA_NAME") == "Halves";
  }));
  for (const QJsonValue& stored :
       mServer.element(TvsTestContentServer::LearningGraphs, cGraph).value("vertices").toArray())
    if (stored.toObject().value("_id").toString() == cAtom) {
      EXPECT_EQ(stored.toObject().value("label").toString(), QStringLiteral("Halves"));
    }
}

// An objective renamed and saved in its own editor: the graph editor's browser shows the saved
// name on its row at once, as the author would look for it there, without a refresh.
TEST_F(TvsQLearningGraphEditorWidgetTest, TheBrowserRowOfAnObjectiveSavedElsewhereShowsItsNewName)
{
  putAtom(cAtom, QStringLiteral("Fractions"));
  auto* browser = mEditor->findChild<TvsQDataElementListWidget*>(QStringLiteral("mSmartLearningAtomBrowser"));
  QListWidget* list = browser->findChild<QListWidget*>(QStringLiteral("mListWidget"));
  const auto firstName = [list]() {
    auto* row =
        list->count() == 1 ? qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(0))) : nullptr;
    return row != nullptr ? row->getDisplayedLabel() : QString();
  };
  QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&]() { return firstName() == QStringLiteral("Fractions"); }));

  QSignalSpy saves(mModel.get(), &TvsQLearningContentDataModel::anonymousSmartLearningAtomCommited);
  mModel->getStore<TvsQSmartLearningAtom>()->getLocalCopy(cAtom)->setName(QStringLiteral("Fractions and decimals"));
  mModel->commit<TvsQSmartLearningAtom>(cAtom, false);
  ASSERT_TRUE(waitFor([&]() { return saves.count() == 1; }));
  EXPECT_EQ(firstName(), QStringLiteral("Fractions and decimals"));
}

// In a window that can be made narrower than the screen (the program's main window), the
// browser takes at most half the window's least width, whatever the objectives' names: at that
// width the drawing keeps its room, where a long name made the list ask half the screen and
// left the drawing a strip. A short name still shows whole on one line with its row's parts.
TEST_F(TvsQLearningGraphEditorWidgetTest, TheBrowserLeavesTheDrawingItsRoomInAWindowNarrowerThanTheScreen)
{
  const int least = 600;
  ASSERT_LT(least, mEditor->screen()->availableGeometry().width());
  struct Case
  {
    const char* what;
    QString name;
  };
  const Case cases[] = {{"a name of 300 characters", QStringLiteral("Très long ") + QString(290, QLatin1Char('x'))},
                        {"a short name", QStringLiteral("Fractions")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putAtom(cAtom, c.name);
    QMainWindow window;
    window.setMinimumWidth(least);
    window.setCentralWidget(makeEditor().release());
    window.resize(least, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* browser = window.findChild<TvsQDataElementListWidget*>(QStringLiteral("mSmartLearningAtomBrowser"));
    QListWidget* list = browser->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    ASSERT_TRUE(waitFor([&]() { return list->count() == 1; }));
    QTest::qWait(20);
    window.resize(least, 700);
    QTest::qWait(20);
    ASSERT_EQ(window.width(), least);
    EXPECT_LE(list->minimumWidth(), least / 2);
    auto* view = window.findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
    EXPECT_GE(view->width(), least * 2 / 5) << "browser " << list->width();
    auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(0)));
    ASSERT_NE(row, nullptr);
    if (row->wholeWidth() + listChromeWidth(list) <= least / 2) {
      EXPECT_GE(list->minimumWidth(), row->wholeWidth());
      EXPECT_EQ(row->getDisplayedLabel(), c.name);
    }
  }
}

TEST_F(TvsQLearningGraphEditorWidgetTest, RemovingTheLastLoadingOrMissingNodeStopsFollowingAtomUpdates)
{
  putGraph(cGraph, QStringLiteral("Tour"), {}, {{cAtom, QStringLiteral("Fractions")}});
  // No atom on the server: the node loads, then shows it missing.
  openAndWait(cGraph);
  ASSERT_NE(mEditor->findNode(cAtom), nullptr);
  const QMetaMethod updated = QMetaMethod::fromSignal(&TvsQLearningContentDataModel::smartLearningAtomUpdated);
  EXPECT_TRUE(mModel->isSignalConnected(updated));
  Answer deleteNode([](QWidget* popup) { chooseEntry(popup, QStringLiteral("Delete")); }, true);
  QTest::mouseClick(viewport(), Qt::RightButton, {}, viewportPos(mEditor->findNode(cAtom)));
  EXPECT_EQ(mEditor->findNode(cAtom), nullptr);
  EXPECT_FALSE(mModel->isSignalConnected(updated));
}

TEST_F(TvsQLearningGraphEditorWidgetTest, ObjectiveColoursCarryAReadableTextColour)
{
  putGraph(cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}}, {{cAtom, QStringLiteral("F")}});
  // On the server: a missing objective keeps its warning colours.
  putAtom(cAtom, QStringLiteral("F"));
  openAndWait(cGraph);
  OvQGraphNode* goal = mEditor->findNode(cGoalA);
  OvQGraphNode* atom = mEditor->findNode(cAtom);
  const QColor goalText = goal->getParams().shapeParams.textColor;

  struct Row
  {
    QColor fill;
    QColor text;
  };
  for (const Row& row : {Row{QColor(20, 20, 120), Qt::white}, Row{QColor(255, 255, 0), Qt::black}}) {
    SCOPED_TRACE(row.fill.name().toStdString());
    mEditor->setSmartLearningAtomColor(row.fill);
    EXPECT_EQ(atom->getParams().shapeParams.fillColor, row.fill);
    EXPECT_EQ(atom->getParams().shapeParams.selectedFillColor, row.fill);
    EXPECT_EQ(atom->getParams().shapeParams.textColor, row.text);
  }
  // Nodes drawn later get the colours too.
  mEditor->open(cGraph);
  atom = mEditor->findNode(cAtom);
  ASSERT_NE(atom, nullptr);
  EXPECT_EQ(atom->getParams().shapeParams.fillColor, QColor(255, 255, 0));
  EXPECT_EQ(atom->getParams().shapeParams.textColor, QColor(Qt::black));
  goal = mEditor->findNode(cGoalA);
  mEditor->setLearningGoalColor(QColor(10, 10, 10));
  EXPECT_EQ(goal->getParams().shapeParams.fillColor, QColor(10, 10, 10));
  EXPECT_EQ(goal->getParams().shapeParams.textColor, goalText);
  mEditor->setGraphEditorBackgroundColor(QColor(1, 2, 3));
  EXPECT_EQ(view()->backgroundBrush().color(), QColor(1, 2, 3));
}

// What the model holds before the editor opens the graph.
enum class HeldBefore
{
  Nothing,
  OneAtom,
  GraphAndAtoms,
  // The graph only: its atoms were not on the server when the model fetched it.
  GraphAlone,
};

struct OpeningCase
{
  const char* name;
  HeldBefore held;
  // Requests of each atom the server receives, the model's own before the opening included.
  int requestsPerAtom;
};

class TvsQLearningGraphEditorOpeningTest : public EditorTest, public ::testing::WithParamInterface<OpeningCase>
{
protected:
  int requestsOf(const QString& atomId) const
  {
    int count = 0;
    for (const auto& request : mServer.requests())
      count += request.method == "GET" && (request.path + "?" + request.query).contains(atomId.toLatin1()) ? 1 : 0;
    return count;
  }

  bool atomsStored(const QStringList& atomIds) const
  {
    auto* store = mModel->getStore<TvsQSmartLearningAtom>();
    for (const QString& atomId : atomIds)
      if (store->getBaseElement(atomId) == nullptr)
        return false;
    return true;
  }
};

// Every objective of an opened graph arrives, whatever the model held before, and the server
// is asked for each atom once: the model asks for the atoms of a graph it fetches, and the
// editor asks only for the atoms that no request is bringing.
TEST_P(TvsQLearningGraphEditorOpeningTest, EveryObjectiveArrivesAndEachAtomIsAskedForOnce)
{
  const OpeningCase& c = GetParam();
  // The browser's list, asked for by the new editor, is answered while the server holds no
  // atom: the model fetches no atom for it.
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  QTest::qWait(50);
  const QStringList atomIds = {id(0xb1), id(0xb2), id(0xb3)};
  putGraph(
      cGraph, QStringLiteral("Tour"), {{cGoalA, QStringLiteral("Read")}},
      {{atomIds[0], QStringLiteral("One")}, {atomIds[1], QStringLiteral("Two")}, {atomIds[2], QStringLiteral("Three")}},
      {{QStringLiteral("1"), 1.0f, atomIds[0], cGoalA}});
  const auto putAtoms = [&]() {
    for (int i = 0; i < atomIds.size(); ++i)
      putAtom(atomIds[i], QStringLiteral("Atom %1").arg(i));
  };
  if (c.held != HeldBefore::GraphAlone)
    putAtoms();
  switch (c.held) {
  case HeldBefore::Nothing:
    break;
  case HeldBefore::OneAtom:
    mModel->request<TvsQSmartLearningAtom>(atomIds[1], false);
    ASSERT_TRUE(waitFor([&]() { return atomsStored({atomIds[1]}); }));
    break;
  case HeldBefore::GraphAndAtoms:
    mModel->request<TvsQLearningGraph>(cGraph, false);
    ASSERT_TRUE(waitFor([&]() { return atomsStored(atomIds); }));
    break;
  case HeldBefore::GraphAlone:
    mModel->request<TvsQLearningGraph>(cGraph, false);
    ASSERT_TRUE(waitFor([&]() {
      int asked = 0;
      for (const QString& atomId : atomIds)
        asked += requestsOf(atomId);
      return mModel->getStore<TvsQLearningGraph>()->getBaseElement(cGraph) != nullptr && asked == atomIds.size();
    }));
    QTest::qWait(50);
    ASSERT_FALSE(atomsStored({atomIds[0]}));
    putAtoms();
    break;
  }

  openAndWait(cGraph);
  ASSERT_EQ(drawing()->getAllNodes().size(), 4);
  EXPECT_TRUE(waitFor([&]() {
    for (const QString& atomId : atomIds)
      if (data(mEditor->findNode(atomId)).value(QStringLiteral("Loading")).toBool())
        return false;
    return true;
  }));
  for (int i = 0; i < atomIds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text(mEditor->findNode(atomIds[i])), QStringLiteral("Atom %1").arg(i));
  }
  // Late or doubled replies would come within this wait.
  QTest::qWait(100);
  for (int i = 0; i < atomIds.size(); ++i)
    EXPECT_EQ(requestsOf(atomIds[i]), c.requestsPerAtom) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, TvsQLearningGraphEditorOpeningTest,
                         ::testing::Values(OpeningCase{"NothingHeld", HeldBefore::Nothing, 1},
                                           OpeningCase{"OneAtomHeld", HeldBefore::OneAtom, 1},
                                           OpeningCase{"GraphAndAtomsHeld", HeldBefore::GraphAndAtoms, 1},
                                           OpeningCase{"GraphHeldWithoutItsAtoms", HeldBefore::GraphAlone, 2}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace

} // namespace TvsQLearningGraphEditorWidgetTestCases
