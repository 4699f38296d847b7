#pragma once

#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QDialog>
#include <QJsonObject>
#include <QPointer>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace Ui {
class TvsQMetadataEditorDialog;
}

namespace Talvessa {

class TvsQMetadataWidget;

// The modal dialog in which the user ticks an element's languages, educational level and
// types of content among the allowed values, and edits those value lists. The values come
// from the user's metadata file when it exists, otherwise from the built-in definition; OK
// writes the lists to the user's file and the ticked values into the element, with the
// element's values that the lists did not offer (never shown, so never unticked), Cancel
// changes nothing. A category whose ticks give the values the element had when the dialog
// opened (in any order) is left as the element holds it. Categories of the user's file that the
// dialog does not edit stay in it as they are; a failure to write it is reported. A user file
// that cannot be read or is not a JSON object is reported and kept as it is: OK then changes
// the element only. Without an element the dialog shows no category and OK writes nothing.
// The element is not owned. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQMetadataEditorDialog : public QDialog
{
  Q_OBJECT

public:
  TvsQMetadataEditorDialog(TvsQDataElement* pElement, QWidget* parent);
  ~TvsQMetadataEditorDialog() override;

  // One widget per category of the element, side by side.
  void setMetadataWidgets(TvsQDataElement* element);
  // Category name to ticked values: the element's three categories become exactly these.
  void setResult(const QMap<QString, QVariant>& result);

protected slots:
  void okButtonClicked();
  void cancelButtonClicked();

protected:
  void saveMetadata();

private:
  // The value lists of `categories` from the user's file or the built-in definition.
  QMap<QString, QVariant> readDefinitions(const QStringList& categories);
  // The keyboard's way through the dialog, top to bottom, starting on the first list.
  void orderKeyboardFocus();

  Ui::TvsQMetadataEditorDialog* mUi;
  QList<TvsQMetadataWidget*> mWidgets;
  // The element edited; null once it is gone (a list refresh deletes an element the server no
  // longer holds while the dialog is open), which closes the dialog as Cancel does.
  QPointer<TvsQDataElement> mElement;
  // The user's file exists but could not be used: it must not be replaced.
  bool mKeepUserFile;
  // Category name to the element's values as the dialog opened (its educational level as a
  // one-element list).
  QMap<QString, QStringList> mOpenedValues;
  // The categories of the user's file that the dialog does not edit, written back as they are.
  QJsonObject mOtherCategories;
};

} // namespace Talvessa
