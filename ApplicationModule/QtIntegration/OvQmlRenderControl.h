#pragma once

#include "OvApplicationExport.h"

#include <QQuickRenderControl>

class QWindow;

namespace OvApplication {

// The render control of a QML pass: tells Qt Quick which real window, if any, hosts the
// off-screen scene (for focus, screen and input methods). The window is not owned; null by
// default, and the pass never sets one itself.
class OV_APPLICATION_API OvQmlRenderControl : public QQuickRenderControl
{
  Q_OBJECT

public:
  explicit OvQmlRenderControl(QObject* parent = nullptr);

  void setRenderWindow(QWindow* window) { mRenderWindow = window; }
  // The window set, or null; the offset is left as it is.
  QWindow* renderWindow(QPoint* offset) override;

private:
  QWindow* mRenderWindow = nullptr;
};

} // namespace OvApplication
