// The main widget's style dialog with the front end started on the author's style file: its
// Save never writes over a file that could not be read at the start, and creates one that is
// not there.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "FrontendApplication/TvsQFrontendApplication.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PropertyEditors/OvStyleParameters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Talvessa;

namespace {

TvsQFrontendApplication* frontEnd()
{
  return static_cast<TvsQFrontendApplication*>(QCoreApplication::instance());
}

QByteArray fileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The notice on screen, wherever it belongs; null when none.
TvsQNotifyDialog* shownNotice()
{
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* notice = qobject_cast<TvsQNotifyDialog*>(window))
      if (notice->isVisible())
        return notice;
  return nullptr;
}

QString noticeText(const TvsQNotifyDialog* notice)
{
  const auto* text = notice ? notice->findChild<QLabel*>(QStringLiteral("mNotificationText")) : nullptr;
  // As the author reads it: without the breaks a word wider than the screen takes.
  return text ? text->text().remove(QChar(0x200B)) : QString();
}

// Runs `act` on the modal dialog once it is up.
void whenTheStyleDialogIsUp(const std::function<void(QWidget&)>& act)
{
  QTimer::singleShot(10, [act]() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
      whenTheStyleDialogIsUp(act);
      return;
    }
    act(*dialog);
  });
}

// The front end restarted, as the program starts it, on a style file in a folder of the
// test's own; the run's own start comes back at the end.
class TvsQCWBStyleDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    mRunFolder = frontEnd()->getDataDir().absolutePath();
  }

  void TearDown() override
  {
    if (mWindow)
      mWindow->releaseMainWidget();
    mWindow.reset();
    frontEnd()->finalize();
    TvsParameterMap parameters;
    parameters["System"]["DataDir"] = mRunFolder;
    parameters["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
    parameters["CWB"]["StyleParamsDefaultFolder"] = QDir(mRunFolder).filePath(QStringLiteral("styles"));
    parameters["CWB"]["QssGeneratedFile"] = QDir(mRunFolder).filePath(QStringLiteral("style/generated.qss"));
    EXPECT_EQ(frontEnd()->initialize(parameters, dataConfig()), RET_SUCCESS);
  }

  static TvsParameterMap dataConfig()
  {
    TvsParameterMap result;
    result["CWB"]["Version"] = 1;
    return result;
  }

  QString path(const char* name) const { return mFolder.filePath(QLatin1String(name)); }

  // The bytes of a parameter file with the colour "Theme"/"Background".
  QByteArray writtenStyleFile() const
  {
    OvApplication::OvStyleParameters* style = OvApplication::OvStyleParameters::create("styleParams");
    EXPECT_NE(style, nullptr);
    if (style == nullptr)
      return QByteArray();
    EXPECT_TRUE(style->insertParamsCategory("Theme", "Theme"));
    EXPECT_TRUE(style->insertColorParam("Background", "Background", OvFoundation::OvColor(1.0f, 0.0f, 0.0f), false,
                                        false, true, "Theme"));
    OvFoundation::OvURL url;
    url.fromLocalPath(path("written.koa").toStdString());
    EXPECT_TRUE(style->save(url));
    style->destroy();
    return fileBytes(path("written.koa"));
  }

  // The program's start on the style file, then its main window.
  void start()
  {
    frontEnd()->finalize();
    TvsParameterMap parameters;
    parameters["System"]["DataDir"] = mFolder.path();
    parameters["CWB"]["LanguageFilesFolder"] = QStringLiteral(TVS_TRANSLATIONS_DIR);
    parameters["CWB"]["StyleParamsDefaultFolder"] = path("styles");
    parameters["CWB"]["StyleParamsFile"] = path("style.koa");
    parameters["CWB"]["QssTemplateFile"] = path("template.qss");
    parameters["CWB"]["QssGeneratedFile"] = path("style/generated.qss");
    {
      QFile sheet(path("template.qss"));
      ASSERT_TRUE(sheet.open(QIODevice::WriteOnly | QIODevice::Truncate));
      sheet.write("QWidget { background-color: $$Theme->Background$$; }\n");
    }
    ASSERT_EQ(frontEnd()->initialize(parameters, dataConfig()), RET_SUCCESS);
    if (mWindow)
      mWindow->releaseMainWidget();
    mWindow.reset(new TvsQCWBMainWindow(nullptr));
    ASSERT_EQ(mWindow->initialize(frontEnd(), QString(), QString()), 0);
    mWindow->resize(1024, 768);
    mWindow->show();
  }

  // Opens the style dialog, presses its Save, lets `afterSave` act on the dialog, then closes
  // it, as the author does. Gives the notice shown after the Save, empty when none.
  QString pressSaveInTheStyleDialog(const std::function<void(QWidget&)>& afterSave = nullptr)
  {
    bool pressed = false;
    QString shown;
    whenTheStyleDialogIsUp([&pressed, &shown, &afterSave](QWidget& dialog) {
      auto* save = dialog.findChild<QPushButton*>(QStringLiteral("mSaveButton"));
      if (save && save->isVisible()) {
        QTest::mouseClick(save, Qt::LeftButton);
        pressed = true;
        shown = noticeText(shownNotice());
        if (afterSave)
          afterSave(dialog);
      }
      dialog.close();
    });
    mWindow->getMainWidget()->findChild<QPushButton*>(QStringLiteral("mDebugEditStyleParamsButton"))->click();
    EXPECT_TRUE(pressed);
    return shown;
  }

  // A cut style file, read at the start.
  void startOnACutStyleFile()
  {
    const QByteArray written = writtenStyleFile();
    ASSERT_FALSE(written.isEmpty());
    QFile file(path("style.koa"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(written.left(written.size() / 2));
    file.close();
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    start();
    reports.take();
  }

  QTemporaryDir mFolder;
  QString mRunFolder;
  std::unique_ptr<TvsQCWBMainWindow> mWindow;
};

// A file cut short or damaged loads nothing: the parameters are empty and Save, pressed as
// often as the author likes, would write that over what the file still holds.
TEST_F(TvsQCWBStyleDialogTest, SaveDoesNotWriteOverAStyleFileThatCouldNotBeRead)
{
  const QByteArray written = writtenStyleFile();
  ASSERT_FALSE(written.isEmpty());
  QByteArray spoilt = written;
  ASSERT_TRUE(spoilt.contains("\n1.000000000000000000000 "));
  spoilt.replace("\n1.000000000000000000000 ", "\nred ");
  struct Row
  {
    const char* name;
    QByteArray bytes;
  };
  const Row rows[] = {
      {"cut in half", written.left(written.size() / 2)},
      {"cut before its end", written.left(written.lastIndexOf("</array>"))},
      {"a colour spoilt", spoilt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      QFile file(path("style.koa"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(row.bytes);
    }
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    start();
    reports.take();
    const std::string refusal = "OvQStyleParametersEditorWidget::save() : The parameters were not saved: the file '" +
                                path("style.koa").toStdString() +
                                "' could not be loaded and would lose its content. Use Save As ... to choose where "
                                "they go.";
    // Once, and again in the dialog opened a second time.
    for (int time = 0; time < 2; ++time) {
      SCOPED_TRACE(time);
      const QString shown = pressSaveInTheStyleDialog();
      EXPECT_TRUE(fileBytes(path("style.koa")) == row.bytes) << "the file was written over";
      const std::vector<std::string> made = reports.take();
      EXPECT_NE(std::find(made.begin(), made.end(), refusal), made.end()) << refusal;
      EXPECT_TRUE(shown.startsWith(QStringLiteral("The style parameters were not saved: the file ")))
          << shown.toStdString();
      EXPECT_TRUE(shown.contains(path("style.koa"))) << shown.toStdString();
    }
  }
}

// A file that is not there is the one Save makes.
TEST_F(TvsQCWBStyleDialogTest, SaveCreatesAStyleFileThatIsNotThere)
{
  ASSERT_FALSE(QFileInfo::exists(path("style.koa")));
  start();
  frontEnd()->getStyleParameters()->insertParamsCategory("Theme", "Theme");
  const QString shown = pressSaveInTheStyleDialog();
  ASSERT_TRUE(QFileInfo(path("style.koa")).isFile());
  EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
  OvFoundation::OvURL url;
  url.fromLocalPath(path("style.koa").toStdString());
  OvApplication::OvStyleParameters* saved = OvApplication::OvStyleParameters::create("saved", url);
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->categoryExists("Theme"));
  saved->destroy();
}

// The refusal stays until the author closes it, and its Close takes the author's click while
// the style dialog is open (a notice the modal dialog blocks could not be closed at all); the
// dialog is still there to go on with.
TEST_F(TvsQCWBStyleDialogTest, TheRefusalToSaveIsClosedWhileTheDialogIsOpen)
{
  startOnACutStyleFile();
  bool closed = false;
  bool dialogStays = false;
  const QString shown = pressSaveInTheStyleDialog([&closed, &dialogStays](QWidget& dialog) {
    TvsQNotifyDialog* notice = shownNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->staysUntilClosed());
    auto* close = notice->findChild<QPushButton*>(QStringLiteral("mCloseButton"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
    // Through the window system, as a click of the author's reaches it.
    QTest::mouseClick(notice->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      close->mapTo(notice, close->rect().center()));
    closed = !notice->isVisible();
    dialogStays = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
  });
  EXPECT_TRUE(shown.startsWith(QStringLiteral("The style parameters were not saved: the file ")))
      << shown.toStdString();
  EXPECT_TRUE(closed) << "the notice could not be closed";
  EXPECT_TRUE(dialogStays);
}

} // namespace
