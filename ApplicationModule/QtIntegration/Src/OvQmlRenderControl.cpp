/*
 * Gives Qt Quick the window held in mRenderWindow as its scene's real window.
 */
#include "QtIntegration/OvQmlRenderControl.h"

using namespace OvGraphics;

namespace OvApplication {

OvQmlRenderControl::OvQmlRenderControl(QObject* parent)
  : QQuickRenderControl(parent)
{
}

QWindow* OvQmlRenderControl::renderWindow(QPoint* /*offset*/)
{
  // The offset is never written: callers keep whatever value they passed in.
  return mRenderWindow;
}

} // namespace OvApplication
