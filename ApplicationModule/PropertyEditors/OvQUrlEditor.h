#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvQFieldEditor.h"

#include "ObjectPackage/OvURL.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace OvApplication {

// A location in a line edit accepting "http://" and "file:" text, with a "..." button opening a
// file dialog configured by the metadata "url_default_path", "url_filters" and
// "url_dialog_options".
class OV_APPLICATION_API OvQUrlWidget : public QWidget
{
  Q_OBJECT

public:
  OvQUrlWidget(QWidget* parent, OvFieldItem* item);

  void setUrl(const OvFoundation::OvURL& url);
  OvFoundation::OvURL getUrl() const;
  QLineEdit* getLineEdit() const { return mLineEdit; }
  QPushButton* getBrowseButton() const { return mBrowseButton; }

  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  void urlChanged(QString pUrl);

public slots:
  void clickedSlot(bool);

private:
  QPushButton* mBrowseButton;
  QLineEdit* mLineEdit;
  QHBoxLayout* mLayout;
  OvFieldItem* mFieldItem;
};

// OvURL values; typing is written when the host commits, a file picked in the dialog at once.
// A value that is not a URL gets no editing widget.
class OV_APPLICATION_API OvQUrlEditor : public OvQFieldEditor
{
  Q_OBJECT

public:
  OvQUrlEditor();

  QWidget* createEditor(QWidget* parent, OvFieldItem* item) const override;
  void setEditorData(QWidget* editor, OvFieldItem* item) const override;
  void setModelData(QWidget* editor, OvFieldItem* item) const override;
  // The location as the line edit shows it.
  QString getText(OvFieldItem* item) override;

public slots:
  void urlChangedSlot(QString pUrl);
};

} // namespace OvApplication
