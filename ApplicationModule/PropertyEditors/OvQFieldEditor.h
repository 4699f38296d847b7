#pragma once

#include "OvApplicationExport.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <map>
#include <string>

class QHBoxLayout;
class QPushButton;

namespace OvApplication {

class OvFieldItem;

// The base of the per-type field editors. An editor is a shared controller, not a widget:
// one instance per value type serves every value cell of every attribute editor. For a row it
// creates the editing widget, shows the row's value in it and writes the widget's value back;
// while no widget is open it gives the cell's text and picture. Editors write every change
// at once through the row (OvFieldItem::setValue), which reaches every edited object.
//
// The registry of installed editing widgets maps each widget to the row it edits, so that the
// editors' change slots find their row. It owns neither side. GUI thread only.
class OV_APPLICATION_API OvQFieldEditor : public QObject
{
  Q_OBJECT

public:
  OvQFieldEditor();
  ~OvQFieldEditor() override;

  // False: no editor of the system is meant for class attributes only.
  virtual bool isStaticAttributesOnlyEditor() const;
  virtual QWidget* createEditor(QWidget* parent, OvFieldItem* item) const = 0;
  // Shows the row's value in a widget of this editor; never writes the row.
  virtual void setEditorData(QWidget* editor, OvFieldItem* item) const = 0;
  virtual void setModelData(QWidget* editor, OvFieldItem* item) const = 0;
  // The value's text form; empty for an empty value, and over objects that disagree, whose row
  // holds only a stand-in that none of them may have.
  virtual QString getText(OvFieldItem* item);
  // A null pixmap here.
  virtual QPixmap getPixmap(OvFieldItem* item);
  virtual std::string getDefaultUnit();

  // createEditor, with a proxy attribute's widget wrapped in its target-button decorator when
  // asked.
  QWidget* createFieldEditor(QWidget* parent, OvFieldItem* item, bool decorateProxyAttributes) const;

  bool getAlwaysDisplayed() const { return mAlwaysDisplayed; }
  void setAlwaysDisplayed(bool alwaysDisplayed) { mAlwaysDisplayed = alwaysDisplayed; }

  // A widget already registered keeps its first row.
  static void registerFieldEditor(QWidget* widget, OvFieldItem* item);
  static void unregisterFieldEditor(QObject* widget);

  // Marks, for the duration of a scope, the view committing an open editor (when it closes
  // the editor or on Return). Every change of the user has been written by then: an editor
  // whose widget still shows its row's value writes nothing, so that neither a value cut to
  // what the widget shows nor the first object's value over the others of a row whose
  // objects disagree is written.
  class OvCommitScope
  {
  public:
    OvCommitScope() { ++msCommittingDepth; }
    ~OvCommitScope() { --msCommittingDepth; }
    OvCommitScope(const OvCommitScope&) = delete;
    OvCommitScope& operator=(const OvCommitScope&) = delete;
  };

protected:
  // True while the view commits an open editor (see OvCommitScope).
  static bool isCommittingEditor() { return msCommittingDepth > 0; }
  // The row a widget edits (also through the decorator that wraps it); null when none.
  static OvFieldItem* getFieldItem(QWidget* widget);
  // True while setEditorData of any editor runs: the change signals a load causes must not
  // write the loaded value back.
  static bool isLoadingEditor() { return msLoadingDepth > 0; }
  // The body of an editor widget's change slot: writes the widget that sent the signal into
  // its row through setModelData, unless editors are being loaded.
  void writeSenderToModel();

  // Marks a load for the duration of a scope.
  class OvLoadingScope
  {
  public:
    OvLoadingScope() { ++msLoadingDepth; }
    ~OvLoadingScope() { --msLoadingDepth; }
    OvLoadingScope(const OvLoadingScope&) = delete;
    OvLoadingScope& operator=(const OvLoadingScope&) = delete;
  };

  bool mAlwaysDisplayed;

private:
  friend class OvQProxyAttributeDecorator;

  static std::map<QWidget*, OvFieldItem*> msFieldItems;
  static int msLoadingDepth;
  static int msCommittingDepth;
};

// The editing widget of a proxy attribute beside a "target" button; a click reports the
// attribute's name so that the application can go to the proxy's target.
class OV_APPLICATION_API OvQProxyAttributeDecorator : public QWidget
{
  Q_OBJECT

public:
  // The decorated widget becomes a child placed left of the button.
  OvQProxyAttributeDecorator(QWidget* parent, QWidget* editor);

  QWidget* getEditor() const { return mEditor; }
  QPushButton* getTargetButton() const { return mTargetButton; }
  QHBoxLayout* getLayout() const { return horizontalLayout; }

signals:
  void targetButtonClicked(const std::string& pAttributeName);

protected slots:
  void targetButtonClickedSlot();

protected:
  void enterEvent(QEvent* event) override;

private:
  friend class OvQFieldEditor;

  QHBoxLayout* horizontalLayout;
  QPushButton* mTargetButton;
  QWidget* mEditor;
};

} // namespace OvApplication
