#include "LuaPackage/Src/OvQtLuaBindingTables.h"

#include "LuaPackage/OvQtLuaBinding.h"

#include "LuaPackage/OvScriptEngine.h"

#include "QtIntegration/OvQtConversions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMovie>
#include <QSettings>
#include <QUrl>

#include <luabind/raw_policy.hpp>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace OvApplication;

namespace OvApplication {

// The Lua class QString: a QString that scripts build from a Lua string (decoded in the
// default character set).
class OvQString : public QString
{
public:
  explicit OvQString(const std::string& text)
    : QString(toQString(text))
  {
  }
  OvQString(const OvQString& other) = default;
  OvQString& operator=(const OvQString& other) = default;
  ~OvQString() = default;
};

// A string argument of a script with all its bytes; nil gives no text (a null pointer), as it
// does for a C string argument.
struct OvLuaBytes
{
  const char* data = nullptr;
  size_t size = 0;

  bool holdsZero() const { return data != nullptr && std::memchr(data, 0, size) != nullptr; }
};

} // namespace OvApplication

namespace luabind {

template <> struct default_converter<OvApplication::OvLuaBytes> : native_converter_base<OvApplication::OvLuaBytes>
{
  static int compute_score(lua_State* L, int index)
  {
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNIL ? 0 : -1;
  }
  OvApplication::OvLuaBytes from(lua_State* L, int index)
  {
    OvApplication::OvLuaBytes text;
    text.data = lua_tolstring(L, index, &text.size);
    return text;
  }
  void to(lua_State* L, const OvApplication::OvLuaBytes& text) { lua_pushlstring(L, text.data, text.size); }
};

template <> struct default_converter<const OvApplication::OvLuaBytes&> : default_converter<OvApplication::OvLuaBytes>
{
};

} // namespace luabind

namespace {

// A name or key with a zero byte would name another one, cut there: refused (a Lua error that
// the script engine reports), and nothing is read or changed.
const char* nameText(const OvLuaBytes& text, const char* function, const char* what)
{
  if (text.holdsZero())
    throw std::invalid_argument(std::string(function) + " : the " + what + " holds a zero byte");
  return text.data;
}

std::string qtLuaProperty(QObject* object, const OvLuaBytes& name)
{
  return QObject_property(object, nameText(name, "QObject::property", "property name"));
}
// The value travels whole, zero bytes included.
void qtLuaSetProperty(QObject* object, const OvLuaBytes& name, const OvLuaBytes& value)
{
  const char* checked = nameText(name, "QObject::setProperty", "property name");
  OvQtLua::setPropertyText(object, checked, QString::fromUtf8(value.data, static_cast<int>(value.size)));
}
// A string of a script with all its bytes; nil gives a null text.
QString wholeText(const OvLuaBytes& text)
{
  return QString::fromUtf8(text.data, static_cast<int>(text.size));
}
// Names and filters are looked up whole: a name with a zero byte finds only an object of that
// very name, a filter with one matches no file name.
QObject* qtLuaFindChild(QObject* object, const OvLuaBytes& name)
{
  return OvQtLua::findChildNamed(object, wholeText(name));
}
void qtLuaFindChildren(lua_State* L, QObject* object, const OvLuaBytes& name)
{
  OvQtLua::pushChildrenNamed(L, object, wholeText(name));
}
void qtLuaEntryList(lua_State* L, QDir* dir, const OvLuaBytes& nameFilter, int filters)
{
  OvQtLua::pushEntryList(L, dir, wholeText(nameFilter), filters);
}
void qtLuaEntryListOld(lua_State* L, QDir* dir, const OvLuaBytes& nameFilter)
{
  qtLuaEntryList(L, dir, nameFilter, QDir::AllEntries | QDir::NoDotAndDotDot);
}
void qtLuaBeginGroup(QSettings* settings, const OvLuaBytes& prefix)
{
  QSettings_beginGroup(settings, nameText(prefix, "QSettings::beginGroup", "prefix"));
}
void qtLuaSettingsContains(lua_State* L, QSettings* settings, const OvLuaBytes& key)
{
  QSettings_contains(L, settings, nameText(key, "QSettings::contains", "key"));
}
void qtLuaSettingsRemove(QSettings* settings, const OvLuaBytes& key)
{
  QSettings_remove(settings, nameText(key, "QSettings::remove", "key"));
}
void qtLuaSetValue(QSettings* settings, const OvLuaBytes& key, const luabind::object& value)
{
  QSettings_setValue(settings, nameText(key, "QSettings::setValue", "key"), value);
}
void qtLuaValue(lua_State* L, QSettings* settings, const OvLuaBytes& key, const luabind::object& defaultValue)
{
  QSettings_value(L, settings, nameText(key, "QSettings::value", "key"), defaultValue);
}

void qtLuaUrlSetUrl(QUrl& url, const QString& text)
{
  url.setUrl(text, QUrl::TolerantMode);
}

QString qtLuaUrlPath(const QUrl& url)
{
  return url.path();
}

// luabind cannot call noexcept member functions.
bool qtLuaBlockSignals(QObject& object, bool block)
{
  return object.blockSignals(block);
}

typedef bool (*OvQFileUnary)(const QString&);
typedef bool (*OvQFileBinary)(const QString&, const QString&);

} // namespace

luabind::scope OvQtLua::bindQtValueClasses()
{
  using luabind::class_;
  using luabind::constructor;
  using luabind::def;
  using luabind::raw;
  using luabind::value;

  return class_<QString>("QStringPrivate")
             .def("toStdString", &QString_toStdString)
             .def("toUtf8", &QString_toUtf8)
             .def("toQUrl", &QString_toQUrl)
             .scope[def("fromStdString", &QString_fromStdString), def("fromUtf8", &QString_fromUtf8)],
         class_<OvQString, QString>("QString").def(constructor<const std::string&>()),
         class_<QIcon>("QIcon").def(constructor<const QString&>()),
         class_<QUrl>("QUrl")
             .def(constructor<const QUrl&>())
             .def("setUrl", &qtLuaUrlSetUrl)
             .def("isEmpty", &QUrl::isEmpty)
             .def("toString", &QUrl_toString)
             .def("path", &qtLuaUrlPath),
         class_<QObject>("QObject")
             .def("__init", &constructQtObject<QObject, true, QObject*>)
             .def("inherits", &QObject::inherits)
             .def("findChild", &qtLuaFindChild)
             .def("findChildren", &qtLuaFindChildren, raw(_1))
             .def("objectName", &QObject::objectName)
             .def("setObjectName", &QObject::setObjectName)
             .def("property", &qtLuaProperty)
             .def("setProperty", &qtLuaSetProperty)
             .def("parent", &QObject::parent)
             .def("setParent", &QObject_setParent)
             .def("blockSignals", &qtLuaBlockSignals)
             .def("toQListWidget", &toQListWidget)
             .def("toQLabel", &toQLabel)
             .def("toQAction", &toQAction)
             .def("toQDockWidget", &toQDockWidget)
             .def("toQLineEdit", &toQLineEdit)
             .def("toQTextEdit", &toQTextEdit)
             .def("toQComboBox", &toQComboBox)
             .def("toQAbstractSlider", &toQAbstractSlider)
             .def("toQSlider", &toQSlider)
             .def("toQDoubleSpinBox", &toQDoubleSpinBox)
             .def("toQTreeWidget", &toQTreeWidget)
             .def("toQTreeView", &toQTreeView)
             .def("toQWebView", &OvQtLua::toQWebViewInLua)
             .def("toQPushButton", &toQPushButton)
             .def("toQAbstractButton", &toQAbstractButton)
             .def("toQLayout", &toQLayout)
             .def("toQBoxLayout", &toQBoxLayout)
             .def("toQHBoxLayout", &toQHBoxLayout)
             .def("toQVBoxLayout", &toQVBoxLayout)
             .def("toQWidget", &toQWidget)
             .def("toQStackedWidget", &toQStackedWidget)
             .def("toQScrollArea", &toQScrollArea)
             .def("toQMenu", &toQMenu)
             .def("toQMovie", &toQMovie)
             .def("toQAxWidget", &toQAxWidget)
             .def("toQApplication", &toQApplication)
             .def("toQProgressBar", &toQProgressBar),
         class_<QApplication, QObject>("QApplication"),
         class_<QAction, QObject>("QAction")
             .def("__init", &constructQtObject<QAction, false, QObject*>)
             .def("__init", &constructQtObject<QAction, false, const QString&, QObject*>)
             .def("__init", &constructQtObject<QAction, false, const QIcon&, const QString&, QObject*>)
             .def("setIcon", &QAction::setIcon)
             .def("setIconText", &QAction::setIconText)
             .def("isChecked", &QAction::isChecked)
             .def("isVisible", &QAction::isVisible)
             .def("text", &QAction::text)
             .def("icon", &QAction::icon),
         class_<QMovie, QObject>("QMovie")
             .def("__init", &constructQtObject<QMovie, false, QMovie*>)
             .def("fileName", &QMovie::fileName)
             .def("setFileName", &QMovie::setFileName)
             .def("speed", &QMovie::speed)
             .def("setSpeed", &QMovie::setSpeed)
             .def("start", &QMovie::start)
             .def("stop", &QMovie::stop)
             .def("setPaused", &QMovie::setPaused),
         class_<QSettings, QObject>("QSettings")
             .def("__init", &constructQtObject<QSettings, true>)
             .def("beginGroup", &qtLuaBeginGroup)
             .def("endGroup", &QSettings::endGroup)
             .def("setValue", &qtLuaSetValue)
             .def("value", &qtLuaValue, raw(_1))
             .def("clear", &QSettings::clear)
             .def("remove", &qtLuaSettingsRemove)
             .def("contains", &qtLuaSettingsContains, raw(_1)),
         class_<QFile, QObject>("QFile").scope[def("copy", static_cast<OvQFileBinary>(&QFile::copy)),
                                               def("exists", static_cast<OvQFileUnary>(&QFile::exists)),
                                               def("link", static_cast<OvQFileBinary>(&QFile::link)),
                                               def("remove", static_cast<OvQFileUnary>(&QFile::remove)),
                                               def("rename", static_cast<OvQFileBinary>(&QFile::rename))],
         class_<QDir>("QDir")
             .def(constructor<const QString&>())
             .def("entryList", &qtLuaEntryListOld, raw(_1))
             .def("entryList", &qtLuaEntryList, raw(_1))
             .enum_("Filter")[value("Dirs", QDir::Dirs), value("AllDirs", QDir::AllDirs), value("Files", QDir::Files),
                              value("Drives", QDir::Drives), value("NoSymLinks", QDir::NoSymLinks),
                              value("NoDotAndDotDot", QDir::NoDotAndDotDot), value("NoDot", QDir::NoDot),
                              value("AllEntries", QDir::AllEntries), value("Readable", QDir::Readable),
                              value("Writable", QDir::Writable), value("Executable", QDir::Executable),
                              value("Modified", QDir::Modified), value("Hidden", QDir::Hidden),
                              value("System", QDir::System), value("CaseSensitive", QDir::CaseSensitive)];
}
