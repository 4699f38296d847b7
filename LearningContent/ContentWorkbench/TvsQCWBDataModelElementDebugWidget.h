#pragma once

#include "Core/TvsCoreDefs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Talvessa {

class TvsQDataElement;

// One row of the data-model view: an element's name and identifier, whether a working copy
// exists, and two buttons that write the server copy or the working copy as JSON into the
// debug output folder. The copies are owned by the data model: a copy the model lets go of
// (a list refresh finds the element gone, a discarded working copy) is followed, and its
// button is disabled and writes nothing. GUI thread only.
class TvsQCWBDataModelElementDebugWidget : public QWidget
{
  Q_OBJECT

public:
  // `localCopy` may be null: the second button is then disabled.
  TvsQCWBDataModelElementDebugWidget(const TvsQDataElement* base, const TvsQDataElement* localCopy,
                                     QWidget* parent = nullptr);
  ~TvsQCWBDataModelElementDebugWidget() override;

  // The folder both buttons write into, always with a trailing "/"; by default "Debug" in
  // the program's local application-data folder. Created on the first write.
  static QString getOutputFolder();
  static void setOutputFolder(const QString& folder);

  // The file a copy is written to: the folder, then the name, "_", the identifier and the
  // suffix. Name and identifier come from the server: "/", "\", ".." and control characters
  // in them are replaced by "_", so that the file stays inside the folder.
  static QString buildFileName(const QString& folder, const QString& name, const QString& identifier,
                               const QString& suffix);

  // Where the last print wrote and its result (RET_FILE_ERROR when the file could not be
  // written); empty and RET_SUCCESS before the first print.
  const QString& getLastWrittenPath() const { return mLastWrittenPath; }
  TvsRetCode getLastWriteResult() const { return mLastWriteResult; }

protected slots:
  void printBase();
  void printLocalCopy();

private:
  struct Form
  {
    QGridLayout* gridLayout = nullptr;
    QGroupBox* mBox = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* mNameLabel = nullptr;
    QLabel* mIdLabel = nullptr;
    QLabel* mLocalCopyLabel = nullptr;
    QPushButton* mPrintBaseButton = nullptr;
    QPushButton* mPrintLocalCopyButton = nullptr;
  };

  void setupForm();
  void print(const TvsQDataElement& copy, const QString& suffix);

  Form mForm;
  QPointer<const TvsQDataElement> mBase;
  QPointer<const TvsQDataElement> mLocalCopy;
  QString mLastWrittenPath;
  TvsRetCode mLastWriteResult;
};

} // namespace Talvessa
