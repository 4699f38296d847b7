#pragma once

#include "Core/TvsCoreDefs.h"
#include "FrontendApplication/TvsFrontendApplicationExport.h"
#include "FrontendApplication/TvsFrontendApplicationSettings.h"

#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvURL.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QString>

namespace OvApplication {
class OvStyleParameters;
class OvStyleParametersApplierQss;
} // namespace OvApplication

namespace Talvessa {

class TvsQFrontendApplicationLanguageManager;

// The application of every front-end program of the learning-content family. initialize
// starts the engine's modules, takes the data folder and the style settings from the
// parameter map, themes the application with the style sheet generated from the style
// parameters (again on every change or save of them), and creates the language manager with
// English (default), French, Spanish, Greek and Italian. finalize writes the data
// configuration to getAppDataConfigFilePath() and releases what initialize made.
//
// Owns the style parameters, the style-sheet applier and the language manager. GUI thread
// only; one object per process, like QApplication.
class TVS_FRONTEND_APPLICATION_API TvsQFrontendApplication : public QApplication
{
  Q_OBJECT

public:
  // argc must outlive the application (QApplication's contract).
  TvsQFrontendApplication(int& argc, char** argv);
  // Releases the folders and the stored map only; finalize is not called.
  ~TvsQFrontendApplication() override;

  // RET_SUCCESS when done or already done; RET_FAILURE when "System"/"DataDir" is missing
  // (the engine's modules are started all the same, nothing else is made). A positive result
  // of postInitialize is passed on.
  virtual TvsRetCode initialize(const TvsParameterMap& parameters, const TvsParameterMap& dataConfig);
  // Always RET_SUCCESS; also valid without a preceding initialize.
  virtual TvsRetCode finalize();

  const QDir& getDataDir() const { return mDataDir; }
  const QDir& getStyleParametersDefaultDir() const { return mStyleParametersDefaultDir; }
  // Null before initialize, after finalize, and without a "CWB" section.
  OvApplication::OvStyleParameters* getStyleParameters() const { return mStyleParameters.get(); }
  // The style-parameter file that is there but could not be read at the start (cut short,
  // damaged, no parameter file): the parameters point at it yet hold nothing of it, so a Save
  // of them must not go over it. Empty when the file was read, is missing or none is named.
  const OvFoundation::OvURL& getUnreadStyleParametersURL() const { return mUnreadStyleParametersURL; }
  TvsQFrontendApplicationLanguageManager* getLanguageManager() const { return mLanguageManager; }
  // The language of the data configuration: the one last chosen (kept across runs in the
  // data configuration file), else the one given to initialize; English when neither names
  // an available language or there is no language manager.
  QLocale::Language getConfiguredLanguage() const;

protected:
  // Hook for derived programs; a result above 0 fails initialize with that code.
  virtual TvsRetCode postInitialize();
  // Writes the stored data configuration into getAppDataConfigFilePath().
  virtual TvsRetCode preFinalize();

protected slots:
  void styleSheetUpdatedSlot(QString pStyle);

private:
  // Takes the stored language choice into the data configuration and follows the language
  // manager's changes there.
  void keepLanguageChoice();

  bool mIsInitialized;
  QDir mDataDir;
  QDir mStyleParametersDefaultDir;
  TvsParameterMap mDataConfig;
  // The stored language the program does not offer: written back as it was, unless the author
  // chooses a language.
  QString mUnofferedLanguage;
  // The data configuration file holds another version than the program's: it is neither read
  // nor written.
  bool mDataConfigOfAnotherVersion = false;
  OvFoundation::OvDestroyingPointer<OvApplication::OvStyleParameters> mStyleParameters;
  OvFoundation::OvURL mUnreadStyleParametersURL;
  OvApplication::OvStyleParametersApplierQss* mStyleSheetApplier;
  TvsQFrontendApplicationLanguageManager* mLanguageManager;
};

} // namespace Talvessa
