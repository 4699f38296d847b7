#pragma once

// What the learning-graph editor's tests share: a user's answers to modal dialogs and
// popup menus, and an editor on a data model that talks to the in-process content server.

#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Talvessa {
namespace Testing {

inline QString id(int n)
{
  return QStringLiteral("%1").arg(n, 24, 16, QLatin1Char('0'));
}

// Runs the event loop until the condition holds or the time-out (a bound for a loaded
// machine) passes.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000)
{
  return waitUntil(condition, timeoutMs);
}

// Answers the next modal widget (or, with popup set, the next popup menu) as a user would:
// once it is up, calls `answer` with it. Polls from the event loop that the modal run starts.
class Answer
{
public:
  explicit Answer(std::function<void(QWidget*)> answer, bool popup = false, const char* className = nullptr)
    : mAnswer(std::move(answer))
    , mPopup(popup)
    , mClassName(className)
  {
    QTimer::singleShot(0, mGuard.get(), [this]() { poll(); });
  }

  bool shown() const { return mShown; }

private:
  void poll()
  {
    QWidget* widget = mPopup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    if (widget == nullptr || !widget->isVisible() || (mClassName != nullptr && !widget->inherits(mClassName))) {
      QTimer::singleShot(5, mGuard.get(), [this]() { poll(); });
      return;
    }
    mShown = true;
    mAnswer(widget);
  }

  std::function<void(QWidget*)> mAnswer;
  bool mPopup;
  const char* mClassName;
  bool mShown = false;
  std::unique_ptr<QObject> mGuard = std::make_unique<QObject>();
};

inline QStringList actionTexts(QWidget* menu)
{
  QStringList texts;
  for (QAction* action : menu->actions())
    texts.append(action->text());
  return texts;
}

// Clicks the menu entry with that text.
inline void chooseEntry(QWidget* popup, const QString& text)
{
  auto* menu = qobject_cast<QMenu*>(popup);
  for (QAction* action : menu->actions())
    if (action->text() == text) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      return;
    }
  ADD_FAILURE() << "no menu entry " << text.toStdString();
  menu->close();
}

// The editor with its protected operations open to the tests.
class ExposedEditor : public TvsQLearningGraphEditorWidget
{
public:
  using TvsQLearningGraphEditorWidget::createEdgeId;
  using TvsQLearningGraphEditorWidget::findEdge;
  using TvsQLearningGraphEditorWidget::findNode;
  using TvsQLearningGraphEditorWidget::TvsQLearningGraphEditorWidget;
};

// The data model, with the question whether anything listens to one of its signals.
class ProbedModel : public TvsQLearningContentDataModel
{
public:
  using QObject::isSignalConnected;
  using TvsQLearningContentDataModel::TvsQLearningContentDataModel;
};

// The editions the editor asks the application for.
struct EditionRequests
{
  explicit EditionRequests(TvsQContentEditorWidgetInterface* editor)
  {
    QObject::connect(editor, &TvsQContentEditorWidgetInterface::contentEditionRequested,
                     [this](const DataType& type, const QString& id) {
                       requests.append({type, id});
                     });
  }
  QList<QPair<DataType, QString>> requests;
};

// An editor shown on the offscreen platform over a data model that reaches the test server.
class EditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mServer.start());
    mServer.addUser(QStringLiteral("author"), QStringLiteral("pw"), QStringLiteral("token-1"),
                    QStringLiteral("user-1"));
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningGraphs), DT_LEARNING_GRAPH);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningActions), DT_LEARNING_ACTION);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningMaterials), DT_LEARNING_MATERIAL);
    mHandler.initialize();
    mHandler.setAuthCredentials(QStringLiteral("token-1"), QStringLiteral("user-1"));
    mModel = std::make_unique<ProbedModel>(&mHandler, &mBuilder);
    mEditor = makeEditor();
    mEditor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
  }

  void TearDown() override
  {
    mEditor.reset();
    mModel.reset();
  }

  // Clicks the editor's button of that object name.
  void click(const char* button)
  {
    auto* widget = mEditor->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  // Notices of the editor go to `notices` (mNotices when null).
  std::unique_ptr<ExposedEditor> makeEditor(QStringList* notices = nullptr)
  {
    auto editor = std::make_unique<ExposedEditor>(mModel.get(), nullptr);
    editor->resize(947, 642);
    QStringList* target = notices != nullptr ? notices : &mNotices;
    QObject::connect(editor.get(), &TvsQContentEditorWidgetInterface::notifyInformation,
                     [target](const QString& text) { target->append(text); });
    return editor;
  }

  // A graph on the server: the given goals and atoms (identifier, label), and edges
  // (identifier, weight, source, target).
  struct EdgeShape
  {
    QString id;
    float weight;
    QString source;
    QString target;
  };
  QJsonObject putGraph(const QString& graphId, const QString& name, const QList<QPair<QString, QString>>& goals,
                       const QList<QPair<QString, QString>>& atoms, const QList<EdgeShape>& edges = {})
  {
    TvsQLearningGraph graph;
    graph.initialize(graphId);
    graph.setName(name);
    graph.setDescription(QStringLiteral("About ") + name);
    for (const auto& goal : goals)
      graph.setLearningGoalNode(goal.second, goal.first);
    for (const auto& atom : atoms)
      graph.setSmartLearningAtomNode(atom.second, atom.first);
    for (const EdgeShape& edge : edges)
      graph.setEdge(edge.id, edge.weight, edge.source, edge.target);
    mServer.setElement(TvsTestContentServer::LearningGraphs, graph.getData());
    return graph.getData();
  }

  void putAtom(const QString& atomId, const QString& name)
  {
    TvsQSmartLearningAtom atom;
    atom.initialize(atomId);
    atom.setName(name);
    mServer.setElement(TvsTestContentServer::SmartLearningAtoms, atom.getData());
  }

  // Opens the graph and waits until it is drawn.
  void openAndWait(const QString& graphId)
  {
    mEditor->open(graphId);
    ASSERT_TRUE(waitFor([&]() { return mEditor->getContentId() == graphId && editedGraph() != nullptr; }));
  }

  TvsQLearningGraph* editedGraph()
  {
    auto* store = mModel->getStore<TvsQLearningGraph>();
    return store->findLocalCopy(mEditor->getContentId());
  }

  OvApplication::OvQGraphEditorView* view()
  {
    return mEditor->findChild<OvApplication::OvQGraphEditorView*>(QStringLiteral("mGraphEditorWidget"));
  }
  OvApplication::OvQGraph* drawing() { return view()->getGraph(); }
  QWidget* viewport() { return view()->viewport(); }
  QPoint viewportPos(QGraphicsItem* item) { return view()->mapFromScene(item->scenePos()); }
  QPoint viewportPos(const QPointF& scenePos) { return view()->mapFromScene(scenePos); }

  static QVariantMap data(const OvApplication::OvQGraphNode* node) { return node->getData().toMap(); }
  static QString text(OvApplication::OvQGraphNode* node) { return node->getParams().shapeParams.text; }

  // The entries of the context menu opened by a right click at a viewport point.
  QStringList menuAt(const QPoint& pos)
  {
    QStringList entries;
    Answer answer(
        [&entries](QWidget* popup) {
          entries = actionTexts(popup);
          popup->close();
        },
        true);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, pos);
    EXPECT_TRUE(answer.shown());
    return entries;
  }

  // Drags with the right button from one viewport point to another.
  void rightDrag(const QPoint& from, const QPoint& to)
  {
    QTest::mousePress(viewport(), Qt::RightButton, {}, from);
    QTest::mouseMove(viewport(), to);
    QTest::mouseRelease(viewport(), Qt::RightButton, {}, to);
  }

  TvsTestContentServer mServer;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<ProbedModel> mModel;
  std::unique_ptr<ExposedEditor> mEditor;
  QStringList mNotices;
};

} // namespace Testing
} // namespace Talvessa
