#include "LuaPackage/OvQMethodsCompleter.h"

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaErrorText.h"
#include "LuaPackage/Src/OvLuaProtected.h"
#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace OvApplication;
using OvFoundation::OvObject;
using OvFoundation::OvType;

const char* const OvQMethodsCompleter::cTemporaryGlobalName = "AutoCompleteValueTemp54545454";

namespace {

bool isIdentifierCharacter(QChar c)
{
  const ushort code = c.unicode();
  return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || code == '_';
}

bool isBlankCharacter(QChar c)
{
  return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
}

bool isSeparator(QChar c)
{
  return c == QLatin1Char('.') || c == QLatin1Char(':');
}

// Text that its widget keeps from the user, which the completer leaves as it is too.
bool isReadOnlyWidget(QWidget* widget)
{
  if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget))
    return edit->isReadOnly();
  if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
    return edit->isReadOnly();
  return false;
}

// The field pushed through the binder's converters and stored as the temporary global, or
// the global cleared with a null field. Protected: pushing allocates, and every allocation may
// run a finalizer that fails; a script may refuse the global. Such an error is reported.
bool setTemporaryGlobal(lua_State* L, const OvFoundation::OvField* field)
{
  const int top = lua_gettop(L);
  auto store = [field](lua_State* state) {
    if (field != nullptr)
      OvLuaBinder(state).pushField(*field);
    else
      lua_pushnil(state);
    lua_setglobal(state, OvQMethodsCompleter::cTemporaryGlobalName);
  };
  const bool stored = OvLuaProtected::run(L, store);
  if (!stored)
    OvScriptEngine::output(OvLuaErrorText::textOf(L, -1));
  lua_settop(L, top);
  return stored;
}

} // namespace

OvQMethodsCompleter::OvQMethodsCompleter(QWidget* parent, Qt::WindowFlags /*flags*/)
  : QObject(parent)
  , mAttributeColor(Qt::darkGreen)
  , mComponentColor(Qt::darkRed)
  , mTypeColor(Qt::blue)
  , mValueColor(Qt::darkYellow)
  , mTypeCheck(OvQObjectMethodsListView::eDot)
  , mObject(nullptr)
  , mType(nullptr)
  , mIsStatic(false)
  , mIsField(false)
  , mCursorPosition(0)
{
}

OvQMethodsCompleter::~OvQMethodsCompleter()
{
  watch({});
  if (mWindow)
    mWindow->removeEventFilter(this);
}

void OvQMethodsCompleter::watch(std::initializer_list<QObject*> watched)
{
  cancelCompletion();
  for (const QPointer<QObject>& object : mWatched)
    if (object)
      object->removeEventFilter(this);
  mWatched.clear();
  for (QObject* object : watched)
    if (object != nullptr) {
      object->installEventFilter(this);
      mWatched.emplace_back(object);
    }
}

void OvQMethodsCompleter::setWidget(QTextEdit* edit)
{
  mWidget = edit;
  watch({edit, edit != nullptr ? edit->viewport() : nullptr});
}

void OvQMethodsCompleter::setWidget(QLineEdit* edit)
{
  mWidget = edit;
  watch({edit});
}

void OvQMethodsCompleter::setWidget(QComboBox* comboBox)
{
  mWidget = comboBox != nullptr ? comboBox->lineEdit() : nullptr;
  watch({comboBox});
}

void OvQMethodsCompleter::addAlias(const std::string& alias, const std::string& target)
{
  mAliases[alias] = target;
}

void OvQMethodsCompleter::removeAllAliases()
{
  mAliases.clear();
}

void OvQMethodsCompleter::setSelf(std::string name)
{
  mSelf = std::move(name);
}

void OvQMethodsCompleter::cancelCompletion()
{
  if (mCompletionWidget)
    mCompletionWidget->close();
  mCompletionWidget = nullptr;
}

bool OvQMethodsCompleter::completionWidgetIsDisplayed() const
{
  return mCompletionWidget && mCompletionWidget->isVisible();
}

// ---- The edited widget

QTextEdit* OvQMethodsCompleter::textEdit() const
{
  return qobject_cast<QTextEdit*>(mWidget.data());
}

QLineEdit* OvQMethodsCompleter::lineEdit() const
{
  return qobject_cast<QLineEdit*>(mWidget.data());
}

QString OvQMethodsCompleter::getWidgetText()
{
  if (QTextEdit* edit = textEdit())
    return edit->toPlainText();
  if (QLineEdit* edit = lineEdit())
    return edit->text();
  return QString();
}

int OvQMethodsCompleter::getWidgetCursorPosition()
{
  if (QTextEdit* edit = textEdit())
    mCursorPosition = edit->textCursor().position();
  else if (QLineEdit* edit = lineEdit())
    mCursorPosition = edit->cursorPosition();
  else
    mCursorPosition = 0;
  return mCursorPosition;
}

void OvQMethodsCompleter::insertTextInWidget(const QString& text)
{
  if (QTextEdit* edit = textEdit())
    edit->insertPlainText(text);
  else if (QLineEdit* edit = lineEdit())
    edit->insert(text);
}

QPoint OvQMethodsCompleter::getCompletionWidgetPos()
{
  if (QTextEdit* edit = textEdit()) {
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, mUserInput.length());
    mCursorPosition = cursor.position();
    return edit->viewport()->mapToGlobal(edit->cursorRect(cursor).bottomRight()) + QPoint(0, 5);
  }
  if (QLineEdit* edit = lineEdit())
    return edit->mapToGlobal(QPoint(0, edit->height() - 1));
  return QPoint();
}

// ---- Events

bool OvQMethodsCompleter::eventFilter(QObject* watched, QEvent* event)
{
  if (mWindow && watched == mWindow.data()) {
    if (event->type() == QEvent::Move && mCompletionWidget)
      mCompletionWidget->moveEnsureVisible(getCompletionWidgetPos());
    // A text edit that is its own window goes on to the rules of the edited widget.
    if (mWindow != mWidget)
      return false;
  }

  if (mCompletionWidget) {
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    // Compared in global coordinates: the popup is a window of its own.
    const bool pressOutside = event->type() == QEvent::MouseButtonPress &&
                              !mCompletionWidget->geometry().contains(static_cast<QMouseEvent*>(event)->globalPos());
    if (escape || pressOutside) {
      cancelCompletion();
      return true;
    }
    if (event->type() == QEvent::FocusOut) {
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason ||
          QApplication::focusWidget() == mCompletionWidget.data())
        return false;
      cancelCompletion();
      return true;
    }
  }

  if (mWidget && mWidget->window() != mWindow.data()) {
    if (mWindow)
      mWindow->removeEventFilter(this);
    mWindow = mWidget->window();
    mWindow->installEventFilter(this);
  }

  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
    return false;
  const QPoint anchor = getCompletionWidgetPos();
  QKeyEvent* keyEvent = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::KeyPress)
    return mCompletionWidget ? handleKeyPressWithPopup(keyEvent) : handleKeyPressWithoutPopup(keyEvent, anchor);
  if (mCompletionWidget)
    return handleKeyReleaseWithPopup(keyEvent, anchor);
  return QObject::eventFilter(watched, event);
}

bool OvQMethodsCompleter::handleKeyPressWithPopup(QKeyEvent* event)
{
  const int key = event->key();
  const bool controlOnly = event->modifiers() == Qt::ControlModifier;
  switch (key) {
  case Qt::Key_Space:
    if (controlOnly) {
      event->accept();
      return true;
    }
    cancelCompletion();
    event->ignore();
    return false;
  case Qt::Key_ParenLeft:
  case Qt::Key_ParenRight:
  case Qt::Key_BraceLeft:
  case Qt::Key_BraceRight:
  case Qt::Key_BracketLeft:
  case Qt::Key_BracketRight:
    cancelCompletion();
    event->ignore();
    return false;
  case Qt::Key_Clear:
    cancelCompletion();
    event->accept();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Tab:
    if (mCompletionWidget->selectedItems().size() == 1)
      completionSlot(mCompletionWidget->currentItem());
    event->accept();
    return true;
  case Qt::Key_PageUp:
    mCompletionWidget->moveCursor(OvQObjectMethodsListView::eMovePageUp, Qt::NoModifier);
    event->accept();
    return true;
  case Qt::Key_Up:
    mCompletionWidget->moveCursor(OvQObjectMethodsListView::eMovePrevious, Qt::NoModifier);
    event->accept();
    return true;
  case Qt::Key_PageDown:
    mCompletionWidget->moveCursor(OvQObjectMethodsListView::eMovePageDown, Qt::NoModifier);
    event->accept();
    return true;
  case Qt::Key_Down:
    mCompletionWidget->moveCursor(OvQObjectMethodsListView::eMoveNext, Qt::NoModifier);
    event->accept();
    return true;
  default:
    // The popup follows at the key's release.
    return false;
  }
}

bool OvQMethodsCompleter::handleKeyPressWithoutPopup(QKeyEvent* event, QPoint anchor)
{
  // Nothing to complete in text that cannot be edited: the widget has the key.
  if (isReadOnlyWidget(mWidget))
    return false;
  const QString typed = event->text();
  bool changed = false;
  if (typed == QLatin1String(".") || typed == QLatin1String(":")) {
    // Typed here, so that the text read below holds it; the widget must not type it again.
    insertTextInWidget(typed);
    const QString text = getWidgetText().left(getWidgetCursorPosition());
    if (displayAutoCompletion(text, false, changed))
      createCompletionWidget(anchor);
    event->ignore();
    return true;
  }
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
    const QString text = getWidgetText().left(getWidgetCursorPosition());
    const bool typing = text.isEmpty() || !isSeparator(text.back());
    if (displayAutoCompletion(text, typing, changed)) {
      createCompletionWidget(anchor);
      if (mCompletionWidget)
        mCompletionWidget->userInputChanged(mUserInput);
    }
    event->ignore();
    return true;
  }
  return false;
}

bool OvQMethodsCompleter::handleKeyReleaseWithPopup(QKeyEvent* event, QPoint anchor)
{
  const int key = event->key();
  if (key == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
    event->accept();
    return true;
  }
  const QString text = getWidgetText().left(getWidgetCursorPosition());
  const QChar last = text.isEmpty() ? QChar() : text.back();
  if (last == QLatin1Char(' ')) {
    cancelCompletion();
    event->accept();
    return false;
  }
  if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
      key == Qt::Key_Control || key == Qt::Key_Space) {
    event->accept();
    return false;
  }
  const bool typing = !isSeparator(last);
  bool changed = false;
  if (displayAutoCompletion(text, typing, changed)) {
    if (!changed && typing) {
      mCompletionWidget->userInputChanged(mUserInput);
    } else {
      cancelCompletion();
      createCompletionWidget(anchor);
      if (mCompletionWidget)
        mCompletionWidget->userInputChanged(mUserInput);
    }
    moveCompletionWidget();
  }
  event->accept();
  return false;
}

// ---- Resolving the expression before the cursor

bool OvQMethodsCompleter::scanExpression(const QString& text, OvPath& path) const
{
  QString word;
  int parentheses = 0;
  int brackets = 0;
  // A call's arguments were skipped: a name and a separator must come before it.
  bool skippedCall = false;
  for (int i = text.length() - 1; i >= 0; --i) {
    const QChar c = text.at(i);
    if (parentheses > 0) {
      if (c == QLatin1Char(')')) {
        ++parentheses;
      } else if (c == QLatin1Char('(')) {
        if (--parentheses == 0)
          skippedCall = true;
      }
      continue;
    }
    if (brackets > 0) {
      if (c == QLatin1Char(']')) {
        const QChar after = i + 1 < text.length() ? text.at(i + 1) : QChar();
        if (!isSeparator(after) && after != QLatin1Char(' '))
          return false;
        ++brackets;
      } else if (c == QLatin1Char('[')) {
        --brackets;
      }
      continue;
    }
    if (isSeparator(c)) {
      if (word.isEmpty())
        return false;
      path.prepend(qMakePair(word, c));
      word.clear();
      skippedCall = false;
    } else if (c == QLatin1Char(')')) {
      parentheses = 1;
    } else if (c == QLatin1Char(']')) {
      brackets = 1;
    } else if (isIdentifierCharacter(c)) {
      word.prepend(c);
    } else {
      break;
    }
  }
  if (parentheses > 0 || brackets > 0 || skippedCall)
    return false;
  path.prepend(qMakePair(word, QChar()));
  return true;
}

bool OvQMethodsCompleter::resolveLuaObject(const std::string& name)
{
  mObject = OvScriptEngine::get().getInstance(name);
  if (mObject != nullptr)
    return true;
  lua_State* L = OvScriptEngine::get().editLuaState();
  if (L == nullptr || !lua_checkstack(L, 6))
    return false;
  const int top = lua_gettop(L);
  // Protected: every allocation may run a finalizer that fails; the name then stands for no
  // object. Read raw, so that no metamethod of the globals runs.
  OvObject* object = nullptr;
  auto resolve = [&](lua_State* state) {
    LuaCompat::pushGlobals(state);
    lua_pushlstring(state, name.data(), name.size());
    lua_rawget(state, -2);
    const int value = lua_gettop(state);
    if (lua_type(state, value) == LUA_TUSERDATA && lua_getmetatable(state, value)) {
      lua_pushliteral(state, "__orvelin_type");
      lua_rawget(state, -2);
      const OvType* type = lua_type(state, -1) == LUA_TSTRING ? OvType::getType(lua_tostring(state, -1)) : nullptr;
      lua_settop(state, value);
      OvLuaBinder binder(state);
      // A userdata of another type is no object; the check first, so that nothing is raised.
      if (type != nullptr && binder.isUserType(value, *type))
        object = binder.checkUserType(value, *type);
    }
  };
  if (!OvLuaProtected::run(L, resolve)) {
    OvScriptEngine::output(OvLuaErrorText::textOf(L, -1));
    object = nullptr;
  }
  lua_settop(L, top);
  mObject = object;
  return mObject != nullptr;
}

bool OvQMethodsCompleter::walkPath(const OvPath& path, const OvType* type)
{
  const OvType* current = type;
  for (int i = 1; i < path.size(); ++i) {
    const std::string name = toOvString(path.at(i).first);
    const bool isLast = i == path.size() - 1;
    if (path.at(i).second == QLatin1Char('.')) {
      const OvFoundation::OvAttributeInterface* attribute = current->getAttribute(name);
      OvFoundation::OvComponent* component =
          attribute == nullptr && mObject != nullptr ? mObject->getComponentByName(name) : nullptr;
      if (attribute != nullptr) {
        mIsStatic = false;
        if (attribute->getValueOvType() != nullptr) {
          current = attribute->getValueOvType();
          continue;
        }
        if (isLast && OvFoundation::OvField::getRegisteredHolderPtrTable(attribute->getValueRTTIType()) != nullptr) {
          mIsField = true;
          mField = OvFoundation::OvField(attribute->getValueRTTIType());
          return true;
        }
        return false;
      }
      if (component != nullptr) {
        mIsStatic = false;
        mObject = component;
        current = &component->getObjectType();
        continue;
      }
    }
    // After ":", or after "." without such an attribute or component.
    const OvFoundation::OvMethod* method = mIsStatic ? current->getStaticMethod(name) : current->getMethod(name);
    if (method == nullptr)
      return false;
    mIsStatic = false;
    if (method->getReturnOvType() != nullptr) {
      current = method->getReturnOvType();
      continue;
    }
    if (isLast && OvFoundation::OvField::getRegisteredHolderPtrTable(method->getReturnType()) != nullptr) {
      mIsField = true;
      mField = OvFoundation::OvField(method->getReturnType());
      return true;
    }
    return false;
  }
  mType = current;
  return true;
}

bool OvQMethodsCompleter::displayAutoCompletion(QString text, bool typing, bool& changed)
{
  changed = false;
  OvObject* previousObject = mObject;
  const OvType* previousType = mType;
  const bool previousIsStatic = mIsStatic;
  const bool previousIsField = mIsField;
  const OvFoundation::OvField previousField = mField;
  const QString previousGlobalName = mGlobalName;
  mObject = nullptr;
  mType = nullptr;
  mIsStatic = false;
  mIsField = false;
  mField = OvFoundation::OvField();
  mGlobalName.clear();
  mUserInput.clear();
  if (!OvScriptEngine::exists())
    return false;

  QString scanned = text;
  if (scanned.endsWith(QLatin1Char('.'))) {
    mTypeCheck = OvQObjectMethodsListView::eDot;
    scanned.chop(1);
  } else if (scanned.endsWith(QLatin1Char(':'))) {
    mTypeCheck = OvQObjectMethodsListView::eColon;
    scanned.chop(1);
  }
  OvPath path;
  if (!scanExpression(scanned, path))
    return false;
  if (typing) {
    mUserInput = path.last().first;
    if (!text.isEmpty() && !isIdentifierCharacter(text.back()) && !isBlankCharacter(text.back()))
      return false;
    mTypeCheck =
        path.last().second == QLatin1Char('.') ? OvQObjectMethodsListView::eDot : OvQObjectMethodsListView::eColon;
    path.removeLast();
  }
  if (path.isEmpty()) {
    mTypeCheck = OvQObjectMethodsListView::eDot;
    path.append(qMakePair(QStringLiteral("_G"), QChar()));
  }

  std::string name = toOvString(path.first().first);
  if (name == "self" && !mSelf.empty())
    name = mSelf;
  for (const auto& alias : mAliases)
    if (name == alias.first && !alias.second.empty())
      name = alias.second;

  bool resolved = true;
  if (const OvType* type = OvType::getType(name)) {
    mIsStatic = true;
    resolved = walkPath(path, type);
  } else if (resolveLuaObject(name)) {
    if (path.size() > 1)
      resolved = walkPath(path, &mObject->getObjectType());
  } else if (path.size() == 1) {
    // "self" and aliases stand for their targets here too, so that they reach Lua tables.
    mGlobalName = QString::fromStdString(name);
  } else {
    resolved = false;
  }
  if (!resolved)
    return false;

  changed = mObject != previousObject || mIsStatic != previousIsStatic || mIsField != previousIsField ||
            !(mField == previousField) || mType != previousType || mGlobalName != previousGlobalName;
  return true;
}

// ---- The popup

void OvQMethodsCompleter::createCompletionWidget(QPoint anchor)
{
  typedef OvQObjectMethodsListView View;
  View* popup = nullptr;
  if (mType != nullptr) {
    popup = new View(mType, mTypeCheck, mIsStatic, mAttributeColor, mComponentColor, mTypeColor, mValueColor, mWidget);
  } else if (mIsField) {
    lua_State* L = OvScriptEngine::get().editLuaState();
    // A global that could not be stored (a script may refuse new globals) is not cleared.
    if (setTemporaryGlobal(L, &mField)) {
      popup = new View(QString::fromLatin1(cTemporaryGlobalName), mTypeCheck, mAttributeColor, mComponentColor,
                       mTypeColor, mValueColor, mWidget);
      setTemporaryGlobal(L, nullptr);
    }
  } else if (mObject != nullptr) {
    popup = new View(mObject, mTypeCheck, mAttributeColor, mComponentColor, mTypeColor, mValueColor, mWidget);
  } else if (!mGlobalName.isEmpty()) {
    popup = new View(mGlobalName, mTypeCheck, mAttributeColor, mComponentColor, mTypeColor, mValueColor, mWidget);
  }
  mCompletionWidget = nullptr;
  if (popup == nullptr)
    return;
  popup->excludeItems(mExcludeList);
  if (popup->count() == 0) {
    delete popup;
    return;
  }
  popup->setAttribute(Qt::WA_DeleteOnClose);
  // Typing goes on in the edited widget while the list is shown.
  popup->setAttribute(Qt::WA_ShowWithoutActivating);
  connect(popup, &QListWidget::itemActivated, this, &OvQMethodsCompleter::completionSlot);
  const int width =
      popup->count() >= 200 ? 400 : popup->verticalScrollBar()->sizeHint().width() + popup->sizeHintForColumn(0);
  popup->resize(width, 200);
  popup->show();
  popup->moveEnsureVisible(anchor);
  popup->setCurrentRow(0);
  popup->scrollToTop();
  mCompletionWidget = popup;
}

void OvQMethodsCompleter::moveCompletionWidget()
{
  if (mCompletionWidget)
    mCompletionWidget->moveEnsureVisible(getCompletionWidgetPos());
}

void OvQMethodsCompleter::completionSlot(QListWidgetItem* item)
{
  if (item == nullptr)
    return;
  QString word = item->text();
  const int space = word.indexOf(QLatin1Char(' '));
  if (space >= 0)
    word.truncate(space);
  if (isReadOnlyWidget(mWidget)) {
    // Made read-only while the list was open: it closes without an edit.
  } else if (QTextEdit* edit = textEdit()) {
    QTextCursor cursor = edit->textCursor();
    cursor.clearSelection();
    QTextDocument* document = edit->document();
    while (cursor.position() > 0 && isIdentifierCharacter(document->characterAt(cursor.position() - 1)))
      cursor.deletePreviousChar();
    cursor.insertText(word);
    edit->setTextCursor(cursor);
  } else if (QLineEdit* edit = lineEdit()) {
    edit->deselect();
    while (edit->cursorPosition() > 0 && isIdentifierCharacter(edit->text().at(edit->cursorPosition() - 1)))
      edit->backspace();
    edit->insert(word);
  }
  cancelCompletion();
}
