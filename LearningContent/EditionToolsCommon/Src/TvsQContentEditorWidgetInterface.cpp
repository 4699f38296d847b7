#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"

#include "Core/TvsJsonDocument.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"
#include "PropertyEditors/OvQFileDialogs.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QSpacerItem>
#include <QTextBoundaryFinder>
#include <QTreeView>

#include <algorithm>
#include <utility>

using namespace Talvessa;

namespace {

// The texts of Qt's own widgets that the program shows (the standard buttons of the editors'
// dialogs and questions, the tabs' close buttons), in Qt's contexts: Qt's translations have
// none for Greek, and this module's come before Qt's.
[[maybe_unused]] const char* const cStandardButtonTexts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Save"),  QT_TRANSLATE_NOOP("QPlatformTheme", "Discard"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Close"), QT_TRANSLATE_NOOP("CloseButton", "Close Tab")};

// Likewise the reasons Qt gives for a request to a server that failed without an HTTP answer,
// which the notices of failed saves and reads name.
[[maybe_unused]] const char* const cNetworkErrorTexts[] = {
    QT_TRANSLATE_NOOP("QHttp", "Connection refused"), QT_TRANSLATE_NOOP("QHttp", "Connection closed"),
    QT_TRANSLATE_NOOP("QHttp", "Host %1 not found"), QT_TRANSLATE_NOOP("QNetworkReplyHttpImpl", "Operation canceled")};

// Likewise the texts of Qt's file dialogs, which the editors open to read and write files, and
// of the questions they ask (the comment-bearing ones as Qt's widgets look them up).
[[maybe_unused]] const char* const cFileDialogTexts[] = {
    QT_TRANSLATE_NOOP("QFileDialog", "&Delete"),
    QT_TRANSLATE_NOOP("QFileDialog", "&New Folder"),
    QT_TRANSLATE_NOOP("QFileDialog", "&Open"),
    QT_TRANSLATE_NOOP("QFileDialog", "&Rename"),
    QT_TRANSLATE_NOOP("QFileDialog", "&Save"),
    QT_TRANSLATE_NOOP("QFileDialog", "All Files (*)"),
    QT_TRANSLATE_NOOP("QFileDialog", "Back"),
    QT_TRANSLATE_NOOP("QFileDialog", "Change to detail view mode"),
    QT_TRANSLATE_NOOP("QFileDialog", "Change to list view mode"),
    QT_TRANSLATE_NOOP("QFileDialog", "Create New Folder"),
    QT_TRANSLATE_NOOP("QFileDialog", "Create a New Folder"),
    QT_TRANSLATE_NOOP("QFileDialog", "Detail View"),
    QT_TRANSLATE_NOOP("QFileDialog", "Drive"),
    QT_TRANSLATE_NOOP("QFileDialog", "File &name:"),
    QT_TRANSLATE_NOOP("QFileDialog", "File"),
    QT_TRANSLATE_NOOP("QFileDialog", "Files of type:"),
    QT_TRANSLATE_NOOP("QFileDialog", "Files"),
    QT_TRANSLATE_NOOP("QFileDialog", "Forward"),
    QT_TRANSLATE_NOOP("QFileDialog", "Go back"),
    QT_TRANSLATE_NOOP("QFileDialog", "Go forward"),
    QT_TRANSLATE_NOOP("QFileDialog", "Go to the parent directory"),
    QT_TRANSLATE_NOOP("QFileDialog", "List View"),
    QT_TRANSLATE_NOOP("QFileDialog", "List of places and bookmarks"),
    QT_TRANSLATE_NOOP("QFileDialog", "Look in:"),
    QT_TRANSLATE_NOOP("QFileDialog", "Open"),
    QT_TRANSLATE_NOOP("QFileDialog", "Parent Directory"),
    QT_TRANSLATE_NOOP("QFileDialog", "Save As"),
    QT_TRANSLATE_NOOP("QFileDialog", "Show &hidden files"),
    QT_TRANSLATE_NOOP("QFileDialog", "Show "),
    QT_TRANSLATE_NOOP("QFileDialog", "Sidebar"),
    QT_TRANSLATE_NOOP("QFileDialog", "%1 File"),
    QT_TRANSLATE_NOOP("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
    QT_TRANSLATE_NOOP("QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given."),
    QT_TRANSLATE_NOOP("QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given."),
    QT_TRANSLATE_NOOP("QFileDialog", "New Folder"),
    QT_TRANSLATE_NOOP("QFileDialog", "Are you sure you want to delete '%1'?"),
    QT_TRANSLATE_NOOP("QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?"),
    QT_TRANSLATE_NOOP("QFileDialog", "Could not delete directory."),
    QT_TRANSLATE_NOOP("QFileDialog", "Recent Places"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "Computer"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "Date Modified"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "Name"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "Size"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "Invalid filename"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "%1 bytes"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "%1 KB"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "%1 MB"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "%1 GB"),
    QT_TRANSLATE_NOOP("QFileSystemModel", "%1 TB"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&No"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Open")};
// And of the menus Qt's text fields, spin boxes and scroll bars open on a right click (Qt translates them
// into French, Spanish and Italian, not into Greek; the same words here in those languages).
[[maybe_unused]] const char* const cTextFieldMenuTexts[] = {
    QT_TRANSLATE_NOOP("QLineEdit", "&Undo"),
    QT_TRANSLATE_NOOP("QLineEdit", "&Redo"),
    QT_TRANSLATE_NOOP("QLineEdit", "Cu&t"),
    QT_TRANSLATE_NOOP("QLineEdit", "&Copy"),
    QT_TRANSLATE_NOOP("QLineEdit", "&Paste"),
    QT_TRANSLATE_NOOP("QLineEdit", "Delete"),
    QT_TRANSLATE_NOOP("QLineEdit", "Select All"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Undo"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Redo"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Cu&t"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Copy"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Copy &Link Location"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Paste"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Delete"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Select All"),
    QT_TRANSLATE_NOOP("QAbstractSpinBox", "&Select All"),
    QT_TRANSLATE_NOOP("QAbstractSpinBox", "&Step up"),
    QT_TRANSLATE_NOOP("QAbstractSpinBox", "Step &down"),
    QT_TRANSLATE_NOOP("QScrollBar", "Scroll here"),
    QT_TRANSLATE_NOOP("QScrollBar", "Left edge"),
    QT_TRANSLATE_NOOP("QScrollBar", "Top"),
    QT_TRANSLATE_NOOP("QScrollBar", "Right edge"),
    QT_TRANSLATE_NOOP("QScrollBar", "Bottom"),
    QT_TRANSLATE_NOOP("QScrollBar", "Page left"),
    QT_TRANSLATE_NOOP("QScrollBar", "Page up"),
    QT_TRANSLATE_NOOP("QScrollBar", "Page right"),
    QT_TRANSLATE_NOOP("QScrollBar", "Page down"),
    QT_TRANSLATE_NOOP("QScrollBar", "Scroll left"),
    QT_TRANSLATE_NOOP("QScrollBar", "Scroll up"),
    QT_TRANSLATE_NOOP("QScrollBar", "Scroll right"),
    QT_TRANSLATE_NOOP("QScrollBar", "Scroll down")};
[[maybe_unused]] const char* const cFileDialogDisambiguatedTexts[][2] = {
    QT_TRANSLATE_NOOP3("QFileDialog", "Folder", "All other platforms"),
    QT_TRANSLATE_NOOP3("QFileSystemModel", "Type", "All other platforms")};

} // namespace

TvsQContentEditorWidgetInterface::TvsQContentEditorWidgetInterface(TvsQLearningContentDataModel* pModel,
                                                                   QWidget* pParent)
  : QWidget(pParent)
  , mDataModel(pModel)
{
}

TvsQContentEditorWidgetInterface::~TvsQContentEditorWidgetInterface()
{
  dropSaveReports();
}

bool TvsQContentEditorWidgetInterface::closeRequested()
{
  return true;
}

QString TvsQContentEditorWidgetInterface::getContentId() const
{
  return mContentId;
}

bool TvsQContentEditorWidgetInterface::onlyNamesListingObjectives(const QString& pId) const
{
  if (mDataModel == nullptr)
    return false;
  const auto* actions = mDataModel->getStore<TvsQLearningAction>();
  const auto* atoms = mDataModel->getStore<TvsQSmartLearningAtom>();
  const TvsQLearningAction* base = actions->getBaseElement(pId);
  const TvsQLearningAction* local = actions->findLocalCopy(pId);
  if (base == nullptr || local == nullptr)
    return false;
  // The server's copy with the objectives named since that list it on the server, as the rows
  // name them (after the others).
  TvsQLearningAction named;
  named.initialize(pId);
  named.setData(base->getData());
  const QStringList stored = base->getSmartLearningAtoms();
  bool added = false;
  for (const QString& atomId : local->getSmartLearningAtoms()) {
    if (stored.contains(atomId))
      continue;
    const TvsQSmartLearningAtom* atom = atoms->getBaseElement(atomId);
    if (atom == nullptr)
      return false;
    const QList<TvsQSmartLearningAtom::LearningAction> records = atom->getLearningActions();
    if (std::none_of(records.cbegin(), records.cend(),
                     [&pId](const TvsQSmartLearningAtom::LearningAction& record) { return record.identifier == pId; }))
      return false;
    named.addSmartLearningAtom(atomId);
    added = true;
  }
  return added && named.compare(local);
}

bool TvsQContentEditorWidgetInterface::showsUntouchedNewElement() const
{
  return mContentId.isEmpty() || (mContentId == mStartedNewId && !hasUnsavedChanges());
}

bool TvsQContentEditorWidgetInterface::hasUnsavedChanges() const
{
  return false;
}

void TvsQContentEditorWidgetInterface::notifyFailure(const QString& pMessage)
{
  const bool outer = std::exchange(mReportingFailure, true);
  emit notifyInformation(pMessage);
  mReportingFailure = outer;
}

QString TvsQContentEditorWidgetInterface::reasonSuffix(const QString& pReason)
{
  return pReason.isEmpty() ? QString() : QStringLiteral(" (") + pReason + QStringLiteral(")");
}

QString TvsQContentEditorWidgetInterface::shownName(const QString& pName)
{
  // A name of blanks alone names nothing either: the notice read "SUCCESS:     has been ...".
  return TvsQDataElementListItemWidget::shownNameOf(pName);
}

void TvsQContentEditorWidgetInterface::notifyCommitReply(const QString& pName, const RequestMetaData& pMetaData)
{
  if (pMetaData.success)
    emit notifyInformation(tr("SUCCESS: %1 has been successfully saved on server").arg(shownName(pName)));
  else
    notifyFailure(tr("FAILURE: %1 has not been saved on server").arg(shownName(pName)) + reasonSuffix(pMetaData.error));
}

bool TvsQContentEditorWidgetInterface::isCommitInFlight(const SavedElement& pElement) const
{
  if (mDataModel == nullptr)
    return false;
  switch (pElement.first) {
  case DT_LEARNING_GRAPH:
    return mDataModel->getStore<TvsQLearningGraph>()->isCommitInFlight(pElement.second);
  case DT_SMART_LEARNING_ATOM:
    return mDataModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(pElement.second);
  case DT_LEARNING_ACTION:
    return mDataModel->getStore<TvsQLearningAction>()->isCommitInFlight(pElement.second);
  case DT_LEARNING_MATERIAL:
    return mDataModel->getStore<TvsQLearningMaterial>()->isCommitInFlight(pElement.second);
  default:
    return false;
  }
}

void TvsQContentEditorWidgetInterface::followCommits(bool pFollow)
{
  for (const QMetaObject::Connection& connection : qAsConst(mCommitConnections))
    disconnect(connection);
  mCommitConnections.clear();
  if (!pFollow || mDataModel == nullptr)
    return;
  using M = TvsQLearningContentDataModel;
  const QPair<DataType, void (M::*)(const TvsQDataElement*, const RequestMetaData&)> kinds[] = {
      {DT_LEARNING_GRAPH, &M::anonymousLearningGraphCommited},
      {DT_SMART_LEARNING_ATOM, &M::anonymousSmartLearningAtomCommited},
      {DT_LEARNING_ACTION, &M::anonymousLearningActionCommited}};
  for (const auto& kind : kinds) {
    const DataType type = kind.first;
    mCommitConnections.append(connect(mDataModel, kind.second, this,
                                      [this, type](const TvsQDataElement* pElement, const RequestMetaData& pMetaData) {
                                        takeCommitReply(type, pElement, pMetaData);
                                      }));
  }
}

bool TvsQContentEditorWidgetInterface::reportSave(const SavedElement& pSaved, const QString& pName,
                                                  const QList<SavedElement>& pCandidates)
{
  auto report = std::find_if(mSaveReports.begin(), mSaveReports.end(),
                             [&pSaved](const SaveReport& pReport) { return pReport.saved == pSaved; });
  if (report == mSaveReports.end()) {
    SaveReport added;
    added.saved = pSaved;
    added.name = pName;
    report = mSaveReports.insert(mSaveReports.end(), added);
  }
  for (const SavedElement& candidate : pCandidates)
    if (isCommitInFlight(candidate))
      report->awaited.insert(candidate);
  if (report->awaited.isEmpty()) {
    mSaveReports.erase(report);
    if (mSaveReports.isEmpty())
      followCommits(false);
    return false;
  }
  if (mCommitConnections.isEmpty())
    followCommits(true);
  return true;
}

bool TvsQContentEditorWidgetInterface::isSaveReported(const QString& pId) const
{
  for (const SaveReport& report : mSaveReports)
    if (report.saved.second == pId)
      for (const SavedElement& awaited : report.awaited)
        if (isCommitInFlight(awaited))
          return true;
  return false;
}

void TvsQContentEditorWidgetInterface::dropSaveReports()
{
  mSaveReports.clear();
  followCommits(false);
}

void TvsQContentEditorWidgetInterface::takeCommitReply(DataType pKind, const TvsQDataElement* pElement,
                                                       const RequestMetaData& pMetaData)
{
  if (pElement == nullptr)
    return;
  const SavedElement replied(pKind, pElement->getIdentifier());
  // A new element the server took is no longer one the editor started.
  if (pMetaData.success && pElement->getIdentifier() == mStartedNewId)
    mStartedNewId.clear();
  QList<SaveReport> finished;
  for (auto report = mSaveReports.begin(); report != mSaveReports.end();) {
    if (!report->awaited.remove(replied)) {
      ++report;
      continue;
    }
    if (replied == report->saved) {
      report->savedReplied = true;
      report->savedReply = pMetaData;
      report->name = pElement->getName();
    } else if (!pMetaData.success && !report->refused) {
      report->refused = true;
      report->refusedName = pElement->getName();
      report->refusedReply = pMetaData;
    }
    report->lastReply = pMetaData;
    if (!report->awaited.isEmpty()) {
      ++report;
      continue;
    }
    finished.append(*report);
    report = mSaveReports.erase(report);
  }
  if (mSaveReports.isEmpty())
    followCommits(false);
  // Each notice once its report is out of the list: a receiver may start another save.
  for (const SaveReport& report : finished) {
    if (report.savedReplied && !report.savedReply.success)
      notifyCommitReply(report.name, report.savedReply);
    else if (report.refused)
      notifyCommitReply(report.refusedName, report.refusedReply);
    else
      notifyCommitReply(report.name, report.savedReplied ? report.savedReply : report.lastReply);
  }
}

void TvsQContentEditorWidgetInterface::notifyNothingToSave(const QString& pName)
{
  emit notifyInformation(tr("No changes to save in %1").arg(shownName(pName)));
}

namespace {

// The folder of the file last opened or saved through an editor's file dialog, for the next
// one: without it a dialog showed the program's working folder.
QString& lastFileFolder()
{
  static QString folder;
  return folder;
}

QString startFolder()
{
  const QString& last = lastFileFolder();
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void noteFileFolder(const QString& pPath)
{
  if (!pPath.isEmpty())
    lastFileFolder() = QFileInfo(pPath).absolutePath();
}

// The file list's sizes and dates in the author's language: Qt writes them in the system's
// (a French author read "6 bytes" and "31 Dec 2026"), whatever language the program shows.
class FileListTexts : public QIdentityProxyModel
{
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& pIndex, int pRole) const override
  {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (pRole != Qt::DisplayRole || files == nullptr || (pIndex.column() != 1 && pIndex.column() != 3))
      return QIdentityProxyModel::data(pIndex, pRole);
    const QModelIndex source = mapToSource(pIndex);
    if (pIndex.column() == 3)
      return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    return files->isDir(source) ? QIdentityProxyModel::data(pIndex, pRole)
                                : QVariant(QLocale().formattedDataSize(files->size(source)));
  }
};

constexpr int cFileDialogWidth = 860;
constexpr int cFileDialogHeight = 520;

// Qt's dialog is narrow, and its columns are sized for English short texts: the sizes, types
// and dates of other languages (and longer dates) showed cut ("468...tes", "Ap...on"). The
// details take the width their texts need and the names the rest; the dialog opens as wide as
// the screen allows. A native dialog (a desktop's own) has neither and is left as it comes.
// A message box sizes itself to its text: a spacer across its last row keeps its whole title
// in sight.
void keepTitleInSight(QMessageBox& pBox)
{
  if (auto* grid = qobject_cast<QGridLayout*>(pBox.layout()))
    grid->addItem(new QSpacerItem(titleBarWidth(&pBox), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                  0, 1, grid->columnCount());
}

// Whether the author agrees to write over the file `pFileName`, asked in Qt's own words under
// the title of the dialog that chose it.
bool agreesToReplace(QWidget* pParent, const QString& pTitle, const QString& pFileName)
{
  QMessageBox replace(QMessageBox::Warning, pTitle,
                      QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(pFileName),
                      QMessageBox::Yes | QMessageBox::No, pParent);
  replace.setDefaultButton(QMessageBox::No);
  // The file's name as it is, never read as HTML.
  replace.setTextFormat(Qt::PlainText);
  keepTitleInSight(replace);
  return replace.exec() == QMessageBox::Yes;
}

// A save dialog that asks before it writes over a file as Qt's does, in a box that shows its
// whole title in every language (Qt's own box is as wide as its text only). Answered No, the
// dialog stays open for another name.
class ReplaceAskingFileDialog : public QFileDialog
{
public:
  ReplaceAskingFileDialog(QWidget* pParent, const QString& pCaption, const QString& pFolder, const QString& pFilters)
    : QFileDialog(pParent, pCaption, pFolder, pFilters)
  {
    setOption(QFileDialog::DontConfirmOverwrite);
  }

  void accept() override
  {
    const QFileInfo chosen(selectedFiles().value(0));
    if (acceptMode() == QFileDialog::AcceptSave && chosen.exists() && !chosen.isDir() &&
        !agreesToReplace(this, windowTitle(), chosen.fileName()))
      return;
    QFileDialog::accept();
  }
};

void prepareFileDialog(QFileDialog& pDialog)
{
  pDialog.setProxyModel(new FileListTexts(&pDialog));
  // Its list of places shows whole, whatever width an earlier dialog left it.
  OvApplication::OvQFileDialogs::fitPlacesOnShow(pDialog);
  if (auto* details = pDialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  const QScreen* screen =
      pDialog.parentWidget() != nullptr ? pDialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, cFileDialogWidth, cFileDialogHeight);
  pDialog.resize(std::min(cFileDialogWidth, room.width() * 9 / 10),
                 std::min(cFileDialogHeight, room.height() * 8 / 10));
}

} // namespace

QString TvsQContentEditorWidgetInterface::askSaveFilePath(const QString& pProposedName, const QString& pFilters)
{
  // The proposed name holds none of the characters that a file's name cannot hold on the
  // product's platforms: the dialog read the double quotes of `Tour "el" test` as a list of
  // names, and saved "el.graphson". A '/' or a backslash, which would make it a folder path,
  // becomes '-', the others '_'.
  QString proposed = pProposedName;
  for (QChar& c : proposed) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
      c = QLatin1Char('-');
    else if (c.category() == QChar::Other_Control || QStringLiteral("\":*?<>|").contains(c))
      c = QLatin1Char('_');
  }
  // A file's name holds at most 255 bytes with its extension: the dialog kept its save button
  // off, without a word, for the name of an element named with a few thousand characters. The
  // proposal is cut between characters, leaving room for any of the filters' extensions.
  constexpr int cMaxProposedBytes = 200;
  if (proposed.toUtf8().size() > cMaxProposedBytes) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, proposed);
    int cut = 0;
    for (int next = characters.toNextBoundary();
         next > 0 && proposed.leftRef(next).toUtf8().size() <= cMaxProposedBytes; next = characters.toNextBoundary())
      cut = next;
    proposed.truncate(cut);
  }
  ReplaceAskingFileDialog dialog(this, tr("Save File"), startFolder(), pFilters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  prepareFileDialog(dialog);
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  QString path = dialog.selectedFiles().first();
  // A new file named without any of the filters' extensions takes the chosen filter's, so that
  // the open dialogs, which list files by extension, show it again.
  const QRegularExpression extension(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
  const QString chosen = extension.match(dialog.selectedNameFilter()).captured(1);
  bool named = false;
  for (QRegularExpressionMatchIterator it = extension.globalMatch(pFilters); it.hasNext() && !named;)
    named = path.endsWith(it.next().captured(1), Qt::CaseInsensitive);
  if (!named && !chosen.isEmpty() && !QFileInfo::exists(path)) {
    path += chosen;
    // The dialog asked about the name typed, not about this one.
    if (QFileInfo::exists(path) && !agreesToReplace(this, dialog.windowTitle(), QFileInfo(path).fileName()))
      return QString();
  }
  noteFileFolder(path);
  return path;
}

QString TvsQContentEditorWidgetInterface::askOpenFilePath(const QStringList& pFilters)
{
  QFileDialog dialog(this, QString(), startFolder(), QString());
  // The dialog checks a typed name: only an existing file is accepted.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  prepareFileDialog(dialog);
  // Without filters every file is listed, under Qt's own name for them (an empty filter
  // would leave the type list blank).
  if (pFilters.isEmpty())
    dialog.setNameFilter(QFileDialog::tr("All Files (*)"));
  else
    dialog.setNameFilters(pFilters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return QString();
  noteFileFolder(dialog.selectedFiles().first());
  return dialog.selectedFiles().first();
}

void TvsQContentEditorWidgetInterface::notifyFileSaveResult(const QString& pName, const QString& pPath,
                                                            TvsRetCode pCode)
{
  if (pCode != RET_SUCCESS)
    notifyFailure(
        tr("FAILURE: %1 has not been saved to %2 (%3)").arg(shownName(pName), pPath, fileFailureReason(pCode, false)));
}

void TvsQContentEditorWidgetInterface::openElementFile(const QString& pPath, const QString& pFailure,
                                                       const QString& pNameKey, bool pShown, bool pUnsaved,
                                                       const QString& pContentType, const QString& pName,
                                                       const std::function<TvsRetCode(const QString&)>& pLoad,
                                                       const QStringList& pListKeys)
{
  if (pPath.isEmpty())
    return;
  const auto tellFailure = [&](TvsRetCode pCode) {
    notifyFailure(pFailure.arg(pPath, fileFailureReason(pCode, true)));
  };
  // Read first: asked first and answered Discard, the shown element's changes were gone for a
  // file that then proved no element, while the editor still showed them.
  QJsonDocument document;
  if (const TvsRetCode read = readElementFile(pPath, document, pNameKey, pListKeys); read != RET_SUCCESS)
    return tellFailure(read);
  if (pShown && !leaveChanges(pUnsaved, pContentType, pName))
    return;
  if (const TvsRetCode code = pLoad(pPath); code != RET_SUCCESS)
    tellFailure(code);
}

TvsRetCode TvsQContentEditorWidgetInterface::readElementFile(const QString& pPath, QJsonDocument& pDocument,
                                                             const QString& pNameKey, const QStringList& pListKeys)
{
  // Only a file is read, of at most the size the program takes from a server: a named pipe
  // would be waited on for ever, and a device (/dev/zero) read until memory runs out.
  constexpr qint64 cLargest = TvsQNetworkRequestHandler::cDefaultMaxReplySize;
  const QFileInfo info(pPath);
  if (!info.isFile() || info.size() > cLargest)
    return RET_FILE_ERROR;
  QFile file(pPath);
  if (!file.open(QIODevice::ReadOnly))
    return RET_FILE_ERROR;
  // The file may have grown since it was looked at.
  const QByteArray bytes = file.read(cLargest + 1);
  file.close();
  if (bytes.size() > cLargest)
    return RET_FILE_ERROR;
  QJsonParseError error;
  pDocument = Talvessa::parseJsonDocument(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    return RET_PARSE_ERROR;
  if (!pDocument.isObject())
    return RET_FAILURE;
  const QJsonObject element = pDocument.object();
  if (pNameKey.isEmpty())
    return RET_SUCCESS;
  if (!element.value(pNameKey).isString())
    return RET_NOT_FOUND;
  for (const QString& key : pListKeys)
    if (element.contains(key) && !element.value(key).isArray())
      return RET_NOT_FOUND;
  return RET_SUCCESS;
}

QString TvsQContentEditorWidgetInterface::fileFailureReason(TvsRetCode pCode, bool pReading)
{
  switch (pCode) {
  case RET_SUCCESS:
    return QString();
  case RET_FILE_ERROR:
    return pReading ? tr("the file cannot be read") : tr("the file cannot be written");
  case RET_PARSE_ERROR:
    return tr("the file is not valid JSON");
  case RET_NO_ELEMENT:
    return tr("there is nothing to save");
  case RET_FAILURE:
    if (pReading)
      return tr("the file holds no JSON object");
    break;
  case RET_NOT_FOUND:
    if (pReading)
      return tr("the file holds no element of this kind");
    break;
  default:
    break;
  }
  return tr("code %1").arg(int(pCode));
}

QString TvsQContentEditorWidgetInterface::openCaption()
{
  return tr("Open");
}

void TvsQContentEditorWidgetInterface::confirmOpenEdits()
{
  // Collected first: a confirmed edit may change what the editor shows (a renamed activity's
  // row).
  QList<QPointer<TvsQEditableLabelWidget>> labels;
  for (TvsQEditableLabelWidget* label : findChildren<TvsQEditableLabelWidget*>())
    labels.append(label);
  for (const QPointer<TvsQEditableLabelWidget>& label : labels)
    if (label)
      label->confirmEdit();
}

void TvsQContentEditorWidgetInterface::saveButtonClickedSlot() {}

void TvsQContentEditorWidgetInterface::metadataButtonClickedSlot() {}

bool TvsQContentEditorWidgetInterface::promptSave(const QString& pContentType, const QString& pName)
{
  return takeSaveAnswer(askSave(pContentType, pName));
}

bool TvsQContentEditorWidgetInterface::takeSaveAnswer(int pAnswer)
{
  if (pAnswer == QMessageBox::Save)
    saveButtonClickedSlot();
  return pAnswer != QMessageBox::Cancel;
}

int TvsQContentEditorWidgetInterface::askSave(const QString& pContentType, const QString& pName)
{
  // Whole sentences to translate, so that each language orders them as it needs. An element
  // whose name the author emptied is asked about as one without a name: closed without a
  // word, it lost its changes.
  const QString name = shownName(pName);
  QMessageBox box(QMessageBox::Warning, tr("Save %1").arg(pContentType), saveQuestion(pContentType, name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  // The name as the author wrote it, never read as HTML.
  box.setTextFormat(Qt::PlainText);
  keepTitleInSight(box);
  box.exec();
  const QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
  return answer == QMessageBox::Save || answer == QMessageBox::Discard ? answer : QMessageBox::Cancel;
}

bool TvsQContentEditorWidgetInterface::leaveChanges(bool pUnsaved, const QString& pContentType, const QString& pName)
{
  const int answer = askLeaving(pUnsaved, pContentType, pName);
  if (answer != QMessageBox::Save)
    return answer != QMessageBox::Cancel;
  // The element is left once the server has confirmed what was saved: left at once, a save
  // the server refuses (or never gets) took the changes out of sight, with no notice. Refused,
  // the element stays shown and marked, with the editor's notice of the refusal.
  QPointer<TvsQContentEditorWidgetInterface> self(this);
  if (isSaveAwaitingReply()) {
    setEnabled(false);
    QElapsedTimer clock;
    clock.start();
    while (self && self->isSaveAwaitingReply() && clock.elapsed() < cLeavingSaveWaitMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (!self)
      return false;
    setEnabled(true);
  }
  return !isSaveAwaitingReply() && !hasUnsavedChanges();
}

int TvsQContentEditorWidgetInterface::askLeaving(bool pUnsaved, const QString& pContentType, const QString& pName)
{
  if (!pUnsaved)
    return QMessageBox::Discard + 1;
  const int answer = askSave(pContentType, pName);
  if (answer == QMessageBox::Discard)
    discardChanges();
  takeSaveAnswer(answer);
  return answer;
}

void TvsQContentEditorWidgetInterface::discardChanges() {}

QString TvsQContentEditorWidgetInterface::saveQuestion(const QString& pContentType, const QString& pName) const
{
  return tr("Do you want to save the %1 %2?").arg(pContentType, pName);
}

bool TvsQContentEditorWidgetInterface::closeOverSave(bool pUnsaved, const QString& pContentType, const QString& pName)
{
  if (isSaveAwaitingReply())
    return false;
  // The tab stays while the save is on the way; the application closes it once confirmed.
  if (askLeaving(pUnsaved, pContentType, pName) == QMessageBox::Cancel)
    return false;
  return !isSaveAwaitingReply();
}

bool TvsQContentEditorWidgetInterface::isSaveAwaitingReply() const
{
  return false;
}

void TvsQContentEditorWidgetInterface::resizeEvent(QResizeEvent* pEvent)
{
  QWidget::resizeEvent(pEvent);
  fitHeaderLabels();
}

bool TvsQContentEditorWidgetInterface::eventFilter(QObject* pWatched, QEvent* pEvent)
{
  // The box shows once the editor has an element: its labels are fitted then.
  if (pWatched == mHeaderBox && pEvent->type() == QEvent::Show)
    fitHeaderLabels();
  return QWidget::eventFilter(pWatched, pEvent);
}

void TvsQContentEditorWidgetInterface::fitHeaderLabels()
{
  auto* box = findChild<QWidget*>(QStringLiteral("mNameBox"));
  QWidget* header = box != nullptr ? box->parentWidget() : nullptr;
  auto* row = header != nullptr ? qobject_cast<QBoxLayout*>(header->layout()) : nullptr;
  if (row == nullptr || row->indexOf(box) < 0)
    return;
  if (mHeaderBox != box) {
    mHeaderBox = box;
    box->installEventFilter(this);
  }
  const QList<TvsQEditableLabelWidget*> labels = box->findChildren<TvsQEditableLabelWidget*>();
  // A hidden box takes no room in the row to measure the others by.
  if (labels.isEmpty() || box->isHidden())
    return;
  // The room is the header's less what its other widgets take at least (the layout's own
  // margins and spacing included); the box's frame and each label's buttons come off it.
  int widestLabel = 0;
  for (const TvsQEditableLabelWidget* label : labels)
    widestLabel = std::max(widestLabel, label->minimumSizeHint().width());
  const int boxWidth = row->itemAt(row->indexOf(box))->minimumSize().width();
  const int boxFrame = std::max(0, boxWidth - widestLabel);
  const int room = header->contentsRect().width() - (row->minimumSize().width() - boxWidth) - boxFrame;
  // A label keeps room for some words, however narrow the editor.
  for (TvsQEditableLabelWidget* label : labels)
    label->setWrapWidth(std::max(12 * label->fontMetrics().averageCharWidth(), room - label->widthBesideLabel()));
}
