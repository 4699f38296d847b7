/*
 * Reads an XML file of rules and copies the settings of the rules that fit this machine into the
 * application settings. The first graphics board supplies vendor, name and version, which are
 * normalised once and then compared with the attributes of each rule. Matching rules are applied
 * in document order, so a later one overrides an earlier one. The GPU skinning switch is worked
 * out last, because a rule may have changed the setting behind it. A file that cannot be read or
 * parsed fails before any setting is touched.
 */
#include "QtIntegration/OvGPURules.h"

#include "QtIntegration/OvQDomDocument.h"
#include "QtIntegration/OvQtConversions.h"

#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"

#include <QDomDocument>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <cstdint>

using namespace OvGraphics;

namespace OvApplication {

// Keys under which readSettings() returns what it detected. Vendor, name and driver are stored in
// upper case, the version as the board gives it.
const QString cSystemInformationGPUVendor = QStringLiteral("GPU Vendor");
const QString cSystemInformationGPUName = QStringLiteral("GPU Name");
const QString cSystemInformationGPUDriver = QStringLiteral("GPU Driver");
const QString cSystemInformationOGLVersion = QStringLiteral("OpenGL Version");

namespace {

using OvFoundation::OvApplicationSettingsManager;

// In upper case because the "os" attribute is converted to upper case before the comparison.
const char* const cRulesSystemOS = "LINUX";

// (major × 100 + minor) × 100000 + patch from "major.minor.patch"; a missing or unreadable
// part reads as 0. Parts are 16-bit, so the result always fits.
int64_t rulesVersionNumber(const QString& version)
{
  const QStringList parts = version.split(QLatin1Char('.'));
  int64_t numbers[3] = {0, 0, 0};
  for (int i = 0; i < 3 && i < parts.size(); ++i) {
    bool ok = false;
    // The conversion fails for an empty part, for text such as "6rc" and for numbers above 65535;
    // such a part counts as 0.
    const ushort value = parts[i].toUShort(&ok, 10);
    numbers[i] = ok ? value : 0;
  }
  // "4.6.0" gives (400 + 6) × 100000 = 40600000 and "3.3" gives 30300000. A patch is at most
  // 65535, so it cannot spill into the minor version.
  return (numbers[0] * 100 + numbers[1]) * 100000 + numbers[2];
}

void storeRulesSetting(const QString& name, const QString& value)
{
  OvApplicationSettingsManager::addOrUpdateSetting(OvApplication::toOvString(name), OvApplication::toOvString(value));
}

} // namespace

bool readSettings(const QString& fileName, QString* errorMessage, QMap<QString, QString>* systemInformation)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (errorMessage != nullptr)
      *errorMessage = QObject::tr("Missing file: %1").arg(fileName);
    return false;
  }
  QDomDocument document(QStringLiteral("Settings File"));
  QString parseError;
  int line = 0;
  int column = 0;
  if (!OvQDomDocument::setBoundedContent(document, file.readAll(), &parseError, &line, &column)) {
    if (errorMessage != nullptr)
      *errorMessage = QObject::tr("Invalid XML file: %1\n\nError message is (line=%2, column=%3):\n%4")
                          .arg(fileName)
                          .arg(line)
                          .arg(column)
                          .arg(parseError);
    return false;
  }
  file.close();
  const QDomElement settings = document.firstChildElement(QStringLiteral("Settings"));
  if (settings.isNull()) {
    if (errorMessage != nullptr)
      *errorMessage = QObject::tr("Invalid configuration file: %1").arg(fileName);
    return false;
  }

  // These stay empty when there is no board. Rules that leave the GPU attributes out can still
  // match then.
  QString vendor, renderer, version;
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  if (manager != nullptr && manager->getNbGraphicsBoard() > 0) {
    const OvGraphicsBoard* board = manager->editGraphicsBoard(0);
    vendor = OvApplication::toQString(board->getVendor());
    renderer = OvApplication::toQString(board->getName());
    version = OvApplication::toQString(board->getVersion());
  }
  const QString systemOS = QLatin1String(cRulesSystemOS);
  const QString systemVendor = vendor.toUpper();
  const QString systemRenderer = renderer.toUpper();
  // The text before the first space is the OpenGL version, the rest the driver: "4.6.0 Driver 12"
  // gives "4.6.0" and "DRIVER 12". Without a space the whole text serves as both.
  const int space = version.indexOf(QLatin1Char(' '));
  const QString systemOpenGL = space < 0 ? version : version.left(space);
  const QString systemDrivers = (space < 0 ? version : version.mid(space + 1)).toUpper();
  const int64_t systemVersion = rulesVersionNumber(systemOpenGL);
  // Filled before the rules are looked at, so the caller gets these values even when no rule
  // matches.
  if (systemInformation != nullptr) {
    systemInformation->insert(cSystemInformationGPUVendor, systemVendor);
    systemInformation->insert(cSystemInformationGPUName, systemRenderer);
    systemInformation->insert(cSystemInformationGPUDriver, systemDrivers);
    systemInformation->insert(cSystemInformationOGLVersion, systemOpenGL);
  }
  const QString appName = OvApplication::toQString(OvApplicationSettingsManager::getAppName());

  for (QDomElement rule = settings.firstChildElement(QStringLiteral("Rule")); !rule.isNull();
       rule = rule.nextSiblingElement(QStringLiteral("Rule"))) {
    // A missing attribute defaults to the system's own value and so never excludes the rule.
    const QString os = rule.attribute(QStringLiteral("os"), systemOS).toUpper();
    const QString ruleVendor = rule.attribute(QStringLiteral("gpu_vendor"), systemVendor).toUpper();
    const QString ruleRenderer = rule.attribute(QStringLiteral("gpu_renderer"), systemRenderer).toUpper();
    const QString ruleDrivers = rule.attribute(QStringLiteral("gpu_drivers"), systemDrivers).toUpper();
    const QString ruleOpenGL = rule.attribute(QStringLiteral("gpu_opengl"), systemOpenGL).toUpper();
    const QString ruleApp = rule.attribute(QStringLiteral("application_name"));
    // Application, system and vendor must be equal, the application name with its case; renderer
    // and driver need only contain the rule's text. The OpenGL version is a minimum: "3.3"
    // (30300000) fits a "4.6.0" system (40600000), "4.7" does not. Text that does not read as a
    // version counts as 0 and so fits any system.
    const bool matches = (ruleApp.isEmpty() || ruleApp == appName) && os == systemOS && ruleVendor == systemVendor &&
                         systemRenderer.contains(ruleRenderer) && systemDrivers.contains(ruleDrivers) &&
                         (systemOpenGL.contains(ruleOpenGL) || rulesVersionNumber(ruleOpenGL) <= systemVersion);
    if (!matches)
      continue;

    const QDomElement renderMode = rule.firstChildElement(QStringLiteral("RenderMode"));
    if (!renderMode.isNull()) {
      // An attribute left out stores "TRUE", which also overrides a "FALSE" from an earlier
      // matching rule. Note that "low" sets the fixed state and "medium" the low state.
      storeRulesSetting(OvApplication::toQString(OvApplicationSettingsManager::scFixedRenderingState),
                        renderMode.attribute(QStringLiteral("low"), QStringLiteral("TRUE")));
      storeRulesSetting(OvApplication::toQString(OvApplicationSettingsManager::scLowRenderingState),
                        renderMode.attribute(QStringLiteral("medium"), QStringLiteral("TRUE")));
      storeRulesSetting(OvApplication::toQString(OvApplicationSettingsManager::scHighRenderingState),
                        renderMode.attribute(QStringLiteral("high"), QStringLiteral("TRUE")));
      const QString mode = renderMode.attribute(QStringLiteral("default"), QStringLiteral("LOW")).toUpper();
      // At most one entry is not -1: "MEDIUM" gives {-1, 1, -1} and stores 1. An unknown word
      // gives three times -1 and leaves the default mode as it was.
      const int modes[] = {mode == QLatin1String("LOW") ? 0 : -1, mode == QLatin1String("MEDIUM") ? 1 : -1,
                           mode == QLatin1String("HIGH") ? 2 : -1};
      for (int value : modes) {
        if (value >= 0)
          OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scDefaultRenderingMode, value);
      }
    }
    // These come after RenderMode, so a Setting with the same name as one of its states has the
    // last word.
    for (QDomElement setting = rule.firstChildElement(QStringLiteral("Setting")); !setting.isNull();
         setting = setting.nextSiblingElement(QStringLiteral("Setting")))
      storeRulesSetting(setting.attribute(QStringLiteral("name")), setting.attribute(QStringLiteral("value")));
  }

  const OvFoundation::OvApplicationSetting skinning =
      OvApplicationSettingsManager::getSetting(OvApplicationSettingsManager::scDefaultGPUSkinningActivation);
  // Skinning is on unless a setting turns it off. The result is kept in a static member, which the
  // early returns above leave unchanged.
  OvApplicationSettingsManager::msGPUSkinningEnabled = skinning.exist() ? skinning.getValue() != 0 : true;
  // Success means that the file was read, not that a rule matched.
  return true;
}

} // namespace OvApplication
