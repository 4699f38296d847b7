#pragma once

#include "LuaPackage/Src/OvQtLuaHolder.h"
#include "LuaPackage/OvQAxWidget.h"

#include "MathPackage/OvVec2.h"

// Every bound class complete: luabind inspects the classes of every registered signature.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QWidget>

namespace OvApplication {
namespace OvQtLua {

// The registrations of the Qt binding, in the order of their bases: texts, values, objects,
// settings, files and folders, then the widgets and layouts.
luabind::scope bindQtValueClasses();
luabind::scope bindQtWidgetClasses();

// Sets the property to the text (QObject_setProperty with a text of any characters, zero
// included) and restyles a widget and its descendants.
void setPropertyText(QObject* object, const char* name, const QString& value);

// findChild, findChildren and QDir_entryList with a name or filter of any characters, zero
// included: a script's string is looked up whole.
QObject* findChildNamed(QObject* object, const QString& name);
void pushChildrenNamed(lua_State* L, QObject* object, const QString& name);
void pushEntryList(lua_State* L, QDir* dir, const QString& nameFilter, int filters);

// The screen point of a script's position, each coordinate truncated toward zero; false when a
// coordinate is not a number or lies past the largest widget size, where Qt's integer
// geometry would overflow.
bool screenPoint(const OvFoundation::OvVec2<double>& position, QPoint& point);

// The web view (QWebView) comes from the web view module (OvApplicationWebKit, beside the
// library), loaded when a script first names the class: binding the Qt classes, as the
// library's start does, loads no QtWebKit and none of the libraries behind it. Makes the class
// come into the state on its first use; when the module cannot be loaded, that use reports it
// (once per state) and scripts have no web view.
void bindQtWebViewClass(lua_State* L);
// The object as the script's web view; nil when it is none (or without the module).
luabind::object toQWebViewInLua(QObject* object, lua_State* L);

} // namespace OvQtLua
} // namespace OvApplication
