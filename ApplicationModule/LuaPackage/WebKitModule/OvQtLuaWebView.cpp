// The web view module: QWebView for scripts. The library loads it when a script first names the
// class and never unloads it; it alone links QtWebKit.

#include "LuaPackage/Src/OvQtLuaBindingTables.h"

#include <QWebView>

using namespace OvApplication;

// Registers QWebView (a widget with its address and loading) in the state, whose Qt classes
// are bound.
extern "C" __attribute__((visibility("default"))) void ovBindQtWebView(lua_State* L)
{
  using luabind::class_;
  luabind::module(L)[class_<QWebView, QWidget>("QWebView")
                         .def("__init", &OvQtLua::constructQtObject<QWebView, false, QWidget*>)
                         .def("setUrl", &QWebView::setUrl)
                         .def("url", &QWebView::url)
                         .def("load", static_cast<void (QWebView::*)(const QUrl&)>(&QWebView::load))];
}

// Pushes the object as a QWebView record of the state, not owned; nil when it is none.
extern "C" __attribute__((visibility("default"))) void ovPushQtWebView(lua_State* L, QObject* object)
{
  OvQtLua::pushQtObject<QWebView>(L, qobject_cast<QWebView*>(object), false);
}
