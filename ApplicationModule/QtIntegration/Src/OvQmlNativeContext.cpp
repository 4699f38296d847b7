/*
 * Remembers the GLX context current on a thread, makes it current again, and wraps it in a Qt
 * context for sharing. getCurrent() takes the snapshot that the other two functions work from. A
 * snapshot holds plain handles and keeps nothing alive, so it is usable only while the context and
 * its drawables exist.
 */
#include "OvQmlNativeContext.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QVariant>
#include <QtPlatformHeaders/QGLXNativeContext>

namespace OvApplication {
namespace OvQmlNativeContext {

OvNativeCurrent getCurrent()
{
  OvNativeCurrent current;
  GLXContext context = glXGetCurrentContext();
  if (context == nullptr)
    return current;
  current.mContext = context;
  current.mDisplay = glXGetCurrentDisplay();
  current.mDraw = glXGetCurrentDrawable();
  current.mRead = glXGetCurrentReadDrawable();
  return current;
}

bool makeCurrent(const OvNativeCurrent& current)
{
  // An empty snapshot fails here and leaves whatever is current untouched.
  if (current.mContext == nullptr || current.mDisplay == nullptr)
    return false;
  return glXMakeContextCurrent(static_cast<Display*>(current.mDisplay), current.mDraw, current.mRead,
                               static_cast<GLXContext>(current.mContext)) == True;
}

QOpenGLContext* wrap(const OvNativeCurrent& current)
{
  // Only Qt's xcb integration adopts GLX contexts.
  if (current.mContext == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
    return nullptr;
  QOpenGLContext* context = new QOpenGLContext;
  context->setNativeHandle(QVariant::fromValue(
      QGLXNativeContext(static_cast<GLXContext>(current.mContext), static_cast<Display*>(current.mDisplay))));
  // The result is kept and tested later, because the thread must get its context back whether or
  // not create() succeeded.
  const bool created = context->create();
  // Adopting makes the native context current on a window of Qt's for a moment.
  makeCurrent(current);
  if (!created) {
    delete context;
    return nullptr;
  }
  return context;
}

} // namespace OvQmlNativeContext
} // namespace OvApplication
