#include "LuaPackage/Src/OvQtLuaBindingTables.h"
#include "LuaPackage/Src/OvQtLuaHolder.h"

#include "LuaPackage/OvQtLuaBinding.h"

#include "LuaPackage/OvScriptEngine.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvException.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDockWidget>
#include <QLayout>
#include <QScrollArea>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <QStyle>
#include <QUuid>
#include <QWidget>

#include <luabind/object.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace OvApplication;
using OvFoundation::OvVec2;

namespace {

// A message of the binding: translated, then to the script engine's output.
void outputBindingMessage(const QString& text)
{
  OvScriptEngine::output(toOvString(text));
}

QString bindingText(const char* text)
{
  return QCoreApplication::translate("OvQtLuaBinding", text);
}

} // namespace

void OvApplication::QAxWidget_dynamicCall(lua_State* L, QAxWidget* control, const char* method,
                                          const luabind::object& parameters)
{
  if (luabind::type(parameters) != LUA_TTABLE) {
    outputBindingMessage(bindingText("QAxWidget::dynamicCall : parameters of the method must be in a table"));
    lua_pushnil(L);
    return;
  }
  QList<QVariant> variants;
  int number = 0;
  for (luabind::iterator it(parameters), end; it != end; ++it) {
    ++number;
    const QVariant variant = luaToQVariant(*it);
    if (!variant.isValid()) {
      outputBindingMessage(bindingText("QAxWidget::dynamicCall : unknown type of parameter %1").arg(number));
      return;
    }
    variants.append(variant);
  }
  if (control == nullptr)
    return;
  pushQVariantToLuaStack(control->dynamicCall(method, variants), L);
}

void OvApplication::QAxWidget_GenerateDoc(QAxWidget* control, const char* fileName)
{
  if (control == nullptr)
    return;
  QFile file(QString::fromUtf8(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return;
  file.write(control->generateDocumentation().toLatin1());
  file.close();
}

namespace {

// True when `object` is `descendant` or one of its ancestors: giving it `descendant` (or a
// child of it) as parent would close a cycle, which Qt does not check and then walks forever.
bool isSelfOrAncestor(const QObject* object, const QObject* descendant)
{
  for (const QObject* at = descendant; at != nullptr; at = at->parent())
    if (at == object)
      return true;
  return false;
}

bool isSelfOrAncestor(const QTreeWidgetItem* item, const QTreeWidgetItem* descendant)
{
  for (const QTreeWidgetItem* at = descendant; at != nullptr; at = at->parent())
    if (at == item)
      return true;
  return false;
}

void refuseCycle(const char* function)
{
  OvFoundation::OvException::create(std::string(function) +
                                    " : Refused: the object would become a child of itself or of its own child.");
}

// The widget's new parent when a layout takes it: the layout's widget.
bool layoutWouldCloseCycle(QLayout* layout, QWidget* widget)
{
  return widget != nullptr && layout->parentWidget() != nullptr && isSelfOrAncestor(widget, layout->parentWidget());
}

} // namespace

void OvApplication::QObject_setParent(QObject* object, QObject* parent)
{
  if (object == nullptr)
    return;
  if (parent != nullptr && isSelfOrAncestor(object, parent))
    return refuseCycle("QObject::setParent()");
  object->setParent(parent);
}

void OvApplication::QWidget_setParent(QWidget* widget, QWidget* parent)
{
  if (widget == nullptr)
    return;
  if (parent != nullptr && isSelfOrAncestor(widget, parent))
    return refuseCycle("QWidget::setParent()");
  widget->setParent(parent);
}

void OvApplication::QLayout_addWidget(QLayout* layout, QWidget* widget)
{
  if (layout == nullptr || widget == nullptr)
    return;
  if (layoutWouldCloseCycle(layout, widget))
    return refuseCycle("QLayout::addWidget()");
  layout->addWidget(widget);
}

void OvApplication::QBoxLayout_insertWidget(QBoxLayout* layout, int index, QWidget* widget)
{
  if (layout == nullptr || widget == nullptr)
    return;
  if (layoutWouldCloseCycle(layout, widget))
    return refuseCycle("QBoxLayout::insertWidget()");
  // Qt inserts past the end without a check; a negative index appends.
  layout->insertWidget(index > layout->count() ? -1 : index, widget, 0, Qt::Alignment());
}

void OvApplication::QScrollArea_ensureWidgetVisible(QScrollArea* area, QWidget* child, int xMargin, int yMargin)
{
  // Qt reads the area's content widget without a check.
  if (area != nullptr && child != nullptr && area->widget() != nullptr)
    area->ensureWidgetVisible(child, xMargin, yMargin);
}

namespace {

bool isWidgetAttribute(int attribute)
{
  return attribute >= 0 && attribute < Qt::WA_AttributeCount;
}

} // namespace

bool OvApplication::QWidget_testAttribute(QWidget* widget, int attribute)
{
  return widget != nullptr && isWidgetAttribute(attribute) &&
         widget->testAttribute(static_cast<Qt::WidgetAttribute>(attribute));
}

void OvApplication::QWidget_setAttribute(QWidget* widget, int attribute, bool on)
{
  if (widget == nullptr)
    return;
  if (!isWidgetAttribute(attribute)) {
    OvFoundation::OvException::create("QWidget::setAttribute() : Refused the attribute " + std::to_string(attribute) +
                                      ": there is no such attribute.");
    return;
  }
  widget->setAttribute(static_cast<Qt::WidgetAttribute>(attribute), on);
}

QString OvApplication::QTreeWidgetItem_text(QTreeWidgetItem* item, int column)
{
  return item != nullptr && column >= 0 ? item->text(column) : QString();
}

void OvApplication::QDockWidget_setWidget(QDockWidget* dock, QWidget* widget)
{
  if (dock == nullptr)
    return;
  if (widget != nullptr && isSelfOrAncestor(widget, dock))
    return refuseCycle("QDockWidget::setWidget()");
  dock->setWidget(widget);
}

void OvApplication::QTreeWidgetItem_addChild(QTreeWidgetItem* item, QTreeWidgetItem* child)
{
  if (item == nullptr)
    return;
  if (child != nullptr && isSelfOrAncestor(child, item))
    return refuseCycle("QTreeWidgetItem::addChild()");
  item->addChild(child);
  if (child != nullptr)
    OvQtLua::treeItemPutIn(child);
}

void OvApplication::QTreeWidgetItem_insertChild(QTreeWidgetItem* item, int index, QTreeWidgetItem* child)
{
  if (item == nullptr)
    return;
  if (child != nullptr && isSelfOrAncestor(child, item))
    return refuseCycle("QTreeWidgetItem::insertChild()");
  item->insertChild(index, child);
  if (child != nullptr)
    OvQtLua::treeItemPutIn(child);
}

void OvApplication::QTreeWidgetItem_removeChild(QTreeWidgetItem* item, QTreeWidgetItem* child)
{
  if (item == nullptr || child == nullptr || item->indexOfChild(child) < 0)
    return;
  item->removeChild(child);
  OvQtLua::treeItemTakenOut(child);
}

void OvApplication::QComboBox_addItem(QComboBox* box, const QString& text)
{
  if (box != nullptr)
    box->insertItem(box->count(), QIcon(), text, QVariant());
}

void OvApplication::QComboBox_insertItem(QComboBox* box, int index, const QString& text)
{
  if (box != nullptr)
    box->insertItem(index, QIcon(), text, QVariant());
}

void OvApplication::QDir_entryList(lua_State* L, QDir* dir, const char* nameFilter, int filters)
{
  OvQtLua::pushEntryList(L, dir, QString::fromUtf8(nameFilter), filters);
}

void OvApplication::OvQtLua::pushEntryList(lua_State* L, QDir* dir, const QString& nameFilter, int filters)
{
  const QStringList names =
      dir != nullptr ? dir->entryList(QStringList(nameFilter), QDir::Filters(filters), QDir::NoSort) : QStringList();
  lua_createtable(L, names.size(), 0);
  int key = 0;
  for (const QString& name : names) {
    const std::string text = toOvString(name);
    lua_pushlstring(L, text.data(), text.size());
    lua_rawseti(L, -2, ++key);
  }
}

void OvApplication::QDir_entryListOld(lua_State* L, QDir* dir, const char* nameFilter)
{
  QDir_entryList(L, dir, nameFilter, QDir::AllEntries | QDir::NoDotAndDotDot);
}

std::string OvApplication::QObject_property(QObject* object, const char* name)
{
  if (object == nullptr)
    return std::string();
  return toOvString(object->property(name).toString());
}

void OvApplication::QObject_setProperty(QObject* object, const char* name, const char* value)
{
  OvQtLua::setPropertyText(object, name, QString::fromUtf8(value));
}

void OvApplication::OvQtLua::setPropertyText(QObject* object, const char* name, const QString& value)
{
  if (object == nullptr)
    return;
  object->setProperty(name, QVariant(value));
  QWidget* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr)
    return;
  QList<QWidget*> widgets;
  widgets.append(widget);
  widgets.append(widget->findChildren<QWidget*>());
  for (QWidget* each : widgets) {
    each->style()->unpolish(each);
    each->style()->polish(each);
  }
}

void OvApplication::QSettings_beginGroup(QSettings* settings, const char* prefix)
{
  if (settings != nullptr)
    settings->beginGroup(QString::fromUtf8(prefix));
}

void OvApplication::QSettings_contains(lua_State* L, QSettings* settings, const char* key)
{
  lua_pushboolean(L, settings != nullptr && settings->contains(QString::fromUtf8(key)) ? 1 : 0);
}

void OvApplication::QSettings_remove(QSettings* settings, const char* key)
{
  if (settings != nullptr)
    settings->remove(QString::fromUtf8(key));
}

void OvApplication::QSettings_setValue(QSettings* settings, const char* key, const luabind::object& value)
{
  const QVariant variant = luaToQVariant(value);
  if (!variant.isValid()) {
    outputBindingMessage(bindingText("QSettings::setValue : unknown type of value "));
    return;
  }
  if (settings != nullptr)
    settings->setValue(QString::fromUtf8(key), variant);
}

void OvApplication::QSettings_value(lua_State* L, QSettings* settings, const char* key,
                                    const luabind::object& defaultValue)
{
  if (settings != nullptr)
    pushQVariantToLuaStack(settings->value(QString::fromUtf8(key), luaToQVariant(defaultValue)), L);
}

QString OvApplication::QString_fromStdString(const std::string& text)
{
  return toQString(text);
}

QString OvApplication::QString_fromUtf8(const char* text)
{
  return QString::fromUtf8(text);
}

QUrl OvApplication::QString_toQUrl(QString* text)
{
  return text != nullptr ? QUrl(*text, QUrl::TolerantMode) : QUrl();
}

std::string OvApplication::QString_toStdString(QString* text)
{
  return text != nullptr ? toOvString(*text) : std::string();
}

std::string OvApplication::QString_toUtf8(QString* text)
{
  return text != nullptr ? std::string(text->toUtf8().constData()) : std::string();
}

QString OvApplication::QUrl_toString(QUrl* url)
{
  return url != nullptr ? url->toString() : QString();
}

void OvApplication::QWidget_getGeometry(lua_State* L, QWidget* widget)
{
  const QRect geometry = widget != nullptr ? widget->geometry() : QRect();
  lua_pushinteger(L, geometry.x());
  lua_pushinteger(L, geometry.y());
  lua_pushinteger(L, geometry.width());
  lua_pushinteger(L, geometry.height());
}

bool OvApplication::OvQtLua::screenPoint(const OvVec2<double>& position, QPoint& point)
{
  const double limit = QWIDGETSIZE_MAX;
  for (int i = 0; i < 2; ++i)
    if (!(std::fabs(std::trunc(position[i])) <= limit))
      return false;
  point = QPoint(static_cast<int>(position[0]), static_cast<int>(position[1]));
  return true;
}

OvVec2<double> OvApplication::QWidget_mapToGlobal(QWidget* widget, const OvVec2<double>& position)
{
  QPoint point;
  if (!OvQtLua::screenPoint(position, point))
    throw std::invalid_argument("QWidget::mapToGlobal() : the position is no point of the screen");
  const QPoint mapped = widget != nullptr ? widget->mapToGlobal(point) : point;
  return OvVec2<double>(mapped.x(), mapped.y());
}

void OvApplication::deleteQObject(QObject* object)
{
  if (object == nullptr)
    return;
  // The program ends with its application, never at a script's wish.
  if (object == QCoreApplication::instance()) {
    OvFoundation::OvException::create("deleteQObject() : Refused to delete the application.");
    return;
  }
  object->deleteLater();
}

QObject* OvApplication::findChild(QObject* object, const char* name)
{
  return OvQtLua::findChildNamed(object, QString::fromUtf8(name));
}

QObject* OvApplication::OvQtLua::findChildNamed(QObject* object, const QString& name)
{
  // A non-null text: an empty name finds a child whose name is empty, not any child.
  const QString wanted = name.isNull() ? QStringLiteral("") : name;
  return object != nullptr ? object->findChild<QObject*>(wanted) : nullptr;
}

void OvApplication::findChildren(lua_State* L, QObject* object, const char* name)
{
  OvQtLua::pushChildrenNamed(L, object, QString::fromUtf8(name));
}

void OvApplication::OvQtLua::pushChildrenNamed(lua_State* L, QObject* object, const QString& wanted)
{
  const QList<QObject*> children =
      object != nullptr ? (wanted.isEmpty() ? object->findChildren<QObject*>() : object->findChildren<QObject*>(wanted))
                        : QList<QObject*>();
  lua_createtable(L, children.size(), 0);
  int key = 0;
  for (QObject* child : children) {
    OvQtLua::pushQtObject<QObject>(L, child, false);
    lua_rawseti(L, -2, ++key);
  }
}

std::string OvApplication::generateGUID()
{
  return QUuid::createUuid().toString(QUuid::WithBraces).toStdString();
}
