// Types the input into a Lua line or text edit watched by the method completer, as a person
// types: most bytes are typed as their character, a few stand for keys (1 Control+Space,
// 2 Up, 3 Down, 4 Return, 5 Escape, 6 Tab, 7 Page Down, 8 Backspace, 11 Page Up). The first
// byte chooses the widget (even: a line edit, odd: a text edit). Each key goes to the widget
// as a press and a release. The expressions resolve against the script engine's globals, with
// a bound object and two tables defined at start. At the end the completion is cancelled:
// no popup remains and the completer's temporary global is nil again.

#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvQMethodsCompleter.h"
#include "LuaPackage/OvScriptEngine.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace OvApplication;

namespace {

QWidget* gWindow = nullptr;
QLineEdit* gLine = nullptr;
QTextEdit* gText = nullptr;
OvQMethodsCompleter* gCompleter = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

void discard(const std::string& /*message*/) {}

void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &up);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  OvFuzzing::chooseOffscreenPlatform();
  OvFuzzing::startWidgetApplication(argc, argv);
  OvFoundation::Engine::initialize();
  OvScriptEngine::setPrintCallback(&discard);
  OvFuzzing::keepReports(gReports, gHandler);
  OvScriptEngine::get().executeChunk("aidList = { alpha = 1, beta = function() end, inner = { gamma = 'g' } } "
                                     "aidPlayer = { jump = function() end, height = 2 }");
  gWindow = new QWidget;
  gWindow->setGeometry(100, 50, 600, 400);
  QVBoxLayout* layout = new QVBoxLayout(gWindow);
  gLine = new QLineEdit(gWindow);
  gText = new QTextEdit(gWindow);
  layout->addWidget(gLine);
  layout->addWidget(gText);
  gCompleter = new OvQMethodsCompleter(gWindow);
  gCompleter->addAlias("me", "aidPlayer");
  gWindow->show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  QWidget* widget = nullptr;
  if ((data[0] & 1) == 0) {
    gLine->clear();
    gCompleter->setWidget(gLine);
    widget = gLine;
  } else {
    gText->clear();
    gCompleter->setWidget(gText);
    widget = gText->viewport();
  }
  widget->setFocus();
  for (std::size_t i = 1; i < size && i < 512; ++i) {
    const uint8_t c = data[i];
    switch (c) {
    case 1:
      press(widget, Qt::Key_Space, Qt::ControlModifier, QString());
      break;
    case 2:
      press(widget, Qt::Key_Up, Qt::NoModifier, QString());
      break;
    case 3:
      press(widget, Qt::Key_Down, Qt::NoModifier, QString());
      break;
    case 4:
      press(widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      break;
    case 5:
      press(widget, Qt::Key_Escape, Qt::NoModifier, QString());
      break;
    case 6:
      press(widget, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
      break;
    case 7:
      press(widget, Qt::Key_PageDown, Qt::NoModifier, QString());
      break;
    case 8:
      press(widget, Qt::Key_Backspace, Qt::NoModifier, QString());
      break;
    case 11:
      press(widget, Qt::Key_PageUp, Qt::NoModifier, QString());
      break;
    default: {
      const QChar character = QChar::fromLatin1(char(c));
      const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : character.toUpper().unicode();
      press(widget, key, Qt::NoModifier, QString(character));
      break;
    }
    }
  }
  gCompleter->cancelCompletion();
  if (gCompleter->completionWidgetIsDisplayed() || gCompleter->getCompletionWidget() != nullptr)
    __builtin_trap();
  lua_State* L = OvScriptEngine::get().editLuaState();
  lua_getglobal(L, OvQMethodsCompleter::cTemporaryGlobalName);
  const bool temporaryLeft = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (temporaryLeft)
    __builtin_trap();
  // Closed popups delete themselves later: here, before the next input.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
