#pragma once

// The GLX side of the QML pass, kept apart from Qt's headers (Xlib's macros clash with them).

class QOpenGLContext;

namespace OvApplication {
namespace OvQmlNativeContext {

// A GLX context current on the thread, with the drawables it was current on.
struct OvNativeCurrent
{
  void* mDisplay = nullptr;
  unsigned long mDraw = 0;
  unsigned long mRead = 0;
  void* mContext = nullptr;
};

// The GLX context current on this thread; mContext is null when there is none (or the
// platform does not use GLX).
OvNativeCurrent getCurrent();
// Makes it current again; false when that fails.
bool makeCurrent(const OvNativeCurrent& current);
// A Qt context that adopts the native one (created, for sharing only); null when Qt cannot
// adopt it. The caller owns it.
QOpenGLContext* wrap(const OvNativeCurrent& current);

} // namespace OvQmlNativeContext
} // namespace OvApplication
