#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvApplicationSetting.h"
#include "ObjectPackage/OvObject.h"
#include "OvFoundationExport.h"

#include <cstdint>
#include <map>
#include <string>

namespace OvFoundation {

class OvType;

// The process-wide table of named integer settings that tune the engine for the machine it
// runs on, and the application's name that machine rules may match. Every public operation
// is static and works on the singleton made by initializeClass().
class OV_FOUNDATION_API OvApplicationSettingsManager : public OvObject
{
public:
  typedef std::map<std::string, int32_t> OvSettingMap;

  // "TRUE" and "FALSE" (any letter case) give 1 and 0; any other text gives its leading
  // decimal integer, 0 when it has none.
  static void addOrUpdateSetting(const std::string& name, const std::string& value);
  static void addOrUpdateSetting(const std::string& name, int value);
  static OvApplicationSetting getSetting(const std::string& name);
  // Back to the seven defaults; the application name stays.
  static void resetApplicationSettings();

  static void setAppName(const std::string& name);
  static const std::string& getAppName();

  static OvApplicationSettingsManager* msInstance;
  OV_CLASS_REGISTRATION(OvApplicationSettingsManager)
  // Read and written by other libraries; every reset sets it again.
  static bool msGPUSkinningEnabled;

  static const std::string scFixedRenderingState;
  static const std::string scLowRenderingState;
  static const std::string scHighRenderingState;
  static const std::string scDefaultRenderingMode;
  static const std::string scMipmapState;
  static const std::string scProxyTexturesState;
  static const std::string scDefaultGPUSkinningActivation;

protected:
  OvApplicationSettingsManager();
  ~OvApplicationSettingsManager() override;

  void internalAddSetting(const std::string& name, int value);
  void internalResetSettings();

  static void initializeSingleton();
  static void finalizeSingleton();

private:
  OvApplicationSettingsManager(const OvApplicationSettingsManager&);
  OvApplicationSettingsManager& operator=(const OvApplicationSettingsManager&);

  // Reports the call and answers false when the class is not initialised.
  static bool checkInstance(const char* operation);

  // Names compare byte by byte, so "MipMap" and "mipmap" are two settings.
  OvSettingMap mSettings;
  std::string mAppName;
};

} // namespace OvFoundation
