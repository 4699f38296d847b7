/*
 * Registers and unregisters the Qt window types with the engine's type system. Initialization
 * settles the OpenGL integration of Qt first, then the window class, then the types.
 */
#include "QtIntegration/OvQtWindowPackage.h"

#include "QtIntegration/OvQGLGraphicsView.h"
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQOpenGLWindow.h"
#include "QtIntegration/OvQGraphicsViewItem.h"
#include "QtIntegration/OvQWindow.h"

#include "GraphicsPackage/OvWindow.h"
#include "SystemPackage/OvProcessFunctions.h"

using namespace OvGraphics;

namespace OvApplication {

void initializeQtWindowPackage()
{
  // Qt's xcb plugin reads this variable when it loads, so it has an effect only if set before the
  // Qt application is created. A non-empty value from the user wins.
  if (OvFoundation::getEnvironmentVariable("QT_XCB_GL_INTEGRATION").empty())
    OvFoundation::setEnvironmentVariable("QT_XCB_GL_INTEGRATION", "xcb_glx");
  OvWindow::initializeClass();
  OvQGraphicsItemIntersected::initializeType();
  OvQWindow::initializeType();
  OvQGLGraphicsView::initializeType();
  OvQGraphicsSceneViewItem::initializeType();
  OvQOpenGLWindow::initializeType();
  OvQGLWindow::initializeType();
}

void finalizeQtWindowPackage()
{
  OvQGraphicsItemIntersected::finalizeType();
  OvQGLGraphicsView::finalizeType();
  OvQGraphicsSceneViewItem::finalizeType();
  OvQOpenGLWindow::finalizeType();
  OvQGLWindow::finalizeType();
  OvQWindow::finalizeType();
}

} // namespace OvApplication
