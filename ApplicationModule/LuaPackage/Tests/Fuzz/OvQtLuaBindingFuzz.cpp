// Runs arbitrary bytes as a Lua chunk in the script engine's state with the Qt binding
// installed (the value-type classes, the Qt classes and functions), on the offscreen platform.
// Only a crash, a hang or a sanitizer report is a failure. Each input runs in a fresh state
// under the bounds of the plain chunk target: a count hook that ends the chunk after a million
// instructions and a memory budget on the state's allocator.
//
// No input reaches outside the process's own folder:
// - the functions that touch files, the process or other programs (io, os but its clocks,
//   loading of files and modules, debug), the resource classes that create, delete and inspect
//   files and folders, the binding of reflected classes, the QFile class (copy, link,
//   remove, rename) and the QAxWidget class (whose generateDocumentation writes the file it
//   is given) are removed from the state first;
// - QWebView is set to false, so that no script loads the web view module or opens a page,
//   and Qt's library path is a folder of the process's own that holds every plug-in folder of
//   Qt's but the Designer plug-ins, so that a form cannot make a web view either;
// - what is left writes only the settings scripts make (QSettings), which are in the
//   process's own folder, as are the binding's data path (against which loadUi resolves a
//   relative form) and the home, data, cache and configuration folders;
// - the offscreen platform moves no real cursor and opens no window of the desktop.
// What the input made and left to Qt (widgets, actions, layouts and movies scripts never own,
// the forms loadUi gave, objects a script gave to the application) is deleted when the input
// ends, before events are processed, as are the objects deleteQObject queued; the state's own
// objects go with it at the next input.

#include "OvLuaFuzzLimits.h"

#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvQtLuaBinding.h"
#include "LuaPackage/OvScriptEngine.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Qt's hook table for tools that follow objects (Qt's private qhooks_p.h, stable through Qt
// 5): slot 3 is called with every QObject at the end of its base constructor, slot 4 at the
// start of its destructor.
extern quintptr qtHookData[];

using namespace OvApplication;
using namespace OvLuaFuzzLimits;

namespace {

const int cAddQObjectHook = 3;
const int cRemoveQObjectHook = 4;

QTemporaryDir* gFolder = nullptr;
const QString* gsCurrentFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

// The objects made on the GUI thread while an input runs, and still alive.
std::thread::id gsGuiThread;
bool gsRecording = false;
std::set<QObject*>* gsMade = nullptr;

void objectAdded(QObject* object)
{
  if (gsRecording && std::this_thread::get_id() == gsGuiThread)
    gsMade->insert(object);
}

void objectRemoved(QObject* object)
{
  if (gsMade != nullptr && std::this_thread::get_id() == gsGuiThread)
    gsMade->erase(object);
}

// The classes scripts make objects of that Lua does not delete, or that a script can give to
// the application; other classes (a style, the platform's helpers) are Qt's own, made on first
// need and kept.
bool isScriptClass(const QMetaObject* meta)
{
  static const QMetaObject* const classes[] = {
      &QObject::staticMetaObject,         &QAction::staticMetaObject,      &QMovie::staticMetaObject,
      &QSettings::staticMetaObject,       &QWidget::staticMetaObject,      &QScrollArea::staticMetaObject,
      &QMenu::staticMetaObject,           &QHBoxLayout::staticMetaObject,  &QVBoxLayout::staticMetaObject,
      &QListWidget::staticMetaObject,     &QDockWidget::staticMetaObject,  &QLabel::staticMetaObject,
      &QLineEdit::staticMetaObject,       &QTextEdit::staticMetaObject,    &QComboBox::staticMetaObject,
      &QAbstractSlider::staticMetaObject, &QSlider::staticMetaObject,      &QDoubleSpinBox::staticMetaObject,
      &QTreeWidget::staticMetaObject,     &QPushButton::staticMetaObject,  &QStackedWidget::staticMetaObject,
      &QAxWidget::staticMetaObject,       &QProgressBar::staticMetaObject,
  };
  for (const QMetaObject* candidate : classes)
    if (candidate == meta)
      return true;
  return false;
}

// Deletes what the input left to Qt: objects of the script classes without a parent or given
// to the application, and windows (a form's) of any class.
void deleteLeftObjects()
{
  std::vector<QPointer<QObject>> left;
  for (QObject* object : *gsMade) {
    QObject* parent = object->parent();
    if (parent != nullptr && parent != QCoreApplication::instance())
      continue;
    const QWidget* widget = qobject_cast<QWidget*>(object);
    const bool window = widget != nullptr && parent == nullptr &&
                        (widget->windowType() == Qt::Widget || widget->windowType() == Qt::Window ||
                         widget->windowType() == Qt::Dialog);
    if (window || isScriptClass(object->metaObject()))
      left.emplace_back(object);
  }
  for (const QPointer<QObject>& object : left)
    delete object.data();
  gsMade->clear();
}

void discardMessage(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& /*message*/) {}

void runInput(const std::string& chunk)
{
  OvScriptEngine& engine = OvScriptEngine::get();
  engine.resetLuaState();
  // The table printers stay; the object and class functions go again in limitState.
  OvLuaBinder::bind();
  lua_State* L = engine.editLuaState();
  OvQtLuaBinding::bind(L);
  limitState(L, "QFile = nil QAxWidget = nil QWebView = false");
  runBounded(engine, L, chunk);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gFolder = OvFuzzing::newFolder();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  OvFuzzing::keepHomeIn(*gFolder);
  OvFuzzing::startWidgetApplication(argc, argv);
  QCoreApplication::setLibraryPaths({OvFuzzing::pluginFolderWithoutDesigner(*gFolder)});
  QCoreApplication::setOrganizationName(QStringLiteral("OvQtLuaBindingFuzz"));
  QCoreApplication::setApplicationName(QStringLiteral("OvQtLuaBindingFuzz"));
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, gFolder->filePath(QStringLiteral("settings")));
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, gFolder->filePath(QStringLiteral("settings")));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, gFolder->filePath(QStringLiteral("settings")));
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, gFolder->filePath(QStringLiteral("settings")));
  gsCurrentFolder = new QString(QDir::currentPath());
  OvQtLuaBinding::setDataPath(gFolder->path().toStdString());
  OvFoundation::Engine::initialize();
  OvScriptEngine::setPrintCallback(&discard);
  OvFuzzing::keepReports(gReports, gHandler);
  qInstallMessageHandler(&discardMessage);
  gsGuiThread = std::this_thread::get_id();
  gsMade = new std::set<QObject*>;
  qtHookData[cAddQObjectHook] = reinterpret_cast<quintptr>(&objectAdded);
  qtHookData[cRemoveQObjectHook] = reinterpret_cast<quintptr>(&objectRemoved);
  // What Qt makes on first need (the style, the platform's helpers) is made before the first
  // input, so that no input's clean-up meets it.
  runInput("local w = QWidget(nil) local l = QVBoxLayout(w) local b = QPushButton(w) l:addWidget(b) "
           "local m = QMenu(w) m:addAction(QString('a')) local e = QTextEdit(w) e:setHtml(QString('<b>b</b>')) "
           "QComboBox(w):addItem(QString('c')) QLineEdit(w):setText(QString('d')) QTreeWidgetItem(QTreeWidget(w)) "
           "w:show() w:hide() deleteQObject(w)");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  gsRecording = true;
  runInput(std::string(reinterpret_cast<const char*>(data), size));
  gsRecording = false;
  deleteLeftObjects();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  // loadUi gives the current folder back.
  if (QDir::currentPath() != *gsCurrentFolder)
    __builtin_trap();
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
