#include "QtIntegration/OvQmlRenderControl.h"

namespace OvGraphics {

OvQmlRenderControl::OvQmlRenderControl(QObject* parent)
  : QQuickRenderControl(parent)
{
}

QWindow* OvQmlRenderControl::renderWindow(QPoint* /*offset*/)
{
  return mRenderWindow;
}

} // namespace OvGraphics
