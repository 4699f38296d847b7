#pragma once

// Shared driving of the materialization editor in tests: a data model talking to the test
// content server, the editor widget with its protected operations reachable, and the mouse
// and menu gestures of an author.

#include "EditionToolsCommon/TvsOntologyTexts.h"
#include "TvsLAMEditorProbe.h"

#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"
#include "LearningActionMaterializationEditor/TvsQLAMConditionsEditorDialog.h"
#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"
#include "Support/TvsTestContentServer.h"
#include "Support/TvsServerAddresses.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace Talvessa {
namespace Testing {

using OvApplication::OvQGraph;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphEditorView;
using OvApplication::OvQGraphNode;
using Materialization = TvsQLearningActionMaterialization;
using Conditions = QMap<QString, QStringList>;

// A data model whose requests reach the test content server as a logged-in author.
class ServerModel
{
public:
  ServerModel()
  {
    const bool started = mServer.start();
    EXPECT_TRUE(started);
    mServer.addUser(QStringLiteral("author"), QStringLiteral("pw"), QStringLiteral("token-1"),
                    QStringLiteral("/users/1"));
    Talvessa::Testing::pointAtEveryKind(mBuilder, mServer);
    mHandler.initialize();
    mHandler.setAuthCredentials(QStringLiteral("token-1"), QStringLiteral("/users/1"));
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
  }

  TvsTestContentServer mServer;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
};

inline QJsonObject materialJson(const QString& id, const QString& name, const QStringList& interactions,
                                const QStringList& categories)
{
  TvsQLearningMaterial material;
  material.initialize(id);
  material.setName(name);
  material.setDescription(name + QStringLiteral(" described"));
  material.setInteractions(interactions);
  material.setCategories(categories);
  return material.getData();
}

inline QVariantMap payloadOf(const QGraphicsItem* item)
{
  if (const auto* node = dynamic_cast<const OvQGraphNode*>(item))
    return node->getData().toMap();
  if (const auto* edge = dynamic_cast<const OvQGraphEdge*>(item))
    return edge->getData().toMap();
  return QVariantMap();
}

inline QStringList edgeIds(OvQGraph* graph)
{
  QStringList ids;
  for (OvQGraphEdge* edge : graph->getAllEdges())
    ids.append(payloadOf(edge).value(QStringLiteral("Id")).toString());
  return ids;
}

inline QStringList materializationEdgeIds(const Materialization* materialization)
{
  QStringList ids;
  for (const auto& edge : materialization->getEdges())
    ids.append(edge.id);
  return ids;
}

// Mouse gestures on the view's viewport, at viewport positions.
class ViewDriver
{
public:
  explicit ViewDriver(OvQGraphEditorView* view)
    : mView(view)
  {
  }

  QPoint at(const QGraphicsItem* item) const { return mView->mapFromScene(item->scenePos()); }

  void send(QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, pos, mView->viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(mView->viewport(), &event);
  }
  void rightClick(const QPoint& pos)
  {
    send(QEvent::MouseButtonPress, pos, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, pos, Qt::RightButton, Qt::NoButton);
  }
  void doubleClick(const QPoint& pos)
  {
    send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
  }
  void rightDrag(const QPoint& from, const QPoint& to)
  {
    send(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
  }

private:
  OvQGraphEditorView* mView;
};

// Answers the next popup menu as a user would: records its entries, then walks down to the
// entry with that text and presses Return (Escape when there is none).
class MenuAnswer
{
public:
  explicit MenuAnswer(QString actionText)
    : mActionText(std::move(actionText))
  {
    QTimer::singleShot(0, mGuard.get(), [this]() { poll(); });
  }

  bool shown() const { return mShown; }
  const QStringList& entries() const { return mEntries; }

private:
  void poll()
  {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      QTimer::singleShot(5, mGuard.get(), [this]() { poll(); });
      return;
    }
    mShown = true;
    for (QAction* action : menu->actions())
      mEntries.append(action->text());
    for (QAction* action : menu->actions()) {
      QTest::keyClick(menu, Qt::Key_Down);
      if (action->text() == mActionText) {
        QTest::keyClick(menu, Qt::Key_Return);
        return;
      }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
  }

  QString mActionText;
  bool mShown = false;
  QStringList mEntries;
  std::unique_ptr<QObject> mGuard = std::make_unique<QObject>();
};

// How much of each edge shows once its graph is drawn: the pixels of its colour with the nodes
// drawn over it, against those with the nodes hidden. Each edge is drawn in a colour of its own,
// without antialiasing, so that a pixel names its edge.
inline QList<double> shownShareOfEdges(OvQGraph* graph)
{
  const QList<OvQGraphEdge*> edges = graph->getAllEdges();
  QList<QRgb> colours;
  for (int k = 0; k < edges.size(); ++k) {
    const QColor colour = QColor::fromHsv((k * 360) / std::max(1, int(edges.size())), 255, 255);
    edges[k]->getParams().color = colour;
    edges[k]->getParams().selectedColor = colour;
    edges[k]->refresh();
    colours.append(colour.rgb());
  }
  const QRectF area = graph->itemsBoundingRect().adjusted(-10, -10, 10, 10);
  const auto count = [&]() {
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph->render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    painter.end();
    QList<int> counts;
    for (QRgb colour : colours) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          n += int(image.pixel(x, y) == colour);
      counts.append(n);
    }
    return counts;
  };
  const QList<int> shown = count();
  for (OvQGraphNode* node : graph->getAllNodes())
    node->setVisible(false);
  const QList<int> alone = count();
  for (OvQGraphNode* node : graph->getAllNodes())
    node->setVisible(true);
  QList<double> shares;
  for (int k = 0; k < edges.size(); ++k)
    shares.append(alone[k] == 0 ? 0.0 : double(shown[k]) / alone[k]);
  return shares;
}

// The centre of the check box of the item, in the tree's viewport, where a user clicks it.
inline QPoint checkBoxCentre(QTreeWidget* tree, QTreeWidgetItem* item)
{
  QStyleOptionViewItem option;
  option.initFrom(tree);
  option.rect = tree->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
  return box.center();
}

// Clicks the check box of the value `name` in the panel of `category`, as a user would.
inline void clickValue(QWidget* dialog, int categoryPosition, const QString& name)
{
  const QList<TvsQLAMConditionWidget*> panels = dialog->findChildren<TvsQLAMConditionWidget*>();
  ASSERT_GT(panels.size(), categoryPosition);
  QTreeWidget* tree = panels.at(categoryPosition)->findChild<QTreeWidget*>(QStringLiteral("mConditionsTreeWidget"));
  // The author finds the value by the text it shows.
  const QList<QTreeWidgetItem*> items = tree->findItems(ontologyTermText(name), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_FALSE(items.isEmpty()) << name.toStdString();
  QTreeWidgetItem* item = items.last();
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxCentre(tree, item));
}

inline void pressButton(QWidget* dialog, const char* objectName)
{
  auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
  ASSERT_NE(button, nullptr) << objectName;
  QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace Testing
} // namespace Talvessa
