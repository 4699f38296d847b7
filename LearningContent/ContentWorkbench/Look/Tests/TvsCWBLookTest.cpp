// The program's windows as the author sees them with the shipped style: the login dialog, the
// main window with its workspace, and the three editors on the sample scenario (the
// learning-action editor shows the materialization editor), in every interface language and
// at the window sizes the program opens with. Every button shows an icon or a text, no text
// is wider than its widget, the style sheet resolves every reference and resource, and a
// change made in the style-parameter editor restyles the running windows.

#include "ContentWorkbench/TvsQCWBHomeWidget.h"
#include "ContentWorkbench/TvsQCWBLoginWidget.h"
#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "ContentWorkbench/TvsQCWBWorkspaceWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQCheckableItem.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsViewFitting.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "EditionToolsCommon/Tests/TvsWidgetDriving.h"
#include "FrontendApplication/TvsQFrontendApplication.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "PropertyEditors/OvQAttributeEditor.h"
#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphEditorView.h"
#include "QGraphEditor/OvQGraphNode.h"
#include "ContentServer/TvsSampleScenario.h"
#include "PropertyEditors/OvQStyleParametersEditorWidget.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "Support/TvsTestContentServer.h"
#include "ContentWorkbench/Tests/TvsCWBSampleSession.h"
#include "TvsCWBLookSupport.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QLayout>
#include <QSpacerItem>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace Talvessa;
using Talvessa::Testing::lookApplication;

namespace {

using Talvessa::Testing::waitUntil;

// Lets the event loop run for `ms`, then carries out every layout still asked for, so that
// what is measured is the settled layout however slowly the machine runs.
void settle(int ms)
{
  QTest::qWait(ms);
  for (int pass = 0; pass < 4; ++pass) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

// "parent/child/widget" by object names (class names where a widget has none).
QString pathOf(const QWidget* widget)
{
  QStringList names;
  for (const QObject* object = widget; object; object = object->parent())
    names.prepend(object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                                 : object->objectName());
  return names.join(QLatin1Char('/'));
}

QString plainText(const QLabel* label)
{
  if (label->textFormat() == Qt::RichText ||
      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
  }
  return label->text();
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = qMax(widest, metrics.horizontalAdvance(line));
  return widest;
}

// A browser row's name or tag shown cut (whole in its tooltip) while the row has room for it
// whole: the room the spacer after the name holds beyond its least is the row's to give.
QStringList cutRowTexts(const TvsQDataElementListItemWidget* row)
{
  QStringList faults;
  const auto* box = row->findChild<QGroupBox*>(QStringLiteral("mGroupBox"));
  if (box == nullptr || box->layout() == nullptr)
    return faults;
  int spare = 0;
  for (int i = 0; i < box->layout()->count(); ++i)
    if (QSpacerItem* spacer = box->layout()->itemAt(i)->spacerItem())
      spare = spacer->geometry().width() - spacer->minimumSize().width();
  const auto whole = [](const QString& toolTip) {
    if (!Qt::mightBeRichText(toolTip))
      return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
  };
  const auto* name = row->findChild<QLabel*>(QStringLiteral("mNameLabel"));
  if (name != nullptr && name->isVisible() && !name->toolTip().isEmpty() && row->nameWidth() - name->width() <= spare)
    faults << QStringLiteral("%1: \"%2\" shows \"%3\", needs %4 px more, %5 to spare")
                  .arg(pathOf(name), whole(name->toolTip()), name->text())
                  .arg(row->nameWidth() - name->width())
                  .arg(spare);
  for (const QPushButton* tag : row->findChildren<QPushButton*>()) {
    if (!tag->isVisible() || tag->objectName() == QLatin1String("mButton") || tag->toolTip().isEmpty())
      continue;
    const QString text = whole(tag->toolTip());
    const QFontMetrics metrics = tag->fontMetrics();
    const int needed = metrics.size(Qt::TextShowMnemonic, plainButtonText(text)).width() -
                       metrics.size(Qt::TextShowMnemonic, tag->text()).width();
    if (needed <= spare)
      faults << QStringLiteral("%1: \"%2\" shows \"%3\", needs %4 px more, %5 to spare")
                    .arg(pathOf(tag), text, tag->text())
                    .arg(needed)
                    .arg(spare);
  }
  return faults;
}

// What the author cannot read or use on the visible widgets under `root`: a push or tool
// button with neither icon nor text, a label or button text wider than its widget (for a
// word-wrapped label: a word wider than it), a tab whose title does not fit its tab, a browser
// row's text cut where the row has room for it whole; and what looks unfinished: an untitled
// group box holding nothing that draws a frame (an empty box where a spacing was meant).
QStringList lookFaults(QWidget* root)
{
  QStringList faults;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    if (!widget->isVisible())
      continue;
    if (const auto* row = qobject_cast<const TvsQDataElementListItemWidget*>(widget))
      faults << cutRowTexts(row);
    const QFontMetrics metrics = widget->fontMetrics();
    const int room = widget->contentsRect().width();
    const bool showsText =
        (qobject_cast<QAbstractButton*>(widget) && !static_cast<QAbstractButton*>(widget)->text().isEmpty()) ||
        (qobject_cast<QLabel*>(widget) && !static_cast<QLabel*>(widget)->text().isEmpty());
    // A text widget that reaches out of one of its ancestors sideways is cut there (lists
    // scroll up and down, not sideways).
    if (showsText && widget != root)
      for (QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != root->parentWidget();
           ancestor = ancestor->parentWidget()) {
        const QRect inAncestor(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
        if (inAncestor.left() < 0 || inAncestor.right() > ancestor->width() - 1) {
          faults << QStringLiteral("%1: reaches out of %2 (%3 to %4 of %5 px)")
                        .arg(pathOf(widget), pathOf(ancestor))
                        .arg(inAncestor.left())
                        .arg(inAncestor.right())
                        .arg(ancestor->width());
          break;
        }
      }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      auto* tool = qobject_cast<QToolButton*>(widget);
      if (!qobject_cast<QPushButton*>(widget) && !tool)
        continue;
      const bool arrow = tool && tool->arrowType() != Qt::NoArrow;
      // A button the pointer goes through is a mark drawn on the row (a tick), not one to press.
      const bool mark = button->testAttribute(Qt::WA_TransparentForMouseEvents);
      if (button->text().isEmpty() && button->icon().isNull() && !arrow && !mark)
        faults << pathOf(widget) + QStringLiteral(": neither icon nor text");
      if (!button->text().isEmpty() && qobject_cast<QPushButton*>(widget)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int needed = metrics.horizontalAdvance(button->text().remove(QLatin1Char('&'))) + icon;
        if (needed > room)
          faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                        .arg(pathOf(widget), button->text())
                        .arg(needed)
                        .arg(room);
      }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A label that names the field it leads to shows its shortcut's mark as an underline.
      const QString text = label->buddy() != nullptr ? Testing::shownButtonText(plainText(label)) : plainText(label);
      if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        continue;
      int needed = 0;
      if (label->wordWrap()) {
        // The pieces between the places where the label may break a line: spaces, and the
        // other breaks of the text (a zero-width space).
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        int start = 0;
        while (breaks.toNextBoundary() >= 0) {
          const int end = breaks.position();
          needed = qMax(needed, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
          start = end;
        }
      } else {
        needed = widestLine(metrics, text);
      }
      const int margins = 2 * label->margin() + (label->indent() > 0 ? label->indent() : 0);
      if (needed + margins > room)
        faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(pathOf(widget), text).arg(needed).arg(room);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      if (!box->title().isEmpty() || !box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        continue;
      const QImage picture = box->grab().toImage();
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (picture.pixel(x, y) != picture.pixel(0, 0)) {
            faults << pathOf(widget) + QStringLiteral(": an empty box drawn with a frame");
            y = picture.height();
            break;
          }
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      // A bar that shows its scroll buttons hides some tabs, or parts of them.
      for (QToolButton* scroll : tabs->findChildren<QToolButton*>())
        if (scroll->isVisible()) {
          faults << pathOf(widget) + QStringLiteral(": the tabs do not fit, the bar scrolls");
          break;
        }
      for (int i = 0; i < tabs->count(); ++i) {
        QWidget* close = tabs->tabButton(i, QTabBar::RightSide);
        const int needed = metrics.horizontalAdvance(tabs->tabText(i)) +
                           (close && close->isVisibleTo(tabs) ? close->width() : 0) +
                           (tabs->tabIcon(i).isNull() ? 0 : tabs->iconSize().width() + 4);
        if (needed > tabs->tabRect(i).width())
          faults << QStringLiteral("%1: tab \"%2\" needs %3 px, has %4")
                        .arg(pathOf(widget), tabs->tabText(i))
                        .arg(needed)
                        .arg(tabs->tabRect(i).width());
      }
    }
  }
  return faults;
}

struct Language
{
  QLocale::Language language;
  const char* name;
};
const Language cLanguages[] = {{QLocale::English, "English"},
                               {QLocale::French, "French"},
                               {QLocale::Spanish, "Spanish"},
                               {QLocale::Greek, "Greek"},
                               {QLocale::Italian, "Italian"}};

// Each language's name in its own words, as its flag names it in every language.
const QMap<QLocale::Language, QString> cOwnNames{{QLocale::English, QStringLiteral("English")},
                                                 {QLocale::French, QStringLiteral("Français")},
                                                 {QLocale::Spanish, QStringLiteral("Español")},
                                                 {QLocale::Greek, QStringLiteral("Ελληνικά")},
                                                 {QLocale::Italian, QStringLiteral("Italiano")}};

// The words for a learning scenario in each language, and those for a graph, which the author
// is not shown for it: compared at word starts, accents and letter case set aside.
struct ScenarioWords
{
  QLocale::Language language;
  const char* scenario;
  const char* graph;
};
const ScenarioWords cScenarioWords[] = {{QLocale::French, "scenario", "graphe"},
                                        {QLocale::Spanish, "escenario", "grafo"},
                                        {QLocale::Italian, "scenari", "graf[oi]"},
                                        {QLocale::Greek, "σεναρι", "γραφ"}};

// The text with its accents taken off and its letters in one case.
QString wordForm(const QString& text)
{
  QString kept;
  for (const QChar c : text.normalized(QString::NormalizationForm_KD))
    if (c.category() != QChar::Mark_NonSpacing)
      kept.append(c);
  return kept.toCaseFolded();
}

// The window sizes the program opens with: the main window's minimum (its size on a screen
// no larger) and a common laptop screen.
const QSize cWindowSizes[] = {QSize(1024, 768), QSize(1280, 800)};

class TvsCWBLookTest : public Talvessa::Testing::TvsCWBSampleSessionTest<>
{
protected:
  void SetUp() override
  {
    ASSERT_NE(lookApplication(), nullptr);
    ASSERT_NE(lookApplication()->getStyleParameters(), nullptr);
    ASSERT_NO_FATAL_FAILURE(startSession());
    startModel();
    Testing::takeReports();
  }
  void TearDown() override
  {
    closeMainWindow();
    endSession();
    lookApplication()->getLanguageManager()->setLanguage(QLocale::English);
  }

  // The main window as the application opens it after the login, at `size`.
  TvsQCWBMainWindow* openMainWindow(const QSize& size)
  {
    mWindow.reset(new TvsQCWBMainWindow(mModel.get()));
    mWindow->initialize(lookApplication(), QString(), QString());
    mWindow->resize(size);
    mWindow->show();
    settle(50);
    return mWindow.get();
  }
  void closeMainWindow()
  {
    if (mWindow) {
      mWindow->releaseMainWidget();
      mWindow.reset();
    }
  }

  // Opens the element as the author does from the "+" menu's kinds and waits until its
  // editor shows it.
  QWidget* open(DataType kind, const QString& id)
  {
    TvsQCWBMainWidget* main = mWindow->getMainWidget();
    main->contentEditionRequestedSlot(kind, id);
    TvsQContentEditorWidgetInterface* editor = main->findEditorWidget(id);
    if (editor)
      waitUntil([editor]() { return editor->findChild<TvsQEditableLabelWidget*>() != nullptr; });
    QTest::qWait(300);
    return editor;
  }
  // The three editors on the sample scenario's graph, first objective and first activity.
  QList<QWidget*> openSampleEditors()
  {
    return {open(DT_LEARNING_GRAPH, mIds[TvsContentStore::eLearningGraphs].value(0)),
            open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0)),
            open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0))};
  }
  void showTab(QWidget* page)
  {
    auto* tabs = mWindow->getMainWidget()->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
    tabs->setCurrentWidget(page);
    settle(50);
  }

  std::unique_ptr<TvsQCWBMainWindow> mWindow;
};

TEST_F(TvsCWBLookTest, TheStartReportsNothing)
{
  EXPECT_TRUE(Testing::startReports().isEmpty()) << Testing::startReports().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TvsCWBLookTest, TheGeneratedStyleSheetResolvesEveryReferenceAndResource)
{
  const QString sheet = qApp->styleSheet();
  ASSERT_FALSE(sheet.isEmpty());
  EXPECT_FALSE(sheet.contains(QLatin1String("NULL")));
  EXPECT_FALSE(sheet.contains(QLatin1String("$$")));
  const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
  int urls = 0;
  for (auto match = url.globalMatch(sheet); match.hasNext(); ++urls) {
    const QString path = match.next().captured(1).trimmed();
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  }
  EXPECT_GE(urls, 19);
  // The file the style sheet was written to holds the same text.
  const QSettings config(Testing::lookConfigFile(), QSettings::IniFormat);
  QString generated = config.value(QStringLiteral("CWB/QssGeneratedFile")).toString();
  generated.replace(QLatin1String("%APPDATA%"), qEnvironmentVariable("APPDATA"));
  QFile file(generated);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), sheet);
}

// Every ":/..." path that a source of the program's libraries names is in its resources.
TEST_F(TvsCWBLookTest, EveryResourcePathOfTheSourcesExists)
{
  const QRegularExpression literal(QStringLiteral("\"(:/[A-Za-z0-9_./-]+)\""));
  QStringList paths;
  for (const char* folder : {"LearningContent", "ApplicationModule"}) {
    QDirIterator files(QStringLiteral(CONTENT_WORKBENCH_SOURCE_ROOT "/") + QLatin1String(folder),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString name = files.next();
      if (name.contains(QLatin1String("/Tests/")))
        continue;
      QFile file(name);
      if (!file.open(QIODevice::ReadOnly))
        continue;
      const QString text = QString::fromUtf8(file.readAll());
      for (auto match = literal.globalMatch(text); match.hasNext();) {
        const QString path = match.next().captured(1);
        // Prefixes completed at run time (the flags: ":/Talvessa/Flag" + a language).
        if (path == QLatin1String(":/Talvessa/Flag"))
          continue;
        paths << path;
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString() << " named in " << name.toStdString();
      }
    }
  }
  EXPECT_TRUE(paths.contains(QStringLiteral(":/Talvessa/AddIcon")));
  for (const Language& language : cLanguages)
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Talvessa/Flag") + QLatin1String(language.name))) << language.name;
}

TEST_F(TvsCWBLookTest, EveryButtonShowsAnIconOrATextAndNoTextIsCutInAnyLanguage)
{
  if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
        TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  for (const Language& language : cLanguages) {
    SCOPED_TRACE(language.name);
    // Modules without a translation keep their English texts (setLanguage then says false).
    languages->setLanguage(language.language);
    ASSERT_EQ(languages->getCurrentLanguage(), language.language);
    {
      TvsQCWBLoginWidget login(&mHandler, mServer.loginUrl(), languages);
      login.show();
      settle(20);
      const QStringList faults = lookFaults(&login);
      EXPECT_TRUE(faults.isEmpty()) << "login: " << faults.join(QLatin1Char('\n')).toStdString();
    }
    openMainWindow(cWindowSizes[0]);
    for (const QSize& size : cWindowSizes) {
      mWindow->resize(size);
      settle(50);
      EXPECT_EQ(mWindow->size(), size);
      const QStringList faults = lookFaults(mWindow.get());
      EXPECT_TRUE(faults.isEmpty()) << "workspace at " << size.width() << "x" << size.height() << ": "
                                    << faults.join(QLatin1Char('\n')).toStdString();
    }
    const QList<QWidget*> editors = openSampleEditors();
    ASSERT_FALSE(editors.contains(nullptr));
    for (const QSize& size : cWindowSizes) {
      mWindow->resize(size);
      for (QWidget* editor : editors) {
        showTab(editor);
        // The window keeps the size: no editor asks for more room than it has.
        EXPECT_EQ(mWindow->size(), size) << editor->metaObject()->className();
        const QStringList faults = lookFaults(mWindow.get());
        EXPECT_TRUE(faults.isEmpty()) << editor->metaObject()->className() << " at " << size.width() << "x"
                                      << size.height() << ": " << faults.join(QLatin1Char('\n')).toStdString();
      }
    }
    closeMainWindow();
  }
  const QStringList reports = Testing::takeReports();
  EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

// The login dialog with each of its longer notices shown, in every language, as it opens on the
// smallest screen the program is made for: every text whole, the notice wrapped within the
// dialog and the dialog within the screen.
TEST_F(TvsCWBLookTest, TheLoginDialogShowsEachNoticeWholeInEveryLanguage)
{
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  struct Notice
  {
    const char* name;
    std::function<void(TvsQCWBLoginWidget&)> bring;
  };
  const Notice notices[] = {
      {"empty fields",
       [](TvsQCWBLoginWidget& login) {
         QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
       }},
      {"refused address with its source",
       [](TvsQCWBLoginWidget& login) {
         login.setAuthServerSource(QStringLiteral("/opt/talvessa/ContentWorkbench/config.ini"),
                                   QStringLiteral("[ProductionOpenAPI] OpenApiAuthServer"));
         QTest::keyClicks(login.findChild<QLineEdit*>(QStringLiteral("mUsernameLineEdit")), QStringLiteral("author"));
         QTest::keyClicks(login.findChild<QLineEdit*>(QStringLiteral("mPasswordLineEdit")), QStringLiteral("pw"));
         QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
       }},
      {"session ended", [](TvsQCWBLoginWidget& login) { login.showSessionEndedNotice(); }},
  };
  const QSize screen = cWindowSizes[0];
  for (const Language& language : cLanguages) {
    SCOPED_TRACE(language.name);
    languages->setLanguage(language.language);
    ASSERT_EQ(languages->getCurrentLanguage(), language.language);
    for (const Notice& notice : notices) {
      SCOPED_TRACE(notice.name);
      TvsQCWBLoginWidget login(&mHandler, QStringLiteral("http://auth.example.org/login"), languages);
      login.show();
      settle(20);
      notice.bring(login);
      settle(20);
      auto* label = login.findChild<QLabel*>(QStringLiteral("mWrongLogLabel"));
      ASSERT_TRUE(label->isVisible());
      EXPECT_FALSE(label->text().isEmpty());
      // Wrapped, the notice has the height its lines need.
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
      EXPECT_LE(login.width(), screen.width());
      EXPECT_LE(login.height(), screen.height());
      const QStringList faults = lookFaults(&login);
      EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
  }
  languages->setLanguage(QLocale::English);
  const QStringList reports = Testing::takeReports();
  EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

// A link the program does not understand is told in a notice that shows what it names, in
// every language: a long name or identifier, one word, ran past both edges of the notice.
TEST_F(TvsCWBLookTest, TheNoticeOfALinkNotUnderstoodShowsItsPartsWithinIt)
{
  struct LinkRow
  {
    const char* name;
    QString editorName;
    QString contentId;
  };
  const LinkRow links[] = {
      {"a short unknown editor", QStringLiteral("XX"), QStringLiteral("../../x")},
      {"a long editor name", QString(100, QLatin1Char('W')), QStringLiteral("5a0000000000000000000001")},
      {"a long identifier", QStringLiteral("LG"), QStringLiteral("5a0000000000000000000001").repeated(4)},
  };
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  for (const Language& language : cLanguages) {
    SCOPED_TRACE(language.name);
    languages->setLanguage(language.language);
    for (const LinkRow& link : links) {
      SCOPED_TRACE(link.name);
      mWindow.reset(new TvsQCWBMainWindow(mModel.get()));
      ASSERT_EQ(mWindow->initialize(lookApplication(), link.editorName, link.contentId), 0);
      mWindow->resize(cWindowSizes[0]);
      mWindow->show();
      settle(50);
      QWidget* notice = mWindow->getMainWidget()->getNotice();
      ASSERT_TRUE(notice->isVisible());
      const QStringList faults = lookFaults(notice);
      EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
      // What the notice reads: each part whole, or its beginning and an ellipsis.
      const QString text =
          notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text().remove(QChar(0x200B));
      for (const QString& part : {link.editorName, link.contentId}) {
        if (text.contains(part))
          continue;
        int shown = part.size() - 1;
        while (shown > 0 && !text.contains(part.left(shown) + QChar(0x2026)))
          --shown;
        EXPECT_GT(shown, 0) << text.toStdString();
      }
      closeMainWindow();
    }
  }
}

// The main window opens at its minimum size or larger and can be resized.
TEST_F(TvsCWBLookTest, TheMainWindowFitsItsContentAtTheOpeningSize)
{
  TvsQCWBMainWindow* window = openMainWindow(QSize(1024, 768));
  EXPECT_LE(window->minimumSizeHint().width(), 1024);
  EXPECT_LE(window->minimumSizeHint().height(), 768);
  window->resize(1400, 900);
  QTest::qWait(20);
  EXPECT_EQ(window->size(), QSize(1400, 900));
}

// At the smallest size the window is made for, every editor's tab shows whole: none is
// squeezed below the height its rows need.
TEST_F(TvsCWBLookTest, EveryEditorFitsTheSmallestWindow)
{
  if (!(TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  const QSize smallest(1024, 640);
  TvsQCWBMainWindow* window = openMainWindow(smallest);
  for (QWidget* editor : openSampleEditors()) {
    ASSERT_NE(editor, nullptr);
    showTab(editor);
    SCOPED_TRACE(editor->metaObject()->className());
    // Squeezed below what it needs, an editor's bottom row was cut off.
    EXPECT_GE(editor->height(), editor->minimumSizeHint().height());
    EXPECT_EQ(window->size(), smallest);
  }
}

// The least size of the widget: its own minimum, or what its layout needs where that is more.
QSize leastSize(const QWidget* widget)
{
  return widget->minimumSize().expandedTo(widget->minimumSizeHint());
}

// The chain of widgets whose least height sets the window's: from the window down, at each
// step the visible child that needs the most height, with its least size.
QString leastHeightChain(QWidget* window)
{
  QStringList steps;
  for (QWidget* widget = window; widget;) {
    const QSize least = leastSize(widget);
    steps << QStringLiteral("%1 %2 x %3").arg(pathOf(widget)).arg(least.width()).arg(least.height());
    QWidget* tallest = nullptr;
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(window) && !child->isWindow() &&
          (!tallest || leastSize(child).height() > leastSize(tallest).height()))
        tallest = child;
    widget = tallest;
  }
  return steps.join(QLatin1Char('\n'));
}

// In every language, with the workspace alone, with each editor on the sample alone (the
// activity's shows its execution and materialization) and with all of them in tabs, the main
// window's least size leaves it whole on a 1280 x 720 and a 1024 x 768 screen under a window
// manager's title bar, and maximized there it shows every text and button whole: a larger
// least size kept its bottom rows, and their buttons, off screen.
TEST_F(TvsCWBLookTest, TheMainWindowFitsTheSmallestScreensWithEveryEditorInEveryLanguage)
{
  if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
        TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  // The height a window manager's title bar takes above the maximized window.
  const int cTitleBar = 32;
  const QSize screens[] = {QSize(1280, 720), QSize(1024, 768)};
  struct Opened
  {
    const char* name;
    QList<DataType> kinds;
  };
  const Opened cases[] = {{"workspace", {}},
                          {"scenario", {DT_LEARNING_GRAPH}},
                          {"objective", {DT_SMART_LEARNING_ATOM}},
                          {"activity", {DT_LEARNING_ACTION}},
                          {"every editor", {DT_LEARNING_GRAPH, DT_SMART_LEARNING_ATOM, DT_LEARNING_ACTION}}};
  const QMap<DataType, QString> ids{{DT_LEARNING_GRAPH, mIds[TvsContentStore::eLearningGraphs].value(0)},
                                    {DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0)},
                                    {DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0)}};
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  for (const Language& language : cLanguages) {
    SCOPED_TRACE(language.name);
    languages->setLanguage(language.language);
    for (const Opened& opened : cases) {
      SCOPED_TRACE(opened.name);
      openMainWindow(QSize(1024, 640));
      for (const DataType kind : opened.kinds) {
        QWidget* editor = open(kind, ids.value(kind));
        ASSERT_NE(editor, nullptr);
        showTab(editor);
      }
      settle(50);
      const QSize least = leastSize(mWindow.get());
      for (const QSize& screen : screens) {
        const QSize room = screen - QSize(0, cTitleBar);
        EXPECT_LE(least.width(), room.width()) << screen.width() << "x" << screen.height();
        EXPECT_LE(least.height(), room.height()) << screen.width() << "x" << screen.height() << ":\n"
                                                 << leastHeightChain(mWindow.get()).toStdString();
        // Maximized there, the window shows every text and button of the current tab whole.
        mWindow->resize(room);
        settle(50);
        EXPECT_EQ(mWindow->size(), room);
        const QStringList faults = lookFaults(mWindow.get());
        EXPECT_TRUE(faults.isEmpty()) << screen.width() << "x" << screen.height() << ": "
                                      << faults.join(QLatin1Char('\n')).toStdString();
      }
      closeMainWindow();
    }
  }
}

// How many pixels of the two pictures of one widget differ plainly (not only by a shade).
int plainlyDifferentPixels(const QImage& one, const QImage& other)
{
  if (one.size() != other.size())
    return one.width() * one.height();
  int count = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) {
      const QRgb a = one.pixel(x, y);
      const QRgb b = other.pixel(x, y);
      if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 96)
        ++count;
    }
  return count;
}

// What the keyboard's place looks like on a Tab stop, as the window shows it: the stop itself,
// or for a list of row widgets, the current row's widget.
QImage focusPicture(QWidget* stop)
{
  QWidget* shown = stop;
  if (auto* list = qobject_cast<QListWidget*>(stop))
    if (QWidget* row = list->itemWidget(list->currentItem()))
      shown = row;
  return shown->window()->grab(QRect(shown->mapTo(shown->window(), QPoint(0, 0)), shown->size())).toImage();
}

// Walking the Tab stops of the workspace and of every editor, each push button (the editors'
// tool buttons among them), line edit and row of a list shows a plain mark while it has the
// focus: at least a side's length of its pixels change plainly once the focus has moved on.
TEST_F(TvsCWBLookTest, EveryTabStopShowsWhereTheFocusIs)
{
  openMainWindow(QSize(1280, 800));
  ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow.get()));
  QStringList unmarked;
  QStringList checked;
  // From "Save Everything (server)" round the window's stops, or until a stop keeps the Tab key.
  const auto walk = [&]() {
    QWidget* start = mWindow->getMainWidget()->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton"));
    start->setFocus(Qt::TabFocusReason);
    settle(20);
    QSet<QWidget*> seen;
    for (QWidget* stop = QApplication::focusWidget(); stop != nullptr && !seen.contains(stop);) {
      seen.insert(stop);
      const bool kept = qobject_cast<QPushButton*>(stop) || qobject_cast<QLineEdit*>(stop) ||
                        (qobject_cast<QListWidget*>(stop) && static_cast<QListWidget*>(stop)->count() > 0);
      const QImage focused = kept ? focusPicture(stop) : QImage();
      QTest::keyClick(stop, Qt::Key_Tab);
      settle(20);
      if (kept && QApplication::focusWidget() != stop) {
        checked << pathOf(stop);
        const QImage left = focusPicture(stop);
        const int changed = plainlyDifferentPixels(focused, left);
        if (changed < std::min(left.width(), left.height()))
          unmarked << QStringLiteral("%1: %2 pixels change").arg(pathOf(stop)).arg(changed);
      }
      stop = QApplication::focusWidget();
    }
  };
  walk();
  EXPECT_TRUE(checked.contains(pathOf(mWindow->getWorkspace()->findChild<QPushButton*>("mOpenLAEditorButton"))))
      << checked.join(QLatin1Char('\n')).toStdString();
  if (TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
      TVS_CWB_HAS_LEARNING_ACTION_EDITOR) {
    const QList<QWidget*> editors = openSampleEditors();
    ASSERT_FALSE(editors.contains(nullptr));
    for (QWidget* editor : editors) {
      showTab(editor);
      walk();
    }
  }
  EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join(QLatin1Char('\n')).toStdString();
}

// A long name and description wrap in the header beside their edit buttons: nothing of them
// runs under the buttons or past the editor's edge, at the smallest screen's width.
TEST_F(TvsCWBLookTest, ALongNameWrapsInTheHeaderOfEveryEditor)
{
  openMainWindow(QSize(1024, 768));
  const QString name = QStringLiteral("Fractions: first steps towards adding and comparing unlike fractions in class, "
                                      "with pizzas, paper strips and number lines");
  const QString description = QStringLiteral("From sharing a whole between friends to adding fractions with "
                                             "unlike denominators on a number line");
  for (QWidget* editor : openSampleEditors()) {
    ASSERT_NE(editor, nullptr);
    SCOPED_TRACE(editor->metaObject()->className());
    showTab(editor);
    for (const auto& [widgetName, text] :
         {std::pair{"mNameWidget", name}, std::pair{"mDescriptionWidget", description}}) {
      auto* widget = editor->findChild<TvsQEditableLabelWidget*>(QLatin1String(widgetName));
      ASSERT_NE(widget, nullptr) << widgetName;
      QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
      auto* field = widget->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
      field->selectAll();
      QTest::keyClicks(field, text);
      QTest::keyClick(field, Qt::Key_Return);
    }
    settle(50);
    const QRect editorRect(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    const auto globalRect = [](const QWidget* widget) {
      return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    const QList<QPushButton*> buttons =
        editor->findChild<QWidget*>(QStringLiteral("mTopBox"))->findChildren<QPushButton*>();
    for (const char* widgetName : {"mNameWidget", "mDescriptionWidget"}) {
      auto* label = editor->findChild<TvsQEditableLabelWidget*>(QLatin1String(widgetName))
                        ->findChild<QLabel*>(QStringLiteral("mLabel"));
      const QRect shown = globalRect(label);
      EXPECT_TRUE(editorRect.contains(shown)) << widgetName;
      // Its lines need no more room than the label has.
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << widgetName;
      for (const QPushButton* button : buttons)
        if (button->isVisible()) {
          EXPECT_FALSE(shown.intersects(globalRect(button)))
              << widgetName << " under " << button->objectName().toStdString();
        }
    }
  }
}

// One element of a long name leaves the other tabs their titles: the bar shortened them to
// "..." beside it.
TEST_F(TvsCWBLookTest, ALongTabTitleLeavesTheOtherTabsReadable)
{
  openMainWindow(QSize(1024, 768));
  const QList<QWidget*> editors = openSampleEditors();
  ASSERT_FALSE(editors.contains(nullptr));
  showTab(editors[0]);
  auto* name = editors[0]->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* field = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  field->selectAll();
  QTest::keyClicks(field,
                   QStringLiteral("Fractions: first steps towards adding and comparing unlike fractions in class, "
                                  "with pizzas, paper strips, number lines and a long list of materials"));
  QTest::keyClick(field, Qt::Key_Return);
  settle(50);
  auto* tabs = mWindow->getMainWidget()->findChild<QTabWidget*>(QStringLiteral("mTabWidget"))->tabBar();
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i).isEmpty() || tabs->tabToolTip(i).startsWith(QStringLiteral("Fractions: first steps towards")))
      continue;
    QWidget* close = tabs->tabButton(i, QTabBar::RightSide);
    const int needed = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) +
                       (close && close->isVisibleTo(tabs) ? close->width() : 0);
    EXPECT_LE(needed, tabs->tabRect(i).width()) << tabs->tabText(i).toStdString();
  }
}

// The pointer on an entry of the metadata dialog shows its delete button beside the name: the
// name stays whole in every language (in Greek "Ελληνικά" read "Ελλην" under it).
TEST_F(TvsCWBLookTest, AMetadataEntryKeepsItsWholeNameWhileItsDeleteButtonShows)
{
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  for (const Language& language : cLanguages) {
    SCOPED_TRACE(language.name);
    languages->setLanguage(language.language);
    openMainWindow(QSize(1024, 768));
    QWidget* editor = open(DT_LEARNING_ACTION, mIds[TvsContentStore::eLearningActions].value(0));
    ASSERT_NE(editor, nullptr);
    showTab(editor);
    int hovered = 0;
    QStringList faults;
    Talvessa::Testing::ModalAnswer check(
        [&hovered, &faults](QWidget* dialog) {
          settle(20);
          for (TvsQCheckableItem* entry : dialog->findChildren<TvsQCheckableItem*>()) {
            Talvessa::Testing::hover(entry, true);
            settle(5);
            ++hovered;
            faults += lookFaults(dialog);
            Talvessa::Testing::hover(entry, false);
          }
          qobject_cast<QDialog*>(dialog)->reject();
        },
        "Talvessa::TvsQMetadataEditorDialog");
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("mMetadataButton")), Qt::LeftButton);
    ASSERT_TRUE(check.shown());
    EXPECT_GT(hovered, 5);
    faults.removeDuplicates();
    // An entry not ticked keeps its tick's place: a transparent button without icon.
    faults = faults.filter(QRegularExpression(QStringLiteral("^(?!.*mIconButton: neither icon nor text)")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    closeMainWindow();
  }
}

// Finds the row of the attribute editor that shows `name` (the parameter's display name).
QModelIndex findRow(const QAbstractItemModel& model, const QString& name, const QModelIndex& parent = QModelIndex())
{
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    if (index.data(Qt::DisplayRole).toString().startsWith(name))
      return index;
    const QModelIndex found = findRow(model, name, index);
    if (found.isValid())
      return found;
  }
  return QModelIndex();
}

TEST_F(TvsCWBLookTest, TheStyleParameterEditorResizesTheToolButtonIconsOfTheRunningWindows)
{
  if (!TVS_CWB_HAS_LEARNING_GRAPH_EDITOR)
    GTEST_SKIP() << "the learning-graph editor is not part of the build";
  openMainWindow(cWindowSizes[0]);
  QWidget* graph = open(DT_LEARNING_GRAPH, mIds[TvsContentStore::eLearningGraphs].value(0));
  ASSERT_NE(graph, nullptr);
  auto* newButton = graph->findChild<QPushButton*>(QStringLiteral("mNewButton"));
  ASSERT_NE(newButton, nullptr);
  EXPECT_EQ(newButton->iconSize(), QSize(40, 40));

  OvApplication::OvStyleParameters* parameters = lookApplication()->getStyleParameters();
  const OvFoundation::OvField before = parameters->getParamValueByName("ToolButtonSize", "Icons");
  {
    OvApplication::OvQStyleParametersEditorWidget editor(true);
    editor.editParameters(parameters);
    editor.show();
    QTest::qWait(20);
    auto* attributes = editor.findChild<OvApplication::OvQAttributeEditor*>(QStringLiteral("mAttributeEditor"));
    ASSERT_NE(attributes, nullptr);
    QAbstractItemModel* model = attributes->model();
    QModelIndex row = findRow(*model, QStringLiteral("Tool button icon size"));
    if (!row.isValid())
      row = findRow(*model, QStringLiteral("ToolButtonSize"));
    ASSERT_TRUE(row.isValid());
    // The value column, edited as the spin box of the row commits it.
    ASSERT_TRUE(model->setData(row.sibling(row.row(), 1), 52, Qt::EditRole));
    QTest::qWait(20);
    EXPECT_EQ(parameters->getParamValueByName("ToolButtonSize", "Icons").getValue<int>(), 52);
    EXPECT_EQ(newButton->iconSize(), QSize(52, 52));
    for (const char* name : {"mOpenButton", "mSaveButton", "mCheckGraphButton"})
      EXPECT_EQ(graph->findChild<QPushButton*>(QLatin1String(name))->iconSize(), QSize(52, 52)) << name;
  }
  parameters->setParamValue(before, "ToolButtonSize", "Icons");
  QTest::qWait(20);
  EXPECT_EQ(newButton->iconSize(), QSize(40, 40));
}

} // namespace

namespace {

// Pictures of the login dialog and of the four editors on the sample scenario, written into
// the build folder for the documentation.
TEST_F(TvsCWBLookTest, PhotographsTheLoginDialogAndTheEditors)
{
  if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
        TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  const QDir folder(QStringLiteral(CONTENT_WORKBENCH_SCREENSHOT_DIR));
  ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
  const auto save = [&folder](QWidget* widget, const char* name) {
    const QPixmap picture = widget->grab();
    EXPECT_FALSE(picture.isNull()) << name;
    EXPECT_TRUE(picture.save(folder.filePath(QLatin1String(name)), "PNG")) << name;
  };
  {
    TvsQCWBLoginWidget login(&mHandler, mServer.loginUrl(), lookApplication()->getLanguageManager());
    login.show();
    QTest::qWait(50);
    save(&login, "login.png");
  }
  // At the screen size of the pictures in docs/screenshots, a common laptop screen.
  openMainWindow(QSize(1366, 768));
  save(mWindow.get(), "workspace.png");
  const QList<QWidget*> editors = openSampleEditors();
  ASSERT_FALSE(editors.contains(nullptr));
  const char* const names[] = {"learning-graph-editor.png", "smart-learning-atom-editor.png",
                               "learning-action-editor.png"};
  for (int i = 0; i < editors.count(); ++i) {
    showTab(editors[i]);
    QTest::qWait(200);
    save(mWindow.get(), names[i]);
  }
  QWidget* materialization =
      editors[2]->findChild<QWidget*>(QStringLiteral("TvsQLearningActionMaterializationEditorWidget"));
  if (!materialization)
    for (QWidget* child : editors[2]->findChildren<QWidget*>())
      if (QLatin1String(child->metaObject()->className()).endsWith(QLatin1String("MaterializationEditorWidget")))
        materialization = child;
  ASSERT_NE(materialization, nullptr);
  save(materialization, "learning-action-materialization-editor.png");
}

} // namespace

namespace {

// A button of an editor and the tool tip the author reads when resting the pointer on it.
struct ToolTipRow
{
  int editor; // 0: learning scenario, 1: learning objective, 2: learning activity
  const char* button;
  const char* toolTip;
};

const ToolTipRow cToolTips[] = {
    {0, "mNewButton", "Create a new Learning Graph."},
    {0, "mOpenButton", "Open a Learning Graph from the cloud."},
    {0, "mSaveButton", "Save the current Learning Graph to the cloud."},
    {0, "mOpenFileButton", "Open a Learning Graph from a file."},
    {0, "mSaveFileButton", "Save the current Learning Graph to a file."},
    {0, "mMetadataButton", "Add Metadata to the Learning Scenario"},
    {0, "mCheckGraphButton", "Check the validity of the Learning Scenario"},
    {1, "mNewButton", "Create a new Learning Objective."},
    {1, "mOpenButton", "Open a Learning Objective from the cloud."},
    {1, "mSaveButton", "Save the current Learning Objective to the cloud."},
    {1, "mOpenFileButton", "Open a Learning Objective from a file."},
    {1, "mSaveFileButton", "Save the current Learning Objective to a file."},
    {1, "mMetadataButton", "Add Metadata to the Learing Objective"},
    {2, "mNewButton", "Create a new Learning Activity."},
    {2, "mOpenButton", "Open a Learning Activity from the cloud."},
    {2, "mSaveButton", "Save the current Learning Activity to the cloud."},
    {2, "mOpenFileButton", "Open a Learning Activity from a file."},
    {2, "mSaveFileButton", "Save the current Learning Activity to a file."},
    {2, "mMetadataButton", "Add Metadata to the Learning Activity"},
};

// Resting the pointer on each tool button of the styled editors shows its tool tip.
TEST_F(TvsCWBLookTest, TheToolButtonsShowTheirToolTipsOnHover)
{
  if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
        TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  openMainWindow(cWindowSizes[0]);
  const QList<QWidget*> editors = openSampleEditors();
  ASSERT_FALSE(editors.contains(nullptr));
  for (const ToolTipRow& row : cToolTips) {
    SCOPED_TRACE(std::string(editors[row.editor]->metaObject()->className()) + " " + row.button);
    showTab(editors[row.editor]);
    auto* button = editors[row.editor]->findChild<QPushButton*>(QLatin1String(row.button));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QToolTip::hideText();
    const QPoint centre = button->rect().center();
    QTest::mouseMove(button, centre);
    QHelpEvent hover(QEvent::ToolTip, centre, button->mapToGlobal(centre));
    QApplication::sendEvent(button, &hover);
    EXPECT_TRUE(waitUntil([]() { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QLatin1String(row.toolTip));
  }
  QToolTip::hideText();
}

} // namespace

namespace {

using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphEditorView;
using OvApplication::OvQGraphNode;

// Calls `answer` with the next popup menu or modal dialog that shows, other than `outer`, as
// an author would meet it. Polls from the event loop that the menu or dialog runs.
class NextWindow
{
public:
  explicit NextWindow(std::function<void(QWidget*)> answer, QWidget* outer = nullptr)
    : mAnswer(std::move(answer))
    , mOuter(outer)
  {
    QTimer::singleShot(0, mGuard.get(), [this]() { poll(); });
  }
  bool shown() const { return mShown; }

private:
  void poll()
  {
    QWidget* window = QApplication::activePopupWidget();
    if (!window)
      window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || window == mOuter) {
      QTimer::singleShot(5, mGuard.get(), [this]() { poll(); });
      return;
    }
    mShown = true;
    // Once: a window that stays after the answer is not answered twice.
    mAnswer(window);
  }

  std::function<void(QWidget*)> mAnswer;
  QWidget* mOuter;
  bool mShown = false;
  std::unique_ptr<QObject> mGuard = std::make_unique<QObject>();
};

// Every text a widget tree shows to the author, keyed by where it shows: window titles, menu
// entries, labels, button texts, group titles, tab titles, line-edit texts and tool tips of
// the visible widgets.
class TextCollector
{
public:
  void collect(QWidget* root, const QString& where)
  {
    if (root->isWindow())
      add(where, QStringLiteral("title"), root->windowTitle());
    if (auto* menu = qobject_cast<QMenu*>(root))
      for (QAction* action : menu->actions())
        add(where, QStringLiteral("entry"), action->text());
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
      if (widget != root && !widget->isVisibleTo(root))
        continue;
      const QString path = where + QLatin1Char('/') + pathOf(widget);
      add(path, QStringLiteral("tooltip"), widget->toolTip());
      if (auto* label = qobject_cast<QLabel*>(widget))
        add(path, QStringLiteral("text"), plainText(label));
      else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        add(path, QStringLiteral("text"), button->text().remove(QLatin1Char('&')));
      else if (auto* group = qobject_cast<QGroupBox*>(widget))
        add(path, QStringLiteral("title"), group->title());
      else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        add(path, QStringLiteral("text"), edit->text().isEmpty() ? edit->placeholderText() : edit->text());
      else if (auto* tabs = qobject_cast<QTabBar*>(widget))
        for (int i = 0; i < tabs->count(); ++i) {
          add(path, QStringLiteral("tab"), tabs->tabText(i));
          add(path, QStringLiteral("tab tooltip"), tabs->tabToolTip(i));
        }
      else if (auto* header = qobject_cast<QHeaderView*>(widget))
        if (QAbstractItemModel* model = header->model())
          for (int i = 0; i < header->count(); ++i)
            if (!header->isSectionHidden(i))
              add(path, QStringLiteral("header"), model->headerData(i, header->orientation()).toString());
    }
  }
  const QMap<QString, QString>& texts() const { return mTexts; }
  // The places walked, in order.
  QStringList places;
  // The dialogs too narrow for their whole title in a window manager's title bar.
  QStringList cutTitles;
  // Marks the text of the widget collected under `where` as the data's own (a name of a file
  // the program reads), which shows as it is written there.
  void markData(const QWidget* widget, const QString& where)
  {
    dataKeys.insert(where + QLatin1Char('/') + pathOf(widget) + QStringLiteral(":text"));
  }
  QSet<QString> dataKeys;

private:
  void add(const QString& path, const QString& what, const QString& text)
  {
    if (text.trimmed().isEmpty())
      return;
    QString key = path + QLatin1Char(':') + what;
    const int seen = mSeen[key]++;
    if (seen > 0)
      key += QLatin1Char('#') + QString::number(seen);
    mTexts.insert(key, text);
  }

  QMap<QString, QString> mTexts;
  QHash<QString, int> mSeen;
};

// Mouse gestures of an author on a graph view's viewport.
void sendMouse(OvQGraphEditorView* view, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
  QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &event);
}
void rightClick(OvQGraphEditorView* view, const QPoint& at)
{
  sendMouse(view, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  sendMouse(view, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}
void doubleClick(OvQGraphEditorView* view, const QPoint& at)
{
  sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  sendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A viewport point where nothing lies.
QPoint emptyPoint(OvQGraphEditorView* view)
{
  for (int y = 20; y < view->viewport()->height(); y += 20)
    for (int x = 20; x < view->viewport()->width(); x += 20)
      if (view->items(QPoint(x, y)).isEmpty())
        return QPoint(x, y);
  return QPoint(5, 5);
}
QPoint pointOn(OvQGraphEditorView* view, const QGraphicsItem* item)
{
  if (const auto* edge = dynamic_cast<const OvQGraphEdge*>(item))
    if (edge->getSourceNode() && edge->getTargetNode())
      return view->mapFromScene((edge->getSourceNode()->scenePos() + edge->getTargetNode()->scenePos()) / 2);
  return view->mapFromScene(item->scenePos());
}
OvQGraphNode* nodeOfType(OvQGraphEditorView* view, const QString& type)
{
  for (OvQGraphNode* node : view->getGraph()->getAllNodes())
    if (node->getData().toMap().value(QStringLiteral("Type")).toString() == type)
      return node;
  return nullptr;
}
// An edge whose middle shows the edge itself.
OvQGraphEdge* pickableEdge(OvQGraphEditorView* view)
{
  for (OvQGraphEdge* edge : view->getGraph()->getAllEdges())
    if (edge->getTargetNode() && view->itemAt(pointOn(view, edge)) == edge)
      return edge;
  return nullptr;
}

// Closes a dialog or menu as the author does, with Escape.
void escape(QWidget* window)
{
  QTest::keyClick(window, Qt::Key_Escape);
}

// Opens the window by `open`, collects it under `where`, lets `inside` drive it further and
// closes it with Escape.
void walkWindow(TextCollector& texts, const QString& where, const std::function<void()>& open,
                const std::function<void(QWidget*)>& inside = nullptr, QWidget* outer = nullptr)
{
  NextWindow next(
      [&](QWidget* window) {
        settle(0);
        texts.collect(window, where);
        if (!qobject_cast<QMenu*>(window) && window->width() < titleBarWidth(window))
          texts.cutTitles << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                                 .arg(where, window->windowTitle())
                                 .arg(titleBarWidth(window))
                                 .arg(window->width());
        if (inside)
          inside(window);
        if (window->isVisible())
          escape(window);
      },
      outer);
  open();
  // A menu that pops up without a loop of its own shows once the event loop runs.
  if (!next.shown())
    waitUntil([&next]() { return next.shown(); });
  EXPECT_TRUE(next.shown()) << where.toStdString() << " did not show";
  texts.places << where;
}

// Every text the strings of the sample scenario hold (names, descriptions, conditions): what
// the server gives is shown as it comes.
void collectDataTexts(const QJsonValue& value, QSet<QString>& texts)
{
  if (value.isString())
    texts.insert(value.toString());
  else if (value.isArray())
    for (const QJsonValue& item : value.toArray())
      collectDataTexts(item, texts);
  else if (value.isObject())
    for (const QJsonValue& item : value.toObject())
      collectDataTexts(item, texts);
}

class TvsCWBLanguageWalkTest : public TvsCWBLookTest
{
protected:
  // The metadata dialog of the editor and, inside it, the dialog that adds a value.
  void walkMetadata(TextCollector& texts, QWidget* editor, const QString& where)
  {
    auto* button = editor->findChild<QPushButton*>(QStringLiteral("mMetadataButton"));
    ASSERT_NE(button, nullptr);
    walkWindow(
        texts, where + QStringLiteral(" metadata"), [button]() { QTest::mouseClick(button, Qt::LeftButton); },
        [&texts, where](QWidget* dialog) {
          auto* add = dialog->findChild<QPushButton*>(QStringLiteral("mAddButton"));
          ASSERT_NE(add, nullptr);
          walkWindow(
              texts, where + QStringLiteral(" metadata value"), [add]() { QTest::mouseClick(add, Qt::LeftButton); },
              nullptr, dialog);
        });
  }
  void walkOpenDialog(TextCollector& texts, QWidget* editor, const QString& where)
  {
    auto* button = editor->findChild<QPushButton*>(QStringLiteral("mOpenButton"));
    ASSERT_NE(button, nullptr);
    walkWindow(texts, where + QStringLiteral(" open"), [button]() { QTest::mouseClick(button, Qt::LeftButton); });
  }
  // The question asked when the author closes the editor's tab with unsaved changes; Escape
  // cancels the closing.
  void walkCloseQuestion(TextCollector& texts, QWidget* editor, const QString& where)
  {
    auto* name = editor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* edit = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    edit->setText(edit->text() + QStringLiteral(" 2"));
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    settle(20);
    auto* tabs = mWindow->getMainWidget()->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
    const int index = tabs->indexOf(editor);
    ASSERT_GE(index, 0);
    QWidget* close = tabs->tabBar()->tabButton(index, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    walkWindow(texts, where + QStringLiteral(" close question"),
               [close]() { QTest::mouseClick(close, Qt::LeftButton); });
    EXPECT_GE(tabs->indexOf(editor), 0) << "Escape closed the tab";
  }

  // Every dialog and menu of the editors on the sample scenario, walked as an author does.
  TextCollector walk()
  {
    TextCollector texts;
    openMainWindow(QSize(1366, 768));
    const QList<QWidget*> editors = openSampleEditors();
    if (editors.contains(nullptr)) {
      ADD_FAILURE() << "an editor did not open";
      return texts;
    }
    texts.collect(mWindow.get(), QStringLiteral("workspace"));
    // The "+" tab's menu of new elements.
    auto* tabs = mWindow->getMainWidget()->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
    walkWindow(texts, QStringLiteral("new element menu"), [tabs]() {
      QTabBar* bar = tabs->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(bar->count() - 1).center());
    });

    // The learning scenario: its view's menus, the node and edge dialogs.
    QWidget* graph = editors[0];
    showTab(graph);
    texts.collect(graph, QStringLiteral("scenario"));
    auto* graphView = graph->findChild<OvQGraphEditorView*>();
    walkWindow(texts, QStringLiteral("scenario background menu"),
               [graphView]() { rightClick(graphView, emptyPoint(graphView)); });
    OvQGraphNode* goal = nodeOfType(graphView, QStringLiteral("LEARNING_GOAL"));
    OvQGraphEdge* link = pickableEdge(graphView);
    if (!goal || !link) {
      ADD_FAILURE() << "the sample scenario shows no goal or no edge";
      return texts;
    }
    walkWindow(texts, QStringLiteral("scenario node menu"), [=]() { rightClick(graphView, pointOn(graphView, goal)); });
    walkWindow(texts, QStringLiteral("scenario edge menu"), [=]() { rightClick(graphView, pointOn(graphView, link)); });
    walkWindow(texts, QStringLiteral("scenario node dialog"),
               [=]() { doubleClick(graphView, pointOn(graphView, goal)); });
    walkWindow(texts, QStringLiteral("scenario edge dialog"),
               [=]() { doubleClick(graphView, pointOn(graphView, link)); });
    walkMetadata(texts, graph, QStringLiteral("scenario"));
    walkOpenDialog(texts, graph, QStringLiteral("scenario"));

    // The learning objective: its menu and the dialog that names a new activity.
    QWidget* atom = editors[1];
    showTab(atom);
    texts.collect(atom, QStringLiteral("objective"));
    walkWindow(texts, QStringLiteral("objective menu"), [atom]() {
      const QPoint at(atom->width() / 2, atom->height() - 40);
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, atom->mapToGlobal(at));
      QCoreApplication::sendEvent(atom, &event);
    });
    walkMetadata(texts, atom, QStringLiteral("objective"));
    walkOpenDialog(texts, atom, QStringLiteral("objective"));

    // The learning activity and its execution: the view's menus and the condition dialog.
    QWidget* action = editors[2];
    showTab(action);
    texts.collect(action, QStringLiteral("activity"));
    OvQGraphEditorView* executionView = action->findChild<OvQGraphEditorView*>();
    walkWindow(texts, QStringLiteral("execution background menu"),
               [=]() { rightClick(executionView, emptyPoint(executionView)); });
    OvQGraphNode* condition = nodeOfType(executionView, QStringLiteral("CONDITION"));
    if (!condition) {
      ADD_FAILURE() << "the sample activity shows no condition";
      return texts;
    }
    walkWindow(texts, QStringLiteral("execution node menu"),
               [=]() { rightClick(executionView, pointOn(executionView, condition)); });
    if (OvQGraphEdge* edge = pickableEdge(executionView))
      walkWindow(texts, QStringLiteral("execution edge menu"),
                 [=]() { rightClick(executionView, pointOn(executionView, edge)); });
    walkWindow(texts, QStringLiteral("condition dialog"),
               [=]() { doubleClick(executionView, pointOn(executionView, condition)); });
    walkMetadata(texts, action, QStringLiteral("activity"));
    walkOpenDialog(texts, action, QStringLiteral("activity"));

    // The questions asked on closing a changed element.
    walkCloseQuestion(texts, graph, QStringLiteral("scenario"));
    walkCloseQuestion(texts, atom, QStringLiteral("objective"));
    walkCloseQuestion(texts, action, QStringLiteral("activity"));

    walkStyleDialog(texts);
    closeMainWindow();
    return texts;
  }

  // The style dialog, the menus of a category and of a parameter in it, and the dialog that
  // adds a parameter, opened from the category's menu.
  void walkStyleDialog(TextCollector& texts)
  {
    auto* button = mWindow->getMainWidget()->findChild<QPushButton*>(QStringLiteral("mDebugEditStyleParamsButton"));
    ASSERT_NE(button, nullptr);
    walkWindow(
        texts, QStringLiteral("style dialog"), [button]() { button->click(); },
        [&texts](QWidget* dialog) {
          auto* editor = dialog->findChild<OvApplication::OvQAttributeEditor*>(QStringLiteral("mAttributeEditor"));
          ASSERT_NE(editor, nullptr);
          QModelIndex parameter = findRow(*editor->model(), QStringLiteral("Tool button icon size"));
          if (!parameter.isValid())
            parameter = findRow(*editor->model(), QStringLiteral("ToolButtonSize"));
          ASSERT_TRUE(parameter.isValid());
          const QModelIndex category = parameter.parent();
          ASSERT_TRUE(category.isValid());
          const auto rightClick = [editor](const QModelIndex& index) {
            editor->scrollTo(index);
            QTest::mouseClick(editor->viewport(), Qt::RightButton, Qt::NoModifier, editor->visualRect(index).center());
          };
          walkWindow(
              texts, QStringLiteral("style parameter menu"), [=]() { rightClick(parameter); }, nullptr, dialog);
          walkWindow(
              texts, QStringLiteral("style category menu"), [=]() { rightClick(category); },
              [&texts, dialog](QWidget* menu) {
                const QString addText =
                    QCoreApplication::translate("OvApplication::OvQStyleParametersEditorWidget", "Add parameter ...");
                QAction* add = nullptr;
                for (QAction* action : menu->actions())
                  if (action->text() == addText)
                    add = action;
                ASSERT_NE(add, nullptr);
                // The dialog proposes the category's name, as the style file writes it.
                walkWindow(
                    texts, QStringLiteral("style new parameter dialog"),
                    [menu, add]() {
                      menu->close();
                      add->trigger();
                    },
                    [&texts](QWidget* adding) {
                      if (auto* category = adding->findChild<QLineEdit*>(QStringLiteral("mCategoryLineEdit")))
                        texts.markData(category, QStringLiteral("style new parameter dialog"));
                    },
                    dialog);
              },
              dialog);
        });
  }
};

// Words that are the same in English and in that language.
bool sameInLanguage(const QString& text, QLocale::Language language)
{
  static const QSet<QString> everywhere{QStringLiteral("OK"), QStringLiteral("+")};
  if (everywhere.contains(text))
    return true;
  switch (language) {
  case QLocale::Italian:
    return text == QLatin1String("Password:") || text == QLatin1String("No");
  case QLocale::Spanish:
    return text == QLatin1String("No");
  case QLocale::French:
    return text == QLatin1String("Type");
  default:
    return false;
  }
}

// In every language, no text of the editors' dialogs and menus, nor of the style dialog, is left
// in English (what the server's data holds shows as it comes) and every dialog shows its whole
// title.
TEST_F(TvsCWBLanguageWalkTest, NoDialogOrMenuOfTheEditorsShowsAnEnglishTextInAnotherLanguage)
{
  if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
        TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  QSet<QString> data;
  for (const auto& element : TvsSampleScenario::getElements())
    collectDataTexts(element.second, data);
  // A name a list shortens to its room (ending in an ellipsis) is data too.
  const auto isData = [&data](const QString& text) {
    if (data.contains(text))
      return true;
    if (!text.endsWith(QChar(0x2026)))
      return false;
    const QString start = text.chopped(1).trimmed();
    return std::any_of(data.cbegin(), data.cend(), [&](const QString& value) { return value.startsWith(start); });
  };
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  languages->setLanguage(QLocale::English);
  const TextCollector english = walk();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(english.cutTitles.isEmpty()) << english.cutTitles.join(QLatin1Char('\n')).toStdString();
  // Each of these shows in every walk.
  for (const char* place : {"new element menu", "scenario node dialog", "scenario edge dialog",
                            "scenario metadata value", "condition dialog", "activity close question", "objective menu",
                            "style dialog", "style category menu", "style new parameter dialog"})
    EXPECT_TRUE(english.places.contains(QLatin1String(place))) << place;
  for (const Language& language : cLanguages) {
    if (language.language == QLocale::English)
      continue;
    SCOPED_TRACE(language.name);
    // Reopened from the server: the walk renamed the elements it closed.
    TearDown();
    SetUp();
    languages->setLanguage(language.language);
    const TextCollector translated = walk();
    QStringList english_left;
    for (auto it = translated.texts().cbegin(); it != translated.texts().cend(); ++it) {
      const QString source = english.texts().value(it.key());
      if (source.isEmpty() || it.value() != source || isData(source) || english.dataKeys.contains(it.key()) ||
          !source.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) || sameInLanguage(source, language.language))
        continue;
      english_left << it.key() + QStringLiteral(": \"") + source + QLatin1Char('"');
    }
    EXPECT_TRUE(english_left.isEmpty()) << english_left.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(translated.cutTitles.isEmpty()) << translated.cutTitles.join(QLatin1Char('\n')).toStdString();
  }
}

} // namespace

namespace {

// A small picture of the widget for the documentation: its colours reduced to a palette.
void photograph(QWidget* widget, const QString& name)
{
  const QDir folder(QStringLiteral(CONTENT_WORKBENCH_SCREENSHOT_DIR));
  ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
  const QImage picture =
      widget->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  EXPECT_FALSE(picture.isNull()) << name.toStdString();
  EXPECT_TRUE(picture.save(folder.filePath(name), "PNG")) << name.toStdString();
}

// Pictures of the four editors in every other language, and of their dialogs in French,
// written into the build folder for the documentation.
TEST_F(TvsCWBLanguageWalkTest, PhotographsTheEditorsInEveryLanguageAndTheDialogsInFrench)
{
  if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
        TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
    GTEST_SKIP() << "the editors are not part of the build";
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  const struct
  {
    QLocale::Language language;
    const char* suffix;
  } shown[] = {{QLocale::French, "fr"}, {QLocale::Spanish, "es"}, {QLocale::Greek, "el"}, {QLocale::Italian, "it"}};
  for (const auto& language : shown) {
    SCOPED_TRACE(language.suffix);
    TearDown();
    SetUp();
    languages->setLanguage(language.language);
    const QString suffix = QStringLiteral("-") + QLatin1String(language.suffix) + QStringLiteral(".png");
    openMainWindow(QSize(1366, 768));
    const QList<QWidget*> editors = openSampleEditors();
    ASSERT_FALSE(editors.contains(nullptr));
    const char* const names[] = {"learning-graph-editor", "smart-learning-atom-editor", "learning-action-editor"};
    for (int i = 0; i < editors.count(); ++i) {
      showTab(editors[i]);
      QTest::qWait(200);
      photograph(mWindow.get(), QLatin1String(names[i]) + suffix);
    }
    auto* execution = editors[2]->findChild<OvQGraphEditorView*>();
    ASSERT_NE(execution, nullptr);
    photograph(execution->parentWidget(), QStringLiteral("learning-action-materialization-editor") + suffix);
    if (language.language != QLocale::French) {
      closeMainWindow();
      continue;
    }
    const auto picture = [suffix](const char* name) {
      return [name, suffix](QWidget* window) {
        settle(50);
        photograph(window, QStringLiteral("dialog-") + QLatin1String(name) + suffix);
      };
    };
    TextCollector ignored;
    showTab(editors[0]);
    auto* graphView = editors[0]->findChild<OvQGraphEditorView*>();
    OvQGraphNode* goal = nodeOfType(graphView, QStringLiteral("LEARNING_GOAL"));
    OvQGraphEdge* link = pickableEdge(graphView);
    ASSERT_TRUE(goal && link);
    walkWindow(
        ignored, QStringLiteral("node menu"), [=]() { rightClick(graphView, pointOn(graphView, goal)); },
        picture("node-menu"));
    walkWindow(
        ignored, QStringLiteral("node"), [=]() { doubleClick(graphView, pointOn(graphView, goal)); }, picture("node"));
    walkWindow(
        ignored, QStringLiteral("edge"), [=]() { doubleClick(graphView, pointOn(graphView, link)); }, picture("edge"));
    auto* metadata = editors[0]->findChild<QPushButton*>(QStringLiteral("mMetadataButton"));
    walkWindow(
        ignored, QStringLiteral("metadata"), [metadata]() { QTest::mouseClick(metadata, Qt::LeftButton); },
        picture("metadata"));
    showTab(editors[2]);
    OvQGraphNode* condition = nodeOfType(execution, QStringLiteral("CONDITION"));
    ASSERT_NE(condition, nullptr);
    walkWindow(
        ignored, QStringLiteral("condition"), [=]() { doubleClick(execution, pointOn(execution, condition)); },
        picture("condition"));
    closeMainWindow();
  }
}

} // namespace

namespace {

// The windows an author meets in the program besides the editors' own dialogs and menus: the
// login dialog and each of its notices, the home page, the workspace, the main window's notices
// (Save Everything, a read failure, a link not understood), the question on closing the window
// with unsaved changes, the file dialog of a save to a file and the standard buttons of the
// dialogs. Each is met in English and in the language of the test; none shows an English text
// there, none a cut text or an empty button.
class TvsCWBWindowTextsTest : public TvsCWBLanguageWalkTest, public ::testing::WithParamInterface<Language>
{
protected:
  // What a walk of the windows gathered: the texts by place, and what looks unfinished.
  struct Met
  {
    TextCollector texts;
    QStringList faults;
  };
  using Meet = std::function<void(QWidget* window, const QString& where)>;
  struct AuthorWindow
  {
    const char* name;
    // Brings the window up as the author does and hands it (and each window it leads to) to
    // `meet`.
    std::function<void(TvsCWBWindowTextsTest&, const Meet&)> bring;
  };

  // A login dialog pointed at `address`, shown at the size it opens with.
  // Texts of the windows met that come from the data or the file system, shown as they are.
  QSet<QString> mDataTexts;
  // The names the walks gave the elements.
  QSet<QString> mShownNames;
  // What the walks of inner windows gather, where the meeting itself collects.
  TextCollector mUnused;

  std::unique_ptr<TvsQCWBLoginWidget> login(const QString& address)
  {
    auto dialog = std::make_unique<TvsQCWBLoginWidget>(&mHandler, address, lookApplication()->getLanguageManager());
    dialog->show();
    settle(20);
    return dialog;
  }
  // Types the credentials, presses Ok and waits for the notice the dialog shows.
  void logIn(TvsQCWBLoginWidget& dialog, const QString& user, const QString& password)
  {
    mDataTexts << user << password;
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mUsernameLineEdit")), user);
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mPasswordLineEdit")), password);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    auto* notice = dialog.findChild<QLabel*>(QStringLiteral("mWrongLogLabel"));
    EXPECT_TRUE(waitUntil([notice]() { return notice->isVisible() && !notice->text().isEmpty(); }));
    settle(20);
  }
  // The main window's notice once it shows a text other than `before`.
  QWidget* noticeAfter(const QString& before)
  {
    TvsQNotifyDialog* notice = mWindow->getMainWidget()->getNotice();
    auto* text = notice->findChild<QLabel*>(QStringLiteral("mNotificationText"));
    EXPECT_TRUE(waitUntil([=]() { return notice->isVisible() && text->text() != before; })) << before.toStdString();
    settle(20);
    return notice;
  }
  QString noticeText() const
  {
    return mWindow->getMainWidget()->getNotice()->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text();
  }
  // Renames the element of the editor through its name field, as the author does: the editor
  // then holds a change to save.
  void rename(QWidget* editor)
  {
    auto* name = editor->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* edit = name->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    edit->setText(edit->text() + QStringLiteral(" 2"));
    mShownNames << edit->text();
    QTest::mouseClick(name->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
    settle(20);
  }
  void saveEverything()
  {
    QTest::mouseClick(mWindow->getMainWidget()->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")),
                      Qt::LeftButton);
  }

  // The dialogs every editor opens: its metadata dialog with the dialog that adds a value,
  // and the list of elements to open, once the server's rows fill it.
  void meetEditorDialogs(QWidget* editor, const QString& where, const Meet& meet)
  {
    auto* metadata = editor->findChild<QPushButton*>(QStringLiteral("mMetadataButton"));
    ASSERT_NE(metadata, nullptr);
    walkWindow(
        mUnused, where + QStringLiteral(" metadata"), [metadata]() { QTest::mouseClick(metadata, Qt::LeftButton); },
        [&](QWidget* dialog) {
          meet(dialog, where + QStringLiteral(" metadata"));
          auto* add = dialog->findChild<QPushButton*>(QStringLiteral("mAddButton"));
          ASSERT_NE(add, nullptr);
          walkWindow(
              mUnused, where + QStringLiteral(" metadata value"), [add]() { QTest::mouseClick(add, Qt::LeftButton); },
              [&](QWidget* value) { meet(value, where + QStringLiteral(" metadata value")); }, dialog);
        });
    auto* open = editor->findChild<QPushButton*>(QStringLiteral("mOpenButton"));
    ASSERT_NE(open, nullptr);
    walkWindow(
        mUnused, where + QStringLiteral(" open"), [open]() { QTest::mouseClick(open, Qt::LeftButton); },
        [&](QWidget* dialog) {
          auto* rows = dialog->findChild<QListWidget*>(QStringLiteral("mListWidget"));
          ASSERT_NE(rows, nullptr);
          EXPECT_TRUE(waitUntil([rows]() { return rows->count() > 0; }));
          settle(20);
          meet(dialog, where + QStringLiteral(" open"));
        });
  }

  static const std::vector<AuthorWindow>& windows();

  // Every window of the table, met in the language shown.
  Met walkWindows()
  {
    Met met;
    const Meet meet = [&met](QWidget* window, const QString& where) {
      settle(0);
      met.texts.collect(window, where);
      for (const QString& fault : lookFaults(window) + Testing::cutLabels(window))
        met.faults << where + QStringLiteral(": ") + fault;
      // A column's header shows its whole title.
      for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!header->isVisible() || header->orientation() != Qt::Horizontal || header->model() == nullptr)
          continue;
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
          const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
          const int needed = header->fontMetrics().horizontalAdvance(title) + margins;
          if (!header->isSectionHidden(i) && header->sectionSize(i) < needed)
            met.faults << QStringLiteral("%1: %2: header \"%3\" needs %4 px, has %5")
                              .arg(where, pathOf(header), title)
                              .arg(needed)
                              .arg(header->sectionSize(i));
        }
      }
      // A dialog opens within the smallest screen the program is made for.
      if (window->isWindow() && !qobject_cast<TvsQCWBMainWindow*>(window) &&
          (window->width() > cWindowSizes[0].width() || window->height() > cWindowSizes[0].height()))
        met.faults << QStringLiteral("%1: %2 x %3 px, larger than the screen")
                          .arg(where)
                          .arg(window->width())
                          .arg(window->height());
      if (window->isWindow() && !qobject_cast<QMenu*>(window) && window->width() < titleBarWidth(window))
        met.faults << QStringLiteral("%1: title \"%2\" needs %3 px, has %4")
                          .arg(where, window->windowTitle())
                          .arg(titleBarWidth(window))
                          .arg(window->width());
      met.texts.places << where;
    };
    for (const AuthorWindow& window : windows()) {
      SCOPED_TRACE(window.name);
      const int before = met.texts.places.size();
      window.bring(*this, meet);
      if (met.texts.places.size() == before)
        met.faults << QLatin1String(window.name) + QStringLiteral(": nothing showed");
      closeMainWindow();
    }
    return met;
  }
};

const std::vector<TvsCWBWindowTextsTest::AuthorWindow>& TvsCWBWindowTextsTest::windows()
{
  using Test = TvsCWBWindowTextsTest;
  static const std::vector<AuthorWindow> table = {
      {"login dialog",
       [](Test& test, const Meet& meet) {
         auto dialog = test.login(test.mServer.loginUrl());
         meet(dialog.get(), QStringLiteral("login"));
       }},
      {"login dialog in the language chosen in it",
       [](Test& test, const Meet& meet) {
         TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
         const QLocale::Language chosen = languages->getCurrentLanguage();
         languages->setLanguage(QLocale::English);
         auto dialog = test.login(test.mServer.loginUrl());
         // One flag a language, in the order of the languages.
         auto* flags = dialog->findChild<QGroupBox*>(QStringLiteral("mButtonsBox"));
         ASSERT_NE(flags, nullptr);
         const int index = languages->getAvailableLanguages().keys().indexOf(chosen);
         QLayoutItem* item = flags->layout()->itemAt(index);
         ASSERT_TRUE(item != nullptr && qobject_cast<QPushButton*>(item->widget()) != nullptr);
         QTest::mouseClick(item->widget(), Qt::LeftButton);
         settle(20);
         EXPECT_EQ(languages->getCurrentLanguage(), chosen);
         // Ended in the language of the walk.
         languages->setLanguage(chosen);
         // Each flag names its language in that language's own words, whatever the program shows.
         const QList<QLocale::Language> order = languages->getAvailableLanguages().keys();
         ASSERT_EQ(flags->layout()->count(), order.size());
         for (int i = 0; i < order.size(); ++i) {
           const QWidget* flag = flags->layout()->itemAt(i)->widget();
           ASSERT_NE(flag, nullptr);
           EXPECT_EQ(flag->toolTip().toStdString(), cOwnNames.value(order.at(i)).toStdString())
               << QLocale::languageToString(order.at(i)).toStdString();
         }
         meet(dialog.get(), QStringLiteral("login chosen language"));
       }},
      {"login without credentials",
       [](Test& test, const Meet& meet) {
         auto dialog = test.login(test.mServer.loginUrl());
         QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
         settle(20);
         meet(dialog.get(), QStringLiteral("login empty"));
       }},
      {"login with a wrong password",
       [](Test& test, const Meet& meet) {
         auto dialog = test.login(test.mServer.loginUrl());
         test.logIn(*dialog, QStringLiteral("author"), QStringLiteral("wrong"));
         meet(dialog.get(), QStringLiteral("login wrong"));
       }},
      {"login to a server that is not running",
       [](Test& test, const Meet& meet) {
         // A port that was just free on this computer: nothing listens there.
         QTcpServer free;
         ASSERT_TRUE(free.listen(QHostAddress::LocalHost));
         const quint16 port = free.serverPort();
         free.close();
         auto dialog = test.login(QStringLiteral("http://127.0.0.1:%1/auth/login").arg(port));
         test.logIn(*dialog, QStringLiteral("author"), QStringLiteral("pw"));
         meet(dialog.get(), QStringLiteral("login refused"));
       }},
      {"login to a plain address of another computer",
       [](Test& test, const Meet& meet) {
         auto dialog = test.login(QStringLiteral("http://auth.example.org/login"));
         dialog->setAuthServerSource(QStringLiteral("/opt/talvessa/ContentWorkbench/config.ini"),
                                     QStringLiteral("[ProductionOpenAPI] OpenApiAuthServer"));
         test.logIn(*dialog, QStringLiteral("author"), QStringLiteral("pw"));
         auto* notice = dialog->findChild<QLabel*>(QStringLiteral("mWrongLogLabel"));
         // The settings file and its key are the settings' own words.
         test.mDataTexts << notice->text().section(QLatin1Char('\n'), 1);
         meet(dialog.get(), QStringLiteral("login address refused"));
       }},
      {"login after the session ended",
       [](Test& test, const Meet& meet) {
         auto dialog = test.login(test.mServer.loginUrl());
         dialog->showSessionEndedNotice();
         settle(20);
         meet(dialog.get(), QStringLiteral("login session ended"));
       }},
      {"home page",
       [](Test&, const Meet& meet) {
         TvsQCWBHomeWidget home;
         home.resize(cWindowSizes[0]);
         home.show();
         settle(20);
         meet(&home, QStringLiteral("home"));
       }},
      {"workspace",
       [](Test& test, const Meet& meet) {
         for (const QSize& size : cWindowSizes)
           meet(test.openMainWindow(size), QStringLiteral("workspace %1").arg(size.width()));
       }},
      {"Save Everything with nothing to save",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         const QString before = test.noticeText();
         test.saveEverything();
         meet(test.noticeAfter(before), QStringLiteral("nothing to save"));
       }},
      {"Save Everything saving a change",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* graph = test.open(DT_LEARNING_GRAPH, test.mIds[TvsContentStore::eLearningGraphs].value(0));
         ASSERT_NE(graph, nullptr);
         test.rename(graph);
         const QString before = test.noticeText();
         test.saveEverything();
         meet(test.noticeAfter(before), QStringLiteral("saved"));
       }},
      {"Save Everything refused by the server",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* graph = test.open(DT_LEARNING_GRAPH, test.mIds[TvsContentStore::eLearningGraphs].value(0));
         ASSERT_NE(graph, nullptr);
         test.rename(graph);
         for (const QByteArray& method : {QByteArray("PUT"), QByteArray("PATCH"), QByteArray("POST")})
           test.mServer.failNext(method, 409, QByteArray());
         const QString before = test.noticeText();
         test.saveEverything();
         meet(test.noticeAfter(before), QStringLiteral("not saved"));
       }},
      {"an element the server does not hold",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         const QString before = test.noticeText();
         test.mWindow->getMainWidget()->contentEditionRequestedSlot(DT_LEARNING_GRAPH,
                                                                    QStringLiteral("5a00000000000000000000ff"));
         meet(test.noticeAfter(before), QStringLiteral("read failure"));
       }},
      {"a link not understood",
       [](Test& test, const Meet& meet) {
         test.mWindow.reset(new TvsQCWBMainWindow(test.mModel.get()));
         ASSERT_EQ(test.mWindow->initialize(lookApplication(), QStringLiteral("XX"), QStringLiteral("../../x")), 0);
         test.mWindow->resize(cWindowSizes[0]);
         test.mWindow->show();
         meet(test.noticeAfter(QString()), QStringLiteral("link not understood"));
       }},
      {"closing the window with a change unsaved",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* atom = test.open(DT_SMART_LEARNING_ATOM, test.mIds[TvsContentStore::eSmartLearningAtoms].value(0));
         ASSERT_NE(atom, nullptr);
         test.rename(atom);
         // Escape cancels the closing.
         walkWindow(
             test.mUnused, QStringLiteral("window close question"), [&test]() { test.mWindow->close(); },
             [&meet](QWidget* question) { meet(question, QStringLiteral("window close question")); });
         EXPECT_TRUE(test.mWindow->isVisible());
       }},
      {"saving to a file",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* action = test.open(DT_LEARNING_ACTION, test.mIds[TvsContentStore::eLearningActions].value(0));
         ASSERT_NE(action, nullptr);
         auto* save = action->findChild<QPushButton*>(QStringLiteral("mSaveFileButton"));
         ASSERT_NE(save, nullptr);
         walkWindow(
             test.mUnused, QStringLiteral("save file dialog"), [save]() { QTest::mouseClick(save, Qt::LeftButton); },
             [&test, &meet](QWidget* dialog) {
               // The name proposed and the folders shown are the file system's own.
               for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                 test.mDataTexts << edit->text();
               meet(dialog, QStringLiteral("save file dialog"));
             });
       }},
      {"an editor's save refused by the server",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* graph = test.open(DT_LEARNING_GRAPH, test.mIds[TvsContentStore::eLearningGraphs].value(0));
         ASSERT_NE(graph, nullptr);
         test.rename(graph);
         for (const QByteArray& method : {QByteArray("PUT"), QByteArray("PATCH"), QByteArray("POST")})
           test.mServer.failNext(method, 409, QByteArray());
         const QString before = test.noticeText();
         QTest::mouseClick(graph->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
         meet(test.noticeAfter(before), QStringLiteral("editor save refused"));
       }},
      {"saving over a file",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* action = test.open(DT_LEARNING_ACTION, test.mIds[TvsContentStore::eLearningActions].value(0));
         ASSERT_NE(action, nullptr);
         QTemporaryDir folder;
         ASSERT_TRUE(folder.isValid());
         const QString path = folder.filePath(QStringLiteral("activity.json"));
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("{}");
         file.close();
         test.mDataTexts << path;
         auto* save = action->findChild<QPushButton*>(QStringLiteral("mSaveFileButton"));
         ASSERT_NE(save, nullptr);
         walkWindow(
             test.mUnused, QStringLiteral("save file dialog"), [save]() { QTest::mouseClick(save, Qt::LeftButton); },
             [&](QWidget* dialog) {
               // Escape answers No: the file keeps what it holds.
               NextWindow replace(
                   [&](QWidget* question) {
                     meet(question, QStringLiteral("replace question"));
                     escape(question);
                   },
                   dialog);
               Testing::answerFileDialog(dialog, path);
               EXPECT_TRUE(waitUntil([&replace]() { return replace.shown(); }));
               // Still open, for another name.
               settle(20);
               EXPECT_TRUE(dialog->isVisible());
             });
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         EXPECT_EQ(file.readAll(), QByteArray("{}"));
       }},
      {"opening a file that holds no element",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* atom = test.open(DT_SMART_LEARNING_ATOM, test.mIds[TvsContentStore::eSmartLearningAtoms].value(0));
         ASSERT_NE(atom, nullptr);
         QTemporaryDir folder;
         ASSERT_TRUE(folder.isValid());
         const QString path = folder.filePath(QStringLiteral("notes.txt"));
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("not an element");
         file.close();
         // The file's path shows as it is.
         test.mDataTexts << path;
         const QString before = test.noticeText();
         walkWindow(
             test.mUnused, QStringLiteral("open file dialog"),
             [atom]() {
               QTest::mouseClick(atom->findChild<QPushButton*>(QStringLiteral("mOpenFileButton")), Qt::LeftButton);
             },
             [&](QWidget* dialog) {
               for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                 test.mDataTexts << edit->text();
               meet(dialog, QStringLiteral("open file dialog"));
               Testing::answerFileDialog(dialog, path);
             });
         meet(test.noticeAfter(before), QStringLiteral("file holds no element"));
       }},
      {"new elements from the \"+\" tab",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         auto* tabs = test.mWindow->getMainWidget()->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
         // The workspace starts the first; the "+" tab shows beside an editor's.
         QTest::mouseClick(test.mWindow->findChild<QPushButton*>(QStringLiteral("mOpenLGEditorButton")),
                           Qt::LeftButton);
         EXPECT_TRUE(waitUntil([tabs]() { return tabs->count() > 1; }));
         QTest::qWait(300);
         meet(test.mWindow.get(), QStringLiteral("new element from the workspace"));
         // Each of the menu's choices, the first one first: each opens a tab of its own.
         for (int choice = 0; choice < 3; ++choice) {
           const int before = tabs->count();
           NextWindow chosen([choice](QWidget* window) {
             auto* menu = qobject_cast<QMenu*>(window);
             ASSERT_NE(menu, nullptr);
             ASSERT_GT(menu->actions().size(), choice);
             QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                               menu->actionGeometry(menu->actions().at(choice)).center());
           });
           QTabBar* bar = tabs->tabBar();
           QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(bar->count() - 1).center());
           EXPECT_TRUE(waitUntil([&]() { return chosen.shown() && tabs->count() > before; }));
           QTest::qWait(300);
           meet(test.mWindow.get(), QStringLiteral("new element %1").arg(choice));
         }
       }},
      {"the learning scenario editor's dialogs",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* graph = test.open(DT_LEARNING_GRAPH, test.mIds[TvsContentStore::eLearningGraphs].value(0));
         ASSERT_NE(graph, nullptr);
         meet(test.mWindow.get(), QStringLiteral("scenario"));
         auto* view = graph->findChild<OvQGraphEditorView*>();
         ASSERT_NE(view, nullptr);
         OvQGraphNode* goal = nodeOfType(view, QStringLiteral("LEARNING_GOAL"));
         OvQGraphEdge* link = pickableEdge(view);
         ASSERT_TRUE(goal != nullptr && link != nullptr);
         for (const auto& [where, item] : {std::pair<QString, QGraphicsItem*>{QStringLiteral("node dialog"), goal},
                                           {QStringLiteral("edge dialog"), link}})
           walkWindow(
               test.mUnused, where, [view, item = item]() { doubleClick(view, pointOn(view, item)); },
               [&meet, where = where](QWidget* dialog) { meet(dialog, QStringLiteral("scenario ") + where); });
         test.meetEditorDialogs(graph, QStringLiteral("scenario"), meet);
       }},
      {"the learning objective editor's dialogs",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* atom = test.open(DT_SMART_LEARNING_ATOM, test.mIds[TvsContentStore::eSmartLearningAtoms].value(0));
         ASSERT_NE(atom, nullptr);
         meet(test.mWindow.get(), QStringLiteral("objective"));
         test.meetEditorDialogs(atom, QStringLiteral("objective"), meet);
       }},
      {"the learning activity editor's dialogs",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* action = test.open(DT_LEARNING_ACTION, test.mIds[TvsContentStore::eLearningActions].value(0));
         ASSERT_NE(action, nullptr);
         meet(test.mWindow.get(), QStringLiteral("activity"));
         auto* view = action->findChild<OvQGraphEditorView*>();
         ASSERT_NE(view, nullptr);
         OvQGraphNode* condition = nodeOfType(view, QStringLiteral("CONDITION"));
         ASSERT_NE(condition, nullptr);
         walkWindow(
             test.mUnused, QStringLiteral("condition dialog"),
             [view, condition]() { doubleClick(view, pointOn(view, condition)); },
             [&meet](QWidget* dialog) { meet(dialog, QStringLiteral("condition dialog")); });
         test.meetEditorDialogs(action, QStringLiteral("activity"), meet);
       }},
      {"closing a tab with a change unsaved",
       [](Test& test, const Meet& meet) {
         test.openMainWindow(cWindowSizes[0]);
         QWidget* action = test.open(DT_LEARNING_ACTION, test.mIds[TvsContentStore::eLearningActions].value(0));
         ASSERT_NE(action, nullptr);
         test.rename(action);
         auto* tabs = test.mWindow->getMainWidget()->findChild<QTabWidget*>(QStringLiteral("mTabWidget"));
         QWidget* close = tabs->tabBar()->tabButton(tabs->indexOf(action), QTabBar::RightSide);
         ASSERT_NE(close, nullptr);
         walkWindow(
             test.mUnused, QStringLiteral("tab close question"),
             [close]() { QTest::mouseClick(close, Qt::LeftButton); },
             [&meet](QWidget* question) { meet(question, QStringLiteral("tab close question")); });
       }},
      {"the dialogs' own buttons",
       [](Test&, const Meet& meet) {
         QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                         QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No |
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Close);
         box.show();
         settle(20);
         meet(&box, QStringLiteral("standard buttons"));
       }},
  };
  return table;
}

TEST_P(TvsCWBWindowTextsTest, EveryWindowReadsInTheLanguageWholeAndWithNoEmptyButton)
{
  TvsQFrontendApplicationLanguageManager* languages = lookApplication()->getLanguageManager();
  languages->setLanguage(QLocale::English);
  const Met english = walkWindows();
  ASSERT_FALSE(HasFailure());
  if (GetParam().language == QLocale::English) {
    EXPECT_TRUE(english.faults.isEmpty()) << english.faults.join(QLatin1Char('\n')).toStdString();
    return;
  }
  // Met again from the start: the walk saved changes to the server.
  TearDown();
  SetUp();
  ASSERT_TRUE(languages->setLanguage(GetParam().language));
  const Met translated = walkWindows();
  // What the sample scenario and the server hold now, the walks' renames among them.
  QSet<QString> data = mDataTexts;
  for (const auto& element : TvsSampleScenario::getElements())
    collectDataTexts(element.second, data);
  const TvsTestContentServer::Kind kinds[] = {
      TvsTestContentServer::LearningGraphs, TvsTestContentServer::SmartLearningAtoms,
      TvsTestContentServer::LearningActions, TvsTestContentServer::LearningMaterials};
  for (int kind = 0; kind < TvsContentStore::eNbKinds; ++kind)
    for (const QString& id : mIds[kind])
      collectDataTexts(mServer.element(kinds[kind], id), data);
  data.unite(mShownNames);
  QStringList englishLeft;
  // A learning graph is shown as a learning scenario, in one word: what says "Learning Graph" or
  // "Learning Scenario" in English says the language's word for a scenario, never its graph word.
  QStringList otherTerm;
  const QRegularExpression speaksOfIt(QStringLiteral("Learning (Graph|Scenario)"),
                                      QRegularExpression::CaseInsensitiveOption);
  for (const ScenarioWords& words : cScenarioWords) {
    if (words.language != GetParam().language)
      continue;
    const QRegularExpression scenario(QStringLiteral("\\b") + QString::fromUtf8(words.scenario),
                                      QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression graph(QStringLiteral("\\b") + QString::fromUtf8(words.graph),
                                   QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = translated.texts.texts().cbegin(); it != translated.texts.texts().cend(); ++it) {
      const QString source = english.texts.texts().value(it.key());
      const QString shown = wordForm(it.value());
      if (source.contains(speaksOfIt) && (!shown.contains(scenario) || shown.contains(graph)))
        otherTerm << it.key() + QStringLiteral(": \"") + it.value() + QLatin1Char('"');
    }
  }
  EXPECT_TRUE(otherTerm.isEmpty()) << otherTerm.join(QLatin1Char('\n')).toStdString();
  for (auto it = translated.texts.texts().cbegin(); it != translated.texts.texts().cend(); ++it) {
    const QString source = english.texts.texts().value(it.key());
    // The flags name their languages in their own words, the same in every language.
    const bool flagName =
        it.key().contains(QStringLiteral("/mButtonsBox/")) && it.key().contains(QStringLiteral(":tooltip"));
    if (flagName || source.isEmpty() || it.value() != source || data.contains(source) ||
        !source.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) || sameInLanguage(source, GetParam().language))
      continue;
    englishLeft << it.key() + QStringLiteral(": \"") + source + QLatin1Char('"');
  }
  EXPECT_TRUE(englishLeft.isEmpty()) << englishLeft.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(translated.faults.isEmpty()) << translated.faults.join(QLatin1Char('\n')).toStdString();
  // The offscreen platform cannot raise a window nor grab the keyboard for a popup; a desktop's
  // can.
  const QStringList reports =
      Testing::takeReports().filter(QRegularExpression(QStringLiteral("^(?!This plugin does not support )")));
  EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TvsCWBWindowTextsTest, ::testing::ValuesIn(cLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

} // namespace
