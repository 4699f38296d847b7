/*
 * Tests the editors of application settings: the settings document a holder owns, the manager
 * where editors register under their names, and saving through accept(). An editor tied to a
 * holder writes that holder's document to the document's file path when accepted, and another
 * holder that opens the same path reads the values back. Editors join the one manager when built
 * and leave it when destroyed, so tests that expect an exact count or an empty manager depend on
 * the lifetime of their editors. Reports pile up until takeReports() drains them, which is why
 * tests call it just before a step whose reports they compare.
 */
#include "QtIntegration/OvQSettingsEditor.h"
#include "QtIntegration/OvQtConversions.h"
#include "QtIntegration/OvSettings.h"

#include "OvApplicationTestEnvironment.h"

#include "ObjectPackage/OvSlot.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace OvApplication {
namespace {

// Counts the calls of updateDataFromSettings(), so that a test can show that loading, opening and
// accepting settings make none.
class OvCountingHolder : public OvHasSettings
{
public:
  void updateDataFromSettings() override { ++mUpdates; }
  int mUpdates = 0;
};

// Records the calls an editor gets, and what its widget knew of them at the time.
class OvRecordingEditor : public OvQSettingsEditor
{
public:
  OvRecordingEditor(const QString& name, OvHasSettings* holder)
    : OvQSettingsEditor(name, "Group", "Item", holder)
  {
  }
  void updateFromSettings() override {}
  // Stays false, yet accept() is still expected to write the file in the tests below: saving does
  // not wait for a modification.
  bool isModified() const override { return false; }
  using OvQSettingsEditor::setName;

  std::vector<std::string> mCalls;

protected:
  void updateTranslations() override { mCalls.push_back("updateTranslations"); }
  void changeEvent(QEvent* event) override
  {
    // The base class goes first, so that an updateTranslations() it makes is recorded before the
    // entry added below.
    OvQSettingsEditor::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
      mCalls.push_back("changeEvent done");
  }
};

class OvEditorSignalRecorder : public OvFoundation::OvHasSlots
{
public:
  void added(OvQSettingsEditor* editor) { mEvents.emplace_back("added", editor); }
  void removed(OvQSettingsEditor* editor) { mEvents.emplace_back("removed", editor); }
  // The pointers serve for comparison only: the editors may be destroyed by the time a test reads
  // the events.
  std::vector<std::pair<std::string, OvQSettingsEditor*>> mEvents;
};

class OvQSettingsEditorTest : public Testing::OvApplicationTest
{
};

TEST_F(OvQSettingsEditorTest, SettingsDocumentsStartEmptyWithTheSettingsRoot)
{
  OvCountingHolder holder;
  ASSERT_NE(holder.getSettings(), nullptr);
  EXPECT_EQ(holder.getSettings(), holder.editSettings());
  EXPECT_TRUE(holder.getSettings()->getFilePath().isNull());
  EXPECT_FALSE(holder.getSettings()->isOpened());
  // The document exists from the start but has no root element; create() makes it, under the tag
  // name already known here.
  EXPECT_TRUE(holder.getSettings()->documentElement().isNull());
  EXPECT_EQ(holder.getSettings()->getRootElementTagName(), "Settings");
  EXPECT_EQ(holder.editSettings()->create().tagName(), "Settings");
  EXPECT_EQ(holder.mUpdates, 0);
}

// Settings text whose root element is another is reported and leaves the settings as they
// were; a plain document takes any root.
TEST_F(OvQSettingsEditorTest, SettingsTextOfAnotherKindIsRefused)
{
  struct Case
  {
    const char* text;
    bool loads;
    const char* report; // null: none
  } cases[] = {
      {"<Settings><Proxy host='new'/></Settings>", true, nullptr},
      {"<Preferences><Proxy host='theirs'/></Preferences>", false,
       "The text is not read: its root element is <Preferences>, not <Settings>."},
      {"<settings><Proxy host='case'/></settings>", false,
       "The text is not read: its root element is <settings>, not <Settings>."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OvCountingHolder holder;
    // Known content goes in first, so that a refused text can be told from one that emptied the
    // settings: the host must still read "before".
    ASSERT_TRUE(holder.editSettings()->load("<Settings><Proxy host='before'/></Settings>"));
    takeReports();
    EXPECT_EQ(holder.editSettings()->load(c.text), c.loads);
    EXPECT_EQ(holder.getSettings()->getAttribute("Proxy", "host"), c.loads ? "new" : "before");
    // The whole list is compared, so a refusal must give exactly one report and a successful load
    // none.
    EXPECT_EQ(takeReports(), c.report == nullptr ? std::vector<std::string>() : std::vector<std::string>{c.report});

    OvQDomDocument plain;
    EXPECT_TRUE(plain.load(c.text));
    EXPECT_TRUE(takeReports().empty());
  }
}

TEST_F(OvQSettingsEditorTest, EditorsRegisterUnderTheirNamesFirstComeFirstFound)
{
  OvSettingsEditorManager* manager = OvSettingsEditorManager::get();
  ASSERT_NE(manager, nullptr);
  OvEditorSignalRecorder recorder;
  // Both signals are connected before the first editor is built, so the recorder sees every
  // registration and removal of this test.
  manager->elementAdded.connect(
      OvFoundation::OvSlot1<OvEditorSignalRecorder, OvQSettingsEditor*>(&recorder, &OvEditorSignalRecorder::added));
  manager->elementRemoved.connect(
      OvFoundation::OvSlot1<OvEditorSignalRecorder, OvQSettingsEditor*>(&recorder, &OvEditorSignalRecorder::removed));

  OvCountingHolder holder;
  auto first = std::make_unique<OvRecordingEditor>("Proxy", &holder);
  auto second = std::make_unique<OvRecordingEditor>("Proxy", &holder);
  OvQSettingsEditor* secondEditor = second.get();
  EXPECT_EQ(first->objectName(), "Proxy");
  EXPECT_TRUE(first->isWindow());
  EXPECT_EQ(first->getGroupName(), "Group");
  EXPECT_EQ(first->getItemName(), "Item");
  EXPECT_EQ(first->getHasSettings(), &holder);
  // Two editors of the same name both count; the second does not replace the first.
  EXPECT_EQ(manager->getNbElements(), 2u);

  EXPECT_EQ(manager->getSettingsEditor("Proxy"), first.get());
  // Names are compared with their case: "proxy" does not find "Proxy".
  EXPECT_EQ(manager->editSettingsEditor("proxy"), nullptr);
  EXPECT_EQ(manager->getSettingsEditor("Other"), nullptr);
  first.reset();
  // With the first editor gone, the name leads to the second, which was registered under it all
  // along.
  EXPECT_EQ(manager->getSettingsEditor("Proxy"), secondEditor);

  // Renaming also changes the object name and the name that lookups use, so the old one finds
  // nothing any more.
  second->setName("Renamed");
  EXPECT_EQ(second->objectName(), "Renamed");
  EXPECT_EQ(manager->editSettingsEditor("Renamed"), secondEditor);
  EXPECT_EQ(manager->getSettingsEditor("Proxy"), nullptr);
  second.reset();
  EXPECT_TRUE(manager->isEmpty());
  // Two editors added and two removed make four events: the renaming in between sends neither
  // signal.
  ASSERT_EQ(recorder.mEvents.size(), 4u);
  EXPECT_EQ(recorder.mEvents[0].first, "added");
  EXPECT_EQ(recorder.mEvents[1].first, "added");
  EXPECT_EQ(recorder.mEvents[2].first, "removed");
  EXPECT_EQ(recorder.mEvents[3].second, secondEditor);
}

// Names are kept in the default character set. Where it cannot spell a name (letters beyond
// Latin-1 in that set), the name is kept as the same "?" as any other such name: a lookup
// still finds the editor of exactly the name asked for, never another whose name merely
// converts alike. Blanks, backslashes, an empty name and letters within the set are names like
// any other.
TEST_F(OvQSettingsEditorTest, LookupsFindTheExactNameWhateverItsLetters)
{
  OvSettingsEditorManager* manager = OvSettingsEditorManager::get();
  ASSERT_NE(manager, nullptr);
  // The default character set is shared by the whole program, so the former one is kept here and
  // put back at the end.
  const int defaultCharSet = getDefaultCharSet();
  for (const int charSet : {106, 4}) { // UTF-8, ISO 8859-1
    setDefaultCharSet(charSet);
    OvCountingHolder holder;
    const QString names[] = {QString::fromUtf8("\xe4\xbb\xa3\xe7\x90\x86"), // two letters beyond Latin-1
                             QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"), // two others
                             "??",
                             QString::fromUtf8("R\xc3\xa9glages r\xc3\xa9seau"),
                             "C:\\Proxy\\",
                             "",
                             " Proxy "};
    std::vector<std::unique_ptr<OvRecordingEditor>> editors;
    for (const QString& name : names)
      editors.push_back(std::make_unique<OvRecordingEditor>(name, &holder));
    // Drops whatever building these editors reported; this test compares no reports.
    takeReports();
    for (std::size_t i = 0; i < std::size(names); ++i) {
      EXPECT_EQ(manager->getSettingsEditor(names[i]), editors[i].get()) << charSet << " " << i;
      EXPECT_EQ(manager->editSettingsEditor(names[i]), editors[i].get()) << charSet << " " << i;
    }
    // Names that no editor carries, of letters within the set and beyond it.
    for (const QString& name :
         {QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"), QString("?"),
          QString::fromUtf8("r\xc3\xa9glages r\xc3\xa9seau"), QString("C:/Proxy/"), QString("Proxy")})
      EXPECT_EQ(manager->getSettingsEditor(name), nullptr) << charSet << " " << name.toStdString();

    // A renamed editor answers to its new name alone.
    editors[0]->setName("Renamed");
    EXPECT_EQ(manager->getSettingsEditor("Renamed"), editors[0].get()) << charSet;
    EXPECT_EQ(manager->getSettingsEditor(names[0]), nullptr) << charSet;
    // The editors go before the next round changes the character set, and the manager must then
    // hold none of them.
    editors.clear();
    EXPECT_TRUE(manager->isEmpty());
    takeReports();
  }
  setDefaultCharSet(defaultCharSet);
}

TEST_F(OvQSettingsEditorTest, AcceptTellsWhetherTheSettingsWereSaved)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  OvCountingHolder holder;
  OvRecordingEditor editor("Proxy", &holder);
  // No file path yet: nothing to write to.
  EXPECT_FALSE(editor.accept());

  const QString path = folder.filePath("settings.xml");
  holder.editSettings()->setFilePath(path);
  QDomElement root = holder.editSettings()->create();
  QDomElement proxy = holder.editSettings()->createElement("Proxy");
  // createElement() only makes the element; it becomes part of the document, and so of the saved
  // file, once appended.
  root.appendChild(proxy);
  OvQDomDocument::setAttribute(proxy, "host", "proxy.example");
  EXPECT_TRUE(editor.accept());
  // The file itself is read, so that the result of accept() is checked against what is on the
  // disk.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("host=\"proxy.example\""));

  // A folder that is not there cannot take the file.
  holder.editSettings()->setFilePath(folder.filePath("missing/settings.xml"));
  EXPECT_FALSE(editor.accept());
}

// A settings file that is missing, damaged or of another kind does not open and leaves the
// settings as they were; a damaged file and one of another kind are reported (a missing one is
// what a first start finds). Accepting the editor then writes the settings. A file that may not be written (its permission
// taken away, for an unprivileged user as for root) is never replaced.
TEST_F(OvQSettingsEditorTest, MissingDamagedAndReadOnlySettingsFiles)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A folder of its own for the helper that takes the rights away, apart from the settings files.
  // The count of files at the end does not include it.
  ASSERT_TRUE(QDir(folder.path()).mkdir("spare"));
  const QFileDevice::Permissions writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner;
  struct Case
  {
    const char* name;
    QByteArray content; // null: no file
    // Also the mode expected after the case. For "missing" it is that of the file which accept()
    // creates.
    QFileDevice::Permissions mode;
    bool opens;
    bool saves;
    const char* report; // how the report begins; null: none
  } cases[] = {
      {"missing", QByteArray(), writable, false, true, nullptr},
      {"damaged", "<Settings><Proxy host='cut", writable, false, true, "is not read: XML parse error at (Ln 1 Col "},
      {"another kind", "<Preferences><Proxy host='theirs'/></Preferences>", writable, false, true,
       "is not read: its root element is <Preferences>, not <Settings>."},
      {"read-only", "<Settings><Proxy host='kept'/></Settings>", readOnly, true, false, nullptr},
      {"read-only and damaged", "<Settings><Proxy", readOnly, false, false, "is not read: XML parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(QString("%1.xml").arg(c.name));
    if (!c.content.isNull()) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
      file.close();
      // The mode is set last: a read-only file could not be opened for writing its content.
      ASSERT_TRUE(QFile::setPermissions(path, c.mode));
    }
    OvCountingHolder holder;
    OvRecordingEditor editor("Proxy", &holder);
    ASSERT_TRUE(holder.editSettings()->load("<Settings><Proxy host='before'/></Settings>"));
    holder.editSettings()->setFilePath(path);
    // Both results outlive the block in which the thread has fewer rights; the file is examined
    // after it.
    bool opened = false;
    bool saved = false;
    {
      // Takes away from this thread the power of root to write what it may not.
      OvFoundation::Testing::OvRefusingFolder unprivileged(QFile::encodeName(folder.filePath("spare")).toStdString());
      // GTEST_SKIP returns from the test function, so this ends the whole test and not just the
      // current case.
      if (!unprivileged.refuses())
        GTEST_SKIP() << OvFoundation::Testing::OvRefusingFolder::skipReason();
      takeReports();
      opened = holder.editSettings()->open();
      if (!opened) {
        // A file that does not open must not leave a half-read document: both the value and the
        // root are those loaded above.
        EXPECT_EQ(holder.getSettings()->getAttribute("Proxy", "host"), "before");
        EXPECT_EQ(holder.getSettings()->documentElement().tagName(), "Settings");
      }
      const std::vector<std::string> reports = takeReports();
      if (c.report == nullptr) {
        EXPECT_TRUE(reports.empty());
      } else {
        ASSERT_EQ(reports.size(), 1u);
        const std::string start = "The file '" + path.toStdString() + "' " + c.report;
        // rfind() from position 0 can only match at the start, so this tests for a prefix. The
        // rest of the report, such as the column of the parse error, is left open.
        EXPECT_EQ(reports[0].rfind(start, 0), 0u) << reports[0];
      }
      // The Proxy element is there in every case: from the file when it opened, else from the text
      // loaded before. The new value then tells a saved file from an untouched one.
      OvQDomDocument::setAttribute(holder.editSettings()->documentElement().firstChildElement("Proxy"), "host",
                                   QString("edited"));
      saved = editor.accept();
    }
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(saved, c.saves);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    if (c.saves) {
      EXPECT_TRUE(after.contains("host=\"edited\"")) << after.constData();
    } else {
      // Where nothing is saved, the file must be the same byte for byte, damaged content included.
      EXPECT_EQ(after, c.content);
    }
    // Masked to the owner's bits, as permissions() may also report those of the current user, the
    // group and others.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner), c.mode);
    EXPECT_EQ(holder.mUpdates, 0);
  }
  // Each case ends with one file, the missing one having been created by accept(). One more would
  // be a copy left behind by a save.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), int(std::size(cases)));
  // Covers what followed the last case's takeReports(), its refused save included.
  EXPECT_TRUE(takeReports().empty());
}

// Values that a holder saved come back with their type and value when another holder (the
// program started again) opens the same file: texts of any letters, extreme and non-finite
// numbers, booleans, colours and vectors, below a path of more than one level.
TEST_F(OvQSettingsEditorTest, SavedSettingsComeBackAfterARestart)
{
  using OvFoundation::OvColor;
  using OvFoundation::OvVec2;
  using OvFoundation::OvVec3;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The name has blanks, a letter beyond ASCII, and "#" and "?", which would cut the path short if
  // it were read as a URL.
  const QString path = folder.filePath(QString::fromUtf8("r\xc3\xa9glages #1 ?.xml"));
  const QString texts[] = {QString(), QString::fromUtf8("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x99\x82"),
                           "a \"quoted\" <tag> & 'more'", "two\nlines\tand a tab", "  blanks at both ends  "};
  // The limits of int and unsigned int fail if a value passes through a narrower type or one of
  // the other signedness on its way.
  const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const unsigned int uints[] = {0u, std::numeric_limits<unsigned int>::max()};
  const double doubles[] = {0.0, -0.0, 0.5, -2.25, 123456789.125, 1e300, -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            // Values whose digits go on past the 16th after the point.
                            1e-20, -0.012345678901234567, 1.0 / 3000.0, std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min()};
  // min() is the smallest normal float and denorm_min() the smallest above zero, about 1.4e-45.
  // Written with a fixed, small number of decimals, both would come back as 0.
  const float floats[] = {
      0.1f,   -3.75f,          std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
      1e-12f, -0.00123456789f, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()};
  {
    // The first holder and its editor end with this block, so what the second holder reads can
    // only come from the file.
    OvCountingHolder first;
    OvRecordingEditor editor("Restart", &first);
    OvSettings* settings = first.editSettings();
    settings->setFilePath(path);
    QDomElement element = settings->createElement("View");
    // appendChild() returns the node it added, so the chain puts View inside Tool inside the root.
    // The variable element still refers to that same node, and attributes set through it below
    // reach the document.
    settings->create().appendChild(settings->createElement("Tool")).appendChild(element);
    for (std::size_t i = 0; i < std::size(texts); ++i)
      OvQDomDocument::setAttribute(element, QString("text%1").arg(i), texts[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i)
      OvQDomDocument::setAttribute(element, QString("int%1").arg(i), ints[i]);
    for (std::size_t i = 0; i < std::size(uints); ++i)
      OvQDomDocument::setAttribute(element, QString("uint%1").arg(i), uints[i]);
    for (std::size_t i = 0; i < std::size(doubles); ++i)
      OvQDomDocument::setAttribute(element, QString("double%1").arg(i), doubles[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
      OvQDomDocument::setAttribute(element, QString("float%1").arg(i), floats[i]);
    // Kept out of the list of doubles because NaN equals nothing, itself included; it is checked
    // with isnan() instead.
    OvQDomDocument::setAttribute(element, "nan", std::numeric_limits<double>::quiet_NaN());
    OvQDomDocument::setAttribute(element, "on", true);
    OvQDomDocument::setAttribute(element, "off", false);
    OvQDomDocument::setAttribute(element, "colour", OvColor(0.25f, 0.5f, 0.75f, 1.0f));
    OvQDomDocument::setAttribute(element, "position", OvVec3<double>(-1.5, 0, 1e10));
    OvQDomDocument::setAttribute(element, "offset", OvVec2<float>(1e-9f, -0.000123456789f));
    // A field carries the type of its value, which has to survive the file as well as the number.
    OvQDomDocument::setAttribute(element, "step", OvFoundation::OvField(2.5e-18));
    ASSERT_TRUE(editor.accept());
  }

  OvCountingHolder second;
  second.editSettings()->setFilePath(path);
  ASSERT_TRUE(second.editSettings()->open());
  const OvSettings& settings = *second.getSettings();
  const QString at = "Tool/View";
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // The default "absent" tells a missing attribute from an empty one. The numeric reads below
    // use 7 likewise, a value that none of the lists holds.
    const QString read = settings.getAttribute(at, QString("text%1").arg(i), QString("absent"));
    // A null text comes back as an empty one: the file keeps no difference between them.
    EXPECT_EQ(read, texts[i].isNull() ? QString("") : texts[i]) << i;
  }
  for (std::size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(settings.getAttribute(at, QString("int%1").arg(i), 7), ints[i]) << ints[i];
  for (std::size_t i = 0; i < std::size(uints); ++i)
    EXPECT_EQ(settings.getAttribute(at, QString("uint%1").arg(i), 7u), uints[i]) << uints[i];
  for (std::size_t i = 0; i < std::size(doubles); ++i)
    EXPECT_EQ(settings.getAttribute(at, QString("double%1").arg(i), 7.0), doubles[i]) << doubles[i];
  for (std::size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(settings.getAttribute(at, QString("float%1").arg(i), 7.0f), floats[i]) << floats[i];
  EXPECT_TRUE(std::isnan(settings.getAttribute(at, "nan", 7.0)));
  // Each default is the opposite of the saved value, so an attribute that was lost or not
  // understood fails the check.
  EXPECT_TRUE(settings.getAttribute(at, "on", false));
  EXPECT_FALSE(settings.getAttribute(at, "off", true));
  EXPECT_TRUE(settings.getAttribute(at, "colour", OvColor()) == OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  const OvVec3<double> position = settings.getAttribute(at, "position", OvVec3<double>());
  EXPECT_EQ(position.x, -1.5);
  EXPECT_EQ(position.y, 0.0);
  EXPECT_EQ(position.z, 1e10);
  const OvVec2<float> offset = settings.getAttribute(at, "offset", OvVec2<float>());
  EXPECT_EQ(offset.x, 1e-9f);
  EXPECT_EQ(offset.y, -0.000123456789f);
  // Reads the field from the element itself, found by its path of tag names, and not by a path
  // given to getAttribute().
  const OvFoundation::OvField step =
      OvQDomDocument::getAttribute(settings.findChildElement(settings.documentElement(), {"Tool", "View"}, {}, {}),
                                   "step", OvFoundation::OvField(7.0));
  ASSERT_TRUE(step.isOfType<double>());
  EXPECT_EQ(step.getValue<double>(), 2.5e-18);
  // An attribute that was never written gives the default, and the check below shows that this is
  // not reported.
  EXPECT_EQ(settings.getAttribute(at, "missing", 7), 7);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvQSettingsEditorTest, LanguageChangeReachesTheTranslationsOnceBeforeTheWidget)
{
  OvCountingHolder holder;
  OvRecordingEditor editor("Proxy", &holder);
  QEvent languageChange(QEvent::LanguageChange);
  // sendEvent() delivers the event before it returns, so the calls can be compared at once without
  // running the event loop.
  QCoreApplication::sendEvent(&editor, &languageChange);
  EXPECT_EQ(editor.mCalls, (std::vector<std::string>{"updateTranslations", "changeEvent done"}));
  QEvent other(QEvent::FontChange);
  QCoreApplication::sendEvent(&editor, &other);
  // Still the two entries of the language change: another kind of change event adds none.
  EXPECT_EQ(editor.mCalls.size(), 2u);
}

TEST_F(OvQSettingsEditorTest, ManagerGoingAwayWithALiveEditorReportsAndLeavesIt)
{
  OvCountingHolder holder;
  OvSettingsEditorManager* manager = OvSettingsEditorManager::get();
  // A repeated start keeps the one manager.
  OvSettingsEditorManager::initializeClass();
  EXPECT_EQ(OvSettingsEditorManager::get(), manager);
  {
    OvRecordingEditor editor("Left", &holder);
    OvSettingsEditorManager::finalizeClass();
    // One editor is still registered, and the whole list is compared: the manager reports once and
    // does not destroy the editor.
    EXPECT_EQ(takeReports(), std::vector<std::string>{"All elements registered within the manager were not correctly "
                                                      "destroyed before its own destruction."});
    EXPECT_EQ(OvSettingsEditorManager::get(), nullptr);
    // A repeated stop does nothing; the editor is still whole.
    OvSettingsEditorManager::finalizeClass();
    EXPECT_EQ(editor.getName(), "Left");
  }
  // The editor was destroyed at the end of the block, with no manager to leave, and this must pass
  // without a report.
  EXPECT_TRUE(takeReports().empty());
  // Starts the manager again, so that the tests that follow find one. It is a new manager and
  // knows nothing of the earlier editor.
  OvSettingsEditorManager::initializeClass();
  ASSERT_NE(OvSettingsEditorManager::get(), nullptr);
  EXPECT_TRUE(OvSettingsEditorManager::get()->isEmpty());
}

} // namespace
} // namespace OvApplication
