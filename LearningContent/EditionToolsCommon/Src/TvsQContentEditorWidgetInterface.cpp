#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"

#include <QMessageBox>

#include <utility>

using namespace Talvessa;

TvsQContentEditorWidgetInterface::TvsQContentEditorWidgetInterface(TvsQLearningContentDataModel* pModel,
                                                                   QWidget* pParent)
  : QWidget(pParent)
  , mDataModel(pModel)
{
}

TvsQContentEditorWidgetInterface::~TvsQContentEditorWidgetInterface() = default;

bool TvsQContentEditorWidgetInterface::closeRequested()
{
  return true;
}

QString TvsQContentEditorWidgetInterface::getContentId() const
{
  return mContentId;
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

void TvsQContentEditorWidgetInterface::saveButtonClickedSlot() {}

void TvsQContentEditorWidgetInterface::metadataButtonClickedSlot() {}

bool TvsQContentEditorWidgetInterface::promptSave(const QString& pContentType, const QString& pName)
{
  if (pName.isEmpty())
    return true;
  QMessageBox box(QMessageBox::Warning, tr("Save ") + pContentType,
                  tr("Do you want to save the ") + pContentType + QStringLiteral(" ") + pName + tr("?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
  case QMessageBox::Save:
    saveButtonClickedSlot();
    return true;
  case QMessageBox::Discard:
    return true;
  default:
    return false;
  }
}
