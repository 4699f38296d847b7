#include "QtIntegration/OvGPURules.h"

#include "OvApplicationTestEnvironment.h"

#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::OvApplicationSettingsManager;

// Rules are built from the strings that board 0 of a real off-screen device reports.
class OvGPURulesTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  static void SetUpTestSuite()
  {
    msDevice = new OvGraphics::Testing::OvOffScreenDevice(OvGraphics::Testing::OvPlatform::eEGL,
                                                          OvGraphics::Testing::makeFormat(16, 16));
  }
  static void TearDownTestSuite()
  {
    delete msDevice;
    msDevice = nullptr;
  }
  void SetUp() override
  {
    OvApplication::Testing::OvApplicationTest::SetUp();
    ASSERT_NE(msDevice->get(), nullptr);
    ASSERT_GT(OvGraphicsDeviceManager::get()->getNbGraphicsBoard(), 0u);
    const OvGraphicsBoard* board = OvGraphicsDeviceManager::get()->editGraphicsBoard(0);
    mVendor = QString::fromStdString(board->getVendor());
    mRenderer = QString::fromStdString(board->getName());
    mVersion = QString::fromStdString(board->getVersion());
    ASSERT_FALSE(mVendor.isEmpty());
    ASSERT_FALSE(mRenderer.isEmpty());
    OvApplicationSettingsManager::resetApplicationSettings();
    ASSERT_TRUE(mFolder.isValid());
  }
  void TearDown() override
  {
    OvApplicationSettingsManager::resetApplicationSettings();
    OvApplicationSettingsManager::setAppName(std::string());
    OvApplication::Testing::OvApplicationTest::TearDown();
  }

  QString writeRules(const QString& content)
  {
    const QString path = QDir(mFolder.path()).filePath(QString("rules%1.xml").arg(++mFiles));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
    return path;
  }
  static OvFoundation::OvApplicationSetting setting(const char* name)
  {
    return OvApplicationSettingsManager::getSetting(name);
  }
  QString openGLVersion() const { return mVersion.left(mVersion.indexOf(' ')); }

  static OvGraphics::Testing::OvOffScreenDevice* msDevice;
  QString mVendor, mRenderer, mVersion;
  QTemporaryDir mFolder;
  int mFiles = 0;
};

OvGraphics::Testing::OvOffScreenDevice* OvGPURulesTest::msDevice = nullptr;

TEST_F(OvGPURulesTest, RulesMatchTheBoardTheSystemAndTheApplication)
{
  OvApplicationSettingsManager::setAppName("Workbench");
  const QStringList parts = openGLVersion().split('.');
  ASSERT_GE(parts.size(), 2);
  const QString above = QString("%1.%2").arg(parts[0]).arg(parts[1].toInt() + 1);
  const QString below = QString("%1.%2").arg(parts[0].toInt() - 1).arg(parts[1]);
  struct Case
  {
    QString name;
    QString attributes;
    bool matches;
  } cases[] = {
      {"NoAttributes", "", true},
      {"OsLinux", "os=\"linux\"", true},
      {"OsWindows", "os=\"WINDOWS\"", false},
      {"VendorWhole", QString("gpu_vendor=\"%1\"").arg(mVendor.toLower()), true},
      {"VendorPart", QString("gpu_vendor=\"%1\"").arg(mVendor.left(mVendor.size() - 1)), false},
      {"RendererPart", QString("gpu_renderer=\"%1\"").arg(mRenderer.left(4).toLower()), true},
      {"RendererOther", "gpu_renderer=\"GEFORCE\"", false},
      {"DriversPart", QString("gpu_drivers=\"%1\"").arg(mVersion.mid(mVersion.indexOf(' ') + 1, 6).toLower()), true},
      {"DriversOther", "gpu_drivers=\"NVIDIA\"", false},
      {"OpenGLBelow", QString("gpu_opengl=\"%1\"").arg(below), true},
      {"OpenGLSame", QString("gpu_opengl=\"%1\"").arg(openGLVersion()), true},
      // A text part of the version matches whatever its number.
      {"OpenGLText", QString("gpu_opengl=\"%1\"").arg(parts[1]), true},
      {"OpenGLAbove", QString("gpu_opengl=\"%1\"").arg(above), false},
      {"OpenGLHuge", "gpu_opengl=\"65535.65535.65535\"", false},
      {"AppSame", "application_name=\"Workbench\"", true},
      {"AppCase", "application_name=\"workbench\"", false},
  };
  QString rules = "<Settings>";
  for (const Case& c : cases)
    rules += QString("<Rule %1><Setting name=\"%2\" value=\"7\"/></Rule>").arg(c.attributes, c.name);
  rules += "</Settings>";
  QString error;
  ASSERT_TRUE(readSettings(writeRules(rules), &error));
  EXPECT_TRUE(error.isEmpty());
  for (const Case& c : cases) {
    const OvFoundation::OvApplicationSetting value = setting(c.name.toUtf8().constData());
    EXPECT_EQ(value.exist(), c.matches) << c.name.toStdString();
    if (c.matches) {
      EXPECT_EQ(value.getValue(), 7) << c.name.toStdString();
    }
  }
}

TEST_F(OvGPURulesTest, RenderModesSettingsAndSkinning)
{
  struct Case
  {
    const char* name;
    const char* ruleBody;
    int fixed, low, high, mode;
    bool skinning;
  } cases[] = {
      {"EmptyRenderMode", "<RenderMode/>", 1, 1, 1, 0, true},
      {"Values", "<RenderMode low=\"false\" medium=\"TRUE\" high=\"0\" default=\"high\"/>", 0, 1, 0, 2, true},
      {"Medium", "<RenderMode default=\"Medium\"/>", 1, 1, 1, 1, true},
      // An unknown default keeps the earlier mode (reset: 0).
      {"UnknownDefault", "<RenderMode default=\"ultra\"/>", 1, 1, 1, 0, true},
      {"SkinningOff", "<Setting name=\"GPUSkinning\" value=\"0\"/>", 1, 1, 1, 0, false},
      {"SkinningOn", "<Setting name=\"GPUSkinning\" value=\"TRUE\"/>", 1, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    OvApplicationSettingsManager::resetApplicationSettings();
    OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scDefaultRenderingMode, 0);
    ASSERT_TRUE(readSettings(writeRules(QString("<Settings><Rule>%1</Rule></Settings>").arg(c.ruleBody))));
    EXPECT_EQ(setting("FixedRenderingState").getValue(), c.fixed) << c.name;
    EXPECT_EQ(setting("LowRenderingState").getValue(), c.low) << c.name;
    EXPECT_EQ(setting("HighRenderingState").getValue(), c.high) << c.name;
    EXPECT_EQ(setting("DefaultRenderingMode").getValue(), c.mode) << c.name;
    EXPECT_EQ(OvApplicationSettingsManager::msGPUSkinningEnabled, c.skinning) << c.name;
  }
  // A later matching rule overwrites an earlier one; settings read as the manager reads text.
  ASSERT_TRUE(
      readSettings(writeRules("<Settings><Rule><Setting name=\"Probe\" value=\"3\"/></Rule>"
                              "<Rule><Setting name=\"Probe\" value=\"12abc\"/></Rule>"
                              "<Rule os=\"WINDOWS\"><Setting name=\"Probe\" value=\"99\"/></Rule></Settings>")));
  EXPECT_EQ(setting("Probe").getValue(), 12);
}

TEST_F(OvGPURulesTest, TheBoardStringsAreHandedBack)
{
  QMap<QString, QString> information;
  ASSERT_TRUE(readSettings(writeRules("<Settings/>"), nullptr, &information));
  EXPECT_EQ(information.size(), 4);
  EXPECT_EQ(information.value(cSystemInformationGPUVendor), mVendor.toUpper());
  EXPECT_EQ(information.value(cSystemInformationGPUName), mRenderer.toUpper());
  EXPECT_EQ(information.value(cSystemInformationOGLVersion), openGLVersion());
  EXPECT_EQ(information.value(cSystemInformationGPUDriver), mVersion.mid(mVersion.indexOf(' ') + 1).toUpper());
  EXPECT_EQ(cSystemInformationGPUVendor, "GPU Vendor");
  EXPECT_EQ(cSystemInformationGPUName, "GPU Name");
  EXPECT_EQ(cSystemInformationGPUDriver, "GPU Driver");
  EXPECT_EQ(cSystemInformationOGLVersion, "OpenGL Version");
}

TEST_F(OvGPURulesTest, BadFilesChangeNoSetting)
{
  const QString missing = QDir(mFolder.path()).filePath("missing.xml");
  const QString broken = writeRules("<Settings><Rule><Setting name=\"Probe\" value=\"1\"/></Rule>");
  const QString rootless = writeRules("<Other><Rule><Setting name=\"Probe\" value=\"1\"/></Rule></Other>");
  // Qt builds and frees its tree recursively: this deep a nesting would end the program.
  const QString deep =
      writeRules("<Settings><Rule><Setting name=\"Probe\" value=\"1\"/>" + QString("<a>").repeated(100000) +
                 QString("</a>").repeated(100000) + "</Rule></Settings>");
  OvApplicationSettingsManager::addOrUpdateSetting("GPUSkinning", 0);
  OvApplicationSettingsManager::msGPUSkinningEnabled = false;
  struct Case
  {
    QString path;
    QString messageStart;
  } cases[] = {
      {missing, QString("Missing file: %1").arg(missing)},
      {broken, QString("Invalid XML file: %1\n\nError message is (line=1, column=").arg(broken)},
      {rootless, QString("Invalid configuration file: %1").arg(rootless)},
      {deep, QString("Invalid XML file: %1\n\nError message is (line=1, column=").arg(deep)},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(readSettings(c.path, &error));
    EXPECT_TRUE(error.startsWith(c.messageStart)) << error.toStdString();
    EXPECT_FALSE(readSettings(c.path));
    EXPECT_FALSE(setting("Probe").exist());
    EXPECT_FALSE(OvApplicationSettingsManager::msGPUSkinningEnabled);
  }
}

} // namespace
} // namespace OvApplication
