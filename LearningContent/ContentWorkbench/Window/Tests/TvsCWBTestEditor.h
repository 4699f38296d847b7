#pragma once

#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"

#include <QString>

namespace Talvessa {
namespace Testing {

// An editor page of the smallest kind: it shows an identifier, counts the calls the main
// widget makes, and refuses to close while `refuseClose` is set.
class TvsCWBTestEditor : public TvsQContentEditorWidgetInterface
{
public:
  explicit TvsCWBTestEditor(QWidget* parent = nullptr)
    : TvsQContentEditorWidgetInterface(nullptr, parent)
  {
  }

  void initialize(const QString& pContentId) override
  {
    ++initializeCalls;
    mContentId = pContentId.isEmpty() ? QStringLiteral("new-element") : pContentId;
  }
  void open(const QString& pContentId) override
  {
    ++openCalls;
    mContentId = pContentId;
  }
  bool closeRequested() override
  {
    ++closeRequests;
    return !refuseClose;
  }

  void requestElement(DataType kind, const QString& id) { emit contentEditionRequested(kind, id); }
  void requestInThisEditor(const QString& id) { emit specificContentEditionRequested(this, id); }
  void requestTitle(const QString& title) { emit widgetNameChangeRequested(this, title); }
  void tell(const QString& message) { emit notifyInformation(message); }

  int initializeCalls = 0;
  int openCalls = 0;
  int closeRequests = 0;
  bool refuseClose = false;
};

} // namespace Testing
} // namespace Talvessa
