#include "LuaPackage/Src/OvQtLuaBindingTables.h"

#include "LuaPackage/OvQtLuaBinding.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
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
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include <luabind/raw_policy.hpp>

using namespace OvApplication;

namespace {

// The tree item of a script: appended to the tree's top level (the tree owns it); an item
// without a tree or parent item is deleted with its last record (see OvQtTreeItemTrack).
void qtLuaConstructTreeItem(const luabind::argument& self, QTreeWidget* tree)
{
  OvQtLua::setTreeItemInstance(luabind::touserdata<luabind::detail::object_rep>(self),
                               new OvQtLua::OvQtLuaTreeItem(tree));
}

void qtLuaSetVisible(QWidget* widget, bool visible)
{
  widget->setVisible(visible);
}

QLayout* qtLuaLayoutOfLayout(QLayout* layout)
{
  return layout->layout();
}

} // namespace

luabind::scope OvQtLua::bindQtWidgetClasses()
{
  using luabind::class_;
  using luabind::def;
  using luabind::raw;

  return class_<QWidget, QObject>("QWidget")
             .def("__init", &constructQtObject<QWidget, false, QWidget*>)
             .def("childAt", static_cast<QWidget* (QWidget::*)(int, int) const>(&QWidget::childAt))
             .def("parentWidget", &QWidget::parentWidget)
             .def("setParent", &QWidget_setParent)
             .def("setEnabled", &QWidget::setEnabled)
             .def("isEnabled", &QWidget::isEnabled)
             .def("show", &QWidget::show)
             .def("hide", &QWidget::hide)
             .def("isHidden", &QWidget::isHidden)
             .def("setVisible", &qtLuaSetVisible)
             .def("isVisible", &QWidget::isVisible)
             .def("setAutoFillBackground", &QWidget::setAutoFillBackground)
             .def("setColor", &setColor)
             .def("layout", &QWidget::layout)
             .def("setLayout", &QWidget::setLayout)
             .def("setStyleSheet", &QWidget::setStyleSheet)
             .def("move", static_cast<void (QWidget::*)(int, int)>(&QWidget::move))
             .def("x", &QWidget::x)
             .def("y", &QWidget::y)
             .def("resize", static_cast<void (QWidget::*)(int, int)>(&QWidget::resize))
             .def("width", &QWidget::width)
             .def("height", &QWidget::height)
             .def("setGeometry", static_cast<void (QWidget::*)(int, int, int, int)>(&QWidget::setGeometry))
             .def("geometry", &QWidget_getGeometry, raw(_1))
             .def("mapToGlobal", &QWidget_mapToGlobal)
             .def("testAttribute", &QWidget_testAttribute)
             .def("setAttribute", &QWidget_setAttribute),
         class_<QScrollArea, QWidget>("QScrollArea")
             .def("__init", &constructQtObject<QScrollArea, false, QWidget*>)
             .def("ensureVisible", &QScrollArea::ensureVisible)
             .def("ensureWidgetVisible", &QScrollArea_ensureWidgetVisible),
         class_<QMenu, QWidget>("QMenu")
             .def("__init", &constructQtObject<QMenu, false, QWidget*>)
             .def("__init", &constructQtObject<QMenu, false>)
             .def("addAction", static_cast<void (QWidget::*)(QAction*)>(&QWidget::addAction))
             .def("addAction", static_cast<QAction* (QMenu::*)(const QString&)>(&QMenu::addAction))
             .def("addAction", static_cast<QAction* (QMenu::*)(const QIcon&, const QString&)>(&QMenu::addAction))
             .def("activeAction", &QMenu::activeAction)
             .def("clear", &QMenu::clear)
             .def("setTitle", &QMenu::setTitle)
             .def("title", &QMenu::title),
         class_<QLayout, QObject>("QLayout").def("addWidget", &QLayout_addWidget).def("layout", &qtLuaLayoutOfLayout),
         class_<QBoxLayout, QLayout>("QBoxLayout").def("insertWidget", &QBoxLayout_insertWidget),
         class_<QHBoxLayout, QBoxLayout>("QHBoxLayout").def("__init", &constructQtObject<QHBoxLayout, false, QWidget*>),
         class_<QVBoxLayout, QBoxLayout>("QVBoxLayout").def("__init", &constructQtObject<QVBoxLayout, false, QWidget*>),
         class_<QListWidget, QWidget>("QListWidget")
             .def("__init", &constructQtObject<QListWidget, false, QWidget*>)
             .def("addItem", static_cast<void (QListWidget::*)(const QString&)>(&QListWidget::addItem))
             .def("clear", &QListWidget::clear)
             .def("currentRow", &QListWidget::currentRow),
         class_<QDockWidget, QWidget>("QDockWidget")
             .def("__init", &constructQtObject<QDockWidget, false, QWidget*>)
             .def("setFloating", &QDockWidget::setFloating)
             .def("isFloating", &QDockWidget::isFloating)
             .def("setWidget", &QDockWidget_setWidget),
         class_<QLabel, QWidget>("QLabel")
             .def("__init", &constructQtObject<QLabel, false, QWidget*>)
             .def("setText", &QLabel::setText)
             .def("text", &QLabel::text)
             .def("setPixmap", &OvApplication::setPixmap)
             .def("setMovie", &QLabel::setMovie)
             .def("movie", &QLabel::movie),
         class_<QLineEdit, QWidget>("QLineEdit")
             .def("__init", &constructQtObject<QLineEdit, false, QWidget*>)
             .def("setText", &QLineEdit::setText)
             .def("text", &QLineEdit::text),
         class_<QTextEdit, QWidget>("QTextEdit")
             .def("__init", &constructQtObject<QTextEdit, false, QWidget*>)
             .def("setText", &QTextEdit::setPlainText)
             .def("text", &QTextEdit::toPlainText)
             .def("setHtml", &QTextEdit::setHtml),
         class_<QComboBox, QWidget>("QComboBox")
             .def("__init", &constructQtObject<QComboBox, false, QWidget*>)
             .def("addItem", &QComboBox_addItem)
             .def("insertItem", &QComboBox_insertItem)
             .def("removeItem", &QComboBox::removeItem)
             .def("currentIndex", &QComboBox::currentIndex)
             .def("currentText", &QComboBox::currentText)
             .def("clear", &QComboBox::clear)
             .def("count", &QComboBox::count)
             .def("itemText", &QComboBox::itemText)
             .def("setCurrentIndex", &QComboBox::setCurrentIndex),
         class_<QAbstractSlider, QWidget>("QAbstractSlider")
             .def("__init", &constructQtObject<QAbstractSlider, false, QWidget*>)
             .def("value", &QAbstractSlider::value)
             .def("setValue", &QAbstractSlider::setValue)
             .def("maximum", &QAbstractSlider::maximum)
             .def("setMaximum", &QAbstractSlider::setMaximum)
             .def("minimum", &QAbstractSlider::minimum)
             .def("setMinimum", &QAbstractSlider::setMinimum),
         class_<QSlider, QAbstractSlider>("QSlider").def("__init", &constructQtObject<QSlider, false, QWidget*>),
         class_<QDoubleSpinBox, QWidget>("QDoubleSpinBox")
             .def("__init", &constructQtObject<QDoubleSpinBox, false, QWidget*>)
             .def("value", &QDoubleSpinBox::value)
             .def("setValue", &QDoubleSpinBox::setValue),
         class_<QTreeView, QWidget>("QTreeView"),
         class_<QTreeWidget, QWidget>("QTreeWidget")
             .def("__init", &constructQtObject<QTreeWidget, false, QWidget*>)
             .def("invisibleRootItem", &QTreeWidget::invisibleRootItem)
             .def("currentItem", &QTreeWidget::currentItem),
         class_<QTreeWidgetItem>("QTreeWidgetItem")
             .def("__init", &qtLuaConstructTreeItem)
             .def("child", &QTreeWidgetItem::child)
             .def("parent", &QTreeWidgetItem::parent)
             .def("childCount", &QTreeWidgetItem::childCount)
             .def("columnCount", &QTreeWidgetItem::columnCount)
             .def("text", &QTreeWidgetItem_text)
             .def("setText", &QTreeWidgetItem::setText)
             .def("addChild", &QTreeWidgetItem_addChild)
             .def("insertChild", &QTreeWidgetItem_insertChild)
             .def("removeChild", &QTreeWidgetItem_removeChild)
             .def("indexOfChild", &QTreeWidgetItem::indexOfChild)
             .def("setIcon", &QTreeWidgetItem::setIcon),
         class_<QAbstractButton, QWidget>("QAbstractButton")
             .def("isChecked", &QAbstractButton::isChecked)
             .def("setChecked", &QAbstractButton::setChecked)
             .def("setText", &QAbstractButton::setText)
             .def("text", &QAbstractButton::text)
             .def("setIcon", &QAbstractButton::setIcon)
             .def("icon", &QAbstractButton::icon),
         class_<QPushButton, QAbstractButton>("QPushButton")
             .def("__init", &constructQtObject<QPushButton, false, QWidget*>)
             .def("setMenu", &QPushButton::setMenu),
         class_<QStackedWidget, QWidget>("QStackedWidget")
             .def("__init", &constructQtObject<QStackedWidget, false, QWidget*>)
             .def("setCurrentIndex", &QStackedWidget::setCurrentIndex)
             .def("currentIndex", &QStackedWidget::currentIndex),
         class_<QAxWidget, QWidget>("QAxWidget")
             .def("__init", &constructQtObject<QAxWidget, false, QWidget*>)
             .def("setControl", &QAxWidget::setControl)
             .def("dynamicCall", &QAxWidget_dynamicCall, raw(_1))
             .def("generateDocumentation", &QAxWidget_GenerateDoc),
         class_<QProgressBar>("QProgressBar")
             .def("__init", &constructQtObject<QProgressBar, false, QWidget*>)
             .def("value", &QProgressBar::value)
             .def("setValue", &QProgressBar::setValue)
             .def("maximum", &QProgressBar::maximum)
             .def("setMaximum", &QProgressBar::setMaximum)
             .def("minimum", &QProgressBar::minimum)
             .def("setMinimum", &QProgressBar::setMinimum);
}
