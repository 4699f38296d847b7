// Drag data of the type "application/ovobjectitem" can come from any program: an object view
// given such a drop must honour only a live item of an object view of this process, and
// otherwise change nothing, never following the address the bytes name.

#include "ToolsPackage/OvQObjectView.h"
#include "ToolsPackage/Tests/OvObjectViewTestSupport.h"

#include "ObjectPackage/OvException.h"
#include "SystemPackage/OvModuleManager.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using OvApplication::Testing::OvViewNode;

struct OvDropFuzzScene
{
  OvDropFuzzScene()
    : target("target")
    , moved("moved")
  {
    view.setOptions(16 | 2);
    view.resize(300, 300);
    targetItem = view.addRootObject(&target, false);
    movedItem = view.addRootObject(&moved, false);
    view.show();
  }
  OvViewNode target;
  OvViewNode moved;
  OvApplication::OvQObjectView view;
  QTreeWidgetItem* targetItem;
  QTreeWidgetItem* movedItem;
};

OvDropFuzzScene* gDropScene = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept for the process: destroying it at exit, after Qt's own statics, would crash.
  new QApplication(*argc, *argv);
  OvFoundation::Engine::initialize();
  OvFoundation::OvException::setDefaultExceptionHandler(nullptr);
  OvViewNode::initializeType();
  gDropScene = new OvDropFuzzScene;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  // The first byte picks the action and the item under the drop; the rest is the payload,
  // into which the live items' addresses are written when it asks for them.
  const Qt::DropAction actions[] = {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction, Qt::IgnoreAction};
  const Qt::DropAction action = actions[data[0] & 3];
  QTreeWidgetItem* under = (data[0] & 4) != 0 ? gDropScene->targetItem : gDropScene->movedItem;
  QByteArray payload(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  if ((data[0] & 8) != 0 && payload.size() >= static_cast<int>(sizeof(void*))) {
    const QTreeWidgetItem* live = (data[0] & 16) != 0 ? gDropScene->movedItem : gDropScene->targetItem;
    std::memcpy(payload.data(), &live, sizeof(live));
  }
  QMimeData mime;
  mime.setData(QString::fromLatin1(OvApplication::OvQObjectView::cMimeType), payload);
  QWidget* viewport = gDropScene->view.viewport();
  const QPoint at = gDropScene->view.visualItemRect(under).center();
  QDragEnterEvent enter(at, Qt::CopyAction | action, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(at, Qt::CopyAction | action, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QDropEvent drop(at, Qt::CopyAction | action, &mime, Qt::LeftButton, Qt::NoModifier);
  drop.setDropAction(action);
  QApplication::sendEvent(viewport, &drop);
  // No drag of this process is under way: nothing may have been added or moved.
  if (!gDropScene->target.mInsertIndices.empty() || !gDropScene->moved.mInsertIndices.empty() ||
      gDropScene->view.topLevelItemCount() != 2)
    std::abort();
  return 0;
}
