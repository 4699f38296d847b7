#pragma once

#include "OvApplicationExport.h"
#include "LuaPackage/OvQObjectMethodsListView.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvHasSlots.h"

#include <QChar>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRegExp>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidgetItem;
class QTextEdit;

namespace OvFoundation {
class OvObject;
class OvType;
} // namespace OvFoundation

namespace OvApplication {

// Completion while Lua code is typed in a QTextEdit, a QLineEdit or the line edit of a
// QComboBox. "." or ":" after an expression, or Control+Space, resolves the expression that
// ends at the cursor against the script engine (bound instances, reflected types and their
// members, Lua globals) and opens a members list under the typed name; typing narrows it,
// Up, Down, Page Up and Page Down move in it, Return, Enter or Tab puts the chosen member in
// place of the partly typed name, Escape, Space, a bracket or a press outside it closes it.
// An expression that starts with a call ("f(x).") opens nothing. The completer watches the
// edited widget and its window through event filters; a widget or popup destroyed by
// others is forgotten, never touched. It writes one temporary global into the engine's
// state while it lists the Lua members of a value, and sets it to nil again. GUI thread only.
class OV_APPLICATION_API OvQMethodsCompleter : public QObject, public OvFoundation::OvHasSlots
{
  Q_OBJECT

public:
  // `flags` is not used.
  explicit OvQMethodsCompleter(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OvQMethodsCompleter() override;

  // Each replaces the edited widget: the previous one is no longer watched.
  void setWidget(QTextEdit* edit);
  void setWidget(QLineEdit* edit);
  // The combo box's line edit is edited; the combo box's events are watched.
  void setWidget(QComboBox* comboBox);

  // An existing alias is replaced. The first name of an expression equal to an alias stands
  // for its target (aliases are applied in ascending order of alias).
  void addAlias(const std::string& alias, const std::string& target);
  void removeAllAliases();
  // The name that "self" stands for; empty keeps "self" as it is.
  void setSelf(std::string name);

  // For popups opened afterwards.
  void setAttributeColor(const QColor& color) { mAttributeColor = color; }
  void setComponentColor(const QColor& color) { mComponentColor = color; }
  void setTypeColor(const QColor& color) { mTypeColor = color; }

  // Items whose text matches one of the patterns are left out of every popup.
  std::vector<QRegExp>* editExcludeList() { return &mExcludeList; }

  // Closes the open popup, if any, and forgets it.
  void cancelCompletion();
  void closeCompletionWidget() { cancelCompletion(); }
  bool completionWidgetIsDisplayed() const;
  // The open popup, or null.
  OvQObjectMethodsListView* getCompletionWidget() const { return mCompletionWidget; }

  // The name of the global under which a value's Lua members are listed for a moment.
  static const char* const cTemporaryGlobalName;

protected slots:
  // Replaces the identifier before the cursor by the item's text up to its first space,
  // then closes the popup.
  void completionSlot(QListWidgetItem* item);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Under the start of the partly typed name (text edit) or under the line edit, in global
  // coordinates.
  QPoint getCompletionWidgetPos();
  int getWidgetCursorPosition();
  QString getWidgetText();
  void insertTextInWidget(const QString& text);

private:
  typedef QList<QPair<QString, QChar>> OvPath;

  bool displayAutoCompletion(QString text, bool typing, bool& changed);
  bool scanExpression(const QString& text, OvPath& path) const;
  bool resolveLuaObject(const std::string& name);
  bool walkPath(const OvPath& path, const OvFoundation::OvType* type);
  void createCompletionWidget(QPoint anchor);
  void moveCompletionWidget();
  bool handleKeyPressWithPopup(QKeyEvent* event);
  bool handleKeyPressWithoutPopup(QKeyEvent* event, QPoint anchor);
  bool handleKeyReleaseWithPopup(QKeyEvent* event, QPoint anchor);
  // Stops watching the objects of the previous widget, then watches `watched`.
  void watch(std::initializer_list<QObject*> watched);
  QTextEdit* textEdit() const;
  QLineEdit* lineEdit() const;

  QColor mAttributeColor;
  QColor mComponentColor;
  QColor mTypeColor;
  QColor mValueColor;
  QPointer<QWidget> mWidget;
  QPointer<QWidget> mWindow;
  // What setWidget installed the filter on: the widget, its viewport or its combo box.
  std::vector<QPointer<QObject>> mWatched;
  OvQObjectMethodsListView::OvTypeCheck mTypeCheck;
  // The resolved context: what the popup lists.
  OvFoundation::OvObject* mObject;
  const OvFoundation::OvType* mType;
  bool mIsStatic;
  OvFoundation::OvField mField;
  bool mIsField;
  QString mGlobalName;
  // Deletes itself when closed.
  QPointer<OvQObjectMethodsListView> mCompletionWidget;
  int mCursorPosition;
  std::string mSelf;
  std::map<std::string, std::string> mAliases;
  std::vector<QRegExp> mExcludeList;
  QString mUserInput;
};

} // namespace OvApplication
