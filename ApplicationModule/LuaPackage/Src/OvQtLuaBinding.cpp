#include "LuaPackage/Src/OvQtLuaBindingTables.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "LuaPackage/OvQtLuaBinding.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaBindSupport.h"
#include "LuaPackage/Src/OvLuaErrorText.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "QtIntegration/OvQtConversions.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QUiLoader>

#include <luabind/object.hpp>

#include <cstring>
#include <string>
#include <vector>

using namespace OvApplication;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;
using OvFoundation::OvVec2;

std::string OvQtLuaBinding::mDataPath;

// ---- The container without controls

QAxWidget::QAxWidget(QWidget* parent)
  : QWidget(parent)
{
}

QAxWidget::~QAxWidget() = default;

bool QAxWidget::setControl(const QString&)
{
  return false;
}

QVariant QAxWidget::dynamicCall(const char*, const QList<QVariant>&)
{
  return QVariant();
}

QString QAxWidget::generateDocumentation()
{
  return QString();
}

// ---- The class

OvQtLuaBinding::OvQtLuaBinding(OvLuaBinder* binder)
  : OvObject()
  , mBinder(binder)
{
}

OvQtLuaBinding::~OvQtLuaBinding() = default;

OvQtLuaBinding* OvQtLuaBinding::cast(OvObject* object)
{
  return dynamic_cast<OvQtLuaBinding*>(object);
}

void OvQtLuaBinding::cpp_to_lua(QObject* object)
{
  OvQtLua::pushQtObject<QObject>(mBinder->editLuaState(), object, false);
}

void OvQtLuaBinding::cpp_to_lua(QWidget* widget)
{
  OvQtLua::pushQtObject<QWidget>(mBinder->editLuaState(), widget, false);
}

namespace {

// Engine fields holding Qt object pointers, both ways.
template <class T> void qtPointerFieldToLua(OvLuaBinder& binder, const OvField& field)
{
  if (field.isEmpty()) {
    binder.pushNil();
    return;
  }
  if (!field.isOfType<T*>())
    return;
  OvQtLua::pushQtObject<T>(binder.editLuaState(), field.getValue<T*>(), false);
}

template <class T> OvField luaToQtPointerField(OvLuaBinder& binder, int index)
{
  T* pointer = nullptr;
  lua_State* L = binder.editLuaState();
  const boost::optional<T*> value = luabind::object_cast_nothrow<T*>(luabind::object(luabind::from_stack(L, index)));
  if (value)
    pointer = *value;
  return OvField(pointer);
}

} // namespace

namespace {

// A record of a Qt object or tree item whose object is gone: its holder refuses it even as its
// own class.
bool isGoneQtRecord(lua_State* L, int index)
{
  if (lua_type(L, index) != LUA_TUSERDATA)
    return false;
  const luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
  if (instance == nullptr || instance->crep() == nullptr)
    return false;
  const luabind::detail::class_id own = luabind::detail::allocate_class_id(instance->crep()->type());
  return instance->get_instance(own).first == nullptr;
}

} // namespace

void OvQtLuaBinding::staticInitialize()
{
  OvLuaErrorText::goneRecordTest() = &isGoneQtRecord;
  bind();
  OvLuaBinder::registerCppToLuaConverter(typeid(QObject*), &qtPointerFieldToLua<QObject>);
  OvLuaBinder::registerLuaToCppConverter(typeid(QObject*), &luaToQtPointerField<QObject>);
  OvLuaBinder::registerCppToLuaConverter(typeid(QWidget*), &qtPointerFieldToLua<QWidget>);
  OvLuaBinder::registerLuaToCppConverter(typeid(QWidget*), &luaToQtPointerField<QWidget>);
}

void OvQtLuaBinding::staticFinalize() {}

void OvQtLuaBinding::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvQtLuaBinding::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvQtLuaBinding, "OvQtLuaBinding", OvObject, 0) {}

void OvQtLuaBinding::bind()
{
  if (OvScriptEngine::exists())
    bind(OvScriptEngine::get().editLuaState());
}

// ---- Functions for scripts

int OvApplication::getCursorPosition(lua_State* L)
{
  const QPoint position = QCursor::pos();
  luabind::object(L, OvVec2<double>(position.x(), position.y())).push(L);
  return 1;
}

int OvApplication::setCursorPosition(lua_State* L)
{
  QPoint point;
  bool onScreen = true;
  {
    OvVec2<double> position(0, 0);
    if (lua_gettop(L) > 0) {
      const boost::optional<OvVec2<double>> value =
          luabind::object_cast_nothrow<OvVec2<double>>(luabind::object(luabind::from_stack(L, -1)));
      if (value)
        position = *value;
      lua_pop(L, 1);
    }
    onScreen = OvQtLua::screenPoint(position, point);
  }
  // The cursor stays where it is.
  if (!onScreen)
    return luaL_error(L, "setCursorPosition() : the position is no point of the screen");
  QCursor::setPos(point);
  return 0;
}

QApplication* OvApplication::getQApplication()
{
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

namespace {

// What in a form Qt's form builder cannot read, if anything. It reads some property values
// through a child element it does not check, and a form without that child takes the
// program down. A url needs its string; a palette its three colour groups; a colour role its
// brush; a brush its gradient (gradient styles) or its colour (the other styles but a texture);
// a gradient stop its colour. Nor can it make a layout of a class it does not know, which it
// then sets up all the same when the layout stands for a widget's inner layout.
enum class OvFormFault
{
  eNone,
  eIncompleteValue,
  eUnknownLayout
};

OvFormFault findFormFault(QIODevice& device)
{
  const QStringList layouts = QUiLoader().availableLayouts();
  struct Open
  {
    QString name;
    QString style;
    QSet<QString> children;
  };
  const auto isComplete = [](const Open& element) {
    if (element.name == QLatin1String("url"))
      return element.children.contains(QStringLiteral("string"));
    if (element.name == QLatin1String("palette"))
      return element.children.contains(QStringLiteral("active")) &&
             element.children.contains(QStringLiteral("inactive")) &&
             element.children.contains(QStringLiteral("disabled"));
    if (element.name == QLatin1String("colorrole"))
      return element.children.contains(QStringLiteral("brush"));
    if (element.name == QLatin1String("gradientstop"))
      return element.children.contains(QStringLiteral("color"));
    if (element.name == QLatin1String("brush")) {
      if (element.style.endsWith(QLatin1String("GradientPattern")))
        return element.children.contains(QStringLiteral("gradient"));
      return element.style == QLatin1String("TexturePattern") || element.children.contains(QStringLiteral("color"));
    }
    return true;
  };
  QXmlStreamReader reader(&device);
  std::vector<Open> open;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (reader.name() == QLatin1String("layout") &&
          !layouts.contains(reader.attributes().value(QStringLiteral("class")).toString()))
        return OvFormFault::eUnknownLayout;
      if (!open.empty())
        open.back().children.insert(reader.name().toString());
      open.push_back(
          {reader.name().toString(), reader.attributes().value(QStringLiteral("brushstyle")).toString(), {}});
    } else if (token == QXmlStreamReader::EndElement) {
      if (open.empty() || !isComplete(open.back()))
        return OvFormFault::eIncompleteValue;
      open.pop_back();
    }
  }
  // A form the XML reader stops in is left to the form builder, which refuses it.
  return OvFormFault::eNone;
}

} // namespace

QWidget* OvApplication::loadUi(const std::string& path)
{
  // Without a data path a relative form is found from the current directory (an empty base
  // URL would resolve it against the root folder).
  OvFoundation::OvURL url(path, OvFoundation::OvURL::eLocalPath);
  if (!OvQtLuaBinding::mDataPath.empty())
    url = url.getAbsoluteURL(OvFoundation::OvURL(OvQtLuaBinding::mDataPath, OvFoundation::OvURL::eLocalPath));
  QFile file(toQString(url.getLocalPath()));
  if (!file.open(QIODevice::ReadOnly)) {
    OvFoundation::OvException::create("Unable to load the loader file: " + path);
    return nullptr;
  }
  switch (findFormFault(file)) {
  case OvFormFault::eIncompleteValue:
    OvFoundation::OvException::create("The loader file holds a property value it does not complete: " + path);
    return nullptr;
  case OvFormFault::eUnknownLayout:
    OvFoundation::OvException::create("The loader file names a layout class the loader cannot make: " + path);
    return nullptr;
  case OvFormFault::eNone:
    break;
  }
  file.seek(0);
  OvFoundation::OvResource::pushCurrentDirectory();
  QDir::setCurrent(QFileInfo(file).absolutePath());
  QUiLoader loader;
  QWidget* widget = loader.load(&file, nullptr);
  file.close();
  OvFoundation::OvResource::popCurrentDirectory();
  return widget;
}

void OvApplication::setColor(QWidget* widget, int red, int green, int blue)
{
  if (widget == nullptr)
    return;
  // A component outside 0 to 255 makes no colour: Qt would paint the window with an invalid one.
  for (int component : {red, green, blue})
    if (component < 0 || component > 255) {
      OvFoundation::OvException::create("QWidget::setColor() : Refused the colour (" + std::to_string(red) + ", " +
                                        std::to_string(green) + ", " + std::to_string(blue) +
                                        "): each component goes from 0 to 255.");
      return;
    }
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor(red, green, blue, 255));
  widget->setPalette(palette);
}

void OvApplication::setPixmap(QLabel* label, const std::string& path)
{
  if (label != nullptr)
    label->setPixmap(QPixmap(toQString(path)));
}

namespace {

template <class T> T* castQtObject(QObject* object)
{
  return object != nullptr ? static_cast<T*>(T::staticMetaObject.cast(object)) : nullptr;
}

} // namespace

#define OV_QT_CAST(T)                                                                                                  \
  T* OvApplication::to##T(QObject* object)                                                                             \
  {                                                                                                                    \
    return castQtObject<T>(object);                                                                                    \
  }
OV_QT_CAST(QAbstractButton)
OV_QT_CAST(QAbstractSlider)
OV_QT_CAST(QAction)
OV_QT_CAST(QApplication)
OV_QT_CAST(QBoxLayout)
OV_QT_CAST(QComboBox)
OV_QT_CAST(QDockWidget)
OV_QT_CAST(QDoubleSpinBox)
OV_QT_CAST(QHBoxLayout)
OV_QT_CAST(QLabel)
OV_QT_CAST(QLayout)
OV_QT_CAST(QLineEdit)
OV_QT_CAST(QListWidget)
OV_QT_CAST(QMenu)
OV_QT_CAST(QMovie)
OV_QT_CAST(QProgressBar)
OV_QT_CAST(QPushButton)
OV_QT_CAST(QScrollArea)
OV_QT_CAST(QSlider)
OV_QT_CAST(QStackedWidget)
OV_QT_CAST(QTextEdit)
OV_QT_CAST(QTreeView)
OV_QT_CAST(QTreeWidget)
OV_QT_CAST(QVBoxLayout)
#undef OV_QT_CAST

// By name: the class is the web view module's (see bindQtWebViewClass).
QWebView* OvApplication::toQWebView(QObject* object)
{
  return object != nullptr ? static_cast<QWebView*>(object->qt_metacast("QWebView")) : nullptr;
}

QAxWidget* OvApplication::toQAxWidget(QObject* object)
{
  return object != nullptr ? static_cast<QAxWidget*>(object->qt_metacast("QAxWidget")) : nullptr;
}

QWidget* OvApplication::toQWidget(QObject* object)
{
  return object != nullptr && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
}

// ---- Variants

QVariant OvApplication::luaToQVariant(const luabind::object& value)
{
  lua_State* L = value.interpreter();
  if (L == nullptr)
    return QVariant();
  value.push(L);
  QVariant result;
  switch (lua_type(L, -1)) {
  case LUA_TNIL:
    result = QVariant(0);
    break;
  case LUA_TBOOLEAN:
    result = QVariant(lua_toboolean(L, -1) != 0);
    break;
  case LUA_TNUMBER:
    result = QVariant(static_cast<double>(lua_tonumber(L, -1)));
    break;
  case LUA_TSTRING: {
    // All the bytes: a zero byte is a character of the text, not its end.
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    result = QVariant(QString::fromUtf8(text, static_cast<int>(size)));
    break;
  }
  default:
    break;
  }
  lua_pop(L, 1);
  return result;
}

void OvApplication::pushQVariantToLuaStack(const QVariant& variant, lua_State* L)
{
  if (L == nullptr) {
    if (!OvScriptEngine::exists())
      return;
    L = OvScriptEngine::get().editLuaState();
  }
  if (!variant.isValid())
    return;
  switch (variant.type()) {
  case QVariant::Bool:
    lua_pushboolean(L, variant.toBool() ? 1 : 0);
    break;
  case QVariant::Int:
    lua_pushinteger(L, variant.toInt());
    break;
  case QVariant::UInt:
  case QVariant::ULongLong:
  case QVariant::Double:
    lua_pushnumber(L, variant.toDouble());
    break;
  case QVariant::Char:
    // The character's Latin-1 code, 0 to 255 (a plain char would make the upper half negative).
    lua_pushinteger(L, static_cast<unsigned char>(variant.toChar().toLatin1()));
    break;
  case QVariant::String: {
    const std::string text = toOvString(variant.toString());
    lua_pushlstring(L, text.data(), text.size());
    break;
  }
  case QVariant::ByteArray:
    lua_pushstring(L, variant.toByteArray().constData());
    break;
  default:
    break;
  }
}

// ---- The web view module

namespace {

const char cWebViewModuleName[] = "libOvApplicationWebKit.so";

// The module's entry points, found by name.
struct OvWebViewModule
{
  void (*bind)(lua_State*) = nullptr;
  void (*push)(lua_State*, QObject*) = nullptr;
  // Why the module could not be loaded, when it could not.
  std::string failure;
};

// Looked for beside this library, then in the installation's library folder, by full path (no
// search path of the environment decides which code is loaded); loaded once for the process
// and never unloaded, as QtWebKit keeps state of its own until the end.
OvWebViewModule loadWebViewModule()
{
  OvWebViewModule module;
#ifdef OV_APPLICATION_INSTALL_LIBRARY_FOLDER
  const std::string installFolder = OV_APPLICATION_INSTALL_LIBRARY_FOLDER;
#else
  const std::string installFolder;
#endif
  void* handle = OvFoundation::Platform::loadLibraryBeside(reinterpret_cast<const void*>(&loadWebViewModule),
                                                           cWebViewModuleName, installFolder, &module.failure);
  if (handle == nullptr)
    return module;
  module.bind =
      reinterpret_cast<void (*)(lua_State*)>(OvFoundation::Platform::getLibrarySymbol(handle, "ovBindQtWebView"));
  module.push = reinterpret_cast<void (*)(lua_State*, QObject*)>(
      OvFoundation::Platform::getLibrarySymbol(handle, "ovPushQtWebView"));
  if (module.bind == nullptr || module.push == nullptr) {
    module = OvWebViewModule();
    module.failure = std::string(cWebViewModuleName) + " lacks the web view's entry points";
  }
  return module;
}

const OvWebViewModule& webViewModule()
{
  static const OvWebViewModule module = loadWebViewModule();
  return module;
}

} // namespace

namespace {

const char cWebViewClassName[] = "QWebView";

// The __index of a state's globals table, with one upvalue, true once the state has asked for
// the web view: the first reading of "QWebView" loads the module and registers the class
// (answering it), or reports that the module cannot be loaded; any other absent name is nil,
// as without the hook.
int qtLuaGlobalOnFirstUse(lua_State* L)
{
  if (lua_type(L, 2) != LUA_TSTRING || std::strcmp(lua_tostring(L, 2), cWebViewClassName) != 0 ||
      lua_toboolean(L, lua_upvalueindex(1))) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushboolean(L, 1);
  lua_replace(L, lua_upvalueindex(1));
  const OvWebViewModule& module = webViewModule();
  if (module.bind == nullptr) {
    OvFoundation::OvException::create(
        "OvQtLuaBinding : Scripts have no QWebView: the web view module cannot be loaded (" + module.failure + ").");
    lua_pushnil(L);
    return 1;
  }
  module.bind(L);
  lua_pushvalue(L, 2);
  lua_rawget(L, 1);
  return 1;
}

} // namespace

void OvQtLua::bindQtWebViewClass(lua_State* L)
{
  // The class is registered when a script first names it, so that binding the Qt classes (as
  // the library's start does) loads no QtWebKit.
  lua_pushglobaltable(L);
  if (!lua_getmetatable(L, -1))
    lua_newtable(L);
  lua_getfield(L, -1, "__index");
  const bool taken = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!taken) {
    lua_pushboolean(L, 0);
    lua_pushcclosure(L, &qtLuaGlobalOnFirstUse, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    return;
  }
  // Globals with an index of their own: the class is registered at once.
  lua_pop(L, 2);
  const OvWebViewModule& module = webViewModule();
  if (module.bind != nullptr)
    module.bind(L);
  else
    OvFoundation::OvException::create(
        "OvQtLuaBinding : Scripts have no QWebView: the web view module cannot be loaded (" + module.failure + ").");
}

luabind::object OvQtLua::toQWebViewInLua(QObject* object, lua_State* L)
{
  QWebView* view = toQWebView(object);
  if (view == nullptr) {
    lua_pushnil(L);
  } else {
    // A web view made outside scripts: its class comes into the state first.
    lua_getglobal(L, cWebViewClassName);
    lua_pop(L, 1);
    const OvWebViewModule& module = webViewModule();
    if (module.push != nullptr)
      module.push(L, object);
    else
      lua_pushnil(L);
  }
  luabind::object result(luabind::from_stack(L, -1));
  lua_pop(L, 1);
  return result;
}

// ---- Registration

void OvQtLuaBinding::bind(lua_State* L)
{
  // Once per state: luabind refuses a second registration of a class.
  if (L == nullptr || OvQtLua::findQtClass<QObject>(L) != nullptr)
    return;
  lua_register(L, "setCursorPosition", &OvApplication::setCursorPosition);
  lua_register(L, "getCursorPosition", &OvApplication::getCursorPosition);
  luabind::module(L)[OvQtLua::bindQtValueClasses(), OvQtLua::bindQtWidgetClasses(),
                     luabind::def("qApp", &getQApplication), luabind::def("deleteQObject", &deleteQObject),
                     luabind::def("loadUi", &OvApplication::loadUi), luabind::def("generateGUID", &generateGUID)];
  OvQtLua::bindQtWebViewClass(L);
  // Classes without constructors of their own would otherwise inherit their base's.
  OvLuaBindSupport::refuseConstructionOf<QString>(L);
  OvLuaBindSupport::refuseConstructionOf<QApplication>(L);
  OvLuaBindSupport::refuseConstructionOf<QFile>(L);
  OvLuaBindSupport::refuseConstructionOf<QLayout>(L);
  OvLuaBindSupport::refuseConstructionOf<QBoxLayout>(L);
  OvLuaBindSupport::refuseConstructionOf<QAbstractButton>(L);
  OvLuaBindSupport::refuseConstructionOf<QTreeView>(L);
}
