#pragma once

#include "LuaPackage/Src/OvQtLuaHolder.h"
#include "LuaPackage/OvQAxWidget.h"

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
#include <QWebView>
#include <QWidget>

namespace OvApplication {
namespace OvQtLua {

// The registrations of the Qt binding, in the order of their bases: texts, values, objects,
// settings, files and folders, then the widgets and layouts.
luabind::scope bindQtValueClasses();
luabind::scope bindQtWidgetClasses();

} // namespace OvQtLua
} // namespace OvApplication
