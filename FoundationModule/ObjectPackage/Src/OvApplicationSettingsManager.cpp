#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

using namespace OvFoundation;

OvApplicationSettingsManager* OvApplicationSettingsManager::msInstance = nullptr;
bool OvApplicationSettingsManager::msGPUSkinningEnabled = true;

const std::string OvApplicationSettingsManager::scFixedRenderingState = "FixedRenderingState";
const std::string OvApplicationSettingsManager::scLowRenderingState = "LowRenderingState";
const std::string OvApplicationSettingsManager::scHighRenderingState = "HighRenderingState";
const std::string OvApplicationSettingsManager::scDefaultRenderingMode = "DefaultRenderingMode";
const std::string OvApplicationSettingsManager::scMipmapState = "mipmap";
const std::string OvApplicationSettingsManager::scProxyTexturesState = "proxyTextures";
const std::string OvApplicationSettingsManager::scDefaultGPUSkinningActivation = "GPUSkinning";

namespace {

// ASCII only: setting texts come from rule files, and the process locale is never changed.
bool equalsIgnoringCase(const std::string& text, const char* word)
{
  std::size_t i = 0;
  for (; i < text.size() && word[i] != '\0'; ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = static_cast<unsigned char>(word[i]);
    if (a >= 'a' && a <= 'z')
      a = static_cast<unsigned char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z')
      b = static_cast<unsigned char>(b - 'a' + 'A');
    if (a != b)
      return false;
  }
  return i == text.size() && word[i] == '\0';
}

// The text's leading decimal integer as atoi reads it (leading white space, an optional sign,
// the digits; 0 when no digit comes first, what follows ignored). False when that number does
// not fit in 32 bits, where atoi has no defined result.
bool leadingInteger(const std::string& text, int32_t& number)
{
  const int savedErrno = errno;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  const bool overflow = errno == ERANGE;
  errno = savedErrno;
  if (overflow || value < INT32_MIN || value > INT32_MAX)
    return false;
  number = static_cast<int32_t>(value);
  return true;
}

const std::string& emptyString()
{
  static const std::string sEmpty;
  return sEmpty;
}

} // namespace

OvApplicationSettingsManager::OvApplicationSettingsManager()
  : OvObject()
{
}

OvApplicationSettingsManager::~OvApplicationSettingsManager() = default;

bool OvApplicationSettingsManager::checkInstance(const char* operation)
{
  if (msInstance != nullptr)
    return true;
  OvException::create(std::string("OvApplicationSettingsManager::") + operation + "() : the class is not initialized");
  return false;
}

void OvApplicationSettingsManager::addOrUpdateSetting(const std::string& name, const std::string& value)
{
  if (!checkInstance("addOrUpdateSetting"))
    return;
  int32_t number = 0;
  if (equalsIgnoringCase(value, "TRUE"))
    number = 1;
  else if (equalsIgnoringCase(value, "FALSE"))
    number = 0;
  else if (!leadingInteger(value, number)) {
    OvException::create("OvApplicationSettingsManager::addOrUpdateSetting() : the number of '" + value +
                        "' for the setting '" + name + "' does not fit in 32 bits; the setting is left as it was");
    return;
  }
  msInstance->internalAddSetting(name, number);
}

void OvApplicationSettingsManager::addOrUpdateSetting(const std::string& name, int value)
{
  if (!checkInstance("addOrUpdateSetting"))
    return;
  msInstance->internalAddSetting(name, value);
}

OvApplicationSetting OvApplicationSettingsManager::getSetting(const std::string& name)
{
  if (!checkInstance("getSetting"))
    return OvApplicationSetting();
  const OvSettingMap::const_iterator found = msInstance->mSettings.find(name);
  if (found == msInstance->mSettings.end())
    return OvApplicationSetting();
  return OvApplicationSetting(true, found->second);
}

void OvApplicationSettingsManager::resetApplicationSettings()
{
  if (!checkInstance("resetApplicationSettings"))
    return;
  msInstance->internalResetSettings();
}

void OvApplicationSettingsManager::setAppName(const std::string& name)
{
  if (!checkInstance("setAppName"))
    return;
  msInstance->mAppName = name;
}

const std::string& OvApplicationSettingsManager::getAppName()
{
  if (!checkInstance("getAppName"))
    return emptyString();
  return msInstance->mAppName;
}

void OvApplicationSettingsManager::internalAddSetting(const std::string& name, int value)
{
  mSettings[name] = value;
}

void OvApplicationSettingsManager::internalResetSettings()
{
  mSettings.clear();
  internalAddSetting(scMipmapState, 1);
  internalAddSetting(scProxyTexturesState, 1);
  internalAddSetting(scFixedRenderingState, 1);
  internalAddSetting(scLowRenderingState, 1);
  internalAddSetting(scHighRenderingState, 1);
  internalAddSetting(scDefaultRenderingMode, 0);
  internalAddSetting(scDefaultGPUSkinningActivation, 1);
  msGPUSkinningEnabled = true;
}

void OvApplicationSettingsManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeSingleton();
}

void OvApplicationSettingsManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeSingleton();
  finalizeType();
}

void OvApplicationSettingsManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvApplicationSettingsManager();
  msInstance->internalResetSettings();
}

void OvApplicationSettingsManager::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

OV_CLASS_TYPE_DEFINITION(OvApplicationSettingsManager, "OvApplicationSettingsManager", OvObject, 0)
{
  msType->pushStaticMethod("getSetting", createStaticMethod(&OvApplicationSettingsManager::getSetting));
  msType->pushStaticMethod("addOrUpdateSetting", createStaticMethod(static_cast<void (*)(const std::string&, int)>(
                                                     &OvApplicationSettingsManager::addOrUpdateSetting)));
  msType->pushStaticMethod("resetApplicationSettings",
                           createStaticMethod(&OvApplicationSettingsManager::resetApplicationSettings));
  msType->pushStaticMethod("setAppName", createStaticMethod(&OvApplicationSettingsManager::setAppName));
  msType->pushStaticMethod("getAppName", createStaticMethod(&OvApplicationSettingsManager::getAppName));
}
