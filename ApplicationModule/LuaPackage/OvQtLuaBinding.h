#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "LuaPackage/OvLuaCompat.h"
#include "LuaPackage/OvQAxWidget.h"

#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvObject.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <string>

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QApplication;
class QBoxLayout;
class QComboBox;
class QDir;
class QDockWidget;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QMovie;
class QObject;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QSlider;
class QStackedWidget;
class QTextEdit;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWebView;
class QWidget;

#include <luabind/object_fwd.hpp>

namespace OvApplication {

class OvLuaBinder;

// The Qt classes and functions that scripts reach: registered with luabind into the script
// engine's Lua state at the library's scripting start-up. A Lua reference to a Qt object is
// guarded: once Qt destroys the object, every use of the reference is refused with a Lua
// error. An object that Lua owns (a QObject or a QSettings that a script constructed) is
// deleted by the collector only when it still exists and has no Qt parent; the widget, action,
// layout and movie classes are never deleted by the collector. GUI thread only.
class OV_APPLICATION_API OvQtLuaBinding : public OvFoundation::OvObject
{
public:
  // The binder is not owned; cpp_to_lua pushes onto its state.
  explicit OvQtLuaBinding(OvLuaBinder* binder);
  ~OvQtLuaBinding() override;

  static OvQtLuaBinding* cast(OvFoundation::OvObject* object);

  // Each pushes one value: the object as the Lua class QObject (QWidget), not owned by Lua;
  // nil for null.
  void cpp_to_lua(QObject* object);
  void cpp_to_lua(QWidget* widget);

  // Registers the classes, their members and the global functions into the script engine's
  // state; bind(state) into another state of the engine (a clone's, a replaced one). A state
  // that has them already is left as it is.
  static void bind();
  static void bind(lua_State* state);

  static void staticInitialize();
  static void staticFinalize();

  // The folder against which loadUi resolves a relative form path; empty at start.
  static std::string getDataPath() { return mDataPath; }
  static void setDataPath(const std::string& path) { mDataPath = path; }

  OV_CLASS_REGISTRATION(OvQtLuaBinding)
  static std::string mDataPath;

private:
  OvLuaBinder* mBinder;
};

// ---- Functions for scripts (GUI thread).

// Push the cursor position in global coordinates as a Vec2d; one result.
OV_APPLICATION_API int getCursorPosition(lua_State* state);
// Moves the cursor to the Vec2d on top of the stack (truncated toward zero; anything else
// gives (0, 0)), popping it. No results.
OV_APPLICATION_API int setCursorPosition(lua_State* state);
OV_APPLICATION_API QApplication* getQApplication();
// The widget of a form file (relative paths against the data path), loaded with the form's
// folder as current directory, which is restored afterwards. Null when the file cannot be
// opened (reported as an exception) or the form cannot be built.
OV_APPLICATION_API QWidget* loadUi(const std::string& path);
// The widget's window colour (opaque); other palette roles unchanged.
OV_APPLICATION_API void setColor(QWidget* widget, int red, int green, int blue);
// An unreadable file gives an empty pixmap.
OV_APPLICATION_API void setPixmap(QLabel* label, const std::string& path);

// The casts: the object as the class when it is one, else (and for null) null.
OV_APPLICATION_API QAbstractButton* toQAbstractButton(QObject* object);
OV_APPLICATION_API QAbstractSlider* toQAbstractSlider(QObject* object);
OV_APPLICATION_API QAction* toQAction(QObject* object);
OV_APPLICATION_API QApplication* toQApplication(QObject* object);
OV_APPLICATION_API QAxWidget* toQAxWidget(QObject* object);
OV_APPLICATION_API QBoxLayout* toQBoxLayout(QObject* object);
OV_APPLICATION_API QComboBox* toQComboBox(QObject* object);
OV_APPLICATION_API QDockWidget* toQDockWidget(QObject* object);
OV_APPLICATION_API QDoubleSpinBox* toQDoubleSpinBox(QObject* object);
OV_APPLICATION_API QHBoxLayout* toQHBoxLayout(QObject* object);
OV_APPLICATION_API QLabel* toQLabel(QObject* object);
OV_APPLICATION_API QLayout* toQLayout(QObject* object);
OV_APPLICATION_API QLineEdit* toQLineEdit(QObject* object);
OV_APPLICATION_API QListWidget* toQListWidget(QObject* object);
OV_APPLICATION_API QMenu* toQMenu(QObject* object);
OV_APPLICATION_API QMovie* toQMovie(QObject* object);
OV_APPLICATION_API QProgressBar* toQProgressBar(QObject* object);
OV_APPLICATION_API QPushButton* toQPushButton(QObject* object);
OV_APPLICATION_API QScrollArea* toQScrollArea(QObject* object);
OV_APPLICATION_API QSlider* toQSlider(QObject* object);
OV_APPLICATION_API QStackedWidget* toQStackedWidget(QObject* object);
OV_APPLICATION_API QTextEdit* toQTextEdit(QObject* object);
OV_APPLICATION_API QTreeView* toQTreeView(QObject* object);
OV_APPLICATION_API QTreeWidget* toQTreeWidget(QObject* object);
OV_APPLICATION_API QVBoxLayout* toQVBoxLayout(QObject* object);
OV_APPLICATION_API QWebView* toQWebView(QObject* object);
OV_APPLICATION_API QWidget* toQWidget(QObject* object);

// nil gives the int 0, booleans, numbers (double) and strings (UTF-8) their variant; a value
// without a state and every other Lua type an invalid variant.
OV_APPLICATION_API QVariant luaToQVariant(const luabind::object& value);
// Pushes the variant onto `state` (the script engine's when null): one value for Bool, Int,
// UInt, ULongLong, Double, Char, String and ByteArray, nothing for any other or an invalid
// variant.
OV_APPLICATION_API void pushQVariantToLuaStack(const QVariant& variant, lua_State* state = nullptr);

// ---- Wrappers bound as members (the object first) or globals. Those taking the Lua state
// push their results onto the state of the calling script.
OV_APPLICATION_API void QAxWidget_dynamicCall(lua_State* state, QAxWidget* control, const char* method,
                                              const luabind::object& parameters);
OV_APPLICATION_API void QAxWidget_GenerateDoc(QAxWidget* control, const char* fileName);
// The calls that give an object a parent (a widget its layout's widget, a dock its content, a
// tree item its parent item) refuse, with a report and no change, a parent that is the object
// itself or one of its descendants: Qt would close the cycle and then walk it without end.
// A null object is left alone.
OV_APPLICATION_API void QObject_setParent(QObject* object, QObject* parent);
OV_APPLICATION_API void QWidget_setParent(QWidget* widget, QWidget* parent);
OV_APPLICATION_API void QLayout_addWidget(QLayout* layout, QWidget* widget);
OV_APPLICATION_API void QBoxLayout_insertWidget(QBoxLayout* layout, int index, QWidget* widget);
OV_APPLICATION_API void QDockWidget_setWidget(QDockWidget* dock, QWidget* widget);
// Arguments Qt reads without a check: a null widget is not added or inserted, an insertion
// past the end appends, an area without content has no child to show, an attribute number
// outside Qt's attributes is false and is refused with a report when set, a negative column
// has no text.
OV_APPLICATION_API void QScrollArea_ensureWidgetVisible(QScrollArea* area, QWidget* child, int xMargin, int yMargin);
OV_APPLICATION_API bool QWidget_testAttribute(QWidget* widget, int attribute);
OV_APPLICATION_API void QWidget_setAttribute(QWidget* widget, int attribute, bool on);
OV_APPLICATION_API QString QTreeWidgetItem_text(QTreeWidgetItem* item, int column);
OV_APPLICATION_API void QTreeWidgetItem_addChild(QTreeWidgetItem* item, QTreeWidgetItem* child);
OV_APPLICATION_API void QTreeWidgetItem_insertChild(QTreeWidgetItem* item, int index, QTreeWidgetItem* child);
// Takes the child out of the item; a script then holds it (see OvQtTreeItemTrack).
OV_APPLICATION_API void QTreeWidgetItem_removeChild(QTreeWidgetItem* item, QTreeWidgetItem* child);
OV_APPLICATION_API void QComboBox_addItem(QComboBox* box, const QString& text);
OV_APPLICATION_API void QComboBox_insertItem(QComboBox* box, int index, const QString& text);
OV_APPLICATION_API void QDir_entryList(lua_State* state, QDir* dir, const char* nameFilter, int filters);
OV_APPLICATION_API void QDir_entryListOld(lua_State* state, QDir* dir, const char* nameFilter);
OV_APPLICATION_API std::string QObject_property(QObject* object, const char* name);
OV_APPLICATION_API void QObject_setProperty(QObject* object, const char* name, const char* value);
OV_APPLICATION_API void QSettings_beginGroup(QSettings* settings, const char* prefix);
OV_APPLICATION_API void QSettings_contains(lua_State* state, QSettings* settings, const char* key);
OV_APPLICATION_API void QSettings_remove(QSettings* settings, const char* key);
OV_APPLICATION_API void QSettings_setValue(QSettings* settings, const char* key, const luabind::object& value);
OV_APPLICATION_API void QSettings_value(lua_State* state, QSettings* settings, const char* key,
                                        const luabind::object& defaultValue);
OV_APPLICATION_API QString QString_fromStdString(const std::string& text);
OV_APPLICATION_API QString QString_fromUtf8(const char* text);
OV_APPLICATION_API QUrl QString_toQUrl(QString* text);
OV_APPLICATION_API std::string QString_toStdString(QString* text);
OV_APPLICATION_API std::string QString_toUtf8(QString* text);
OV_APPLICATION_API QString QUrl_toString(QUrl* url);
OV_APPLICATION_API void QWidget_getGeometry(lua_State* state, QWidget* widget);
OV_APPLICATION_API OvFoundation::OvVec2<double> QWidget_mapToGlobal(QWidget* widget,
                                                                    const OvFoundation::OvVec2<double>& position);
// Deletes the object through the event loop (deleteLater); null does nothing, and the
// application is refused with a report.
OV_APPLICATION_API void deleteQObject(QObject* object);
OV_APPLICATION_API QObject* findChild(QObject* object, const char* name);
OV_APPLICATION_API void findChildren(lua_State* state, QObject* object, const char* name);
OV_APPLICATION_API std::string generateGUID();

} // namespace OvApplication
