#pragma once

#include "OvApplicationExport.h"
#include "PropertyEditors/OvStyleParametersApplierInterface.h"

#include "FieldPackage/OvField.h"

#include <QString>

#include <memory>

class QFile;
class QFileSystemWatcher;

namespace OvFoundation {
class OvDynamicObject;
}

namespace OvApplication {

// Turns style parameters into a Qt style sheet: every "$$reference$$" of a template file is
// replaced by the parameter's value in style-sheet syntax, optionally transformed by an
// operation ("$$Theme->Background.darker(120)$$"). The result is written to the output file
// and emitted with styleSheetUpdated. The sheet is generated again on every watched change of
// the parameters and on every change of the template file on disk.
//
// A reference or operation that cannot be resolved is written "NULL". A template or output
// file that cannot be opened is reported and makes the generation do nothing: the previous
// output file and sheet stay. Parameters that hold no parameter and no category (none loaded
// yet) give nothing to write: the two files are checked and reported as above, but the output
// file is left untouched and nothing is emitted. GUI thread only.
class OV_APPLICATION_API OvStyleParametersApplierQss : public OvStyleParametersApplierInterface
{
  Q_OBJECT

public:
  explicit OvStyleParametersApplierQss(QObject* parent = nullptr);
  ~OvStyleParametersApplierQss() override;

  // Replaces whatever was set before; generates nothing yet.
  void initialize(const QString& templatePath, const QString& outputPath);
  // Emits the output file's content again without generating it.
  void forceReloadQss();
  void reset() override;

signals:
  void styleSheetUpdated(QString styleSheet);

protected slots:
  void onFileChanged(QString path);

protected:
  void update() override;

  void generateQss(OvStyleParameters* parameters);
  QString getParamQssValue(const OvFoundation::OvDynamicObject* object, const QString& reference);
  OvFoundation::OvField convertToField(const QString& argument);
  OvFoundation::OvField performOperation(const OvFoundation::OvField& value, const QString& operation,
                                         const OvFoundation::OvField& argument);
  QString convertToQss(const OvFoundation::OvField& value);

private:
  void releaseFiles();

  std::unique_ptr<QFile> mTemplateFile;
  std::unique_ptr<QFile> mOutputFile;
  std::unique_ptr<QFileSystemWatcher> mWatcher;
};

} // namespace OvApplication
