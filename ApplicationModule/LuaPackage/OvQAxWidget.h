#pragma once

#include "OvApplicationExport.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

// The ActiveX container of the Qt binding for scripts. There is no ActiveX on this platform:
// the class keeps the container's name (its meta-object answers "QAxWidget", so scripts find
// it by that name) and its interface, and hosts no control. GUI thread only.
class OV_APPLICATION_API QAxWidget : public QWidget
{
  Q_OBJECT

public:
  explicit QAxWidget(QWidget* parent = nullptr);
  ~QAxWidget() override;

  // Always false: no control can be hosted.
  bool setControl(const QString& control);
  // An invalid variant: there is no control to call.
  QVariant dynamicCall(const char* function, const QList<QVariant>& parameters);
  // The documentation of the hosted control: empty, as none is hosted.
  QString generateDocumentation();
};
