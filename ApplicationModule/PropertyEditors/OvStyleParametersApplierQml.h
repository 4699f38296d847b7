#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvStyleParametersApplierInterface.h"

#include <QPointer>
#include <QQmlContext>
#include <QString>

#include <memory>

namespace OvFoundation {
class OvURL;
}

namespace OvApplication {

class OvObjectQmlBinding;

// Publishes the root object of the watched style parameters to a QML context as one
// property map (a context property of the given name), so that documents read categories
// and parameters by name ("params.Theme.Background"). Every load of the watched set
// publishes its new root. The context is not owned; the published map is, and the context
// property is set to null before the map goes. GUI thread only.
class OV_APPLICATION_API OvStyleParametersApplierQml : public OvStyleParametersApplierInterface
{
  Q_OBJECT

public:
  explicit OvStyleParametersApplierQml(QObject* parent = nullptr);
  ~OvStyleParametersApplierQml() override;

  // Replaces whatever was set before; publishes nothing until parameters are watched.
  void initialize(QQmlContext* context, const QString& propertyName);
  void reset() override;

  OvObjectQmlBinding* getBinding() const { return mBinding.get(); }

protected:
  void setWatchedParameters(OvStyleParameters* parameters, bool watchModifications, bool watchSaves) override;
  void parametersLoadedSlot(OvStyleParameters* parameters, const OvFoundation::OvURL& url);

private:
  void releaseBinding();

  QPointer<QQmlContext> mContext;
  std::unique_ptr<OvObjectQmlBinding> mBinding;
  QString mPropertyName;
};

} // namespace OvApplication
