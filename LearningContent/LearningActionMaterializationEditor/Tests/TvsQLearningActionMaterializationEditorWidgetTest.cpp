#include "TvsLAMEditorTesting.h"

#include "../../EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "ObjectPackage/Tests/OvTestCasesApart.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolTip>
#include <QTranslator>
#include <QWheelEvent>

using namespace Talvessa;
using namespace Talvessa::Testing;

namespace {

const QString cC1 = hexId(0xc1);
const QString cC2 = hexId(0xc2);
const QString cM1 = hexId(0xa1);
const QString cM2 = hexId(0xa2);
const QString cM3 = hexId(0xa3);

const Conditions cVisual{{"Global_disabilities", {"Visual_impairment"}}};
const Conditions cHearingEasy{{"Difficulty", {"Easy"}}, {"Global_disabilities", {"Hearing_impairment"}}};

class TvsQLearningActionMaterializationEditorWidgetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mServer.setElement(TvsTestContentServer::LearningMaterials,
                       materialJson(cM1, "Song", {"Audio"}, {"URL", "Filename"}));
    mServer.setElement(TvsTestContentServer::LearningMaterials, materialJson(hexId(0xa9), "Poster", {"Reading"}, {}));
    mEditor = std::make_unique<EditorProbe>(model(), nullptr);
    mEditor->resize(1100, 700);
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    mAction = model()->createNewElement<TvsQLearningAction>();
    ASSERT_NE(mAction, nullptr);
  }

  void TearDown() override
  {
    mEditor->open(nullptr);
    mEditor.reset();
  }

  TvsQLearningContentDataModel* model() { return mServerModel.mModel.get(); }
  Materialization* mat() { return mAction->getMaterialization(); }

  // c1 (visual impairment) -> m1 (audio), c2 (hearing impairment, easy) -> m2 (reading), m3 alone.
  void fillTwoConditionsThreeMaterials()
  {
    mat()->setLearningMaterialNode(cM1, "Song", "A song", {"Audio"}, {"URL", "Filename"});
    mat()->setLearningMaterialNode(cM2, "Poster", "A poster", {"Reading"}, {});
    mat()->setLearningMaterialNode(cM3, "Robot", "A robot", {}, {"NaoMark"});
    mat()->setConditionNode(cC1, cVisual);
    mat()->setConditionNode(cC2, cHearingEasy);
    ASSERT_TRUE(mat()->setEdge("1", cC1, cM1));
    ASSERT_TRUE(mat()->setEdge("2", cC2, cM2));
  }

  OvQGraphNode* node(const QString& id) { return mEditor->findNode(id); }
  QString text(const QString& id) { return node(id)->getParams().shapeParams.text; }
  ViewDriver driver() { return ViewDriver(mEditor->view()); }

  // A viewport point where the graph finds the edge on top, as the view looks it up.
  QPoint pointOn(OvQGraphEdge* edge)
  {
    const QRect box = mEditor->view()->mapFromScene(edge->sceneBoundingRect()).boundingRect();
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QPointF scene = mEditor->view()->mapToScene(QPoint(x, y));
        if (!edge->contains(edge->mapFromScene(scene)))
          continue;
        const QList<QGraphicsItem*> items =
            mEditor->graph()->items(scene, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
        if (!items.isEmpty() && items.first() == edge)
          return QPoint(x, y);
      }
    ADD_FAILURE() << "edge not reachable";
    return QPoint();
  }

  // A viewport point that no item covers.
  QPoint emptySpace() { return QPoint(15, 15); }

  ServerModel mServerModel;
  TvsTestContentServer& mServer = mServerModel.mServer;
  std::unique_ptr<EditorProbe> mEditor;
  TvsQLearningAction* mAction = nullptr;

  // Saves the shown activity to the server and reads what the server then holds into saved.
  void saveAndReadBack(TvsQLearningAction& saved)
  {
    const QString id = mAction->getIdentifier();
    mServer.clearRequests();
    model()->commit<TvsQLearningAction>(id, false);
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    ASSERT_TRUE(waitUntil([&]() { return !model()->getStore<TvsQLearningAction>()->isCommitInFlight(id); }));
    saved.initialize(id);
    saved.setData(mServer.element(TvsTestContentServer::LearningActions, id));
  }
};

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ConstructionSplitsTheWidthAndFillsTheBrowserFromTheServer)
{
  TvsQLearningContentDataModel* m = model();
  // The fixture's editor asked once already.
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  mServer.clearRequests();
  EditorProbe editor(m, nullptr);
  EXPECT_EQ(editor.width(), 673);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  // The browser asks for 134 of the 673 pixels but keeps its minimum width; the graph gets
  // the larger share.
  const QList<int> sizes = editor.findChild<QSplitter*>("mSplitter")->sizes();
  ASSERT_EQ(sizes.size(), 2);
  EXPECT_GT(sizes[1], sizes[0]);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  EXPECT_EQ(mServer.requests().at(0).method, "GET");
  auto* list = editor.findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
  EXPECT_EQ(mServer.requestCount(), 1);
}

// The browser beside the graph speaks of learning materials: its title, the tips of its
// controls and, on every listed material, the button that adds it to the graph.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, TheBrowserSpeaksOfLearningMaterials)
{
  auto* title = mEditor->findChild<QLabel*>("mTitleLabel");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Browse Learning Materials: ");
  struct Row
  {
    const char* widget;
    const char* toolTip;
  };
  const Row rows[] = {{"mRefreshButton", "Refresh the list of Learning Materials."},
                      {"mSearchBar", "Type in a text to filter Learning Materials by name."},
                      {"mHelpButton",
                       "This is the list of all Learning Materials currently stored on the server. Hover over one and "
                       "click Add to add it to the current Learning activity execution."}};
  auto* browser = mEditor->findChild<TvsQDataElementListWidget*>("mLearningMaterialBrowser");
  ASSERT_NE(browser, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.widget);
    auto* widget = browser->findChild<QWidget*>(QString::fromLatin1(row.widget));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(shownToolTip(widget->toolTip()), row.toolTip);
  }
  auto* list = browser->findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
  for (int i = 0; i < list->count(); ++i) {
    auto* item = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE(item->getDisplayedLabel().toStdString());
    QStringList adds;
    for (QPushButton* button : item->findChildren<QPushButton*>())
      if (button->text() == "Add to graph")
        adds.append(shownToolTip(button->toolTip()));
    EXPECT_EQ(adds, QStringList{"Add this Learning Material to the current Learning activity execution."});
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, OpeningShowsTheGraphWithItsTextsInTwoColumns)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 5);
  EXPECT_EQ(edgeIds(mEditor->graph()), (QStringList{"1", "2"}));
  EXPECT_EQ(text(cC1), "Global Disabilities: Visual impairment");
  EXPECT_EQ(text(cC2), "Difficulty: Easy\nGlobal Disabilities: Hearing impairment");
  EXPECT_EQ(text(cM1), "Song");
  EXPECT_EQ(node(cM1)->getParams().tooltipParams.text,
            "Identifier: " + cM1 +
                "\nDescription: A song\nInteractions: Audio. \nDevice type allowed: Desktop/Laptop/Mobile. "
                "Desktop/Laptop. ");
  EXPECT_TRUE(node(cM1)->getParams().hasTooltip);
  EXPECT_FALSE(node(cC1)->getParams().hasTooltip);
  // A long description wraps: the label grows in height, not past a narrow view's width.
  OvQGraphNode::ShapeParams label = node(cM1)->getParams().tooltipParams;
  const QSize shortLabel = label.size();
  label.text += QStringLiteral("\nDescription: a song in four verses about sharing a pizza into halves, quarters and "
                               "eighths, sung by the class before the exercise");
  EXPECT_LE(label.size().width(), std::max(300, shortLabel.width()));
  EXPECT_GT(label.size().height(), shortLabel.height() + 2 * QFontMetrics(label.font).height());
  const QVariantMap payload = payloadOf(node(cM2));
  EXPECT_EQ(payload.value("Type").toString(), "LEARNING_MATERIAL");
  EXPECT_EQ(payload.value("Name").toString(), "Poster");
  EXPECT_EQ(payload.value("Interactions").toStringList(), QStringList{"Reading"});
  EXPECT_EQ(payloadOf(node(cC1)).value("Conditions").toJsonArray(),
            (QJsonArray{QJsonObject{{"type", "Global_disabilities"}, {"values", QJsonArray{"Visual_impairment"}}}}));

  // Conditions and the unused material stand in the first column, the used materials in the
  // second, centred on the view.
  const qreal first = node(cC1)->pos().x();
  EXPECT_EQ(node(cC2)->pos().x(), first);
  EXPECT_EQ(node(cM3)->pos().x(), first);
  EXPECT_EQ(node(cM2)->pos().x(), node(cM1)->pos().x());
  EXPECT_LT(first, node(cM1)->pos().x());
  // The view shows every node, at most at 1:1, the drawing centred and as large as the view
  // allows: the materials' hover labels, hidden, take no room.
  const double scale = mEditor->view()->transform().m11();
  EXPECT_LE(scale, 1.0);
  const QRect viewport = mEditor->view()->viewport()->rect();
  for (OvQGraphNode* shown : mEditor->graph()->getAllNodes())
    EXPECT_TRUE(viewport.contains(mEditor->view()->mapFromScene(shown->shownSceneRect()).boundingRect()));
  const QRectF drawn = mEditor->view()->mapFromScene(mEditor->graph()->shownItemsRect()).boundingRect();
  EXPECT_LE(std::abs(drawn.center().x() - QRectF(viewport).center().x()), 2.0);
  EXPECT_LE(std::abs(drawn.center().y() - QRectF(viewport).center().y()), 2.0);
  if (scale < 1.0) {
    EXPECT_TRUE(drawn.width() >= 0.8 * viewport.width() || drawn.height() >= 0.8 * viewport.height())
        << drawn.width() << " x " << drawn.height() << " in " << viewport.width() << " x " << viewport.height();
  }

  mEditor->open(nullptr);
  EXPECT_TRUE(mEditor->graph()->getAllNodes().isEmpty());
  EXPECT_TRUE(mEditor->graph()->getAllEdges().isEmpty());
}

struct MenuCase
{
  const char* name;
  const char* target;
  QStringList entries;
};

class TvsLAMEditorMenuTest : public TvsQLearningActionMaterializationEditorWidgetTest,
                             public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(TvsLAMEditorMenuTest, ARightClickOffersTheActionsOfTheTarget)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  const std::string target = GetParam().target;
  QPoint at = emptySpace();
  if (target == "Condition")
    at = driver().at(node(cC1));
  else if (target == "Material")
    at = driver().at(node(cM3));
  else if (target == "Edge")
    at = pointOn(mEditor->findEdge("1"));
  else if (target == "BesideMaterial") {
    // Empty space just below the last material of the first column, inside the room its hover
    // label, hidden, keeps in its bounding rectangle: the material answered there, and Delete
    // removed it.
    const QRectF box = node(cM3)->boxSceneRect();
    at = mEditor->view()->mapFromScene(QPointF(box.center().x(), box.bottom() + 0.15 * box.height()));
    ASSERT_TRUE(mEditor->view()->viewport()->rect().contains(at));
    ASSERT_TRUE(node(cM3)->sceneBoundingRect().contains(mEditor->view()->mapToScene(at)));
  }
  MenuAnswer answer(QString{});
  driver().rightClick(at);
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(answer.entries(), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Targets, TvsLAMEditorMenuTest,
                         ::testing::Values(MenuCase{"EmptySpace", "Empty", {"Create Condition"}},
                                           MenuCase{"ConditionNode", "Condition", {"Edit", "Duplicate", "Delete"}},
                                           MenuCase{"MaterialNode", "Material", {"Delete"}},
                                           MenuCase{"BesideAMaterial", "BesideMaterial", {"Create Condition"}},
                                           MenuCase{"Edge", "Edge", {"Delete"}}),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// At the zoom that shows a whole graph an edge's curve is about a pixel and a half wide, and a
// right click had to land on the drawn curve itself (a pixel off gave the menu of the empty
// space; where the curve bends away from the straight line between its ends, not even that).
// A right click a few pixels beside the drawn curve, anywhere along it, gets the edge's menu;
// one well away gets the empty space's.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ARightClickBesideAnEdgesCurveGetsTheEdgesMenu)
{
  fillTwoConditionsThreeMaterials();
  mat()->removeEdge("2");
  ASSERT_TRUE(mat()->setEdge("3", cC1, cM3));
  mEditor->open(mAction);
  OvQGraphEditorView* view = mEditor->view();
  OvQGraphEdge* edge = mEditor->findEdge("3");
  ASSERT_NE(edge, nullptr);
  // The material moved down and away from the condition: the curve bends, steep in its middle.
  node(cM3)->moveBy(150, 240);
  // The curve's colour, yellow, also where it is blended into the background; the nodes are
  // drawn in greys.
  const QColor line = edge->getParams().color;
  ASSERT_GT(line.red() - line.blue(), 60);
  const auto onLine = [](const QImage& image, const QPoint& p) {
    const QColor c = image.pixelColor(p);
    return c.red() - c.blue() > 30;
  };
  for (const double scale : {1.0, 0.5, 0.35}) {
    view->setTransform(QTransform::fromScale(scale, scale));
    view->centerOn(edge->sceneBoundingRect().center());
    // The edge alone, to find its curve.
    mEditor->findEdge("1")->hide();
    const QImage image = view->viewport()->grab().toImage();
    mEditor->findEdge("1")->show();
    const QRect box = view->mapFromScene(edge->sceneBoundingRect()).boundingRect() & view->viewport()->rect();
    for (const double along : {0.4, 0.5, 0.6}) {
      const int y = box.top() + int(along * box.height());
      int left = -1;
      int right = -1;
      for (int x = box.left(); x <= box.right(); ++x)
        if (onLine(image, QPoint(x, y))) {
          if (left < 0)
            left = x;
          right = x;
        }
      SCOPED_TRACE(testing::Message() << "zoom " << scale << ", " << along << " along, curve at " << left << " to "
                                      << right << ", " << y);
      ASSERT_GE(left, 0);
      ASSERT_LT(right - left, 12) << "one curve in the row";
      // Well away: no pixel of the curve (it may come back near the row elsewhere) within 12.
      const auto wellAway = [&](int x, int step) {
        const auto near = [&](int cx) {
          for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
              if (image.rect().contains(cx + dx, y + dy) && onLine(image, QPoint(cx + dx, y + dy)))
                return true;
          return false;
        };
        while (near(x))
          x += step;
        return QPoint(x, y);
      };
      const struct
      {
        QPoint at;
        QStringList entries;
      } clicks[] = {
          {QPoint(left - 3, y), {"Delete"}},
          {QPoint(right + 3, y), {"Delete"}},
          {wellAway(left - 20, -1), {"Create Condition"}},
          {wellAway(right + 20, 1), {"Create Condition"}},
      };
      for (const auto& click : clicks) {
        SCOPED_TRACE(testing::Message() << "click at " << click.at.x() << ", " << click.at.y());
        // Nothing else lies there: the click finds the edge or nothing.
        const QList<QGraphicsItem*> items = mEditor->graph()->items(view->mapToScene(click.at), Qt::IntersectsItemShape,
                                                                    Qt::DescendingOrder, QTransform());
        ASSERT_TRUE(std::all_of(items.cbegin(), items.cend(), [edge](QGraphicsItem* i) { return i == edge; }));
        MenuAnswer answer(QString{});
        driver().rightClick(click.at);
        EXPECT_TRUE(answer.shown());
        EXPECT_EQ(answer.entries(), click.entries);
      }
    }
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, CreateConditionWithoutAnActionChangesNothing)
{
  mEditor->open(nullptr);
  MenuAnswer answer("Create Condition");
  driver().rightClick(emptySpace());
  EXPECT_TRUE(answer.shown());
  EXPECT_TRUE(mEditor->graph()->getAllNodes().isEmpty());
}

// A condition created from the menu, answered in the dialog by clicking one value and
// accepting, or by cancelling.
// The node is created once the dialog is confirmed: Cancel leaves the graph as it was.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, CreateConditionAsksForTheConditionsBeforeCreatingTheNode)
{
  struct Row
  {
    const char* name;
    bool accept;
    Conditions conditions;
    const char* text;
  };
  const Row rows[] = {{"Cancelled", false, {}, ""},
                      {"Accepted", true, cVisual, "Global Disabilities: Visual impairment"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mEditor->open(mAction);
    const QJsonObject before = mat()->getData();
    QString title;
    ModalAnswer dialog(
        [&](QWidget* w) {
          title = w->windowTitle();
          clickValue(w, 1, "Visual_impairment");
          pressButton(w, row.accept ? "mOkButton" : "mCancelButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    MenuAnswer menu("Create Condition");
    const QPoint click(60, 80);
    driver().rightClick(click);
    ASSERT_TRUE(dialog.shown());
    EXPECT_EQ(title, "Create Condition");

    const QList<Materialization::ConditionNode> conditions = mat()->getConditionNodes();
    if (!row.accept) {
      EXPECT_TRUE(conditions.isEmpty());
      EXPECT_TRUE(mEditor->graph()->getAllNodes().isEmpty());
      EXPECT_EQ(mat()->getData(), before);
      continue;
    }
    ASSERT_EQ(conditions.size(), 1);
    const QString id = conditions[0].id;
    EXPECT_TRUE(isValidIdentifier(id));
    EXPECT_EQ(conditions[0].conditions, row.conditions);
    ASSERT_NE(node(id), nullptr);
    EXPECT_EQ(text(id), row.text);
    // At the click, unless the node would stand out of the view there: then moved inward, whole.
    const QPointF wanted = mEditor->view()->toLocalScenePos(mEditor->view()->viewport()->mapToGlobal(click));
    const QRectF visible = mEditor->view()->mapToScene(mEditor->view()->viewport()->rect()).boundingRect();
    const QRectF box = node(id)->sceneBoundingRect();
    EXPECT_TRUE(visible.contains(box));
    if (visible.contains(box.translated(wanted - node(id)->pos()))) {
      EXPECT_EQ(node(id)->pos(), wanted);
    }

    // The element's JSON carries the vertex with the chosen conditions.
    const QJsonObject data = mat()->getData();
    const QJsonObject graph =
        QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
    QJsonArray stored;
    for (const QJsonValue& vertex : graph.value("vertices").toArray())
      if (vertex.toObject().value("_id").toString() == id)
        stored = vertex.toObject().value("conditions").toArray();
    EXPECT_EQ(stored, mEditor->buildConditionsArray(row.conditions));
    mat()->clearGraph();
  }
}

// A condition confirmed with nothing ticked reads as a Condition in the author's language, made
// and after the activity is stored and opened again: it read "Condition" in English in every
// language, and, reopened, showed an empty bar.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AConditionWithoutValuesReadsConditionMadeAndReopened)
{
  struct Row
  {
    const char* name;
    const char* translation; // empty: English
    const char* createEntry;
    const char* text;
  };
  const Row rows[] = {
      {"English", "", "Create Condition", "Condition"},
      {"Spanish", "TvsLearningActionMaterializationEditor_Spanish.qm", "Crear una condición", "Condición"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    QTranslator translator;
    if (*row.translation != '\0') {
      ASSERT_TRUE(translator.load(QString::fromLocal8Bit(TVS_TRANSLATIONS_DIR) + QString::fromLatin1(row.translation)));
      QCoreApplication::installTranslator(&translator);
    }
    {
      EditorProbe editor(model(), nullptr);
      editor.resize(900, 600);
      editor.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
      editor.open(mAction);
      ModalAnswer dialog([](QWidget* w) { pressButton(w, "mOkButton"); }, "Talvessa::TvsQLAMConditionsEditorDialog");
      MenuAnswer menu(QString::fromUtf8(row.createEntry));
      ViewDriver(editor.view()).rightClick(QPoint(60, 80));
      ASSERT_TRUE(dialog.shown());
      const QList<Materialization::ConditionNode> conditions = mat()->getConditionNodes();
      ASSERT_EQ(conditions.size(), 1);
      const QString id = conditions[0].id;
      EXPECT_TRUE(conditions[0].conditions.isEmpty());
      ASSERT_NE(editor.findNode(id), nullptr);
      EXPECT_EQ(editor.findNode(id)->getParams().shapeParams.text, QString::fromUtf8(row.text)) << "made";

      // Stored and read back as a saved activity is opened again.
      TvsQLearningAction stored;
      stored.initialize(mAction->getIdentifier());
      stored.setData(mAction->getData());
      editor.open(&stored);
      ASSERT_NE(editor.findNode(id), nullptr);
      EXPECT_EQ(editor.findNode(id)->getParams().shapeParams.text, QString::fromUtf8(row.text)) << "reopened";
      editor.open(nullptr);
    }
    QCoreApplication::removeTranslator(&translator);
  }
}

// A condition asked for near the right or bottom edge of the screen, where Qt shows the menu to
// the left of or above the pointer to keep it on the screen, lands where the author clicked (it
// landed where the menu showed).
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ANewConditionLandsAtTheClickNearTheScreensEdges)
{
  mEditor->open(mAction);
  OvQGraphEditorView* view = mEditor->view();
  QWidget* viewport = view->viewport();
  // The view reaches past the screen's bottom-right corner: near the screen's edges the menu
  // moves inward, and the node still shows whole at the click.
  const QRect screen = reachPastTheScreensCorner(mEditor.get(), viewport, QPoint(200, 200));
  const QRectF visible = view->mapToScene(viewport->rect()).boundingRect();
  QPoint menuPos;
  QObject::connect(view, &OvQGraphEditorView::contextMenuActionTriggered,
                   [&](QAction*, const QPoint&, QGraphicsItem*) { menuPos = view->findChild<QMenu*>()->pos(); });
  struct Row
  {
    const char* where;
    QPoint fromCorner; // the click, left of and above the screen's bottom-right corner
  };
  const Row rows[] = {{"near the right edge", QPoint(30, 300)},
                      {"near the bottom edge", QPoint(400, 20)},
                      {"near the corner", QPoint(30, 20)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    const QPoint global = screen.bottomRight() - row.fromCorner;
    const int count = mEditor->graph()->getAllNodes().size();
    ModalAnswer dialog(
        [](QWidget* w) {
          clickValue(w, 1, "Visual_impairment");
          pressButton(w, "mOkButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    MenuAnswer menu("Create Condition");
    driver().rightClick(viewport->mapFromGlobal(global));
    ASSERT_TRUE(dialog.shown());
    EXPECT_NE(menuPos, global);
    ASSERT_EQ(mEditor->graph()->getAllNodes().size(), count + 1);
    OvQGraphNode* added = mEditor->graph()->getAllNodes().last();
    const QPointF wanted = view->toLocalScenePos(global);
    // Whole in the view at the click: nothing moves it inward.
    ASSERT_TRUE(visible.contains(added->sceneBoundingRect().translated(wanted - added->pos())));
    EXPECT_EQ(added->pos(), wanted) << added->pos().x() << "," << added->pos().y();
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, DuplicateCopiesTheConditionsUnderANewIdentifier)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  {
    // Cancel makes no copy.
    ModalAnswer cancel([&](QWidget* w) { pressButton(w, "mCancelButton"); }, "Talvessa::TvsQLAMConditionsEditorDialog");
    MenuAnswer menu("Duplicate");
    driver().rightClick(driver().at(node(cC2)));
    ASSERT_TRUE(cancel.shown());
    EXPECT_EQ(mat()->getConditionNodes().size(), 2);
  }
  QJsonArray shown;
  ModalAnswer dialog(
      [&](QWidget* w) {
        shown = static_cast<TvsQLAMConditionsEditorDialog*>(w)->getResult();
        pressButton(w, "mOkButton");
      },
      "Talvessa::TvsQLAMConditionsEditorDialog");
  MenuAnswer menu("Duplicate");
  driver().rightClick(driver().at(node(cC2)));
  ASSERT_TRUE(dialog.shown());
  EXPECT_EQ(mEditor->buildConditionsMap(QVariant(shown)), cHearingEasy);
  const QList<Materialization::ConditionNode> conditions = mat()->getConditionNodes();
  ASSERT_EQ(conditions.size(), 3);
  const QString copy = conditions[2].id;
  EXPECT_NE(copy, cC2);
  EXPECT_EQ(conditions[2].conditions, cHearingEasy);
  Materialization::ConditionNode original;
  ASSERT_TRUE(mat()->getConditionNode(cC2, original));
  EXPECT_EQ(original.conditions, cHearingEasy);
  ASSERT_NE(node(copy), nullptr);
  // Asked for over its original, the copy stands beside it, hiding no node.
  for (OvQGraphNode* other : mEditor->graph()->getAllNodes())
    EXPECT_TRUE(other == node(copy) || !other->boxSceneRect().intersects(node(copy)->boxSceneRect()))
        << other->getParams().shapeParams.text.toStdString();
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, DoubleClickEditsConditionsOnlyOfConditionNodes)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  ModalAnswer dialog(
      [&](QWidget* w) {
        clickValue(w, 4, "Hard");
        pressButton(w, "mOkButton");
      },
      "Talvessa::TvsQLAMConditionsEditorDialog");
  driver().doubleClick(driver().at(node(cC1)));
  ASSERT_TRUE(dialog.shown());
  Materialization::ConditionNode c1;
  ASSERT_TRUE(mat()->getConditionNode(cC1, c1));
  const Conditions expected{{"Difficulty", {"Hard"}}, {"Global_disabilities", {"Visual_impairment"}}};
  EXPECT_EQ(c1.conditions, expected);
  EXPECT_EQ(text(cC1), "Difficulty: Hard\nGlobal Disabilities: Visual impairment");
  EXPECT_EQ(payloadOf(node(cC1)).value("Conditions").toJsonArray(), mEditor->buildConditionsArray(expected));

  ModalAnswer none([](QWidget* w) { pressButton(w, "mCancelButton"); });
  driver().doubleClick(driver().at(node(cM3)));
  EXPECT_FALSE(none.shown());
}

// A stored condition may hold categories and values that the dialog does not offer (another
// tool's, an older ontology's): they show on the node but not in the dialog, so the author
// cannot have meant to drop them. Edited or duplicated, the condition keeps them beside what is
// ticked; they were dropped at OK. What the dialog offers follows its ticks.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ConditionsTheDialogDoesNotOfferAreKept)
{
  const Conditions stored{
      {"Age", {"Child"}}, {"Difficulty", {"Easy"}}, {"Global_disabilities", {"Visual_impairment", "Color_blindness"}}};
  struct Row
  {
    const char* name;
    const char* action; // null: a double click on the node
    std::function<void(QWidget*)> author;
    Conditions expected;
  };
  const Row rows[] = {
      {"EditedUntouched", nullptr, [](QWidget*) {}, stored},
      {"EditedTicksAndUnticks",
       nullptr,
       [](QWidget* w) {
         clickValue(w, 4, "Hard");
         clickValue(w, 1, "Visual_impairment");
       },
       {{"Age", {"Child"}}, {"Difficulty", {"Easy", "Hard"}}, {"Global_disabilities", {"Color_blindness"}}}},
      {"Duplicated",
       "Duplicate",
       [](QWidget* w) { clickValue(w, 4, "Easy"); },
       {{"Age", {"Child"}}, {"Global_disabilities", {"Visual_impairment", "Color_blindness"}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    mat()->setConditionNode(cC1, stored);
    mEditor->open(mAction);
    ModalAnswer dialog(
        [&](QWidget* w) {
          row.author(w);
          pressButton(w, "mOkButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    if (row.action == nullptr) {
      driver().doubleClick(driver().at(node(cC1)));
    } else {
      MenuAnswer menu(row.action);
      driver().rightClick(driver().at(node(cC1)));
    }
    ASSERT_TRUE(dialog.shown());
    const QList<Materialization::ConditionNode> conditions = mat()->getConditionNodes();
    const Materialization::ConditionNode& changed = conditions.last();
    EXPECT_EQ(changed.conditions, row.expected);
    EXPECT_EQ(payloadOf(node(changed.id)).value("Conditions").toJsonArray(),
              mEditor->buildConditionsArray(row.expected));
  }
}

// A stored condition whose values stand in another order than the dialog's trees (another
// tool's writing, or the author's ticks in an earlier edit): accepted untouched, the condition
// is as it was, and the activity holds no change to save; ticking one more value keeps the order
// of the others.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnEditAcceptedUntouchedChangesNoCondition)
{
  const Conditions stored{{"Difficulty", {"Hard", "Easy"}},
                          {"Global_disabilities", {"Visual_impairment", "Tactile_impairment"}}};
  struct Row
  {
    const char* name;
    std::function<void(QWidget*)> author;
    Conditions expected;
  };
  const Row rows[] = {
      {"Untouched", [](QWidget*) {}, stored},
      {"OneMoreTicked",
       [](QWidget* w) { clickValue(w, 4, "Medium"); },
       {{"Difficulty", {"Hard", "Easy", "Medium"}},
        {"Global_disabilities", {"Visual_impairment", "Tactile_impairment"}}}},
  };
  const QString id = mAction->getIdentifier();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    mat()->setConditionNode(cC1, stored);
    model()->applyLocalCopy<TvsQLearningAction>(id, false);
    ASSERT_FALSE(model()->hasLocalChanges<TvsQLearningAction>(id));
    mEditor->open(mAction);
    ModalAnswer dialog(
        [&](QWidget* w) {
          row.author(w);
          pressButton(w, "mOkButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    driver().doubleClick(driver().at(node(cC1)));
    ASSERT_TRUE(dialog.shown());
    Materialization::ConditionNode edited;
    ASSERT_TRUE(mat()->getConditionNode(cC1, edited));
    EXPECT_EQ(edited.conditions, row.expected);
    EXPECT_EQ(model()->hasLocalChanges<TvsQLearningAction>(id), row.expected != stored);
    EXPECT_EQ(payloadOf(node(cC1)).value("Conditions").toJsonArray(), mEditor->buildConditionsArray(row.expected));
  }
}

// A stored condition whose values hold a number or an empty text (another tool's writing) reads
// them as empty names, and an entry without its category as one of an empty category. Edited or
// duplicated, the condition keeps what the dialog does not offer, but an empty name names no
// value and an empty category none: kept, an empty value came back, saved to the server, and the
// node's text ended in a dangling "or"; the entry without a category was saved with an empty one.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ValuesThatNameNothingAreNotKeptByAnEdit)
{
  const QJsonObject vertex{
      {"_id", cC1},
      {"_type", "vertex"},
      {"type", "CONDITION"},
      {"conditions", QJsonArray{QJsonObject{{"type", "Learner"}, {"values", QJsonArray{5, "", "Standard_learner"}}},
                                QJsonObject{{"type", "Global_disabilities"}, {"values", QJsonArray{"Color_blindness"}}},
                                QJsonObject{{"values", QJsonArray{"Orphan"}}}}}};
  const QJsonObject graph{{"vertices", QJsonArray{vertex}}, {"edges", QJsonArray()}};
  const Conditions expected{{"Global_disabilities", {"Color_blindness"}}, {"Learner", {"Standard_learner"}}};
  struct Row
  {
    const char* name;
    const char* action; // null: a double click on the node
    QString id;
  };
  const Row rows[] = {{"Edited", nullptr, hexId(0x5e1)}, {"Duplicated", "Duplicate", hexId(0x5e2)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mServer.setElement(
        TvsTestContentServer::LearningActions,
        QJsonObject{{"_id", row.id},
                    {"name", "Stored by another tool"},
                    {"learning_action_materialization",
                     QJsonObject{{"_id", hexId(0x5f0)},
                                 {"content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64())}}}});
    auto* store = model()->getStore<TvsQLearningAction>();
    model()->request<TvsQLearningAction>(row.id, false);
    ASSERT_TRUE(waitUntil([&]() { return store->hasBaseElement(row.id); }));
    mAction = store->getLocalCopy(row.id);
    ASSERT_NE(mAction, nullptr);
    mEditor->open(mAction);
    ModalAnswer dialog([](QWidget* w) { pressButton(w, "mOkButton"); }, "Talvessa::TvsQLAMConditionsEditorDialog");
    if (row.action == nullptr) {
      driver().doubleClick(driver().at(node(cC1)));
    } else {
      MenuAnswer menu(row.action);
      driver().rightClick(driver().at(node(cC1)));
    }
    ASSERT_TRUE(dialog.shown());
    const QList<Materialization::ConditionNode> conditions = mat()->getConditionNodes();
    const Materialization::ConditionNode& changed = conditions.last();
    EXPECT_EQ(changed.conditions, expected);
    EXPECT_FALSE(text(changed.id).contains(QRegularExpression(" or ($|\\n| or )"))) << text(changed.id).toStdString();

    TvsQLearningAction saved;
    saveAndReadBack(saved);
    Materialization::ConditionNode back;
    ASSERT_TRUE(saved.getMaterialization()->getConditionNode(changed.id, back));
    EXPECT_EQ(back.conditions, expected);
  }
}

// The dialog of a double click is titled for the edit; cancelled, escaped or closed, it leaves the
// condition, its node's text and its payload as they were, whatever was ticked meanwhile.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnEditNotAcceptedLeavesTheConditionAsItWas)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  const QString textBefore = text(cC1);
  const QVariantMap payloadBefore = payloadOf(node(cC1));
  struct Row
  {
    const char* name;
    std::function<void(QWidget*)> leave;
  };
  const Row rows[] = {{"Cancel", [](QWidget* w) { pressButton(w, "mCancelButton"); }},
                      {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
                      {"Closed", [](QWidget* w) { w->close(); }}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QString title;
    ModalAnswer dialog(
        [&](QWidget* w) {
          title = w->windowTitle();
          clickValue(w, 4, "Hard");
          clickValue(w, 1, "Visual_impairment");
          row.leave(w);
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    driver().doubleClick(driver().at(node(cC1)));
    ASSERT_TRUE(dialog.shown());
    EXPECT_EQ(title, "Edit Condition");
    Materialization::ConditionNode c1;
    ASSERT_TRUE(mat()->getConditionNode(cC1, c1));
    EXPECT_EQ(c1.conditions, cVisual);
    EXPECT_EQ(text(cC1), textBefore);
    EXPECT_EQ(payloadOf(node(cC1)), payloadBefore);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// A condition edited so that it refuses a material it leads to (a global disability added that
// excludes the material's interaction) loses that edge, in the view and in what is saved, as the
// edge would be refused when drawn; an edit the material suits keeps it.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnEditedConditionKeepsOnlyTheEdgesItAllows)
{
  struct Row
  {
    const char* name;
    const char* value; // ticked in the dialog, in its panel
    int panel;
    QStringList edges;
  };
  const Row rows[] = {{"Refuses the song", "Hearing_impairment", 1, {"2"}}, {"Suits the song", "Hard", 4, {"1", "2"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    mEditor->open(mAction);
    ModalAnswer dialog(
        [&](QWidget* w) {
          clickValue(w, row.panel, row.value);
          pressButton(w, "mOkButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    driver().doubleClick(driver().at(node(cC1)));
    ASSERT_TRUE(dialog.shown());
    EXPECT_EQ(materializationEdgeIds(mat()), row.edges);
    EXPECT_EQ(edgeIds(mEditor->graph()), row.edges);

    TvsQLearningAction saved;
    ASSERT_NO_FATAL_FAILURE(saveAndReadBack(saved));
    EXPECT_EQ(materializationEdgeIds(saved.getMaterialization()), row.edges);
  }
}

// A material whose record on the server now needs a faculty that a condition leading to it
// excludes (the song now comes with a text to read, and the condition is for learners with a
// visual impairment): taken again from the browser, its node loses that edge, in the view and
// in what is saved, as the edge would be refused when drawn; new needs the condition suits keep
// it.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AMaterialTakenAgainKeepsOnlyTheEdgesItsConditionsAllow)
{
  struct Row
  {
    const char* name;
    QStringList interactions;
    QStringList edges;
  };
  const Row rows[] = {{"NowNeedsReading", {"Audio", "Reading"}, {"2"}},
                      {"NowNeedsTouch", {"Audio", "Touch"}, {"1", "2"}}};
  auto* browser = mEditor->findChild<TvsQDataElementListWidget*>("mLearningMaterialBrowser");
  ASSERT_NE(browser, nullptr);
  auto* list = browser->findChild<QListWidget*>("mListWidget");
  ASSERT_NE(list, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    mEditor->open(mAction);
    ASSERT_EQ(edgeIds(mEditor->graph()), (QStringList{"1", "2"}));

    mServer.setElement(TvsTestContentServer::LearningMaterials,
                       materialJson(cM1, "Song", row.interactions, {"URL", "Filename"}));
    QTest::mouseClick(browser->findChild<QWidget*>("mRefreshButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&]() {
      const TvsQLearningMaterial* song = model()->getStore<TvsQLearningMaterial>()->getBaseElement(cM1);
      return song != nullptr && song->getInteractions() == row.interactions && list->count() == 2;
    }));
    QPushButton* add = nullptr;
    for (int i = 0; i < list->count(); ++i) {
      auto* item = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
      if (item != nullptr && item->getDisplayedLabel() == "Song")
        for (QPushButton* button : item->findChildren<QPushButton*>())
          if (button->text() == "Add to graph")
            add = button;
    }
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    Materialization::LearningMaterialNode song;
    ASSERT_TRUE(mat()->getLearningMaterialNode(cM1, song));
    ASSERT_EQ(song.interactions, row.interactions);
    EXPECT_EQ(materializationEdgeIds(mat()), row.edges);
    EXPECT_EQ(edgeIds(mEditor->graph()), row.edges);

    TvsQLearningAction saved;
    ASSERT_NO_FATAL_FAILURE(saveAndReadBack(saved));
    EXPECT_EQ(materializationEdgeIds(saved.getMaterialization()), row.edges);
  }
}

// A stored graph whose edges repeat one identifier (another tool's): deleting one of them, or a
// node one of them touches, takes that edge alone, in the view and in what is saved; the other
// edge stays with both its ends.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, EdgesSharingAnIdentifierAreDeletedOneByOne)
{
  struct Row
  {
    const char* name;
    bool edge; // the edge into m2, or else the node
    QString node;
  };
  const Row rows[] = {{"TheSecondEdge", true, QString()},
                      {"TheMaterialOfTheSecondEdge", false, cM2},
                      {"TheConditionOfTheSecondEdge", false, cC2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    QJsonObject data = mat()->getData();
    QJsonObject graph =
        QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
    QJsonArray edges;
    for (const QJsonValue& value : graph.value("edges").toArray()) {
      QJsonObject edge = value.toObject();
      edge.insert("_id", "7");
      edges.append(edge);
    }
    graph.insert("edges", edges);
    data.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64()));
    mat()->setData(data);
    ASSERT_EQ(mat()->getEdges().size(), 2);

    mEditor->open(mAction);
    ASSERT_EQ(mEditor->graph()->getAllEdges().size(), 2);
    MenuAnswer menu("Delete");
    if (row.edge) {
      OvQGraphEdge* second = nullptr;
      for (OvQGraphEdge* shown : mEditor->graph()->getAllEdges())
        if (payloadOf(shown->getTargetNode()).value("Id").toString() == cM2)
          second = shown;
      ASSERT_NE(second, nullptr);
      driver().rightClick(pointOn(second));
    } else {
      driver().rightClick(driver().at(node(row.node)));
    }
    ASSERT_TRUE(menu.shown());

    const QList<Materialization::Edge> kept = mat()->getEdges();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].source, cC1);
    EXPECT_EQ(kept[0].target, cM1);
    const QList<OvQGraphEdge*> shown = mEditor->graph()->getAllEdges();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(payloadOf(shown[0]->getTargetNode()).value("Id").toString(), cM1);

    TvsQLearningAction saved;
    ASSERT_NO_FATAL_FAILURE(saveAndReadBack(saved));
    const QList<Materialization::Edge> stored = saved.getMaterialization()->getEdges();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].source, cC1);
    EXPECT_EQ(stored[0].target, cM1);
  }
}

// An activity from another tool joins a condition and a material by two edges, and a second
// condition and material by two more. Whatever the author does to one pair (deletes either edge,
// deletes the material, or edits the condition so that it refuses the material) holds for each of
// its stored edges in what the server keeps, the activity opened again shows exactly those, and
// the pair nobody touched comes back as it was stored.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, EdgesRepeatingAConditionAndMaterialFollowEachEdit)
{
  enum class Gesture
  {
    DeleteEdge,
    DeleteNode,
    RefuseInTheCondition
  };
  struct Row
  {
    const char* name;
    Gesture gesture;
    QString target; // the edge or node
    QStringList kept;
  };
  const Row rows[] = {{"TheSecondEdgeOfThePair", Gesture::DeleteEdge, "2", {"1", "3", "4"}},
                      {"TheFirstEdgeOfThePair", Gesture::DeleteEdge, "1", {"2", "3", "4"}},
                      {"TheMaterialOfThePair", Gesture::DeleteNode, cM1, {"3", "4"}},
                      {"TheConditionRefusesTheMaterial", Gesture::RefuseInTheCondition, cC1, {"3", "4"}}};
  const QList<QJsonObject> storedEdges{{{"_id", "1"}, {"_type", "edge"}, {"_outV", cC1}, {"_inV", cM1}},
                                       {{"_id", "2"}, {"_type", "edge"}, {"_outV", cC1}, {"_inV", cM1}},
                                       {{"_id", "3"}, {"_type", "edge"}, {"_outV", cC2}, {"_inV", cM2}},
                                       {{"_id", "4"}, {"_type", "edge"}, {"_outV", cC2}, {"_inV", cM2}}};
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString id = hexId(0x6e0 + number++);
    {
      TvsQLearningAction stored;
      stored.initialize(id);
      stored.setName("Stored by another tool");
      Materialization* materialization = stored.getMaterialization();
      materialization->setLearningMaterialNode(cM1, "Song", "A song", {"Audio"}, {});
      materialization->setLearningMaterialNode(cM2, "Poster", "A poster", {"Reading"}, {});
      materialization->setConditionNode(cC1, {{"Difficulty", {"Easy"}}});
      materialization->setConditionNode(cC2, {{"Difficulty", {"Hard"}}});
      QJsonObject data = materialization->getData();
      QJsonObject graph =
          QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
      QJsonArray edges;
      for (const QJsonObject& edge : storedEdges)
        edges.append(edge);
      graph.insert("edges", edges);
      data.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64()));
      materialization->setData(data);
      mServer.setElement(TvsTestContentServer::LearningActions, stored.getData());
    }
    auto* store = model()->getStore<TvsQLearningAction>();
    model()->request<TvsQLearningAction>(id, false);
    ASSERT_TRUE(waitUntil([&]() { return store->hasBaseElement(id); }));
    mAction = store->getLocalCopy(id);
    ASSERT_NE(mAction, nullptr);
    mEditor->open(mAction);
    ASSERT_EQ(edgeIds(mEditor->graph()), QStringList({"1", "2", "3", "4"}));

    if (row.gesture == Gesture::RefuseInTheCondition) {
      ModalAnswer dialog(
          [](QWidget* w) {
            clickValue(w, 1, "Hearing_impairment");
            pressButton(w, "mOkButton");
          },
          "Talvessa::TvsQLAMConditionsEditorDialog");
      driver().doubleClick(driver().at(node(row.target)));
      ASSERT_TRUE(dialog.shown());
    } else {
      MenuAnswer menu("Delete");
      if (row.gesture == Gesture::DeleteEdge)
        driver().rightClick(pointOn(mEditor->findEdge(row.target)));
      else
        driver().rightClick(driver().at(node(row.target)));
      ASSERT_TRUE(menu.shown());
    }
    EXPECT_EQ(materializationEdgeIds(mat()), row.kept);
    EXPECT_EQ(edgeIds(mEditor->graph()), row.kept);

    TvsQLearningAction saved;
    ASSERT_NO_FATAL_FAILURE(saveAndReadBack(saved));
    ASSERT_TRUE(saved.getMaterialization()->getData().contains("content"));
    const QJsonObject graph =
        QJsonDocument::fromJson(
            QByteArray::fromBase64(saved.getMaterialization()->getData().value("content").toString().toLatin1()))
            .object();
    QList<QJsonObject> keptEdges;
    for (const QJsonValue& edge : graph.value("edges").toArray())
      keptEdges.append(edge.toObject());
    QList<QJsonObject> expected;
    for (const QJsonObject& edge : storedEdges)
      if (row.kept.contains(edge.value("_id").toString()))
        expected.append(edge);
    EXPECT_EQ(keptEdges, expected);

    // Opened again, the activity shows what the server keeps, each edge between its own ends.
    mEditor->open(&saved);
    EXPECT_EQ(edgeIds(mEditor->graph()), row.kept);
    for (OvQGraphEdge* shown : mEditor->graph()->getAllEdges()) {
      Materialization::Edge edge;
      ASSERT_TRUE(saved.getMaterialization()->getEdge(payloadOf(shown).value("Id").toString(), edge));
      EXPECT_EQ(payloadOf(shown->getSourceNode()).value("Id").toString(), edge.source);
      EXPECT_EQ(payloadOf(shown->getTargetNode()).value("Id").toString(), edge.target);
    }
    mEditor->open(nullptr);
  }
}

// Changes to the shown activity's materialization, wherever they come from, show in the view
// once each, also after the activity was opened twice; those of an activity shown before do not.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, OnlyTheShownMaterializationReachesTheView)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  mEditor->open(mAction);
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 5);

  const QString added = hexId(0xc7);
  mat()->setConditionNode(added, cHearingEasy);
  EXPECT_EQ(mEditor->graph()->getAllNodes().size(), 6);
  ASSERT_TRUE(mat()->setEdge("7", added, cM3));
  ASSERT_EQ(edgeIds(mEditor->graph()), (QStringList{"1", "2", "7"}));
  OvQGraphEdge* shown = mEditor->findEdge("7");
  EXPECT_EQ(shown->getSourceNode(), node(added));
  EXPECT_EQ(shown->getTargetNode(), node(cM3));
  mat()->removeEdge("1");
  EXPECT_EQ(edgeIds(mEditor->graph()), (QStringList{"2", "7"}));
  mat()->removeNode(cM3);
  EXPECT_EQ(node(cM3), nullptr);
  EXPECT_EQ(edgeIds(mEditor->graph()), QStringList{"2"});
  EXPECT_EQ(mEditor->graph()->getAllNodes().size(), 5);

  TvsQLearningAction* other = model()->createNewElement<TvsQLearningAction>();
  ASSERT_NE(other, nullptr);
  other->getMaterialization()->setLearningMaterialNode(hexId(0xd1), "Film", "A film", {"Audio"}, {});
  mEditor->open(other);
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 1);
  mat()->setConditionNode(hexId(0xc8), cVisual);
  mat()->setConditionNode(cC2, {{"Difficulty", {"Hard"}}});
  mat()->setLearningMaterialNode(hexId(0xa8), "Map", "A map", {"Reading"}, {});
  ASSERT_TRUE(mat()->setEdge("8", cC2, hexId(0xa8)));
  mat()->removeNode(hexId(0xd1));
  mat()->removeEdge("8");
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 1);
  EXPECT_NE(node(hexId(0xd1)), nullptr);
  EXPECT_EQ(text(hexId(0xd1)), "Film");
  EXPECT_TRUE(mEditor->graph()->getAllEdges().isEmpty());
}

// An activity destroyed while the editor shows it (its editor closed) leaves an empty view, and
// the menu's actions do nothing.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnActivityDestroyedWhileShownLeavesAnEmptyView)
{
  auto* action = new TvsQLearningAction();
  action->initialize(hexId(0xb1));
  ASSERT_NE(action->getMaterialization(), nullptr);
  action->getMaterialization()->setConditionNode(cC1, cVisual);
  action->getMaterialization()->setLearningMaterialNode(cM1, "Song", "A song", {"Audio"}, {});
  mEditor->open(action);
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 2);
  delete action;
  EXPECT_TRUE(mEditor->graph()->getAllNodes().isEmpty());
  ModalAnswer dialog([](QWidget* w) { pressButton(w, "mOkButton"); });
  MenuAnswer menu("Create Condition");
  driver().rightClick(emptySpace());
  EXPECT_TRUE(menu.shown());
  EXPECT_FALSE(dialog.shown());
  EXPECT_TRUE(mEditor->graph()->getAllNodes().isEmpty());
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, DrawnEdgesFollowTheRulesAndAreNumberedFromOne)
{
  mat()->setLearningMaterialNode(cM1, "Song", "A song", {"Audio"}, {});
  mat()->setLearningMaterialNode(cM2, "Poster", "A poster", {"Reading"}, {});
  mat()->setConditionNode(cC1, cVisual);
  mat()->setConditionNode(cC2, cHearingEasy);
  mEditor->open(mAction);
  ASSERT_TRUE(mEditor->graph()->getAllEdges().isEmpty());

  struct Row
  {
    const char* name;
    QString from;
    QString to;
    QStringList edges;
    const char* refusal; // the tool tip at the drop point; null for an edge drawn
  };
  const char* const wrongWay = "No edge: an edge goes from a Condition to a learning material.";
  const Row rows[] = {
      {"MaterialToCondition", cM1, cC1, {}, wrongWay},
      {"ExcludedByHearingImpairment",
       cC2,
       cM1,
       {},
       "No edge: learners with Hearing impairment cannot use \"Song\", "
       "which needs Audio."},
      {"ConditionToCondition", cC1, cC2, {}, wrongWay},
      {"First", cC2, cM2, {"1"}, nullptr},
      {"Second", cC1, cM1, {"1", "2"}, nullptr},
      {"JoinedAlready", cC1, cM1, {"1", "2"}, "No edge: these two are joined already."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QToolTip::hideText();
    const QPoint drop = driver().at(node(row.to));
    driver().rightDrag(driver().at(node(row.from)), drop);
    EXPECT_EQ(edgeIds(mEditor->graph()), row.edges);
    EXPECT_EQ(materializationEdgeIds(mat()), row.edges);
    if (row.refusal != nullptr)
      expectToolTipAt(mEditor->view()->viewport()->mapToGlobal(drop), QString::fromUtf8(row.refusal));
  }
  QToolTip::hideText();
  Materialization::Edge edge;
  ASSERT_TRUE(mat()->getEdge("2", edge));
  EXPECT_EQ(edge.source, cC1);
  EXPECT_EQ(edge.target, cM1);
}

// A material without a name shows "(no name)" on its node (the box was blank) and in the reason
// an edge to it is refused (which read: cannot use "", which needs Audio).
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AMaterialWithoutANameShowsNoNameOnItsNodeAndInARefusal)
{
  mat()->setLearningMaterialNode(cM1, "", "A song", {"Audio"}, {});
  mat()->setConditionNode(cC2, cHearingEasy);
  mEditor->open(mAction);
  ASSERT_NE(node(cM1), nullptr);
  EXPECT_EQ(text(cM1), "(no name)");
  // Added once the view shows the activity, too.
  mat()->setLearningMaterialNode(cM2, "", "A poster", {"Reading"}, {});
  ASSERT_NE(node(cM2), nullptr);
  EXPECT_EQ(text(cM2), "(no name)");
  // The material's own name stays empty.
  Materialization::LearningMaterialNode material;
  ASSERT_TRUE(mat()->getLearningMaterialNode(cM1, material));
  EXPECT_TRUE(material.label.isEmpty());

  QToolTip::hideText();
  const QPoint drop = driver().at(node(cM1));
  driver().rightDrag(driver().at(node(cC2)), drop);
  EXPECT_TRUE(mEditor->graph()->getAllEdges().isEmpty());
  expectToolTipAt(mEditor->view()->viewport()->mapToGlobal(drop),
                  "No edge: learners with Hearing impairment cannot use \"(no name)\", which needs Audio.");
  QToolTip::hideText();
}

// An edge dragged from a node back onto it is not drawn, and the author is told why where it
// was dropped, in the language of the interface: it went without a word.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnEdgeDraggedBackOntoItsNodeIsRefusedWithItsReason)
{
  mat()->setLearningMaterialNode(cM1, "Song", "A song", {"Audio"}, {});
  mat()->setConditionNode(cC1, cVisual);
  struct Row
  {
    const char* language;
    const char* translation; // empty: English
    const char* refusal;
  };
  const Row rows[] = {
      {"English", "", "No edge: an edge cannot start and end on the same node."},
      {"French", "TvsLearningActionMaterializationEditor_French.qm",
       "Liaison impossible : un lien ne peut pas commencer et finir sur le même nœud."},
      {"Greek", "TvsLearningActionMaterializationEditor_Greek.qm",
       "Δεν είναι δυνατή η σύνδεση: μια σύνδεση δεν μπορεί να αρχίζει και να τελειώνει στον ίδιο κόμβο."},
      {"Italian", "TvsLearningActionMaterializationEditor_Italian.qm",
       "Collegamento impossibile: un collegamento non può iniziare e finire sullo stesso nodo."},
      {"Spanish", "TvsLearningActionMaterializationEditor_Spanish.qm",
       "No se puede enlazar: un enlace no puede empezar y terminar en el mismo nodo."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    QTranslator translator;
    if (*row.translation != '\0') {
      ASSERT_TRUE(translator.load(QString::fromLocal8Bit(TVS_TRANSLATIONS_DIR) + QString::fromLatin1(row.translation)));
      QCoreApplication::installTranslator(&translator);
    }
    mEditor->open(mAction);
    for (const QString& id : {cC1, cM1}) {
      SCOPED_TRACE(id.toStdString());
      QToolTip::hideText();
      const QPoint start = driver().at(node(id));
      const QPoint drop = start + QPoint(4, 3);
      driver().send(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
      driver().send(QEvent::MouseMove, start + QPoint(90, 70), Qt::NoButton, Qt::RightButton);
      driver().send(QEvent::MouseMove, drop, Qt::NoButton, Qt::RightButton);
      driver().send(QEvent::MouseButtonRelease, drop, Qt::RightButton, Qt::NoButton);
      EXPECT_TRUE(mEditor->graph()->getAllEdges().isEmpty());
      EXPECT_TRUE(mat()->getEdges().isEmpty());
      expectToolTipAt(mEditor->view()->viewport()->mapToGlobal(drop), QString::fromUtf8(row.refusal));
    }
    QToolTip::hideText();
    QCoreApplication::removeTranslator(&translator);
  }
}

// The drawing follows the materialization's notices of edges: an edge added between two nodes
// that an edge joins already is drawn beside it (it went undrawn), and an edge set again between
// other nodes moves there (it stayed drawn where it was).
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, TheDrawnEdgesFollowTheMaterializationsNotices)
{
  struct Row
  {
    const char* name;
    const char* id;
    QString source;
    QString target;
  };
  // Each row starts from c1 -> m1 ("1") and c2 -> m2 ("2"), m3 alone.
  const Row rows[] = {
      {"AddedBesideAnEdgeBetweenTheSameNodes", "7", cC1, cM1},
      {"UpdatedToOtherNodes", "1", cC1, cM3},
      {"UpdatedOntoNodesJoinedAlready", "1", cC2, cM2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    mEditor->open(mAction);
    ASSERT_TRUE(mat()->setEdge(row.id, row.source, row.target));

    // Every edge of the materialization is drawn once, between its nodes, and nothing else is.
    QStringList expected = materializationEdgeIds(mat());
    QStringList drawn = edgeIds(mEditor->graph());
    expected.sort();
    drawn.sort();
    EXPECT_EQ(drawn, expected);
    for (OvQGraphEdge* edge : mEditor->graph()->getAllEdges()) {
      const QString id = payloadOf(edge).value("Id").toString();
      SCOPED_TRACE(id.toStdString());
      Materialization::Edge stored;
      ASSERT_TRUE(mat()->getEdge(id, stored));
      EXPECT_EQ(edge->getSourceNode(), node(stored.source));
      EXPECT_EQ(edge->getTargetNode(), node(stored.target));
    }
    // Two edges between the same nodes lie apart and each shows.
    const QList<double> shares = shownShareOfEdges(mEditor->graph());
    for (int k = 0; k < shares.size(); ++k)
      EXPECT_GT(shares[k], 0.5) << k;
    const QList<OvQGraphEdge*> edges = mEditor->graph()->getAllEdges();
    for (int i = 0; i < edges.size(); ++i)
      for (int j = i + 1; j < edges.size(); ++j)
        EXPECT_NE(edges[i]->getDrawnPath(), edges[j]->getDrawnPath()) << i << " and " << j;
  }
}

// Deleting view edge "1" removes materialization edge "1" only; the next drawn edge takes
// an identifier that no edge of the materialization holds, also one the view does not show.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, DeletedEdgesGoAndNewEdgesTakeAFreeIdentifier)
{
  struct Row
  {
    const char* name;
    bool hiddenEdge;
    QStringList after;
  };
  for (const Row& row : {Row{"ShownEdges", false, {"2", "3"}}, Row{"HiddenEdge", true, {"2", "3", "4"}}}) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    // An edge from c1 to a vertex the graph does not hold is kept by the materialization but
    // not shown.
    if (row.hiddenEdge) {
      QJsonObject data = mat()->getData();
      QJsonObject graph =
          QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
      QJsonArray edges = graph.value("edges").toArray();
      edges.append(QJsonObject{{"_id", "3"}, {"_type", "edge"}, {"_outV", cC1}, {"_inV", hexId(0xee)}});
      graph.insert("edges", edges);
      data.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64()));
      mat()->setData(data);
    }
    mEditor->open(mAction);
    EXPECT_EQ(edgeIds(mEditor->graph()), (QStringList{"1", "2"}));
    MenuAnswer menu("Delete");
    driver().rightClick(pointOn(mEditor->findEdge("1")));
    EXPECT_EQ(edgeIds(mEditor->graph()), QStringList{"2"});
    driver().rightDrag(driver().at(node(cC1)), driver().at(node(cM3)));
    QStringList ids = materializationEdgeIds(mat());
    ids.sort();
    EXPECT_EQ(ids, row.after);
    Materialization::Edge drawn;
    ASSERT_TRUE(mat()->getEdge(row.after.last(), drawn));
    EXPECT_EQ(drawn.target, cM3);
    if (row.hiddenEdge) {
      Materialization::Edge hidden;
      ASSERT_TRUE(mat()->getEdge("3", hidden));
      EXPECT_EQ(hidden.target, hexId(0xee));
    }
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, DeletingANodeRemovesItWithItsEdges)
{
  struct Row
  {
    const char* name;
    QString deleted;
  };
  // A condition with the edge leaving it, a material with the edge entering it.
  for (const Row& row : {Row{"Condition", cC1}, Row{"Material", cM1}}) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    mEditor->open(mAction);
    MenuAnswer menu("Delete");
    driver().rightClick(driver().at(node(row.deleted)));
    EXPECT_EQ(node(row.deleted), nullptr);
    EXPECT_EQ(mEditor->graph()->getAllNodes().size(), 4);
    EXPECT_EQ(edgeIds(mEditor->graph()), QStringList{"2"});
    EXPECT_EQ(materializationEdgeIds(mat()), QStringList{"2"});
    Materialization::ConditionNode condition;
    Materialization::LearningMaterialNode material;
    EXPECT_FALSE(mat()->getConditionNode(row.deleted, condition));
    EXPECT_FALSE(mat()->getLearningMaterialNode(row.deleted, material));
  }
}

// A stored graph may hold edges that the editor would never make: one to a vertex that is not
// there, one from a material back to a condition. The activity opens with every node whole in
// the view; the stray edges stay in the materialization, and a drawn edge takes a fresh
// identifier.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AStoredGraphWithStrayEdgesOpensWhole)
{
  struct Row
  {
    const char* name;
    QString source;
    QString target;
    QStringList shown;
  };
  const Row rows[] = {{"ToAMissingVertex", cC1, hexId(0xee), {"1", "2"}},
                      {"BackFromAMaterial", cM2, cC1, {"1", "2", "5"}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    QJsonObject data = mat()->getData();
    QJsonObject graph =
        QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
    QJsonArray edges = graph.value("edges").toArray();
    edges.append(QJsonObject{{"_id", "5"}, {"_type", "edge"}, {"_outV", row.source}, {"_inV", row.target}});
    graph.insert("edges", edges);
    data.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64()));
    mat()->setData(data);
    ASSERT_EQ(materializationEdgeIds(mat()), (QStringList{"1", "2", "5"}));

    mEditor->open(mAction);
    ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 5);
    EXPECT_EQ(edgeIds(mEditor->graph()), row.shown);
    const QRect viewport = mEditor->view()->viewport()->rect();
    for (OvQGraphNode* shown : mEditor->graph()->getAllNodes())
      EXPECT_TRUE(viewport.contains(mEditor->view()->mapFromScene(shown->shownSceneRect()).boundingRect()))
          << shown->getParams().shapeParams.text.toStdString();

    driver().rightDrag(driver().at(node(cC2)), driver().at(node(cM3)));
    QStringList ids = materializationEdgeIds(mat());
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"1", "2", "5", "6"}));
    Materialization::Edge stray;
    ASSERT_TRUE(mat()->getEdge("5", stray));
    EXPECT_EQ(stray.target, row.target);
  }
}

// A stored graph whose edges lead from a material back to a condition runs in a cycle. Opened,
// its nodes stood in one column, where the curves between them ran under the boxes: each node
// now stands apart from the others, whole in the view, and each edge shows for the most part.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AStoredGraphOnACycleOpensWithEveryEdgeShown)
{
  struct Row
  {
    const char* name;
    QList<QPair<QString, QString>> back; // edges from a material to a condition
  };
  const Row rows[] = {{"BackToItsCondition", {{cM1, cC1}}},
                      {"OnToTheOtherCondition", {{cM1, cC2}, {cM2, cC1}}},
                      {"BothBack", {{cM1, cC1}, {cM2, cC2}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    QJsonObject data = mat()->getData();
    QJsonObject graph =
        QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
    QJsonArray edges = graph.value("edges").toArray();
    int id = 5;
    for (const auto& back : row.back)
      edges.append(
          QJsonObject{{"_id", QString::number(id++)}, {"_type", "edge"}, {"_outV", back.first}, {"_inV", back.second}});
    graph.insert("edges", edges);
    data.insert("content", QString::fromLatin1(QJsonDocument(graph).toJson().toBase64()));
    mat()->setData(data);

    mEditor->open(mAction);
    const QList<OvQGraphNode*> nodes = mEditor->graph()->getAllNodes();
    ASSERT_EQ(nodes.size(), 5);
    ASSERT_EQ(mEditor->graph()->getAllEdges().size(), 2 + row.back.size());
    const QRect viewport = mEditor->view()->viewport()->rect();
    for (int i = 0; i < nodes.size(); ++i) {
      SCOPED_TRACE(nodes[i]->getParams().shapeParams.text.toStdString());
      EXPECT_TRUE(viewport.contains(mEditor->view()->mapFromScene(nodes[i]->shownSceneRect()).boundingRect()));
      for (int j = i + 1; j < nodes.size(); ++j) {
        const QRectF meet = nodes[i]->shownSceneRect().intersected(nodes[j]->shownSceneRect());
        EXPECT_FALSE(meet.width() > 0 && meet.height() > 0) << nodes[j]->getParams().shapeParams.text.toStdString();
      }
    }
    const QList<double> shares = shownShareOfEdges(mEditor->graph());
    for (int k = 0; k < shares.size(); ++k) {
      SCOPED_TRACE(edgeIds(mEditor->graph()).value(k).toStdString());
      EXPECT_GT(shares[k], 0.9);
    }
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, MaterialsChosenInTheBrowserJoinTheGraphOnce)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  auto* list = mEditor->findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
  auto addButtonOf = [&](const QString& name) -> QPushButton* {
    for (int i = 0; i < list->count(); ++i) {
      auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
      if (row != nullptr && row->getDisplayedLabel() == name)
        for (QPushButton* button : row->findChildren<QPushButton*>())
          if (button->text() == "Add to graph")
            return button;
    }
    return nullptr;
  };
  QPushButton* song = addButtonOf("Song");
  QPushButton* poster = addButtonOf("Poster");
  ASSERT_NE(song, nullptr);
  ASSERT_NE(poster, nullptr);

  // A material drawn already stays as it is, and the author is told.
  QSignalSpy notices(mEditor.get(), &TvsQLearningActionMaterializationEditorWidget::notifyInformation);
  const QPointF before = node(cM1)->pos();
  QTest::mouseClick(song, Qt::LeftButton);
  EXPECT_EQ(mEditor->graph()->getAllNodes().size(), 5);
  EXPECT_EQ(node(cM1)->pos(), before);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices.at(0).at(0).toString(), "Song is in this Learning Activity already");

  QTest::mouseClick(poster, Qt::LeftButton);
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 6);
  EXPECT_EQ(notices.size(), 1);
  OvQGraphNode* added = node(hexId(0xa9));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->getParams().shapeParams.text, "Poster");
  // A new material is put in the centre of the view, or in the nearest place of the view where
  // it hides no node: the second one added does not cover the first.
  const QRectF visible = mEditor->view()->mapToScene(mEditor->view()->viewport()->rect()).boundingRect();
  EXPECT_TRUE(visible.contains(added->boxSceneRect().center()));
  for (OvQGraphNode* other : mEditor->graph()->getAllNodes())
    EXPECT_TRUE(other == added || !other->boxSceneRect().intersects(added->boxSceneRect()))
        << other->getParams().shapeParams.text.toStdString();
}

// In a view narrower than a material's box (a language of long tags at 1024 x 768), the
// materials and conditions added show whole: they were cut at both edges of the view.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, NodesAddedToANarrowViewShowWhole)
{
  // A new activity: nothing to fit when it opens, the view at 1:1.
  mEditor->resize(420, 700);
  mEditor->open(mAction);
  auto* list = mEditor->findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));
  const QRect viewport = mEditor->view()->viewport()->rect();
  for (int i = 0; i < list->count(); ++i) {
    auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
    ASSERT_NE(row, nullptr);
    for (QPushButton* button : row->findChildren<QPushButton*>())
      if (button->text() == "Add to graph")
        QTest::mouseClick(button, Qt::LeftButton);
  }
  mat()->setConditionNode(hexId(0xc9), {{QStringLiteral("Difficulty"), {QStringLiteral("Easy")}}});
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 3);
  ASSERT_LT(viewport.width(), mEditor->graph()->getAllNodes().first()->boxSceneRect().width());
  for (OvQGraphNode* shown : mEditor->graph()->getAllNodes())
    EXPECT_TRUE(viewport.contains(mEditor->view()->mapFromScene(shown->shownSceneRect()).boundingRect()))
        << shown->getParams().shapeParams.text.toStdString();
}

// Another activity opened into the editor shows whole and centred, also with the pointer over
// the view where a dialog closed (the view went to the scene's origin, where the nodes were cut
// at the left and top).
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnotherActionOpenedIntoTheEditorShowsWhole)
{
  mEditor->resize(520, 420);
  fillTwoConditionsThreeMaterials();
  TvsQLearningAction* other = model()->createNewElement<TvsQLearningAction>();
  ASSERT_NE(other, nullptr);
  Materialization* execution = other->getMaterialization();
  for (int i = 0; i < 4; ++i)
    execution->setLearningMaterialNode(hexId(0xd0 + i), QStringLiteral("Material %1").arg(i), "", {"Audio"}, {});
  for (int i = 0; i < 3; ++i) {
    execution->setConditionNode(hexId(0xe0 + i), cVisual);
    ASSERT_TRUE(execution->setEdge(QString::number(i + 1), hexId(0xe0 + i), hexId(0xd0 + i)));
  }
  mEditor->open(mAction);
  OvQGraphEditorView* view = mEditor->view();
  // The activity shown is zoomed out to show whole; the pointer rests over the view.
  ASSERT_LT(view->transform().m11(), 1.0);
  QWidget* viewport = view->viewport();
  restPointerOver(viewport, viewport->rect().center() + QPoint(60, 40));
  ASSERT_TRUE(view->underMouse());
  mEditor->open(other);
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 7);
  const QRect shown = viewport->rect();
  for (OvQGraphNode* node : mEditor->graph()->getAllNodes()) {
    const QRect box = view->mapFromScene(node->shownSceneRect()).boundingRect();
    EXPECT_TRUE(shown.contains(box)) << node->getParams().shapeParams.text.toStdString() << " at " << box.x() << ","
                                     << box.y();
  }
  const QRectF drawn = view->mapFromScene(mEditor->graph()->shownItemsRect()).boundingRect();
  EXPECT_LE(std::abs(drawn.center().x() - QRectF(shown).center().x()), 2.0);
  EXPECT_LE(std::abs(drawn.center().y() - QRectF(shown).center().y()), 2.0);
  mEditor->open(nullptr);
}

// An activity opened while the author has panned the view as far as it goes towards a corner of
// the scene is drawn where the view reaches: no node past the scene's edge, every one whole in
// the view (laid out around the view's centre there, its column of materials went past the
// edge, cut at the view's border and out of reach of any panning).
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnActivityOpenedInAViewPannedToACornerShowsWhole)
{
  mEditor->resize(520, 420);
  for (int i = 0; i < 8; ++i)
    mat()->setLearningMaterialNode(hexId(0xd0 + i), QStringLiteral("Material %1").arg(i), "", {"Audio"}, {});
  mat()->setConditionNode(hexId(0xe0), cVisual);
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(mat()->setEdge(QString::number(i + 1), hexId(0xe0), hexId(0xd0 + i)));
  OvQGraphEditorView* view = mEditor->view();
  QWidget* viewport = view->viewport();
  ViewDriver driver(view);
  const QPoint pans[] = {QPoint(300, 200), QPoint(-300, -200), QPoint(-300, 200), QPoint(300, -200)};
  for (const QPoint& pan : pans) {
    SCOPED_TRACE(std::to_string(pan.x()) + "," + std::to_string(pan.y()));
    mEditor->open(nullptr);
    // Left drags on the empty view, until it pans no further.
    const QPoint from = viewport->rect().center() - pan / 2;
    QPoint scrolled(-1, -1);
    for (int drag = 0;
         drag < 1000 && scrolled != QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
         ++drag) {
      scrolled = QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
      driver.send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
      driver.send(QEvent::MouseMove, from + pan, Qt::NoButton, Qt::LeftButton);
      driver.send(QEvent::MouseButtonRelease, from + pan, Qt::LeftButton, Qt::NoButton);
    }
    mEditor->open(mAction);
    ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 9);
    for (OvQGraphNode* node : mEditor->graph()->getAllNodes()) {
      const QRectF drawn = node->shownSceneRect();
      EXPECT_TRUE(view->sceneRect().contains(drawn)) << node->getParams().shapeParams.text.toStdString();
      const QRect box = view->mapFromScene(drawn).boundingRect();
      EXPECT_TRUE(viewport->rect().contains(box))
          << node->getParams().shapeParams.text.toStdString() << " at " << box.x() << "," << box.y();
    }
  }
  mEditor->open(nullptr);
}

// Five categories, seventeen values ticked.
const Conditions cManyValues{
    {"Age", {"Child", "Teenager", "Adult"}},
    {"Difficulty", {"Easy", "Medium", "Hard"}},
    {"Global_disabilities", {"Visual_impairment", "Hearing_impairment", "Reading_impairment", "Motor_impairment"}},
    {"Language", {"English", "French", "Greek", "Italian", "Spanish"}},
    {"Learner_level", {"Beginner", "Advanced"}}};

// A condition of many values wraps its text between words within a bounded width, the node
// growing in height, and the graph reads at 1:1 in a view of a 1024-pixel screen: with one line
// per category the node was so wide that the view zoomed out until no text could be read. A
// condition of few values keeps one line per category, also after many were taken away again;
// so whether the node is made anew (the activity reopened) or its conditions change.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AConditionOfManyValuesWrapsWithinABoundedWidth)
{
  mEditor->resize(1000, 700);
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  struct Row
  {
    const char* name;
    Conditions conditions;
    bool wraps;
  };
  const Conditions easy{{"Difficulty", {"Easy"}}};
  const Row rows[] = {{"one value", easy, false},
                      {"few values", cHearingEasy, false},
                      {"many values", cManyValues, true},
                      {"one value again", easy, false}};
  for (const Row& row : rows) {
    for (const bool reopened : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (reopened ? ", reopened" : ", changed"));
      mat()->setConditionNode(cC2, row.conditions);
      if (reopened)
        mEditor->open(mAction);
      ASSERT_NE(node(cC2), nullptr);
      const OvQGraphNode::ShapeParams& shape = node(cC2)->getParams().shapeParams;
      const QSize box = shape.size();
      const QStringList lines = shape.text.split(QLatin1Char('\n'));
      ASSERT_EQ(lines.size(), row.conditions.size());
      const QFontMetrics metrics(shape.font);
      int widest = 0;
      for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
      // Laid out as the node draws it, the text lies inside its box.
      const QRect block =
          metrics.boundingRect(QRect(0, 0, box.width() - shape.textMargin / 2, 1 << 20), shape.textFlags, shape.text);
      EXPECT_LE(block.width() + shape.textMargin, box.width());
      EXPECT_LE(block.height() + shape.textMargin, box.height());
      const int lineCount = (block.height() + metrics.leading()) / metrics.lineSpacing();
      if (row.wraps) {
        EXPECT_LE(box.width(), 360);
        EXPECT_LT(box.width(), widest);
        EXPECT_GT(lineCount, lines.size());
      } else {
        EXPECT_GE(box.width(), widest);
        EXPECT_EQ(lineCount, lines.size());
      }
      EXPECT_EQ(mEditor->view()->transform().m11(), 1.0);
    }
  }
}

// A view zoomed out for a drawing too large for it fits what is left again when nodes go (it
// stayed zoomed out, only the wheel bringing the nodes back to a readable size); zoomed by the
// author, it stays as the author left it.
// A material's name longer than some two boxes wraps between its words within a bounded width,
// whole, whether the material is added from the browser or the activity is opened again: on one
// line, a long name made its node wider than the view, which zoomed out until no text of the
// graph could be read.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ALongMaterialNameWrapsWithinABoundedWidth)
{
  mEditor->resize(1000, 700);
  struct Row
  {
    const char* name;
    QString id;
    QString label;
    bool wraps;
  };
  const Row rows[] = {
      {"short name", hexId(0xb1), "Globe", false},
      {"long name", hexId(0xb2),
       "A printed wall of fraction strips cut into halves, thirds, quarters, fifths, sixths, eighths, tenths and "
       "twelfths, with a teacher's guide for every grade of the primary school",
       true}};
  for (const Row& row : rows)
    mServer.setElement(TvsTestContentServer::LearningMaterials, materialJson(row.id, row.label, {"Reading"}, {}));
  mEditor->open(mAction);
  auto* list = mEditor->findChild<QListWidget*>("mListWidget");
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(mEditor->findChild<QPushButton*>("mRefreshButton"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 4; }));
  for (const Row& row : rows) {
    QPushButton* add = nullptr;
    for (int i = 0; i < list->count(); ++i) {
      auto* item = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
      if (item != nullptr && item->getDisplayedLabel() == row.label)
        for (QPushButton* button : item->findChildren<QPushButton*>())
          if (button->text() == "Add to graph")
            add = button;
    }
    ASSERT_NE(add, nullptr) << row.name;
    QTest::mouseClick(add, Qt::LeftButton);
  }
  for (const bool reopened : {false, true}) {
    if (reopened)
      mEditor->open(mAction);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (reopened ? ", reopened" : ", added"));
      ASSERT_NE(node(row.id), nullptr);
      const OvQGraphNode::ShapeParams& shape = node(row.id)->getParams().shapeParams;
      EXPECT_EQ(shape.text, row.label);
      const QSize box = shape.size();
      const QFontMetrics metrics(shape.font);
      const QRect block = metrics.boundingRect(QRect(0, 0, box.width() - shape.textMargin / 2, 1 << 20),
                                               shape.textFlags & Qt::TextWordWrap, shape.text);
      EXPECT_LE(block.width() + shape.textMargin, box.width());
      EXPECT_LE(block.height() + shape.textMargin, box.height());
      if (row.wraps) {
        EXPECT_LE(box.width(), 360);
        EXPECT_GT(block.height(), metrics.lineSpacing());
      } else {
        EXPECT_GE(box.width(), metrics.horizontalAdvance(row.label));
      }
    }
    EXPECT_EQ(mEditor->view()->transform().m11(), 1.0);
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, NodesDeletedFromAZoomedOutViewLetItFitAgain)
{
  struct Row
  {
    const char* name;
    bool authorZooms;
  };
  for (const Row& row : {Row{"fitted", false}, Row{"zoomed by the author", true}}) {
    SCOPED_TRACE(row.name);
    // Too tall a column of materials for the view.
    mEditor->resize(760, 560);
    mat()->clearGraph();
    fillTwoConditionsThreeMaterials();
    QStringList extra{cC2, cM2, cM3};
    for (int i = 0; i < 6; ++i) {
      extra.append(hexId(0xd0 + i));
      mat()->setLearningMaterialNode(extra.last(), QStringLiteral("Material %1").arg(i), "", {}, {});
    }
    mEditor->open(mAction);
    OvQGraphEditorView* view = mEditor->view();
    ASSERT_LT(view->transform().m11(), 1.0);
    QWidget* viewport = view->viewport();
    if (row.authorZooms) {
      QWheelEvent wheel(QPointF(viewport->rect().center()), QPointF(viewport->mapToGlobal(viewport->rect().center())),
                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(viewport, &wheel);
    }
    const QTransform before = view->transform();
    // The first through the menu, as an author deletes, the others as the activity announces it.
    {
      MenuAnswer menu("Delete");
      driver().rightClick(driver().at(node(extra.first())));
    }
    ASSERT_EQ(node(extra.first()), nullptr);
    for (const QString& id : extra.mid(1))
      mat()->removeNode(id);
    ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 2);
    if (row.authorZooms) {
      EXPECT_EQ(view->transform(), before);
      continue;
    }
    // As large as the view allows: at 1:1, or filling the viewport's width or height but for
    // the fitting's margin.
    const qreal scale = view->transform().m11();
    EXPECT_GT(scale, before.m11());
    const QRectF drawn = view->mapFromScene(mEditor->graph()->shownItemsRect()).boundingRect();
    const QRect area = viewport->rect();
    const qreal room = 2 * 16 * scale + 4;
    EXPECT_TRUE(scale == 1.0 || drawn.width() >= area.width() - room || drawn.height() >= area.height() - room)
        << scale << ": " << drawn.width() << " x " << drawn.height();
    for (OvQGraphNode* shown : mEditor->graph()->getAllNodes())
      EXPECT_TRUE(area.contains(view->mapFromScene(shown->shownSceneRect()).boundingRect()))
          << shown->getParams().shapeParams.text.toStdString();
  }
}

// A condition created over the edge of a node, or just above a node near the view's top edge,
// ends clear of every node with its whole box, a gap between them, and shows whole: moved just
// past the node, or moved inward from the view's edge onto it, it touched the node.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ANewConditionEndsClearOfEveryNode)
{
  mEditor->resize(1000, 700);
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  OvQGraphEditorView* view = mEditor->view();
  QWidget* viewport = view->viewport();
  const auto create = [&](const QPoint& click) -> OvQGraphNode* {
    const int count = mEditor->graph()->getAllNodes().size();
    ModalAnswer dialog(
        [](QWidget* w) {
          clickValue(w, 1, "Visual_impairment");
          pressButton(w, "mOkButton");
        },
        "Talvessa::TvsQLAMConditionsEditorDialog");
    MenuAnswer menu("Create Condition");
    driver().rightClick(click);
    EXPECT_TRUE(dialog.shown());
    return mEditor->graph()->getAllNodes().size() == count + 1 ? mEditor->graph()->getAllNodes().last() : nullptr;
  };
  const auto removeNode = [&](OvQGraphNode* added) {
    mat()->removeNode(added->getData().toMap().value("Id").toString());
  };
  // The box the new condition gets, made once in empty space.
  OvQGraphNode* probe = create(emptySpace());
  ASSERT_NE(probe, nullptr);
  const QSizeF size = probe->boxSceneRect().size();
  removeNode(probe);

  struct Row
  {
    const char* name;
    QPointF side;     // the side of the node the new box is put at (left, right, top, bottom)
    qreal gap;        // between the two boxes, negative where the new box reaches over the node
    bool nearTopEdge; // the node moved just below the view's top edge, the click above it
  };
  const Row rows[] = {{"over its left side", QPointF(-1, 0), -12, false},
                      {"a few pixels right of it", QPointF(1, 0), 4, false},
                      {"over its top", QPointF(0, -1), -12, false},
                      {"a few pixels below it", QPointF(0, 1), 4, false},
                      {"above it, near the view's top edge", QPointF(), 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvQGraphNode* target = node(cM1);
    const QRectF visible = view->mapToScene(viewport->rect()).boundingRect();
    QRectF other = target->boxSceneRect();
    QPointF centre;
    if (row.nearTopEdge) {
      // At the click the new box, cut by the view's top edge, stands clear of it with room to
      // spare; moved down to show whole, it reaches it.
      target->moveBy(0, visible.top() + 2 + size.height() / 2 + 20 - other.top());
      other = target->boxSceneRect();
      centre = QPointF(other.center().x(), visible.top() + 2);
    } else {
      centre = other.center() + QPointF(row.side.x() * ((other.width() + size.width()) / 2 + row.gap),
                                        row.side.y() * ((other.height() + size.height()) / 2 + row.gap));
    }
    OvQGraphNode* added = create(view->mapFromScene(centre));
    ASSERT_NE(added, nullptr);
    const QRectF box = added->boxSceneRect();
    for (OvQGraphNode* shown : mEditor->graph()->getAllNodes()) {
      if (shown != added) {
        EXPECT_FALSE(shown->boxSceneRect().adjusted(-8, -8, 8, 8).intersects(box))
            << shown->getParams().shapeParams.text.toStdString();
      }
      EXPECT_TRUE(viewport->rect().contains(view->mapFromScene(shown->shownSceneRect()).boundingRect()))
          << shown->getParams().shapeParams.text.toStdString();
    }
    removeNode(added);
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ColoursReachShownNodesAndTheTemplates)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  const QColor dark(20, 30, 90);
  const QColor light(240, 230, 160);
  mEditor->setConditionColor(dark);
  mEditor->setLearningMaterialColor(light);
  mEditor->setGraphEditorBackgroundColor(light);

  const OvQGraphNode::ShapeParams& c1 = node(cC1)->getParams().shapeParams;
  EXPECT_EQ(c1.fillColor, dark);
  EXPECT_EQ(c1.selectedFillColor, dark);
  EXPECT_EQ(c1.borderColor, dark.darker(200));
  EXPECT_EQ(c1.textColor, QColor(Qt::white));
  const OvQGraphNode::Params& m1 = node(cM1)->getParams();
  EXPECT_EQ(m1.shapeParams.fillColor, light);
  EXPECT_EQ(m1.shapeParams.textColor, QColor(Qt::black));
  EXPECT_EQ(m1.tooltipParams.fillColor, light.lighter(125));
  EXPECT_EQ(mEditor->view()->backgroundBrush(), QBrush(light));

  // Nodes made afterwards take the template: the fill and text, not the darker border.
  const QString later = hexId(0xc9);
  mat()->setConditionNode(later, cVisual);
  const OvQGraphNode::ShapeParams& made = node(later)->getParams().shapeParams;
  EXPECT_EQ(made.fillColor, dark);
  EXPECT_EQ(made.textColor, QColor(Qt::white));
  EXPECT_EQ(made.borderColor, QColor(Qt::black));
}

// The pointer resting on a learning material shows its hover label, in the material colour
// lightened, beside the node and above the others; moved away it hides it. A condition shows no
// label.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ThePointerRestingOnAMaterialShowsItsLabel)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  const QColor material(40, 110, 60);
  mEditor->setLearningMaterialColor(material);
  QWidget* viewport = mEditor->view()->viewport();
  // Drawn in eight bits a channel: within one step of the lightened colour.
  const QColor label = material.lighter(125);
  auto labelPixels = [&]() {
    const QImage shot = viewport->grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb pixel = shot.pixel(x, y);
        if (std::abs(qRed(pixel) - label.red()) <= 1 && std::abs(qGreen(pixel) - label.green()) <= 1 &&
            std::abs(qBlue(pixel) - label.blue()) <= 1)
          ++count;
      }
    return count;
  };
  ASSERT_EQ(labelPixels(), 0) << "no label shows before the pointer comes";

  struct Row
  {
    const char* what;
    QString id;
    bool labelled;
  };
  const Row rows[] = {{"a material", cM1, true}, {"a condition", cC1, false}, {"another material", cM2, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OvQGraphNode* rested = node(row.id);
    const QRectF alone = rested->shownSceneRect();
    QTest::mouseMove(viewport, driver().at(rested));
    if (row.labelled) {
      ASSERT_TRUE(waitUntil([&]() { return rested->shownSceneRect() != alone; })) << "the label shows";
      EXPECT_TRUE(rested->shownSceneRect().contains(alone));
      EXPECT_TRUE(waitUntil([&]() { return labelPixels() > 0; })) << "drawn in the material colour lightened";

    } else {
      // The materials' labels take half a second to show: a condition's would have shown by now.
      QTest::qWait(900);
      EXPECT_EQ(rested->shownSceneRect(), alone);
      EXPECT_EQ(labelPixels(), 0);
    }
    // Away, on empty space.
    QTest::mouseMove(viewport, emptySpace());
    EXPECT_TRUE(waitUntil([&]() { return rested->shownSceneRect() == alone; })) << "the label hides";
    EXPECT_TRUE(waitUntil([&]() { return labelPixels() == 0; }));
  }
}

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, TheEditedMaterializationGoesOutInTheActionsContent)
{
  mEditor->open(mAction);
  ModalAnswer dialog(
      [&](QWidget* w) {
        clickValue(w, 1, "Hearing_impairment");
        pressButton(w, "mOkButton");
      },
      "Talvessa::TvsQLAMConditionsEditorDialog");
  MenuAnswer menu("Create Condition");
  driver().rightClick(QPoint(60, 80));
  ASSERT_TRUE(dialog.shown());
  mat()->setLearningMaterialNode(cM2, "Poster", "A poster", {"Reading"}, {});
  ASSERT_EQ(mat()->getConditionNodes().size(), 1);
  const QString condition = mat()->getConditionNodes()[0].id;
  mEditor->rearrangeGraph();
  driver().rightDrag(driver().at(node(condition)), driver().at(node(cM2)));
  ASSERT_EQ(materializationEdgeIds(mat()), QStringList{"1"});

  // The browser's list request of the construction may still be on its way.
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  mServer.clearRequests();
  model()->commit<TvsQLearningAction>(mAction->getIdentifier(), false);
  ASSERT_TRUE(mServer.waitForRequests(1, 30000));
  ASSERT_EQ(mServer.requestCount(), 1);
  const TvsTestContentServer::ReceivedRequest request = mServer.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  const QJsonObject sent = request.jsonObject().value("learning_action_materialization").toObject();
  const QJsonObject graph =
      QJsonDocument::fromJson(QByteArray::fromBase64(sent.value("content").toString().toLatin1())).object();
  QStringList vertices;
  for (const QJsonValue& vertex : graph.value("vertices").toArray()) {
    vertices.append(vertex.toObject().value("_id").toString());
    if (vertex.toObject().value("_id").toString() == condition) {
      EXPECT_EQ(vertex.toObject().value("conditions").toArray(),
                mEditor->buildConditionsArray({{"Global_disabilities", {"Hearing_impairment"}}}));
    }
  }
  vertices.sort();
  QStringList expected{condition, cM2};
  expected.sort();
  EXPECT_EQ(vertices, expected);
  const QJsonArray edges = graph.value("edges").toArray();
  ASSERT_EQ(edges.size(), 1);
  EXPECT_EQ(edges[0].toObject().value("_outV").toString(), condition);
  EXPECT_EQ(edges[0].toObject().value("_inV").toString(), cM2);
}

// An edit given up leaves nothing behind: the next edit of the same condition starts from what
// the condition holds, and what the author then ticks is what the server receives, nothing
// more (no tick of the edit given up) and nothing less.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, AnEditCancelledThenDoneAgainSavesExactlyWhatWasTicked)
{
  fillTwoConditionsThreeMaterials();
  mEditor->open(mAction);
  QJsonArray shownFirst;
  ModalAnswer cancelled(
      [&](QWidget* w) {
        shownFirst = static_cast<TvsQLAMConditionsEditorDialog*>(w)->getResult();
        clickValue(w, 0, "With_physical_disabilities");
        clickValue(w, 1, "Visual_impairment");
        clickValue(w, 4, "Hard");
        pressButton(w, "mCancelButton");
      },
      "Talvessa::TvsQLAMConditionsEditorDialog");
  driver().doubleClick(driver().at(node(cC1)));
  ASSERT_TRUE(cancelled.shown());
  EXPECT_EQ(shownFirst, mEditor->buildConditionsArray(cVisual));

  QJsonArray shownAgain;
  ModalAnswer accepted(
      [&](QWidget* w) {
        shownAgain = static_cast<TvsQLAMConditionsEditorDialog*>(w)->getResult();
        clickValue(w, 4, "Medium");
        clickValue(w, 1, "Reading_impairment");
        clickValue(w, 1, "Speech_impairment");
        clickValue(w, 1, "Visual_impairment");
        clickValue(w, 1, "Visual_impairment");
        pressButton(w, "mOkButton");
      },
      "Talvessa::TvsQLAMConditionsEditorDialog");
  driver().doubleClick(driver().at(node(cC1)));
  ASSERT_TRUE(accepted.shown());
  EXPECT_EQ(shownAgain, mEditor->buildConditionsArray(cVisual)) << "the cancelled ticks are gone";

  // The value the condition held stays where it stood, the values ticked anew follow in name
  // order.
  const Conditions ticked{{"Difficulty", {"Medium"}},
                          {"Global_disabilities", {"Visual_impairment", "Reading_impairment", "Speech_impairment"}}};
  Materialization::ConditionNode c1;
  ASSERT_TRUE(mat()->getConditionNode(cC1, c1));
  EXPECT_EQ(c1.conditions, ticked);
  EXPECT_EQ(payloadOf(node(cC1)).value("Conditions").toJsonArray(), mEditor->buildConditionsArray(ticked));
  EXPECT_EQ(text(cC1), mEditor->buildConditionString(mEditor->buildConditionsArray(ticked)));

  TvsQLearningAction saved;
  ASSERT_NO_FATAL_FAILURE(saveAndReadBack(saved));
  Materialization::ConditionNode stored;
  ASSERT_TRUE(saved.getMaterialization()->getConditionNode(cC1, stored));
  EXPECT_EQ(stored.conditions, ticked);
  Materialization::ConditionNode other;
  ASSERT_TRUE(saved.getMaterialization()->getConditionNode(cC2, other));
  EXPECT_EQ(other.conditions, cHearingEasy);
}

// The label of a material the server stores, in each language of the program: its identifier,
// its description as typed (empty, long, or looking like HTML), its interactions, and the device
// types that the categories of its identifiers allow, in their order, once a category, read in
// the author's language. The label shows within the view.
struct MaterialLabelRow
{
  const char* language;
  const char* identifier;
  const char* description;
  const char* interactions;
  const char* devices;
  const char* audio;
  const char* desktopLaptopMobile;
  const char* desktopLaptop;
  const char* mobileSmartphoneTablet;
};

void PrintTo(const MaterialLabelRow& row, std::ostream* out)
{
  *out << row.language;
}

class TvsLAMMaterialLabelTest : public TvsQLearningActionMaterializationEditorWidgetTest,
                                public ::testing::WithParamInterface<MaterialLabelRow>
{
protected:
  void SetUp() override
  {
    // The browser lists what the server holds when the editor is made.
    storeMaterial(cB1, QString(), QString(), {}, {"QRCode", "url", "NaoMark", "QRCode"});
    storeMaterial(cB2, "<b>Fractions</b> & <i>x</i>", "<p>Halves &amp; quarters</p> at 100%1<br/>", {},
                  {"Application_name"});
    storeMaterial(cB3, cLong, cLong + " " + cLong, {"Audio"}, {"Filename", "Video", "URL"});
    storeMaterial(cB4, "  ", "Tabs\tand\nnew lines", {}, {"Video", "qrcode"});
    // As the content server holds a material: its categories inside each of its identifiers.
    TvsQLearningMaterial quiz;
    quiz.initialize(cB5);
    quiz.setName("Quiz");
    quiz.setDescription("A quiz");
    QJsonObject stored = quiz.getData();
    stored.insert("identifiers", QJsonDocument::fromJson(R"([{"lao_categories": ["QRCode", "URL"], "value": "q-17"},
                                                            {"value": "no category"},
                                                            {"lao_categories": ["Filename", "QRCode"]}])")
                                     .array());
    mServer.setElement(TvsTestContentServer::LearningMaterials, stored);
    TvsQLearningActionMaterializationEditorWidgetTest::SetUp();
  }

  void storeMaterial(const QString& id, const QString& name, const QString& description,
                     const QStringList& interactions, const QStringList& categories)
  {
    TvsQLearningMaterial material;
    material.initialize(id);
    material.setName(name);
    material.setDescription(description);
    material.setInteractions(interactions);
    material.setCategories(categories);
    mServer.setElement(TvsTestContentServer::LearningMaterials, material.getData());
  }

  const QString cB1 = hexId(0xb1);
  const QString cB2 = hexId(0xb2);
  const QString cB3 = hexId(0xb3);
  const QString cB4 = hexId(0xb4);
  const QString cB5 = hexId(0xb5);
  const QString cLong = QString("A rather long material name that goes on and on ").repeated(4).trimmed();
  SpokenLanguage mSpoken;
};

TEST_P(TvsLAMMaterialLabelTest, ShowsTheStoredMaterialAsTypedAndItsDevicesInTheLanguage)
{
  const MaterialLabelRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(mSpoken.speak(QStringLiteral(TVS_TRANSLATIONS_DIR), QLatin1String(row.language),
                                        {"TvsEditionToolsCommon", "TvsLearningActionMaterializationEditor"}));
  mEditor->open(mAction);
  auto* list = mEditor->findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 7; }));
  for (int i = 0; i < list->count(); ++i) {
    auto* add = list->itemWidget(list->item(i))->findChild<QPushButton*>("mButton");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
  }
  ASSERT_EQ(mEditor->graph()->getAllNodes().size(), 7);

  const QString identifier = QString::fromUtf8(row.identifier);
  const QString description = QString::fromUtf8(row.description);
  const QString interactions = QString::fromUtf8(row.interactions);
  const QString devices = QString::fromUtf8(row.devices);
  const QString audio = QString::fromUtf8(row.audio) + ". ";
  const QString desktopLaptopMobile = QString::fromUtf8(row.desktopLaptopMobile) + ". ";
  const QString desktopLaptop = QString::fromUtf8(row.desktopLaptop) + ". ";
  const QString mobileSmartphoneTablet = QString::fromUtf8(row.mobileSmartphoneTablet) + ". ";
  struct Label
  {
    QString id;
    QString description;
    QString interactions;
    QString devices;
  };
  const Label labels[] = {
      {cM1, "Song described", audio, desktopLaptopMobile + desktopLaptop},
      {cB1, QString(), QString(), "Turtlebot. NAO. Turtlebot. "},
      {cB2, "<p>Halves &amp; quarters</p> at 100%1<br/>", QString(), mobileSmartphoneTablet},
      {cB3, cLong + " " + cLong, audio, desktopLaptop + desktopLaptopMobile},
      {cB4, "Tabs\tand\nnew lines", QString(), QString()},
      {cB5, "A quiz", QString(), "Turtlebot. " + desktopLaptopMobile + desktopLaptop + "Turtlebot. "},
  };
  const int viewWidth = mEditor->view()->viewport()->width();
  for (const Label& label : labels) {
    SCOPED_TRACE(label.id.toStdString());
    OvQGraphNode* shown = node(label.id);
    ASSERT_NE(shown, nullptr);
    QString expected = identifier + label.id + "\n" + description + label.description;
    if (!label.interactions.isEmpty())
      expected += "\n" + interactions + label.interactions;
    if (!label.devices.isEmpty())
      expected += "\n" + devices + label.devices;
    EXPECT_EQ(shown->getParams().tooltipParams.text.toStdString(), expected.toStdString());
    EXPECT_LE(shown->getParams().tooltipParams.size().width(), viewWidth);
  }
  EXPECT_EQ(text(cB2), "<b>Fractions</b> & <i>x</i>");

  // Saved, the materialization keeps each material's categories as the server stores them.
  TvsQLearningAction saved;
  ASSERT_NO_FATAL_FAILURE(saveAndReadBack(saved));
  Materialization::LearningMaterialNode quiz;
  ASSERT_TRUE(saved.getMaterialization()->getLearningMaterialNode(cB5, quiz));
  EXPECT_EQ(quiz.laoCategories, (QStringList{"QRCode", "URL", "Filename", "QRCode"}));
  Materialization::LearningMaterialNode unnamed;
  ASSERT_TRUE(saved.getMaterialization()->getLearningMaterialNode(cB1, unnamed));
  EXPECT_EQ(unnamed.laoCategories, (QStringList{"QRCode", "url", "NaoMark", "QRCode"}));
  EXPECT_EQ(unnamed.label, QString());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TvsLAMMaterialLabelTest,
    ::testing::Values(
        MaterialLabelRow{"English", "Identifier: ", "Description: ", "Interactions: ", "Device type allowed: ", "Audio",
                         "Desktop/Laptop/Mobile", "Desktop/Laptop", "Mobile/Smartphone/Tablet"},
        MaterialLabelRow{"French", "Identifiant : ", "Description : ", "Interactions : ",
                         "Types d'appareils autorisés : ", "Écoute", "Ordinateur fixe/Ordinateur portable/Mobile",
                         "Ordinateur fixe/Ordinateur portable", "Mobile/Smartphone/Tablette"},
        MaterialLabelRow{"Spanish", "Identificador: ", "Descripción: ", "Interacciones: ",
                         "Tipos de dispositivo permitidos: ", "Audición", "Ordenador de sobremesa/Portátil/Móvil",
                         "Ordenador de sobremesa/Portátil", "Móvil/Teléfono inteligente/Tableta"},
        MaterialLabelRow{"Italian", "Identificativo: ", "Descrizione: ", "Interazioni: ",
                         "Tipi di dispositivo ammessi: ", "Ascolto", "Computer fisso/Portatile/Dispositivo mobile",
                         "Computer fisso/Portatile", "Dispositivo mobile/Smartphone/Tablet"},
        MaterialLabelRow{
            "Greek", "Αναγνωριστικό: ", "Περιγραφή: ", "Αλληλεπιδράσεις: ", "Επιτρεπόμενοι τύποι συσκευών: ", "Ακρόαση",
            "Επιτραπέζιος υπολογιστής/Φορητός υπολογιστής/Κινητό", "Επιτραπέζιος υπολογιστής/Φορητός υπολογιστής",
            "Κινητό/Έξυπνο κινητό/Ταμπλέτα"}),
    [](const ::testing::TestParamInfo<MaterialLabelRow>& info) { return std::string(info.param.language); });

} // namespace

namespace {

// The identifier generator may repeat itself; a new condition must then not take over the
// condition that already holds the identifier.
class RepeatingEditor : public EditorProbe
{
public:
  using EditorProbe::EditorProbe;
  mutable QStringList mDraws;

protected:
  QString drawNodeIdentifier() const override { return mDraws.isEmpty() ? QString() : mDraws.takeFirst(); }
};

TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ANewConditionNeverTakesAnIdentifierInUse)
{
  mat()->setConditionNode(cC1, cVisual);
  mat()->setLearningMaterialNode(cM1, "Song", "A song", {"Audio"}, {});
  RepeatingEditor editor(model(), nullptr);
  editor.resize(900, 600);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  editor.open(mAction);
  editor.mDraws = QStringList{cC1, cM1, cC2};

  ModalAnswer dialog([](QWidget* w) { pressButton(w, "mOkButton"); }, "Talvessa::TvsQLAMConditionsEditorDialog");
  MenuAnswer menu("Create Condition");
  ViewDriver(editor.view()).rightClick(QPoint(20, 20));
  ASSERT_TRUE(dialog.shown());
  EXPECT_TRUE(editor.mDraws.isEmpty());
  const QList<Materialization::ConditionNode> conditions = mat()->getConditionNodes();
  ASSERT_EQ(conditions.size(), 2);
  EXPECT_EQ(conditions[0].id, cC1);
  EXPECT_EQ(conditions[0].conditions, cVisual);
  EXPECT_EQ(conditions[1].id, cC2);
  EXPECT_EQ(editor.graph()->getAllNodes().size(), 3);
  editor.open(nullptr);
}

// The font mapping is the process's own.
OV_TEST_CASES_APART(TvsLAMEditorNodeFontTest);

// The activity editor maps the node font before it makes a node, as the scenario editor does:
// mapped only once a scenario editor had been opened, a condition made before drew its text in
// another face than the one its box was measured in, past the box's edge.
TEST(TvsLAMEditorNodeFontTest, TheNodeFontIsMappedBeforeANodeIsMade)
{
  const QString family = QStringLiteral("MS Shell Dlg 2");
  QFont::removeSubstitutions(family);
  ServerModel serverModel;
  EditorProbe editor(serverModel.mModel.get(), nullptr);
  // Qt keeps the names in lower case.
  EXPECT_EQ(QFont::substitutes(family).join(QLatin1Char(',')).toStdString(), "dejavu sans");
}

} // namespace

// An activity written by another tool keeps its graph's text exactly while the author only looks,
// moves, asks and cancels: each of these leaves the activity's "content" as stored, byte for
// byte, and nothing to save. Written anew in the editor's own indentation, the text changed with
// no edit made, and a save sent it.
TEST_F(TvsQLearningActionMaterializationEditorWidgetTest, ActsThatEditNothingKeepTheStoredGraphTextExactly)
{
  mat()->setLearningMaterialNode(cM1, "Song", "Song described", {"Audio"}, {"URL", "Filename"});
  mat()->setLearningMaterialNode(cM3, "Robot", "A robot", {}, {"NaoMark"});
  mat()->setConditionNode(cC1, cVisual);
  mat()->setConditionNode(cC2, cHearingEasy);
  ASSERT_TRUE(mat()->setEdge("1", cC1, cM1));
  QJsonObject data = mat()->getData();
  const QJsonObject graph =
      QJsonDocument::fromJson(QByteArray::fromBase64(data.value("content").toString().toLatin1())).object();
  const QString stored = QString::fromLatin1(QJsonDocument(graph).toJson(QJsonDocument::Compact).toBase64());
  ASSERT_NE(stored, data.value("content").toString());
  data.insert("content", stored);
  mat()->setData(data);
  const QString id = mAction->getIdentifier();
  model()->applyLocalCopy<TvsQLearningAction>(id, false);
  ASSERT_FALSE(model()->hasLocalChanges<TvsQLearningAction>(id));
  mEditor->open(mAction);
  auto* list = mEditor->findChild<QListWidget*>("mListWidget");
  ASSERT_TRUE(waitUntil([&]() { return list->count() == 2; }));

  auto answerConditions = [](const char* button) {
    return std::make_unique<ModalAnswer>([button](QWidget* w) { pressButton(w, button); },
                                         "Talvessa::TvsQLAMConditionsEditorDialog");
  };
  struct Row
  {
    const char* name;
    std::function<void()> act;
  };
  const Row rows[] = {
      {"MenuOnEmptySpaceClosed",
       [&] {
         MenuAnswer menu{QString()};
         driver().rightClick(emptySpace());
         EXPECT_TRUE(menu.shown());
       }},
      {"CreateConditionCancelled",
       [&] {
         auto dialog = answerConditions("mCancelButton");
         MenuAnswer menu("Create Condition");
         driver().rightClick(emptySpace());
         EXPECT_TRUE(dialog->shown());
       }},
      {"EditCancelled",
       [&] {
         auto dialog = answerConditions("mCancelButton");
         driver().doubleClick(driver().at(node(cC2)));
         EXPECT_TRUE(dialog->shown());
       }},
      {"EditAcceptedUntouched",
       [&] {
         auto dialog = answerConditions("mOkButton");
         driver().doubleClick(driver().at(node(cC2)));
         EXPECT_TRUE(dialog->shown());
       }},
      {"DuplicateCancelled",
       [&] {
         auto dialog = answerConditions("mCancelButton");
         MenuAnswer menu("Duplicate");
         driver().rightClick(driver().at(node(cC1)));
         EXPECT_TRUE(dialog->shown());
       }},
      {"EdgeFromAMaterial", [&] { driver().rightDrag(driver().at(node(cM3)), driver().at(node(cC2))); }},
      {"EdgeTheConditionExcludes", [&] { driver().rightDrag(driver().at(node(cC2)), driver().at(node(cM1))); }},
      {"EdgeBetweenJoinedNodes", [&] { driver().rightDrag(driver().at(node(cC1)), driver().at(node(cM1))); }},
      {"MaterialOfTheGraphChosenAgain",
       [&] {
         QPushButton* add = nullptr;
         for (int i = 0; i < list->count(); ++i) {
           auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(list->item(i)));
           if (row != nullptr && row->getDisplayedLabel() == "Song")
             for (QPushButton* button : row->findChildren<QPushButton*>())
               if (button->text() == "Add to graph")
                 add = button;
         }
         ASSERT_NE(add, nullptr);
         QTest::mouseClick(add, Qt::LeftButton);
       }},
      {"NodeMovedWithTheMouse",
       [&] {
         const QPoint from = driver().at(node(cM3));
         const QPointF before = node(cM3)->pos();
         driver().send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
         driver().send(QEvent::MouseMove, from + QPoint(20, 15), Qt::NoButton, Qt::LeftButton);
         driver().send(QEvent::MouseMove, from + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
         driver().send(QEvent::MouseButtonRelease, from + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
         EXPECT_NE(node(cM3)->pos(), before);
       }},
      {"RecolouredAndOpenedAgain",
       [&] {
         mEditor->setConditionColor(QColor(20, 30, 90));
         mEditor->setLearningMaterialColor(QColor(200, 220, 90));
         mEditor->open(mAction);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QToolTip::hideText();
    ASSERT_NO_FATAL_FAILURE(row.act());
    EXPECT_EQ(mEditor->graph()->getAllNodes().size(), 4);
    EXPECT_EQ(edgeIds(mEditor->graph()), QStringList{"1"});
    EXPECT_EQ(mat()->getData().value("content").toString(), stored);
    EXPECT_EQ(mAction->getData()
                  .value(TvsQLearningAction::msLearningActionMaterializationPropertyName)
                  .toObject()
                  .value("content")
                  .toString(),
              stored);
    EXPECT_FALSE(model()->hasLocalChanges<TvsQLearningAction>(id));
  }
  QToolTip::hideText();

  // A save then sends nothing: the list asked for after it is the only request that reaches the
  // server.
  mServer.clearRequests();
  model()->commit<TvsQLearningAction>(id, false);
  model()->requestAll<TvsQLearningMaterial>();
  ASSERT_TRUE(mServer.waitForRequests(1, 10000));
  EXPECT_EQ(writesTo(mServer), QStringList());
}
