/*
 * A window that starts and stops the program's performance counters, shows them in a tree and
 * saves them as an XML report. The counters and their on/off state live in one shared registry,
 * which the slots here and the tree widget both reach through OvPerformanceCounters::get(). A
 * timer ticks as long as the window exists, and refresh() rebuilds the tree on a tick just while
 * counting is on. Saving goes from saveSlot() through its dialog to writeReport().
 */
#include "ToolsPackage/OvQPerfCountersEditor.h"

#include "PropertyEditors/OvQFileDialogs.h"
#include "ObjectPackage/OvException.h"
#include "QtIntegration/OvQtConversions.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvPerformanceCounters.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <fstream>
#include <memory>

using namespace OvApplication;
using OvFoundation::OvPerformanceCounters;

namespace {

const char* const cPerfEditorContext = "PerfCounterEditor";

QString perfEditorText(const char* text)
{
  // A text without a translation comes back unchanged.
  return QCoreApplication::translate(cPerfEditorContext, text);
}

void setPerfEditorButtonColours(QPushButton* button, const QColor& active, const QColor& inactive,
                                const QColor& disabled)
{
  QPalette palette = button->palette();
  // Qt picks the colour by window focus and button state, so each of the three groups needs its
  // own, or the text would fall back to the style's colour in one of them.
  palette.setColor(QPalette::Active, QPalette::ButtonText, active);
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, inactive);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
  button->setPalette(palette);
}

} // namespace

OvQPerfCountersEditor::OvQPerfCountersEditor(QWidget* parent, int interval)
  : QWidget(parent)
  , mRefreshTimer(nullptr)
  , mRefreshInterval(interval)
  , mSaveDialogForm()
{
  setupUi(this);
  // Set before the connections, so that filling in the controls runs neither frequencySlot() nor,
  // for the list below, refresh().
  mFrequencySpinBox->setValue(interval);
  mFrequencySpinBox->setSingleStep(100);
  connect(mStopStartButton, &QPushButton::toggled, this, &OvQPerfCountersEditor::startStopSlot);
  connect(mRefreshButton, &QPushButton::clicked, this, &OvQPerfCountersEditor::countersTreeRefreshSlot);
  connect(mCountersReportClearButton, &QPushButton::clicked, this, &OvQPerfCountersEditor::countersClearSlot);
  connect(mSavePerfsButton, &QPushButton::clicked, this, &OvQPerfCountersEditor::saveSlot);
  connect(mCloseButton, &QPushButton::clicked, this, &OvQPerfCountersEditor::closeSlot);
  connect(mFrequencySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &OvQPerfCountersEditor::frequencySlot);
  connect(mSortCheckBox, &QCheckBox::toggled, mPerfCountersTreeWidget, &OvQPerfCountersTreeWidget::setSortingEnabled);
  mShowTypeComboBox->setCurrentIndex(2);
  connect(mShowTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &OvQPerfCountersEditor::refresh);
  mRefreshTimer = new QTimer(this);
  mRefreshTimer->setInterval(interval);
  mRefreshTimer->start();
  connect(mRefreshTimer, &QTimer::timeout, this, &OvQPerfCountersEditor::refresh);
  // This switches counting off for the whole program, even if it was running before the window was
  // made.
  OvPerformanceCounters::get().setPerformanceCountersState(false);
}

OvQPerfCountersEditor::~OvQPerfCountersEditor() = default;

void OvQPerfCountersEditor::hideCloseButton()
{
  mCloseButton->hide();
}

void OvQPerfCountersEditor::setSessionName(QString name)
{
  mPerfCountersTreeWidget->setSessionName(name);
}

void OvQPerfCountersEditor::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::LanguageChange) {
    // The form's retranslation also resets the button to its designed text, so the label is put
    // back to match the running state.
    retranslateUi(this);
    mStopStartButton->setText(perfEditorText(mStopStartButton->isChecked() ? "STOP" : "START"));
  }
  QWidget::changeEvent(event);
}

void OvQPerfCountersEditor::refresh()
{
  // The list index is handed on as the tree's display mode, so the order of the entries must
  // follow the values of the mode enumeration. While counting is off the last figures stay, even
  // when another entry is chosen.
  const int index = mShowTypeComboBox->currentIndex();
  if (index >= 0 && OvPerformanceCounters::get().getPerformanceCountersState())
    mPerfCountersTreeWidget->refresh(index);
}

void OvQPerfCountersEditor::startStopSlot(bool pChecked)
{
  // The label names what the next click does: red STOP while counting, green START while not.
  OvPerformanceCounters::get().setPerformanceCountersState(pChecked);
  if (pChecked) {
    mStopStartButton->setText(perfEditorText("STOP"));
    setPerfEditorButtonColours(mStopStartButton, QColor(255, 0, 0), QColor(184, 50, 16), QColor(171, 112, 105));
  } else {
    mStopStartButton->setText(perfEditorText("START"));
    setPerfEditorButtonColours(mStopStartButton, QColor(0, 255, 0), QColor(85, 170, 0), QColor(111, 171, 105));
  }
}

void OvQPerfCountersEditor::countersTreeRefreshSlot(bool /*pChecked*/)
{
  // The rows stay and drop to zero, whereas countersClearSlot() removes the rows and the counters
  // themselves.
  mPerfCountersTreeWidget->reset();
  OvPerformanceCounters::get().resetCounters();
}

void OvQPerfCountersEditor::frequencySlot()
{
  const int value = mFrequencySpinBox->value();
  // Setting the interval of a running timer starts its wait afresh, so an unchanged value is left
  // alone.
  if (value == mRefreshInterval)
    return;
  mRefreshInterval = value;
  mRefreshTimer->setInterval(value);
}

void OvQPerfCountersEditor::countersClearSlot(bool /*pChecked*/)
{
  mPerfCountersTreeWidget->clear();
}

void OvQPerfCountersEditor::closeSlot(bool /*pChecked*/)
{
  // Through the button, so that it reads START again when the window comes back.
  if (OvPerformanceCounters::get().getPerformanceCountersState())
    mStopStartButton->setChecked(false);
  // Unchecking the button has already done this through startStopSlot(). The line matters when
  // counting was switched on elsewhere: the button is then unchecked and setChecked(false) emits
  // nothing.
  OvPerformanceCounters::get().setPerformanceCountersState(false);
  close();
}

void OvQPerfCountersEditor::openFileDialogSlot(bool /*pChecked*/)
{
  // canonicalFilePath() is empty for a file that does not exist, so before a first save the dialog
  // gets no start path.
  const QString start = QFileInfo(mLastFileName).canonicalFilePath();
  const QString name = OvQFileDialogs::getSaveFileName(this, perfEditorText("Save Performances counters"), start,
                                                       perfEditorText("Xml file (*.xml)"));
  // A cancelled dialog gives an empty name and leaves the line as it was. The pointer is null when
  // no save dialog is open.
  if (!name.isEmpty() && mSaveDialogForm.mFileNameLineEdit != nullptr)
    mSaveDialogForm.mFileNameLineEdit->setText(name);
}

void OvQPerfCountersEditor::saveSlot(bool /*pChecked*/)
{
  // A child of the window while it is shown; it goes when the save ends.
  std::unique_ptr<QDialog> dialog(new QDialog(this));
  mSaveDialogForm.setupUi(dialog.get());
  dialog->setWindowTitle(perfEditorText("Save Performances Counters log"));
  mSaveDialogForm.mSessionNameLineEdit->setText(mPerfCountersTreeWidget->getSessionName());
  if (!mLastFileName.isEmpty())
    mSaveDialogForm.mFileNameLineEdit->setText(mLastFileName);
  connect(mSaveDialogForm.mOpenFileDialogButton, &QPushButton::clicked, this,
          &OvQPerfCountersEditor::openFileDialogSlot);
  // exec() runs its own event loop, so the timer goes on refreshing the tree behind the dialog.
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // The texts are copied out now because the line edits die with the dialog.
  const QString fileName = mSaveDialogForm.mFileNameLineEdit->text();
  const QString session = mSaveDialogForm.mSessionNameLineEdit->text();
  dialog.reset();
  // A fresh form has null pointers. Without this the old one would keep pointing at deleted
  // widgets, and the test in openFileDialogSlot() would mean nothing.
  mSaveDialogForm = Ui_SavePerfDialog();
  if (!accepted || fileName.isEmpty())
    return;
  // A name in a folder that does not exist is not offered again next time, but it still goes to
  // writeReport(), which then reports the failure.
  if (QFileInfo(fileName).absoluteDir().exists())
    mLastFileName = fileName;
  mPerfCountersTreeWidget->setSessionName(session);
  writeReport(fileName, session);
}

bool OvQPerfCountersEditor::writeReport(const QString& fileName, const QString& title)
{
  std::filebuf buffer;
  // The file system's own encoding of the name, so that the file named is the file written.
  bool written = buffer.open(QFile::encodeName(fileName).toStdString(), std::ios::out | std::ios::trunc) != nullptr;
  if (written) {
    {
      // The inner block ends the stream before the buffer is closed, so that it never outlives the
      // open file it writes to.
      OvFoundation::OvK3TextStream stream(&buffer);
      OvPerformanceCounters::get().printXML(stream, toOvString(title));
    }
    // close() flushes what is left and returns null on failure, so a disk that fills up at the end
    // also counts as not written.
    written = buffer.close() != nullptr;
  }
  if (!written) {
    const std::string name = fileName.toStdString();
    OvFoundation::OvException::create("OvQPerfCountersEditor::saveSlot() : Cannot write the performance report '" +
                                      name + "'.");
    QMessageBox::warning(this, windowTitle(),
                         perfEditorText("The performance report cannot be written to %1.").arg(fileName));
  }
  return written;
}
