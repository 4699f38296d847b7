// First: Qt object pointers cross luabind through the binding's guarded records.
#include "LuaPackage/Src/OvQtLuaHolder.h"

#include "LuaPackage/OvQtLuaBinding.h"
#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include "FieldPackage/OvField.h"
#include "PlatformLayer/Tests/OvLoadedLibraries.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;

namespace {

// One row of a table of checks. The body is wrapped in a Lua function and its result compared as
// text, so a body that fails yields "error: ..." and shows up as an ordinary mismatch under the
// row's name.
struct OvLuaCase
{
  const char* name;
  const char* body;     // a Lua function body returning one value
  const char* expected; // tostring of that value
};

// The label names its picture by the bare relative path image.png. That is what lets the form test
// check that such a path is resolved beside the form and not against the current folder.
const char* const cForm = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ui version=\"4.0\"><class>Form</class>"
                          "<widget class=\"QWidget\" name=\"formRoot\">"
                          "<widget class=\"QPushButton\" name=\"formButton\"/>"
                          "<widget class=\"QLabel\" name=\"formImage\"><property name=\"pixmap\">"
                          "<pixmap>image.png</pixmap></property></widget>"
                          "</widget><resources/><connections/></ui>\n";

// Replaces an existing file's content. A short or failed write counts as failure, since write()
// then returns fewer bytes or -1. The file is closed when the function returns, so a script can
// read it right away.
bool writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  return file.write(bytes) == bytes.size();
}

} // namespace

// Gives each test a temporary folder, a dialog with the named children "ok" and "progress", and
// the Lua globals `dialog` and `folder` for both. The engine's state outlives a single test, so
// what a test leaves in Lua globals is visible to the next one unless it is set to nil.
class OvQtLuaBindingTest : public OvLuaTest
{
protected:
  void SetUp() override
  {
    OvLuaTest::SetUp();
    ASSERT_TRUE(mFolder.isValid());
    // Earlier tests may have replaced the engine's state, which then lacks the Qt classes.
    lua_getglobal(state(), "QWidget");
    // The class QWidget stands for the whole binding here: if its global is nil, the Qt classes
    // are bound again. The looked-up value is popped before that, so the stack is level either
    // way.
    const bool bound = !lua_isnil(state(), -1);
    lua_pop(state(), 1);
    if (!bound)
      OvQtLuaBinding::bind();
    // Settings of the scripts stay in the test's folder, whatever the home folder.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, mFolder.path() + "/settings");
    // QSettings() without arguments builds its file name from these two names, so scripts that
    // call it write to a place of their own under the folder set above.
    QCoreApplication::setOrganizationName("OvQtLuaBindingTest");
    QCoreApplication::setApplicationName("OvQtLuaBindingTest");
    // The dialog has no parent, so the fixture owns it and deletes it in TearDown. Widgets that
    // tests and scripts create under it go with it, which is why many cases below make children of
    // `dialog` and do not clean them up.
    mDialog = new QDialog();
    mDialog->setObjectName("dialog");
    auto* button = new QPushButton(mDialog);
    button->setObjectName("ok");
    auto* progress = new QProgressBar(mDialog);
    progress->setObjectName("progress");
    setGlobal("dialog", mDialog);
    setGlobalText("folder", mFolder.path().toStdString());
  }
  void TearDown() override
  {
    // The script's references go first, while the dialog still exists, and the collection runs
    // their finalizers now. The dialog is deleted after that, together with the children the
    // scripts gave it.
    engine().executeChunk("dialog = nil folder = nil collectgarbage()");
    delete mDialog;
    lua_settop(state(), 0);
    // The data path is set through a static function and so outlives the fixture. Left as it was,
    // it would send later tests to a temporary folder that no longer exists.
    OvQtLuaBinding::setDataPath(std::string());
    OvLuaTest::TearDown();
  }

  // The widget is pushed by its declared type QWidget, not by its real class. Scripts therefore
  // see the members of QWidget and must cast, for example with toQTreeWidget(), to reach more.
  static void setGlobal(const char* name, QWidget* widget)
  {
    OvLuaBinder binder(state());
    OvQtLuaBinding binding(&binder);
    binding.cpp_to_lua(widget);
    lua_setglobal(state(), name);
  }
  static void setGlobalText(const char* name, const std::string& value)
  {
    lua_pushstring(state(), value.c_str());
    lua_setglobal(state(), name);
  }
  // Reads a Lua global back as a C++ pointer without changing its ownership. A global that is nil
  // or holds something else comes out as nullptr, so `delete global<QTreeWidget>("tree")` does
  // nothing in rows that made no tree.
  template <class T> static T* global(const char* name)
  {
    lua_getglobal(state(), name);
    luabind::object value(luabind::from_stack(state(), -1));
    boost::optional<T*> pointer = luabind::object_cast_nothrow<T*>(value);
    lua_pop(state(), 1);
    return pointer ? *pointer : nullptr;
  }

  // The text of the value the function body returns; "error: ..." when it fails.
  static std::string run(const std::string& body) { return text("(function() " + body + " end)()"); }
  // Runs a full collection so that unreachable records are finalized at this point and not at some
  // later allocation. The lifetime tests rely on it to see a deletion, or its absence, right after
  // a global is set to nil.
  static void collect() { lua_gc(state(), LUA_GCCOLLECT, 0); }

  // Rows run in order on the same dialog and the same Lua state, with no reset between them.
  // Children that one body adds to `dialog` are still there for the next body, so a row that looks
  // up a child needs a name no earlier row has used.
  void runCases(const OvLuaCase* cases, size_t count)
  {
    for (size_t i = 0; i < count; ++i)
      EXPECT_EQ(cases[i].expected, run(cases[i].body)) << cases[i].name;
  }

  QTemporaryDir mFolder;
  // Stays nullptr when the folder check in SetUp fails; TearDown runs even then, and deleting a
  // null pointer does nothing.
  QDialog* mDialog = nullptr;
};

// A cast method answers the object as the asked class, or nil if it is not of that class. Reading
// a member that the declared class lacks gives nil instead of an error, so a body can tell which
// class a value was pushed as by reading something like `.setMenu` without calling it.
TEST_F(OvQtLuaBindingTest, CastsGiveTheObjectAsItsClassOrNil)
{
  // In the layout row, setParent(dialog) hands the layout to the dialog, which then deletes it. In
  // the tree row, the cast result is declared as QTreeView, and invisibleRootItem is bound on
  // QTreeWidget alone, hence the nil.
  const OvLuaCase cases[] = {
      {"a QAction is no widget", "local a = QAction(dialog) return a:toQWidget()", "nil"},
      {"a QAction is an action", "local a = QAction(dialog) return a:toQAction() ~= nil", "true"},
      {"a button is an abstract button",
       "local b = QPushButton(dialog) b:toQAbstractButton():setText(QString('x')) return b:text():toStdString()", "x"},
      {"a found child is a QObject until cast", "return dialog:findChild('ok').setText", "nil"},
      {"the found button answers setText",
       "local b = dialog:findChild('ok'):toQPushButton() b:setText(QString('x')) return b:text():toStdString()", "x"},
      {"the found button is no label", "return dialog:findChild('ok'):toQLabel()", "nil"},
      {"a missing child is nil", "return dialog:findChild('none')", "nil"},
      {"a widget result is of the declared class", "return dialog:findChild('ok'):toQWidget().setMenu", "nil"},
      {"the cast reaches the real class", "return dialog:findChild('ok'):toQPushButton().setMenu ~= nil", "true"},
      {"the dialog is a widget", "return dialog:toQWidget() ~= nil", "true"},
      {"the application", "return qApp():toQApplication() ~= nil and qApp():toQWidget() == nil", "true"},
      {"the container by its class name", "local c = QAxWidget(dialog) return c:toQAxWidget() ~= nil", "true"},
      {"a layout",
       "local l = QVBoxLayout(nil) local r = l:toQBoxLayout() ~= nil and l:toQHBoxLayout() == nil "
       "l:setParent(dialog) return r",
       "true"},
      {"a tree widget is a tree view of its own class",
       "local t = QTreeWidget(dialog) local v = t:toQTreeView() return v ~= nil and v.invisibleRootItem == nil",
       "true"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
  // A Lua string is not converted to QString, so the call matches no overload, and the error text
  // must list the candidates to help the script's author.
  EXPECT_NE(std::string::npos, failure("dialog:findChild('ok'):toQPushButton():setText('x')").find("candidates"));
}

// Qt objects compared with values of the engine's value classes are unequal; an object
// reached two ways, as the same or as another class, is the same object.
TEST_F(OvQtLuaBindingTest, EqualityWithValueClassesAnswers)
{
  // Lua compares two userdata by identity unless an __eq metamethod answers. The rows check both
  // directions of a comparison with a foreign class, since the operand on the left may decide
  // which class is asked, and they check that a mismatch gives false and raises nothing. The `~=`
  // row expects true because Lua evaluates it as the negation of `==`.
  const OvLuaCase cases[] = {
      {"the application and a vector", "return qApp() == Vec3d(1, 2, 3)", "false"},
      {"a vector and the application", "return Vec3d(1, 2, 3) ~= qApp()", "true"},
      {"a widget and a colour", "return dialog == Color(1, 1, 1)", "false"},
      {"a text and a URL", "return QString('a') == URL('a', URL.eLocalPath)", "false"},
      {"the application twice", "return qApp() == qApp()", "true"},
      {"a child found twice", "return dialog:findChild('ok') == dialog:findChild('ok')", "true"},
      {"a child and its cast", "return dialog:findChild('ok') == dialog:findChild('ok'):toQPushButton()", "true"},
      {"two children", "return dialog:findChild('ok') == dialog:findChild('progress')", "false"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// The progress bar is bound without a base class, so even `show`, which QWidget has, reads as nil.
// The text is that "nil" followed by the value 42, and the check from C++ shows that setValue
// reached the real widget.
TEST_F(OvQtLuaBindingTest, ProgressBarsHaveOnlyTheirOwnMembers)
{
  EXPECT_EQ("nil42", run("local p = dialog:findChild('progress'):toQProgressBar() p:setValue(42) "
                         "return tostring(p.show) .. p:value()"));
  EXPECT_EQ(42, mDialog->findChild<QProgressBar*>("progress")->value());
}

// Runs through loadUi in four stages: a missing file, forms that are refused, a form in the
// current folder, and a form found through the data path. The stages share the files and the
// report list, and each stage takes its own reports so that the last check can expect an empty
// list.
TEST_F(OvQtLuaBindingTest, FormsLoadFromTheCurrentFolderOrTheDataPath)
{
  ASSERT_TRUE(QDir(mFolder.path()).mkdir("forms"));
  ASSERT_TRUE(writeFile(mFolder.path() + "/forms/form.ui", cForm));
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(mFolder.path() + "/forms/image.png"));
  // The current folder belongs to the whole process, so it is remembered here and put back before
  // the data path stage. That stage would prove nothing if the current folder still held the form.
  const QString before = QDir::currentPath();

  EXPECT_EQ("nil", run("return loadUi('missing.ui')"));
  const std::vector<std::string> reports = takeReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ("Unable to load the loader file: missing.ui", reports[0]);

  // Forms that Qt's form builder would take the program down with are refused before it runs:
  // property values it reads through a child they lack (it dereferences the missing child),
  // and layouts of a class it does not know (inside a widget's own widget, which it takes for a
  // layout holder, it sets up the layout it could not make).
  const char* const incompleteValue = "The loader file holds a property value it does not complete: ";
  const char* const unknownLayout = "The loader file names a layout class the loader cannot make: ";
  // The palette rows each complete one more level and omit the next: first the disabled group is
  // missing, then the brush of a colour role, then the colour of a brush, then the colour of a
  // gradient stop. The layout rows cover a made-up class, a misspelt one that already holds an
  // item, and a layout with no class at all.
  const struct
  {
    const char* inside;
    const char* report;
  } refused[] = {
      {"<property name=\"url\"><url></url></property>", incompleteValue},
      {"<property name=\"palette\"><palette><active/><inactive/></palette></property>", incompleteValue},
      {"<property name=\"palette\"><palette><active><colorrole role=\"Base\"/></active><inactive/><disabled/>"
       "</palette></property>",
       incompleteValue},
      {"<property name=\"palette\"><palette><active><colorrole role=\"Base\"><brush brushstyle=\"SolidPattern\"/>"
       "</colorrole></active><inactive/><disabled/></palette></property>",
       incompleteValue},
      {"<property name=\"palette\"><palette><active><colorrole role=\"Base\"><brush "
       "brushstyle=\"LinearGradientPattern\"><gradient type=\"LinearGradient\"><gradientstop position=\"0\"/>"
       "</gradient></brush></colorrole></active><inactive/><disabled/></palette></property>",
       incompleteValue},
      {"<widget class=\"QWidget\" name=\"inner\"><layout class=\"NoSuchLayout\" name=\"l\"/></widget>", unknownLayout},
      {"<layout class=\"QG0ridLayout\" name=\"l\"><item row=\"0\"><widget class=\"QLabel\" name=\"a\"/></item>"
       "</layout>",
       unknownLayout},
      {"<widget class=\"QWidget\" name=\"inner\"><layout name=\"l\"/></widget>", unknownLayout},
  };
  const QString refusedPath = mFolder.path() + "/refused.ui";
  for (const auto& form : refused) {
    SCOPED_TRACE(form.inside);
    const QString text = QString("<?xml version=\"1.0\"?><ui version=\"4.0\"><class>Form</class><widget "
                                 "class=\"QWidget\" name=\"root\">") +
                         form.inside + "</widget><resources/><connections/></ui>";
    ASSERT_TRUE(writeFile(refusedPath, text.toUtf8()));
    // The path is absolute, so neither the current folder nor the data path plays a part here. The
    // same file is overwritten for each row, and the report must end in the path exactly as the
    // script gave it.
    EXPECT_EQ("nil", run("return loadUi('" + refusedPath.toStdString() + "')"));
    EXPECT_EQ(std::vector<std::string>{form.report + refusedPath.toStdString()}, takeReports());
  }

  ASSERT_TRUE(QDir::setCurrent(mFolder.path() + "/forms"));
  EXPECT_EQ("formRoot formButton", run("form = loadUi('form.ui') "
                                       "return form:objectName():toStdString() .. ' ' .. "
                                       "form:findChild('formButton'):objectName():toStdString()"));
  // Loading must leave the current folder as it was. Both sides are made canonical because the
  // temporary folder may be reached through a symbolic link, and then plain paths to one folder
  // can differ.
  EXPECT_EQ(QDir(mFolder.path() + "/forms").canonicalPath(), QDir::current().canonicalPath());
  // A widget without a parent is not deleted when Lua collects its reference, as
  // OwnershipBetweenLuaAndQt shows, so the form is deleted by hand. The global keeps a record of
  // the dead widget until the next loadUi assigns it again.
  delete global<QWidget>("form");

  ASSERT_TRUE(QDir::setCurrent(before));
  // The current folder no longer holds the form, so from here on it can be found through the data
  // path alone.
  OvQtLuaBinding::setDataPath((mFolder.path() + "/forms").toStdString());
  EXPECT_EQ("formRoot", run("form = loadUi('form.ui') return form:objectName():toStdString()"));
  EXPECT_EQ(QDir(before).canonicalPath(), QDir::current().canonicalPath());
  // The image the form names by a relative path is found beside the form.
  QLabel* image = global<QWidget>("form")->findChild<QLabel*>("formImage");
  ASSERT_NE(nullptr, image);
  // The size is the evidence that the picture was loaded: a label whose image was not found has a
  // null pixmap with the size 0 by 0.
  EXPECT_EQ(QSize(2, 2), image->pixmap(Qt::ReturnByValue).size());
  delete global<QWidget>("form");
  engine().executeChunk("form = nil");
  EXPECT_TRUE(takeReports().empty());
}

// Coordinates are cut to whole numbers, not rounded: 10.7 becomes 10 and 20.2 becomes 20. The last
// check pins down that a text in place of a point raises no error and moves the cursor to 0, 0.
TEST_F(OvQtLuaBindingTest, TheCursorMovesToWholeCoordinates)
{
  EXPECT_EQ("10 20", run("setCursorPosition(Vec2d(10.7, 20.2)) local p = getCursorPosition() "
                         "return p.x .. ' ' .. p.y"));
  EXPECT_EQ(QPoint(10, 20), QCursor::pos());
  EXPECT_EQ("0 0", run("setCursorPosition('nowhere') local p = getCursorPosition() return p.x .. ' ' .. p.y"));
}

TEST_F(OvQtLuaBindingTest, SetColorPaintsTheWindowRoleOnly)
{
  ASSERT_EQ("", failure("painted = QWidget(nil) painted:resize(20, 20) painted:setAutoFillBackground(true) "
                        "painted:setColor(255, 0, 0)"));
  QWidget* widget = global<QWidget>("painted");
  ASSERT_NE(nullptr, widget);
  // Taken from a fresh widget, this is the palette to compare with. A setColor that also changed
  // the text or button roles would differ from it in the loop below.
  const QPalette plain = QWidget().palette();
  const QImage image = widget->grab().toImage();
  // The image may or may not carry an alpha value, so the mask drops the top byte and sets it to
  // opaque. A red pixel read as 0x00ff0000 thus becomes 0xffff0000, which is what qRgb(255, 0, 0)
  // gives.
  EXPECT_EQ(qRgb(255, 0, 0), (image.pixel(10, 10) & 0xffffff) | 0xff000000);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Base, QPalette::Button, QPalette::Text})
    EXPECT_EQ(plain.color(role), widget->palette().color(role)) << role;
  // A component outside 0 to 255 is refused with a report, and the window keeps its colour.
  EXPECT_TRUE(takeReports().empty());
  // Each row puts one component out of range and leaves the other two at 0, so every component is
  // checked by itself, at just past 255, just below 0 and far past the end.
  const struct
  {
    const char* arguments;
    const char* report;
  } refused[] = {
      {"256, 0, 0", "QWidget::setColor() : Refused the colour (256, 0, 0): each component goes from 0 to 255."},
      {"0, -1, 0", "QWidget::setColor() : Refused the colour (0, -1, 0): each component goes from 0 to 255."},
      {"0, 0, 1000", "QWidget::setColor() : Refused the colour (0, 0, 1000): each component goes from 0 to 255."},
  };
  for (const auto& row : refused) {
    // The refusal is no Lua error: failure() is empty, the script runs on, and the report alone
    // tells what happened. The colour compared next is the red set at the start of the test.
    EXPECT_EQ("", failure(std::string("painted:setColor(") + row.arguments + ")")) << row.arguments;
    EXPECT_EQ(QColor(255, 0, 0), widget->palette().color(QPalette::Window)) << row.arguments;
    EXPECT_EQ(std::vector<std::string>{row.report}, takeReports()) << row.arguments;
  }
  delete widget;
  engine().executeChunk("painted = nil");
}

// The label is made in C++ and reached from Lua by its name, so its pixmap can be checked
// directly. A file that cannot be read raises no error either; it takes away the picture the label
// had, and the second call therefore ends in a null pixmap instead of the 4 by 3 one.
TEST_F(OvQtLuaBindingTest, LabelsTakeImagesFromFiles)
{
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(mFolder.path() + "/image.png"));
  auto* label = new QLabel(mDialog);
  label->setObjectName("label");
  EXPECT_EQ("", failure("dialog:findChild('label'):toQLabel():setPixmap(folder .. '/image.png')"));
  EXPECT_EQ(QSize(4, 3), label->pixmap(Qt::ReturnByValue).size());
  EXPECT_EQ("", failure("dialog:findChild('label'):toQLabel():setPixmap(folder .. '/missing.png')"));
  EXPECT_TRUE(label->pixmap(Qt::ReturnByValue).isNull());
}

// Pins down how luaToQVariant maps types. Two results are easy to miss: nil becomes the valid int
// 0, not an invalid variant, and a whole number such as 3 becomes a double. Settings written from
// scripts show the first one again, where storing nil reads back as "0".
TEST_F(OvQtLuaBindingTest, LuaValuesBecomeVariantsByTheirType)
{
  struct
  {
    const char* name;
    const char* chunk;
    QVariant expected;
  } cases[] = {
      {"nil is the int 0", "return nil", QVariant(0)},
      {"a boolean", "return true", QVariant(true)},
      {"a number is a double", "return 3", QVariant(3.0)},
      {"a string is UTF-8 text", "return '\\195\\169t\\195\\169'", QVariant(QString::fromUtf8("\xc3\xa9t\xc3\xa9"))},
      {"a table has none", "return {}", QVariant()},
      {"a function has none", "return print", QVariant()},
  };
  for (const auto& row : cases) {
    // The chunk is compiled and run on the raw state, so that its one result stays on the stack
    // and can be wrapped as a luabind object. It is popped only after the conversion.
    ASSERT_EQ(0, luaL_loadstring(state(), row.chunk));
    ASSERT_EQ(0, lua_pcall(state(), 0, 1, 0));
    const QVariant variant = luaToQVariant(luabind::object(luabind::from_stack(state(), -1)));
    lua_pop(state(), 1);
    EXPECT_EQ(row.expected.isValid(), variant.isValid()) << row.name;
    // The type is compared separately because QVariant's == converts between number types:
    // QVariant(3) equals QVariant(3.0), and a change from double to int would pass unseen.
    EXPECT_EQ(row.expected.type(), variant.type()) << row.name;
    EXPECT_EQ(row.expected, variant) << row.name;
  }
  EXPECT_FALSE(luaToQVariant(luabind::object()).isValid());
}

// The opposite direction, and not a mirror of it: some kinds push nothing at all. A caller of
// pushQVariantToLuaStack therefore has to look at the stack height to know whether a value
// arrived.
TEST_F(OvQtLuaBindingTest, VariantsPushOneValueOfTheirKindOrNothing)
{
  // A signed long long pushes nothing, whereas the unsigned one arrives as a number. Characters go
  // by their Latin-1 code, so 0xe9 gives 233 and 0x20ac, which has none, gives 0. Byte arrays stop
  // at the first zero byte, so five bytes arrive as "ab".
  struct
  {
    const char* name;
    QVariant variant;
    const char* expected; // nullptr: nothing pushed
  } cases[] = {
      {"invalid", QVariant(), nullptr},
      {"bool", QVariant(true), "boolean true"},
      {"int", QVariant(-7), "number -7"},
      {"uint", QVariant(7u), "number 7"},
      {"double", QVariant(2.5), "number 2.5"},
      {"long long", QVariant(qlonglong(5)), nullptr},
      {"unsigned long long", QVariant(qulonglong(5)), "number 5"},
      {"Latin-1 char as its code", QVariant(QChar(0xe9)), "number 233"},
      {"ASCII char as its code", QVariant(QChar('A')), "number 65"},
      {"char past Latin-1", QVariant(QChar(0x20ac)), "number 0"},
      {"string", QVariant(QString("abc")), "string abc"},
      {"bytes up to the first zero", QVariant(QByteArray("ab\0cd", 5)), "string ab"},
      {"other types", QVariant(QSize(1, 2)), nullptr},
  };
  for (const auto& row : cases) {
    pushQVariantToLuaStack(row.variant);
    if (row.expected == nullptr) {
      EXPECT_EQ(0, lua_gettop(state())) << row.name;
    } else {
      ASSERT_EQ(1, lua_gettop(state())) << row.name;
      lua_getglobal(state(), "tostring");
      lua_pushvalue(state(), 1);
      lua_call(state(), 1, 1);
      // Index 1 is the pushed value itself and the top is its tostring text. Joined, they check
      // the Lua type as well as the content, so the string "7" would not pass for the number 7.
      EXPECT_EQ(row.expected, std::string(luaL_typename(state(), 1)) + " " + lua_tostring(state(), -1)) << row.name;
    }
    // The next row counts the stack from zero, so whatever this one left is removed.
    lua_settop(state(), 0);
  }
}

namespace {

// 0, or the bits of what went wrong: 1 QtWebKit was loaded by the start (which binds the Qt
// classes into the engine's state), by another state's binding or by a script that made no web
// view, 2 the first web view did not load it, 4 a script's web view did not answer, 8 a report
// was made.
int checkQtWebKitLoadsWithTheFirstWebView()
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvScriptEngine* copy = OvScriptEngine::get().clone();
  if (copy == nullptr)
    return 4;
  // The binding goes into a clone and not into the engine's own state, so the check covers a state
  // that was bound after the start as well.
  OvQtLuaBinding::bind(copy->editLuaState());
  std::vector<OvField> results;
  // Asks for a web view cast and for an unknown global without making a web view. Both must answer
  // nil, and neither lookup may bring in the web library, which is tested right after the chunk.
  bool ran = copy->executeChunktWithReturnValues(
      "local w = QWidget(nil) local answer = tostring(w:toQWebView()) .. ' ' .. tostring(NoSuchGlobal) "
      "deleteQObject(w) return answer",
      results);
  // This must come before the second chunk: once that chunk has made a web view, the libraries are
  // loaded and bit 1 could no longer be told from the expected outcome.
  int failures = OvFoundation::Testing::isLibraryLoaded("libQt5WebKit") ||
                         OvFoundation::Testing::isLibraryLoaded("libOvApplicationWebKit.so")
                     ? 1
                     : 0;
  if (!ran || results.size() != 1 || results[0].getValue<std::string>() != "nil nil")
    failures |= 4;
  // Emptied so that the size check below speaks of the second chunk's result alone.
  results.clear();
  ran = copy->executeChunktWithReturnValues(
      "local v = QWebView(nil) v:setUrl(QString('about:blank'):toQUrl()) "
      "local answer = v:url():toString():toStdString() .. ' ' .. tostring(v:toQWebView() ~= nil) "
      "deleteQObject(v) return answer",
      results);
  if (!OvFoundation::Testing::isLibraryLoaded("libQt5WebKit") ||
      !OvFoundation::Testing::isLibraryLoaded("libOvApplicationWebKit.so"))
    failures |= 2;
  if (!ran || results.size() != 1 || results[0].getValue<std::string>() != "about:blank true")
    failures |= 4;
  copy->destroy();
  // deleteQObject leaves the deletion to the event loop, and no loop runs here, so the pending
  // deletions are carried out by hand. It happens before the reports are read, so a report made
  // while the objects go still sets bit 8.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (!reports.take().empty())
    failures |= 8;
  reports.uninstall();
  return failures;
}

} // namespace

TEST(OvQtLuaBindingStartTest, QtWebKitLoadsWithTheFirstWebViewOfAScript)
{
  // In a child process in which no script has made a web view; neither the test program nor
  // the library links QtWebKit, which comes with the web view module.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test program anew for the child, so web views made by earlier
  // tests do not count. The failure bits become the exit code, for example 6 for bits 2 and 4
  // together, and _exit ends the child at once without running exit handlers.
  EXPECT_EXIT(::_exit(checkQtWebKitLoadsWithTheFirstWebView()), ::testing::ExitedWithCode(0), "");
}

// Several Lua states can be bound at the same time. Functions with several results or a table
// result must push them to the state that made the call, not to the engine's own.
TEST_F(OvQtLuaBindingTest, ResultsGoToTheStateThatCalled)
{
  OvScriptEngine* copy = engine().clone();
  ASSERT_NE(nullptr, copy);
  OvQtLuaBinding::bind(copy->editLuaState());
  OvQtLuaBinding::bind(copy->editLuaState()); // a second time changes nothing
  OvQtLuaBinding::bind();
  ASSERT_TRUE(writeFile(mFolder.path() + "/one.txt", "1"));
  std::vector<OvField> results;
  // The geometry 1, 2, 3, 4 comes back as four results with the sum 10, and the folder holds one
  // .txt file, so the table has the length 1. Results sent to another state would leave these
  // values nil.
  ASSERT_TRUE(copy->executeChunktWithReturnValues(
      "local w = QWidget(nil) w:setGeometry(1, 2, 3, 4) local x, y, width, height = w:geometry() deleteQObject(w) "
      "return x + y + width + height, #QDir(QString('" +
          mFolder.path().toStdString() + "')):entryList('*.txt')",
      results));
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(10, results[0].getValue<double>());
  EXPECT_EQ(1, results[1].getValue<double>());
  // The engine's own stack must still be empty; anything on it would be a result that went to the
  // wrong state.
  EXPECT_EQ(0, lua_gettop(state()));
  copy->destroy();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Without a filter argument the dot entries are left out, but a filter given by the script is
// taken as it is, so QDir.Dirs alone lists "." and ".." too. The script sorts the names before
// joining them, so the order in which the folder is read does not matter.
TEST_F(OvQtLuaBindingTest, FoldersListTheirEntriesWithoutDots)
{
  QDir folder(mFolder.path());
  ASSERT_TRUE(writeFile(folder.filePath("a.lua"), "return 1"));
  ASSERT_TRUE(writeFile(folder.filePath("b.txt"), "b"));
  ASSERT_TRUE(folder.mkdir("c"));
  const std::string list = "local function list(t) table.sort(t) return table.concat(t, ',') end "
                           "local d = QDir(QString(folder)) ";
  const OvLuaCase cases[] = {
      {"every entry", "return list(d:entryList('*'))", "a.lua,b.txt,c"},
      {"only files", "return list(d:entryList('*', QDir.Files))", "a.lua,b.txt"},
      {"by pattern", "return list(d:entryList('*.lua'))", "a.lua"},
      {"folders with dots", "return list(d:entryList('*', QDir.Dirs))", ".,..,c"},
      {"nothing matches", "return #d:entryList('*.none')", "0"},
  };
  for (const OvLuaCase& row : cases)
    EXPECT_EQ(row.expected, run(list + row.body)) << row.name;
}

// The tree is w with the children a and b, and a1 under a. Depth first means that a's child comes
// before b, giving "a a1 b". An empty name matches every descendant, while 'b' matches one, and a
// widget without children gives an empty table, not nil.
TEST_F(OvQtLuaBindingTest, ChildrenAreFoundDepthFirst)
{
  EXPECT_EQ("a a1 b | b | 0", run("local w = QWidget(nil) "
                                  "local a = QWidget(w) a:setObjectName(QString('a')) "
                                  "local a1 = QWidget(a) a1:setObjectName(QString('a1')) "
                                  "local b = QWidget(w) b:setObjectName(QString('b')) "
                                  "local function names(t) local n = {} for i, o in ipairs(t) do "
                                  "n[i] = o:objectName():toStdString() end return table.concat(n, ' ') end "
                                  "local r = names(w:findChildren('')) .. ' | ' .. names(w:findChildren('b')) "
                                  ".. ' | ' .. #b:findChildren('') deleteQObject(w) return r"));
  // The widgets the script handed to deleteQObject are still alive until pending deletions run.
  // Doing it here ends them within the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// For findChild the empty name is compared like any other, unlike in findChildren, where it
// matches everything. The dialog's own children are named, so the first row finds none; the second
// adds an unnamed widget below a named one, and that one is found.
TEST_F(OvQtLuaBindingTest, AnEmptyNameFindsAnUnnamedChildOnly)
{
  const OvLuaCase cases[] = {
      {"named children only", "return dialog:findChild('')", "nil"},
      {"an unnamed child",
       "local w = QWidget(dialog) w:setObjectName(QString('named')) local u = QWidget(w) "
       "local r = dialog:findChild('') ~= nil and dialog:findChild(''):objectName():toStdString() == '' "
       "deleteQObject(w) return r",
       "true"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A script's name or filter reaches Qt whole: "a\0b" is no "a".
TEST_F(OvQtLuaBindingTest, NamesAndFiltersWithAZeroByteAreLookedUpWhole)
{
  auto* plain = new QWidget(mDialog);
  plain->setObjectName("a");
  auto* zero = new QWidget(mDialog);
  // The length is passed explicitly, since a text taken up to its first zero byte would be just
  // "a" and this child could not be told from the plain one.
  zero->setObjectName(QString::fromUtf8("a\0b", 3));
  QDir folder(mFolder.path());
  ASSERT_TRUE(writeFile(folder.filePath("a.lua"), "return 1"));
  const std::string setup = "local d = QDir(QString(folder)) "
                            "local function name(o) return o and #o:objectName():toStdString() or 'nil' end ";
  // The doubled backslash reaches Lua as its own \0 escape. The helper returns the length of the
  // found name, so 1 and 3 tell the children apart, and "13" means one match with a name of three
  // bytes. A filter cut at the zero byte would be *.lua and find one file where 0 is expected.
  const OvLuaCase cases[] = {
      {"findChild of the plain name", "return name(dialog:findChild('a'))", "1"},
      {"findChild of the name with a zero byte", "return name(dialog:findChild('a\\0b'))", "3"},
      {"findChild of a name cut after the zero byte", "return name(dialog:findChild('a\\0'))", "nil"},
      {"findChildren of the name with a zero byte", "local t = dialog:findChildren('a\\0b') return #t .. name(t[1])",
       "13"},
      {"findChildren of a name cut after the zero byte", "return #dialog:findChildren('a\\0')", "0"},
      {"entryList of a plain filter", "return #d:entryList('*.lua')", "1"},
      {"entryList of a filter with a zero byte", "return #d:entryList('*.lua\\0x')", "0"},
      {"entryList with filters and a zero byte", "return #d:entryList('*.lua\\0x', QDir.Files)", "0"},
  };
  for (const OvLuaCase& row : cases)
    EXPECT_EQ(row.expected, run(setup + row.body)) << row.name;
}

// A member taken from an object and called with nil in its place: the wrappers leave the
// missing object alone.
TEST_F(OvQtLuaBindingTest, WrappersLeaveANilObjectAlone)
{
  // A method fetched with a dot is a plain function, so a script can pass nil as its first
  // argument. Each wrapper then gives a neutral answer of its usual shape: four zeros, an empty
  // table, an empty text or false. mapToGlobal returns the given point cut to whole numbers, so
  // 1.5 and 2 become 1 and 2.
  const OvLuaCase cases[] = {
      {"geometry", "local f = dialog.geometry return table.concat({f(nil)}, ' ')", "0 0 0 0"},
      {"mapToGlobal", "local f = dialog.mapToGlobal local p = f(nil, Vec2d(1.5, 2)) return p.x .. ' ' .. p.y", "1 2"},
      {"findChild", "local f = dialog.findChild return f(nil, 'ok')", "nil"},
      {"findChildren", "local f = dialog.findChildren return #f(nil, '')", "0"},
      {"property", "local f = dialog.property return f(nil, 'objectName')", ""},
      {"setProperty", "local f = dialog.setProperty f(nil, 'a', 'b') return 1", "1"},
      {"entryList", "local f = QDir(QString(folder)).entryList return #f(nil, '*')", "0"},
      {"contains", "local f = QSettings().contains return f(nil, 'k')", "false"},
      {"deleteQObject", "deleteQObject(nil) return 1", "1"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
  collect();
}

// The program would end at the next turn of its event loop.
TEST_F(OvQtLuaBindingTest, DeleteQObjectRefusesTheApplicationWithAReport)
{
  EXPECT_EQ("true", run("deleteQObject(qApp()) return qApp() ~= nil"));
  // If a deletion had been queued, it would run here. That makes the following check meaningful,
  // because a wrongly queued deletion of the application would still leave it alive until this
  // call.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(nullptr, QCoreApplication::instance());
  const std::vector<std::string> reports = takeReports();
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ("deleteQObject() : Refused to delete the application.", reports[0]);
  // Any other object still goes through the event loop.
  QPointer<QWidget> widget = new QWidget;
  // The QPointer turns null by itself when the widget is destroyed, which lets the test see the
  // moment of deletion: still set after the script ran, null after the pending deletions are
  // carried out.
  setGlobal("other", widget);
  EXPECT_EQ("1", run("deleteQObject(other) other = nil return 1"));
  EXPECT_FALSE(widget.isNull()) << "deleted later, not at once";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
}

// Qt does not evaluate a style sheet selector such as [state="on"] again when a property changes,
// so setProperty has to restyle the widget itself. Otherwise the label would keep its old colour
// until something else restyled it.
TEST_F(OvQtLuaBindingTest, PropertiesAreTextAndRestyleAtOnce)
{
  auto* label = new QLabel("styled", mDialog);
  label->setObjectName("styled");
  mDialog->setStyleSheet("QLabel[state=\"on\"] { color: rgb(0, 255, 0); }");
  // Style sheets are applied when a widget is polished, which normally happens as it is shown.
  // This does it without showing, so that the colour check that follows has a real starting state
  // that is not yet green.
  mDialog->ensurePolished();
  label->ensurePolished();
  ASSERT_NE(QColor(0, 255, 0), label->palette().color(QPalette::WindowText));
  EXPECT_EQ("on", run("local o = dialog:findChild('styled') o:setProperty('state', 'on') "
                      "return o:property('state')"));
  EXPECT_EQ(QColor(0, 255, 0), label->palette().color(QPalette::WindowText));
  EXPECT_EQ(QVariant(QString("on")), label->property("state"));
  // A property that does not exist gives an empty text and no error, so a script cannot tell it
  // from a property holding an empty text.
  EXPECT_EQ("", run("return dialog:property('noSuchProperty')"));
  EXPECT_EQ("dialog", run("return dialog:property('objectName')"));
}

// A text with a zero byte is stored whole; a property name with one would name another
// property, cut there: it is refused and nothing is set.
TEST_F(OvQtLuaBindingTest, PropertyTextsWithAZeroByteTravelWholeAndNamesWithOneAreRefused)
{
  // The stored text has five bytes, a, b, zero, c, d, and byte(3) is the zero in the middle. A
  // text cut there would have the length 2.
  EXPECT_EQ("5 0", run("dialog:setProperty('zero', 'ab\\0cd') local v = dialog:property('zero') "
                       "return #v .. ' ' .. v:byte(3)"));
  EXPECT_EQ(QVariant(QString::fromUtf8("ab\0cd", 5)), mDialog->property("zero"));
  // pcall returns false and the message, and select(2, ...) keeps the message alone, so the row
  // compares the complete error text.
  const OvLuaCase cases[] = {
      {"setProperty", "return select(2, pcall(dialog.setProperty, dialog, 'state\\0x', 'on'))",
       "std::logic_error: 'QObject::setProperty : the property name holds a zero byte'"},
      {"property", "return select(2, pcall(dialog.property, dialog, 'zero\\0x'))",
       "std::logic_error: 'QObject::property : the property name holds a zero byte'"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
  // Cut at its zero byte, the refused name would be "state", so this is the property a wrong call
  // would have set.
  EXPECT_FALSE(mDialog->property("state").isValid());
}

// Every row opens its own QSettings on the same store, so keys written by one row are still there
// for later ones. The rows use separate keys or write the value they expect first. The two rows
// about 'missing' need that key to stay unset.
TEST_F(OvQtLuaBindingTest, SettingsStoreScalarsAndRefuseTheRest)
{
  const std::string open = "local s = QSettings() ";
  const OvLuaCase cases[] = {
      {"a string", "s:setValue('k', 'v') return s:value('k', nil)", "v"},
      {"a table keeps the old value", "s:setValue('k', 'v') s:setValue('k', {}) return s:value('k', nil)", "v"},
      {"nil stores 0", "s:setValue('n', nil) return s:value('n', 'x')", "0"},
      {"a missing key with nil gives 0", "return s:value('missing', nil)", "0"},
      {"a missing key with a text gives the text", "return s:value('missing', 'fallback')", "fallback"},
      {"a boolean", "s:setValue('b', true) return s:contains('b')", "true"},
      {"contains a missing key", "return s:contains('missing')", "false"},
      {"groups", "s:beginGroup('g') s:setValue('x', 1) s:endGroup() return s:contains('g/x')", "true"},
      {"removal", "s:setValue('r', 1) s:remove('r') return s:contains('r')", "false"},
      {"a zero byte in a text", "s:setValue('z', 'ab\\0cd') local v = s:value('z', nil) return #v .. ' ' .. v:byte(3)",
       "5 0"},
      {"a zero byte in a default", "local v = s:value('missing', 'x\\0y') return #v", "3"},
      // A key with a zero byte would name another key, cut there.
      {"a key with a zero byte", "return select(2, pcall(s.setValue, s, 'c\\0x', 1))",
       "std::logic_error: 'QSettings::setValue : the key holds a zero byte'"},
      {"nothing stored under the cut key", "pcall(s.setValue, s, 'c\\0x', 1) return s:contains('c')", "false"},
      {"reading", "return select(2, pcall(s.value, s, 'z\\0x', nil))",
       "std::logic_error: 'QSettings::value : the key holds a zero byte'"},
      {"contains", "return select(2, pcall(s.contains, s, 'z\\0x'))",
       "std::logic_error: 'QSettings::contains : the key holds a zero byte'"},
      {"removing", "s:setValue('q', 1) pcall(s.remove, s, 'q\\0x') return s:contains('q')", "true"},
      {"a group", "return select(2, pcall(s.beginGroup, s, 'g\\0x'))",
       "std::logic_error: 'QSettings::beginGroup : the prefix holds a zero byte'"},
  };
  for (const OvLuaCase& row : cases)
    EXPECT_EQ(row.expected, run(open + row.body)) << row.name;
  // Of all the rows, just the one that stores a table logs this message. The count shows that the
  // refusal is reported once and that nil, numbers, booleans and texts are accepted silently.
  EXPECT_EQ(1, std::count(messages().begin(), messages().end(), "QSettings::setValue : unknown type of value "));
  engine().executeChunk("QSettings():clear()");
  collect();
}

// The widget has no parent, so its own position is the offset of the mapping: 10 + 2 = 12 and 20 -
// 1 = 19. The fractions are cut toward zero before that, 2.9 to 2 and -1.5 to -1, so both calls
// give the same point.
TEST_F(OvQtLuaBindingTest, WidgetGeometryAndGlobalPoints)
{
  const std::string make = "local w = QWidget(nil) w:setGeometry(10, 20, 300, 200) ";
  const OvLuaCase cases[] = {
      {"four results", "local r = table.concat({w:geometry()}, ' ') deleteQObject(w) return r", "10 20 300 200"},
      {"truncated mapping",
       "local p = w:mapToGlobal(Vec2d(2.9, -1.5)) local q = w:mapToGlobal(Vec2d(2, -1)) deleteQObject(w) "
       "return p == q and p.x == 12 and p.y == 19",
       "true"},
      {"size", "local r = w:width() .. ' ' .. w:height() .. ' ' .. w:x() deleteQObject(w) return r", "300 200 10"},
      {"one-argument setAttribute is refused",
       "local ok = pcall(function() w:setAttribute(4) end) local r = tostring(ok) .. tostring(w:testAttribute(4)) "
       "w:setAttribute(4, true) r = r .. tostring(w:testAttribute(4)) deleteQObject(w) return r",
       "falsefalsetrue"},
      {"setVisible of a label",
       "local l = QLabel(nil) l:show() l:setVisible(false) local r = l:isHidden() "
       "deleteQObject(l) return r",
       "true"},
  };
  for (const OvLuaCase& row : cases)
    EXPECT_EQ(row.expected, run(make + row.body)) << row.name;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A coordinate that is not a number or lies past the largest widget size is no point of the
// screen: mapping or moving the cursor there fails with its reason, and the cursor stays;
// the largest widget size itself still maps.
TEST_F(OvQtLuaBindingTest, PositionsPastTheScreenAreRefused)
{
  // Gives the cursor a known place, so that a refused move can be seen to have changed nothing.
  QCursor::setPos(QPoint(30, 40));
  const std::string make = "local w = QWidget(nil) w:setGeometry(10, 20, 300, 200) ";
  // The limit is 16777215, which is 2^24 - 1. The value 16777215.5 passes because it is cut to
  // that number, while 16777216 is one too many. The rows with 0/0 and 1/0 produce not-a-number
  // and infinity in Lua, and both coordinates are covered.
  struct
  {
    const char* position;
    bool refused;
  } rows[] = {
      {"Vec2d(0/0, 1)", true},         {"Vec2d(1, 0/0)", true},        {"Vec2d(1/0, 1)", true},
      {"Vec2d(1, -1/0)", true},        {"Vec2d(2147483648, 1)", true}, {"Vec2d(1, -2147483649)", true},
      {"Vec2d(1e300, 1)", true},       {"Vec2d(16777216, 1)", true},   {"Vec2d(1, -16777216)", true},
      {"Vec2d(16777215.5, 1)", false}, {"Vec2d(-16777215, 1)", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.position);
    // pcall puts either the mapped point or the error message in `p`, so one text carries both
    // outcomes. Subtracting 10 takes off the widget's own x position, which leaves the coordinate
    // that went in.
    const std::string mapped = run(make + "local ok, p = pcall(w.mapToGlobal, w, " + row.position +
                                   ") deleteQObject(w) return ok and p.x - 10 or p");
    const std::string moved =
        run("local ok, message = pcall(setCursorPosition, " + std::string(row.position) + ") return ok or message");
    if (row.refused) {
      EXPECT_NE(std::string::npos, mapped.find("QWidget::mapToGlobal() : the position is no point of the screen"))
          << mapped;
      EXPECT_NE(std::string::npos, moved.find("setCursorPosition() : the position is no point of the screen")) << moved;
      EXPECT_EQ(QPoint(30, 40), QCursor::pos());
    } else {
      // In the accepted rows a minus sign can belong to x alone, so looking for one in the row's
      // text is enough to choose the expected sign.
      EXPECT_EQ(std::string(row.position).find('-') == std::string::npos ? "16777215" : "-16777215", mapped);
      EXPECT_EQ("true", moved);
      // An accepted move really moved the cursor. It is put back because a refused row after this
      // one would compare with 30, 40.
      QCursor::setPos(QPoint(30, 40));
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The length 38 is made of 32 hexadecimal digits, 4 dashes and 2 braces. Lua patterns have no
// repeat counts, so the pattern is assembled with string.rep, and the dashes are escaped because a
// bare one is a pattern operator. Comparing with lower() rules out capital digits.
TEST_F(OvQtLuaBindingTest, IdentifiersAreNewBracedUuids)
{
  EXPECT_EQ("true 38 38", run("local a, b = generateGUID(), generateGUID() "
                              "local form = '^{' .. string.rep('%x', 8) .. '%-' .. string.rep('%x', 4) .. '%-' "
                              ".. string.rep('%x', 4) .. '%-' .. string.rep('%x', 4) .. '%-' .. string.rep('%x', 12) "
                              ".. '}$' "
                              "return tostring(a ~= b and a:match(form) ~= nil and a:lower() == a) .. ' ' .. #a .. "
                              "' ' .. #b"));
}

// The number of results differs between the two outcomes, and scripts can notice it: parameters
// outside a table give one nil, but a call with a table gives no result at all. An unsupported
// value inside the table is logged with its position, counted from 1.
TEST_F(OvQtLuaBindingTest, TheContainerChecksItsParametersAndHostsNothing)
{
  const std::string make = "local c = QAxWidget(dialog) ";
  const OvLuaCase cases[] = {
      {"parameters not in a table", "return select('#', c:dynamicCall('m', 's')) .. tostring(c:dynamicCall('m', 's'))",
       "1nil"},
      {"a table parameter", "return select('#', c:dynamicCall('m', {1, {}}))", "0"},
      {"scalar parameters", "return select('#', c:dynamicCall('m', {1, 'a', true}))", "0"},
      {"no control", "return c:setControl(QString('Some.Control'))", "false"},
  };
  for (const OvLuaCase& row : cases)
    EXPECT_EQ(row.expected, run(make + row.body)) << row.name;
  // The first message appears twice because the first row calls dynamicCall twice, once for the
  // number of results and once for the value. The row with scalar parameters logs nothing.
  const std::vector<std::string> expected = {"QAxWidget::dynamicCall : parameters of the method must be in a table",
                                             "QAxWidget::dynamicCall : parameters of the method must be in a table",
                                             "QAxWidget::dynamicCall : unknown type of parameter 2"};
  EXPECT_EQ(expected, messages());
  const QString documentation = mFolder.path() + "/doc.html";
  // The file starts with some content so that a size of 0 afterwards shows it was emptied by the
  // call. A file that had not existed could not show that.
  ASSERT_TRUE(writeFile(documentation, "old"));
  EXPECT_EQ("", failure(make + "c:generateDocumentation(folder .. '/doc.html')"));
  EXPECT_EQ(0, QFileInfo(documentation).size());
}

// A broad pass over classes that have no test of their own: constants, overloads, text and URL
// conversions, items, layouts and static functions. The bodies join several answers into one text,
// so a failure shows which part was wrong.
TEST_F(OvQtLuaBindingTest, ClassesAnswerTheirMembers)
{
  // The filter values combine as bits: AllEntries is 7, the sum of Dirs 1, Files 2 and Drives 4.
  // NoDotAndDotDot is 24576, of which NoDot makes up 8192.
  const OvLuaCase cases[] = {
      {"QDir.NoDotAndDotDot", "return QDir.NoDotAndDotDot", "24576"},
      {"the QDir filters",
       "local t = {} for _, n in ipairs({'Dirs', 'AllDirs', 'Files', 'Drives', 'NoSymLinks', 'NoDotAndDotDot', "
       "'NoDot', 'AllEntries', 'Readable', 'Writable', 'Executable', 'Modified', 'Hidden', 'System', "
       "'CaseSensitive'}) do t[#t + 1] = QDir[n] end return table.concat(t, ' ')",
       "1 1024 2 4 8 24576 8192 7 16 32 64 128 256 512 2048"},
      {"a menu's text action",
       "local m = QMenu() local a = m:addAction(QString('a')) "
       "local r = a:text():toStdString() .. tostring(a:toQAction() ~= nil) deleteQObject(m) "
       "return r",
       "atrue"},
      {"a menu takes an action",
       "local m = QMenu() local r = select('#', m:addAction(QAction(m))) deleteQObject(m) "
       "return r",
       "0"},
      {"texts",
       "return QString('abc'):toStdString() .. QStringPrivate.fromUtf8('d'):toUtf8() .. "
       "QStringPrivate.fromStdString('e'):toStdString()",
       "abcde"},
      {"urls",
       "local u = QString('http://h/a%20b'):toQUrl() return u:path():toStdString() .. '|' .. "
       "u:toString():toStdString() .. '|' .. tostring(QUrl(u):isEmpty())",
       "/a b|http://h/a b|false"},
      {"a Lua string is no QString", "return pcall(function() return QLabel(dialog):setText('x') end)", "false"},
      {"tree items join their tree",
       "local t = QTreeWidget(dialog) local i = QTreeWidgetItem(t) "
       "i:setText(0, QString('r')) local root = t:invisibleRootItem() "
       "return root:childCount() .. root:child(0):text(0):toStdString()",
       "1r"},
      {"combo boxes",
       "local c = QComboBox(dialog) c:addItem(QString('b')) c:insertItem(0, QString('a')) "
       "return c:count() .. c:itemText(0):toStdString() .. c:currentText():toStdString()",
       "2ab"},
      {"sliders", "local s = QSlider(dialog) s:setMaximum(10) s:setValue(20) return s:value()", "10"},
      {"box layouts",
       "local w = QWidget(dialog) local l = QVBoxLayout(w) local a = QLabel(nil) l:addWidget(a) "
       "l:insertWidget(0, QLabel(nil)) return tostring(w:layout() ~= nil) .. tostring(l:layout() ~= nil)",
       "truetrue"},
      {"files", "return tostring(QFile.exists(QString(folder))) .. tostring(QFile.exists(QString(folder .. '/none')))",
       "truefalse"},
      {"signals",
       "local o = QObject(nil) local r = tostring(o:blockSignals(true)) .. tostring(o:blockSignals(false)) "
       "return r",
       "falsetrue"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// QtWebKit's first page makes a process-wide table whose root the leak check does not see, so
// that the table and what each later page adds to it read as leaked. scripts/lsan.supp names
// the frame that makes them, QWebFrameAdapter::init, which only the full unwinder reports: the
// web view cases run in a child process that unwinds every allocation in full.
TEST_F(OvQtLuaBindingTest, DISABLED_WebViewsTakeTheirAddress)
{
  // The DISABLED_ prefix keeps the test out of a normal run; RunsItsCasesWithFullStacks below
  // starts it by name. Renaming this test means changing the filter there as well.
  const OvLuaCase cases[] = {
      {"web view",
       "local v = QWebView(dialog) v:setUrl(QString('about:blank'):toQUrl()) "
       "return v:url():toString():toStdString()",
       "about:blank"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts the same test program once more, with other sanitizer options, for the single disabled
// test above. The options are read when a process starts, so they cannot be changed for a test
// that is already running.
TEST(OvQtLuaBindingWebViewRun, RunsItsCasesWithFullStacks)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString options = environment.value("ASAN_OPTIONS");
  // Existing options are kept and the new one is joined with a colon: "a=1" becomes
  // "a=1:fast_unwind_on_malloc=0". When nothing was set there is no leading colon.
  environment.insert("ASAN_OPTIONS", options + (options.isEmpty() ? "" : ":") + "fast_unwind_on_malloc=0");
  child.setProcessEnvironment(environment);
  // Sanitizer reports go to the error stream. Merged into the output, they appear in the failure
  // message of the checks below.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(
      QCoreApplication::applicationFilePath(),
      {"--gtest_also_run_disabled_tests", "--gtest_filter=OvQtLuaBindingTest.DISABLED_WebViewsTakeTheirAddress"});
  // Allows the child four minutes, much more than the 30 seconds that are Qt's default.
  ASSERT_TRUE(child.waitForFinished(240000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(0, child.exitCode()) << output.toStdString();
  // The exit code alone is not enough, because a filter that matches no test also ends with 0.
  // This line proves that the one test really ran.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Complements the class tests above with the remaining widgets. Several results show Qt's own
// defaults and not a failure of the binding, such as -1 for the current index of an empty stack or
// the false of a button that was not made checkable.
TEST_F(OvQtLuaBindingTest, WidgetMembersReachTheirQtFunctions)
{
  // QTextEdit's setText takes its argument as plain text, so the tags come back unchanged, but
  // setHtml interprets them and leaves "x". The scroll area row shows that optional C++ arguments
  // are not optional in Lua: ensureVisible with two numbers is refused.
  const OvLuaCase cases[] = {
      {"line edit", "local e = QLineEdit(dialog) e:setText(QString('line')) return e:text():toStdString()", "line"},
      {"text edit plain text",
       "local e = QTextEdit(dialog) e:setText(QString('<b>x</b>')) return e:text():toStdString()", "<b>x</b>"},
      {"text edit html", "local e = QTextEdit(dialog) e:setHtml(QString('<b>x</b>')) return e:text():toStdString()",
       "x"},
      {"list widget",
       "local l = QListWidget(dialog) l:addItem(QString('a')) l:addItem(QString('b')) l:clear() "
       "l:addItem(QString('c')) return l:currentRow()",
       "-1"},
      {"double spin box", "local d = QDoubleSpinBox(dialog) d:setValue(2.5) return d:value()", "2.5"},
      {"stacked widget", "local s = QStackedWidget(dialog) return s:currentIndex()", "-1"},
      {"dock widget",
       "local d = QDockWidget(dialog) local w = QLabel(nil) d:setWidget(w) d:setFloating(false) "
       "return tostring(d:isFloating()) .. tostring(w:parentWidget() ~= nil)",
       "falsetrue"},
      {"scroll area needs all arguments",
       "local a = QScrollArea(dialog) a:ensureVisible(1, 2, 3, 4) a:ensureWidgetVisible(dialog, 1, 2) "
       "return pcall(function() a:ensureVisible(1, 2) end)",
       "false"},
      {"movie",
       "local m = QMovie(nil) m:setSpeed(50) m:setFileName(QString('none.gif')) "
       "local l = QLabel(dialog) l:setMovie(m) local r = m:speed() .. m:fileName():toStdString() .. "
       "tostring(l:movie() ~= nil) deleteQObject(m) return r",
       "50none.giftrue"},
      {"action",
       "local a = QAction(QString('act'), dialog) a:setIconText(QString('i')) "
       "return a:text():toStdString() .. tostring(a:isChecked()) .. tostring(a:isVisible())",
       "actfalsetrue"},
      {"button",
       "local b = QPushButton(dialog) b:setChecked(true) b:setMenu(QMenu(dialog)) "
       "return tostring(b:isChecked()) .. tostring(b:icon() ~= nil)",
       "falsetrue"},
      {"combo removal",
       "local c = QComboBox(dialog) c:addItem(QString('a')) c:addItem(QString('b')) c:removeItem(0) "
       "c:setCurrentIndex(0) return c:currentIndex() .. c:currentText():toStdString()",
       "0b"},
      {"menu texts",
       "local m = QMenu(dialog) m:setTitle(QString('menu')) m:clear() "
       "return m:title():toStdString() .. tostring(m:activeAction())",
       "menunil"},
      {"tree children",
       "local t = QTreeWidget(dialog) local r = t:invisibleRootItem() local a = QTreeWidgetItem(t) "
       "local b = QTreeWidgetItem(t) r:removeChild(b) a:addChild(b) "
       "return r:childCount() .. a:childCount() .. a:indexOfChild(b) .. tostring(b:parent() ~= nil) "
       ".. tostring(t:currentItem())",
       "110truenil"},
      {"child at a point",
       "local w = QWidget(dialog) w:resize(50, 50) local c = QLabel(w) c:setGeometry(10, 10, 5, 5) "
       "return tostring(w:childAt(12, 12) ~= nil) .. tostring(w:childAt(40, 40))",
       "truenil"},
  };
  runCases(cases, sizeof(cases) / sizeof(cases[0]));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows form a chain and depend on their order: one is copied to two, two is renamed to three,
// four is linked to three, and three is removed. The second row fails because the first has
// already made its target, and copying does not overwrite.
TEST_F(OvQtLuaBindingTest, FileFunctionsAnswerThroughTheirResults)
{
  ASSERT_TRUE(writeFile(mFolder.path() + "/one", "1"));
  const std::string paths = "local function p(name) return QString(folder .. '/' .. name) end ";
  const OvLuaCase cases[] = {
      {"copy", "return QFile.copy(p('one'), p('two')) and QFile.exists(p('two'))", "true"},
      {"copy onto an existing file fails", "return QFile.copy(p('one'), p('two'))", "false"},
      {"rename", "return QFile.rename(p('two'), p('three')) and not QFile.exists(p('two'))", "true"},
      {"link", "return QFile.link(p('three'), p('four')) and QFile.exists(p('four'))", "true"},
      {"remove", "return QFile.remove(p('three')) and not QFile.exists(p('three'))", "true"},
      {"remove a missing file", "return QFile.remove(p('missing'))", "false"},
  };
  for (const OvLuaCase& row : cases)
    EXPECT_EQ(row.expected, run(paths + row.body)) << row.name;
}

// A QObject with a parent is deleted once (by its parent); a collected reference never
// deletes an object with a parent; a reference to a destroyed object is refused.
TEST_F(OvQtLuaBindingTest, OwnershipBetweenLuaAndQt)
{
  // Two objects without a parent that behave differently when their last reference is collected:
  // the plain QObject is deleted, the widget stays. A script must delete such a widget explicitly,
  // and here the test does it.
  ASSERT_EQ("", failure("owned = QObject(nil) kept = QWidget(nil)"));
  QPointer<QObject> owned = global<QObject>("owned");
  QPointer<QWidget> kept = global<QWidget>("kept");
  ASSERT_FALSE(owned.isNull());
  ASSERT_FALSE(kept.isNull());
  engine().executeChunk("owned = nil kept = nil");
  collect();
  EXPECT_TRUE(owned.isNull());
  EXPECT_FALSE(kept.isNull());
  delete kept.data();

  // The child's own reference is dropped first, and the child survives since its parent owns it.
  // It is then fetched again through findChildren, so that a live Lua reference exists when the
  // parent goes.
  ASSERT_EQ("", failure("parent = QObject(nil) child = QObject(parent)"));
  QPointer<QObject> parent = global<QObject>("parent");
  QPointer<QObject> child = global<QObject>("child");
  engine().executeChunk("child = nil");
  collect();
  EXPECT_FALSE(child.isNull()) << "a child with a parent stays";
  EXPECT_EQ("", failure("child = parent:findChildren('')[1]"));
  // With its last reference gone, the parentless QObject is deleted, and Qt deletes the child with
  // it. The global `child` now refers to a destroyed object, and both uses must fail with an
  // error: as the object of a call and as an argument of one.
  engine().executeChunk("parent = nil");
  collect();
  EXPECT_TRUE(parent.isNull());
  EXPECT_TRUE(child.isNull());
  EXPECT_NE("", failure("child:setObjectName(QString('gone'))"));
  EXPECT_NE("", failure("QObject(nil):setParent(child)"));
  engine().executeChunk("child = nil");
  collect();

  // A widget that Qt destroys while a script holds it.
  auto* doomed = new QLabel(mDialog);
  doomed->setObjectName("doomed");
  ASSERT_EQ("", failure("doomed = dialog:findChild('doomed'):toQLabel()"));
  // This time the object is destroyed from C++ with no action of the script. Even a cast on the
  // stale reference has to fail, as it would otherwise give out a new reference to the dead
  // widget.
  delete doomed;
  EXPECT_NE("", failure("doomed:setText(QString('x'))"));
  EXPECT_NE("", failure("doomed:toQWidget()"));
  engine().executeChunk("doomed = nil");
  collect();

  // Tree items go with their tree.
  ASSERT_EQ("", failure("tree = QTreeWidget(nil) item = QTreeWidgetItem(tree) item:setText(0, QString('t')) "
                        "root = tree:invisibleRootItem()"));
  // Tree items are no QObjects, so Qt sends no signal of their own when they are destroyed. Both
  // the item a script made and the tree's root item must still be refused afterwards.
  delete global<QTreeWidget>("tree");
  EXPECT_NE("", failure("item:text(0)"));
  EXPECT_NE("", failure("root:childCount()"));
  engine().executeChunk("tree = nil item = nil root = nil");
  collect();
}

// A tree item a script made lives while a record, its tree or a parent item holds it; once
// it is gone, every record of it is refused (under the sanitizers: never read after its end,
// and never leaked).
TEST_F(OvQtLuaBindingTest, ScriptTreeItemsLiveWhileHeldAndAreRefusedOnceGone)
{
  struct Row
  {
    const char* name;
    const char* setup; // leaves the record `probe`; `tree` (when made) is deleted after it
    bool probeWorks;
  };
  // In the first row the local `a` is unreachable once the setup has run, so the collection
  // deletes it and its child, although `probe` still refers to the child. In the second the parent
  // is a global, so it stays, and its child with it. A record of a child does not keep the child's
  // parent alive.
  const Row rows[] = {
      {"an item without a tree goes with its last record, and its children with it",
       "local a = QTreeWidgetItem(nil) a:addChild(QTreeWidgetItem(nil)) probe = a:child(0)", false},
      {"a parent item keeps its child",
       "parentItem = QTreeWidgetItem(nil) local b = QTreeWidgetItem(nil) parentItem:addChild(b) "
       "probe = parentItem:child(0)",
       true},
      {"an item taken out of its tree goes with its last record",
       "tree = QTreeWidget(nil) local i = QTreeWidgetItem(tree) i:addChild(QTreeWidgetItem(nil)) "
       "probe = i:child(0) tree:invisibleRootItem():removeChild(i)",
       false},
      {"an item put into a tree goes with the tree",
       "tree = QTreeWidget(nil) probe = QTreeWidgetItem(nil) tree:invisibleRootItem():addChild(probe)", false},
      {"an item put under a tree's item goes with the tree",
       "tree = QTreeWidget(nil) local top = QTreeWidgetItem(tree) probe = QTreeWidgetItem(nil) top:addChild(probe)",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ("", failure(row.setup));
    collect();
    // Rows that made no tree get a null pointer here, and deleting it does nothing. In the row
    // that took the item out, the item is already gone and must not be deleted again with the
    // tree.
    delete global<QTreeWidget>("tree");
    // failure() is empty when the chunk ran, so the comparison reads: the probe can be used
    // exactly when the row says so. Both writing and reading are tried.
    EXPECT_EQ(row.probeWorks, failure("probe:setText(0, QString('t')) return probe:text(0)").empty());
    engine().executeChunk("tree = nil probe = nil parentItem = nil");
    collect();
  }
}

namespace {

// A tree item the program makes, counting the living ones.
class OvCountedTreeItem : public QTreeWidgetItem
{
public:
  // Passing the tree to the base constructor makes the item a top item that the tree owns and
  // deletes.
  explicit OvCountedTreeItem(QTreeWidget* tree)
    : QTreeWidgetItem(tree)
  {
    ++sLiving;
  }
  explicit OvCountedTreeItem(QTreeWidgetItem* parent)
    : QTreeWidgetItem(parent)
  {
    ++sLiving;
  }
  // Runs also when Qt or the binding deletes the item through a QTreeWidgetItem pointer, since the
  // base destructor is virtual. The count therefore covers items whoever deletes them.
  ~OvCountedTreeItem() override { --sLiving; }
  // Checked after each row: above 0 an item was left behind, below 0 one was destroyed twice.
  static int sLiving;
};
int OvCountedTreeItem::sLiving = 0;

} // namespace

// Items the program put in a tree (a top item "a" above "b", and "c") that a script reaches:
// a record is refused once its item is gone, whoever deleted it, and an item a script took out
// of its tree is the script's own: deleted once unreachable, never also by the tree (under the
// sanitizers: never read after its end, and never leaked).
TEST_F(OvQtLuaBindingTest, ProgramTreeItemsAreRefusedOnceGoneAndHeldOnceTakenOut)
{
  // Each row has two actors: the script's setup runs first, then, after a collection, the
  // program's own action on the tree. The row tells whether `probe` can still be used after both.
  struct Row
  {
    const char* name;
    const char* setup; // leaves the record `probe`; `tree` is the program's tree
    void (*program)(QTreeWidget* tree);
    bool probeWorks;
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Row.
  // `deleteLater` touches no tree itself; it carries out the deletion that the script had asked
  // for with deleteQObject.
  const auto none = [](QTreeWidget*) {};
  const auto deleteFirst = [](QTreeWidget* tree) { delete tree->topLevelItem(0); };
  const auto clear = [](QTreeWidget* tree) { tree->clear(); };
  const auto deleteTree = [](QTreeWidget* tree) { delete tree; };
  const auto deleteLater = [](QTreeWidget*) { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
  // In the row that puts the item back, removing a leaves c as the first child, so a goes under c.
  // The program then deletes the first top item, now c, and a goes with it. In the last row c is
  // taken out and put under b, which keeps it owned by the tree and usable.
  const Row rows[] = {
      {"an item the program deletes", "probe = tree:invisibleRootItem():child(0)", deleteFirst, false},
      {"the child of an item the program deletes", "probe = tree:invisibleRootItem():child(0):child(0)", deleteFirst,
       false},
      {"an item of a tree the program empties", "probe = tree:invisibleRootItem():child(1)", clear, false},
      {"an item the program keeps", "probe = tree:invisibleRootItem():child(1)", deleteFirst, true},
      {"the root item of a tree the program deletes", "probe = tree:invisibleRootItem()", deleteTree, false},
      {"a script's item of a tree a script deletes", "probe = QTreeWidgetItem(tree) deleteQObject(tree)", deleteLater,
       false},
      {"an item a script took out lives while held",
       "local r = tree:invisibleRootItem() probe = r:child(0) r:removeChild(probe)", none, true},
      {"an item a script took out goes with its last record, and its children with it",
       "local r = tree:invisibleRootItem() local a = r:child(0) probe = a:child(0) r:removeChild(a)", none, false},
      {"an item a script took out goes with the script's item it was put under",
       "local s = QTreeWidgetItem(nil) local r = tree:invisibleRootItem() probe = r:child(0) r:removeChild(probe) "
       "s:addChild(probe)",
       none, false},
      {"an item a script took out and put back is the tree's again",
       "local r = tree:invisibleRootItem() probe = r:child(0) r:removeChild(probe) r:child(0):addChild(probe)",
       deleteFirst, false},
      {"an item a script moved stays reachable",
       "local r = tree:invisibleRootItem() probe = r:child(0):child(0) local c = r:child(1) r:removeChild(c) "
       "probe:addChild(c) probe = c",
       none, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // In some rows the tree is deleted before the loop reaches its end. The QPointer is null by
    // then, so the later delete does nothing instead of deleting it a second time.
    QPointer<QTreeWidget> tree = new QTreeWidget();
    auto* a = new OvCountedTreeItem(tree.data());
    new OvCountedTreeItem(a);
    new OvCountedTreeItem(tree.data());
    setGlobal("view", tree);
    // The tree was pushed as a plain QWidget, so the chunk casts it first. Setting `view` to nil
    // leaves `tree` as the one global that refers to it.
    ASSERT_EQ("", failure(std::string("tree = view:toQTreeWidget() view = nil ") + row.setup));
    collect();
    row.program(tree);
    EXPECT_EQ(row.probeWorks, failure("probe:setText(0, QString('t')) return probe:text(0)").empty());
    engine().executeChunk("tree = nil probe = nil");
    // Items that a script took out belong to the script by now, and the tree no longer deletes
    // them. They have to be collected here, or the count after the tree's end would not be 0.
    collect();
    delete tree.data();
    EXPECT_EQ(0, OvCountedTreeItem::sLiving);
    // After a failed check, a wrong count would make the following rows fail as well, so each row
    // starts from zero.
    OvCountedTreeItem::sLiving = 0;
  }
}

// Qt closes a parent cycle without a check and then walks it without end: each call that gives
// a parent refuses the object itself and its descendants with one report, and changes nothing.
TEST_F(OvQtLuaBindingTest, ParentCyclesAreRefusedWithAReport)
{
  // `function` is the name the report must begin with. It names the call that was refused and so
  // differs even where two rows build the same kind of cycle.
  struct Row
  {
    const char* name;
    const char* chunk; // returns what must be unchanged afterwards
    const char* expected;
    const char* function;
  };
  // The cycles are made through every kind of call that gives a parent: directly, by a layout, by
  // a dock and by tree items. A layout counts because it puts an added widget under the widget it
  // belongs to. Adding w to the layout of its child c would therefore make w a child of c.
  const Row rows[] = {
      {"an object under itself", "local o = QObject(nil) o:setParent(o) return tostring(o:parent())", "nil",
       "QObject::setParent()"},
      {"an object under its child",
       "local o = QObject(nil) local c = QObject(o) local g = QObject(c) o:setParent(g) "
       "return tostring(o:parent()) .. tostring(g:parent():parent() ~= nil)",
       "niltrue", "QObject::setParent()"},
      {"a widget under its child",
       "local w = QWidget(nil) local b = QPushButton(w) w:setParent(b) local r = tostring(w:parentWidget()) "
       "deleteQObject(w) return r",
       "nil", "QWidget::setParent()"},
      {"a widget into the layout of its child",
       "local w = QWidget(nil) local c = QWidget(w) local l = QVBoxLayout(c) l:addWidget(w) "
       "local r = tostring(w:parentWidget()) deleteQObject(w) return r",
       "nil", "QLayout::addWidget()"},
      {"a widget inserted into the layout of its own",
       "local w = QWidget(nil) local l = QVBoxLayout(w) l:insertWidget(0, w) local r = tostring(w:parentWidget()) "
       "deleteQObject(w) return r",
       "nil", "QBoxLayout::insertWidget()"},
      {"a dock as its own content",
       "local w = QWidget(nil) local d = QDockWidget(w) d:setWidget(w) local r = tostring(w:parentWidget() ~= nil) "
       "deleteQObject(w) return r",
       "false", "QDockWidget::setWidget()"},
      {"a tree item under its child",
       "local a = QTreeWidgetItem(nil) local b = QTreeWidgetItem(nil) a:addChild(b) b:addChild(a) "
       "return b:childCount() .. tostring(a:parent())",
       "0nil", "QTreeWidgetItem::addChild()"},
      {"a tree item inserted under itself", "local a = QTreeWidgetItem(nil) a:insertChild(0, a) return a:childCount()",
       "0", "QTreeWidgetItem::insertChild()"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, run(row.chunk));
    // Deletes what the chunk left, before the reports are read. An accepted cycle would show here
    // too, since deleting an object walks down to its children.
    collect();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<std::string> reports = takeReports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(std::string(row.function) + " : Refused: the object would become a child of itself or of its own child.",
              reports[0]);
  }
  // A parent elsewhere is still taken.
  EXPECT_EQ("true", run("local o = QObject(nil) local p = QObject(nil) o:setParent(p) local r = o:parent() ~= nil "
                        "o:setParent(nil) return r"));
}

// Arguments that Qt reads without a check (a crash or a read or write past an array there).
TEST_F(OvQtLuaBindingTest, ArgumentsQtDoesNotCheckAreLeftAlone)
{
  // `reported` tells the silent cases from the ones that tell the script's author something. Of
  // these rows, setting an attribute that does not exist is the one that reports; reading it just
  // answers false.
  struct Row
  {
    const char* name;
    const char* body;
    const char* expected;
    bool reported;
  };
  // In the row that inserts past the end, the layout holds one widget, so 100 is no valid
  // position. That the label has a parent shows it was taken all the same. The column row writes
  // and reads at -1; the write is dropped, and the read gives the empty text between the brackets.
  const Row rows[] = {
      {"adding no widget", "local w = QWidget(dialog) local l = QVBoxLayout(w) l:addWidget(nil) return 1", "1", false},
      {"inserting no widget", "local w = QWidget(dialog) local l = QVBoxLayout(w) l:insertWidget(0, nil) return 1", "1",
       false},
      {"inserting past the end appends",
       "local w = QWidget(dialog) local l = QVBoxLayout(w) l:addWidget(QLabel(w)) local b = QLabel(w) "
       "l:insertWidget(100, b) l:insertWidget(-1, QLabel(w)) return tostring(b:parentWidget() ~= nil)",
       "true", false},
      {"showing a child in an area without content",
       "local a = QScrollArea(dialog) a:ensureWidgetVisible(QLabel(dialog), 1, 2) a:ensureWidgetVisible(nil, 1, 2) "
       "return 1",
       "1", false},
      {"attribute numbers past Qt's",
       "local w = QWidget(dialog) return tostring(w:testAttribute(100000)) .. tostring(w:testAttribute(-1))",
       "falsefalse", false},
      {"setting an attribute past Qt's", "local w = QWidget(dialog) w:setAttribute(100000, true) return 1", "1", true},
      {"a negative column",
       "local i = QTreeWidgetItem(QTreeWidget(dialog)) i:setText(-1, QString('x')) "
       "return '[' .. i:text(-1):toStdString() .. ']'",
       "[]", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, run(row.body));
    const std::vector<std::string> reports = takeReports();
    ASSERT_EQ(row.reported ? 1u : 0u, reports.size());
    if (row.reported) {
      EXPECT_EQ("QWidget::setAttribute() : Refused the attribute 100000: there is no such attribute.", reports[0]);
    }
  }
  collect();
}

// A number that is no value of an int parameter (past 32 bits, not a number, infinite) matches
// no overload: the call is refused with the no-match error and leaves the object as it was,
// where it used to reach Qt cut to its low bits (2^32 as 0, 2^31 as -2^31) or through an
// undefined cast. Whole numbers in range keep working, a fraction truncated toward zero.
TEST_F(OvQtLuaBindingTest, IntegerArgumentsOutsideTheirRangeAreRefused)
{
  // setUp, call and probe run as separate chunks, so the object is kept in the global `o`; a local
  // would be gone before the call.
  struct Row
  {
    const char* name;
    const char* setUp; // makes the object o
    const char* call;  // %s stands for the number
    const char* probe; // what the call must leave as it was
    const char* unchanged;
  };
  // Several probes look at index or attribute 0 on purpose. Cut to its low 32 bits, 2^32 is 0, so
  // a wrong call would remove the first combo box item, insert before it, or switch on attribute
  // 0, and the probe would show it.
  const Row rows[] = {
      {"a widget's width", "o = QWidget(dialog) o:resize(30, 20)", "o:resize(%s, 20)", "o:width()", "30"},
      {"a widget's height", "o = QWidget(dialog) o:resize(30, 20)", "o:resize(30, %s)", "o:height()", "20"},
      {"a widget's place", "o = QWidget(dialog) o:move(7, 8)", "o:move(%s, 8)", "o:x()", "7"},
      {"a widget's geometry", "o = QWidget(dialog) o:setGeometry(1, 2, 30, 40)", "o:setGeometry(1, 2, 30, %s)",
       "o:height()", "40"},
      {"a progress bar's value", "o = QProgressBar(dialog) o:setValue(50)", "o:setValue(%s)", "o:value()", "50"},
      {"a slider's maximum", "o = QSlider(dialog) o:setMaximum(10)", "o:setMaximum(%s)", "o:maximum()", "10"},
      {"a combo box's current index",
       "o = QComboBox(dialog) o:addItem(QString('a')) o:addItem(QString('b')) o:setCurrentIndex(1)",
       "o:setCurrentIndex(%s)", "o:currentIndex()", "1"},
      {"removing a combo box item", "o = QComboBox(dialog) o:addItem(QString('a')) o:addItem(QString('b'))",
       "o:removeItem(%s)", "o:count() .. o:itemText(0):toStdString()", "2a"},
      {"inserting a combo box item", "o = QComboBox(dialog) o:addItem(QString('a'))", "o:insertItem(%s, QString('x'))",
       "o:count() .. o:itemText(0):toStdString()", "1a"},
      {"a tree item's child", "o = QTreeWidgetItem(nil) o:addChild(QTreeWidgetItem(nil)) found = nil",
       "found = o:child(%s)", "tostring(found)", "nil"},
      {"a widget attribute", "o = QWidget(dialog) o:setAttribute(0, false)", "o:setAttribute(%s, true)",
       "tostring(o:testAttribute(0))", "false"},
  };
  // The texts are Lua expressions, evaluated as doubles. 2^31 is one past the largest int and
  // -2^31 - 1 one below the smallest. The last three give infinity, negative infinity and
  // not-a-number, which compare differently from ordinary numbers in a range check.
  const char* const refused[] = {"2^31", "2^32", "-2^31 - 1", "2^53 + 1", "1e300", "-1e300", "1/0", "-1/0", "0/0"};
  char call[256];
  for (const Row& row : rows) {
    for (const char* number : refused) {
      SCOPED_TRACE(std::string(row.name) + " given " + number);
      // The object is made anew for each number, so one call that went through by mistake cannot
      // spoil the next check. The earlier ones stay children of the dialog and go with it.
      ASSERT_EQ("", failure(row.setUp));
      // The call texts hold exactly one %s and no other percent sign, which a new row must keep
      // to, and they are far shorter than the buffer.
      std::snprintf(call, sizeof(call), row.call, number);
      EXPECT_NE(std::string::npos, failure(call).find("No matching overload found"));
      EXPECT_EQ(row.unchanged, run(std::string("return ") + row.probe));
    }
  }
  // Numbers that fit reach Qt, truncated toward zero.
  const OvLuaCase kept[] = {
      {"the largest int", "local s = QSlider(dialog) s:setMaximum(2147483647.9) return s:maximum()", "2147483647"},
      {"the smallest int", "local s = QSlider(dialog) s:setMinimum(-2147483648.9) return s:minimum()", "-2147483648"},
      {"a half", "local p = QProgressBar(dialog) p:setValue(50) p:setValue(0.5) return p:value()", "0"},
      {"a negative half", "local p = QProgressBar(dialog) p:setValue(50) p:setValue(-0.5) return p:value()", "0"},
      {"a fraction",
       "local c = QComboBox(dialog) c:addItem(QString('a')) c:addItem(QString('b')) c:setCurrentIndex(1.9) "
       "return c:currentIndex()",
       "1"},
      {"a negative fraction", "local w = QWidget(dialog) w:move(-7.9, 0) return w:x()", "-7"},
  };
  runCases(kept, sizeof(kept) / sizeof(kept[0]));
  EXPECT_TRUE(takeReports().empty());
  engine().executeChunk("o = nil found = nil");
  collect();
}

// OvField carries the declared pointer type, and that type decides what Lua sees. The same dialog
// pushed as QObject* has no `show`, while pushed as QWidget* it has.
TEST_F(OvQtLuaBindingTest, QtPointerFieldsCrossBothWays)
{
  OvLuaBinder binder(state());
  // A null pointer still pushes one value, nil, so the caller can pop it as usual.
  binder.pushField(OvField(static_cast<QWidget*>(nullptr)));
  EXPECT_TRUE(lua_isnil(state(), -1));
  lua_pop(state(), 1);
  binder.pushField(OvField(static_cast<QObject*>(mDialog)));
  lua_setglobal(state(), "asObject");
  EXPECT_EQ("dialog nil", run("return asObject:objectName():toStdString() .. ' ' .. tostring(asObject.show)"));
  binder.pushField(OvField(static_cast<QWidget*>(mDialog)));
  lua_setglobal(state(), "asWidget");
  EXPECT_EQ("true", run("return asWidget.show ~= nil"));
  engine().executeChunk("asObject = nil asWidget = nil");

  lua_pushnumber(state(), 3);
  // A value that is no widget raises nothing: the field has the type that was asked for and holds
  // a null pointer. Code that reads such a field has to be ready for null.
  const OvField fromNumber = binder.checkField(-1, typeid(QWidget*));
  EXPECT_TRUE(fromNumber.isOfType<QWidget*>());
  EXPECT_EQ(nullptr, fromNumber.getValue<QWidget*>());
  lua_pop(state(), 1);
  lua_getglobal(state(), "dialog");
  const OvField fromWidget = binder.checkField(-1, typeid(QWidget*));
  EXPECT_EQ(static_cast<QWidget*>(mDialog), fromWidget.getValue<QWidget*>());
  lua_pop(state(), 1);
}

namespace {

// Every bound class with its Lua base and its own members, in registration order.
struct OvQtClassRow
{
  const char* name;
  const char* base; // nullptr: none
  // Names separated by spaces, the class's own alone; inherited ones are added by expectedMembers
  // and must not be repeated here.
  const char* members;
  const char* statics;
};

// The table is compared for equality, not for inclusion, so adding or removing a bound member
// needs the same change here. The bases are those given to Lua, which can differ from Qt's:
// QTreeWidget sits directly under QWidget, and QProgressBar has none.
const OvQtClassRow cQtClasses[] = {
    {"QStringPrivate", nullptr, "toStdString toUtf8 toQUrl", "fromStdString fromUtf8"},
    {"QString", "QStringPrivate", "", ""},
    {"QIcon", nullptr, "", ""},
    {"QUrl", nullptr, "setUrl isEmpty toString path", ""},
    {"QObject", nullptr,
     "inherits findChild findChildren objectName setObjectName property setProperty parent setParent blockSignals "
     "toQListWidget toQLabel toQAction toQDockWidget toQLineEdit toQTextEdit toQComboBox toQAbstractSlider "
     "toQSlider toQDoubleSpinBox toQTreeWidget toQTreeView toQWebView toQPushButton toQAbstractButton toQLayout "
     "toQBoxLayout toQHBoxLayout toQVBoxLayout toQWidget toQStackedWidget toQScrollArea toQMenu toQMovie "
     "toQAxWidget toQApplication toQProgressBar",
     ""},
    {"QApplication", "QObject", "", ""},
    {"QAction", "QObject", "setIcon setIconText isChecked isVisible text icon", ""},
    {"QMovie", "QObject", "fileName setFileName speed setSpeed start stop setPaused", ""},
    {"QSettings", "QObject", "beginGroup endGroup setValue value clear remove contains", ""},
    {"QFile", "QObject", "", "copy exists link remove rename"},
    {"QDir", nullptr, "entryList", ""},
    {"QWidget", "QObject",
     "childAt parentWidget setParent setEnabled isEnabled show hide isHidden setVisible isVisible "
     "setAutoFillBackground setColor layout setLayout setStyleSheet move x y resize width height setGeometry "
     "geometry mapToGlobal testAttribute setAttribute",
     ""},
    {"QScrollArea", "QWidget", "ensureVisible ensureWidgetVisible", ""},
    {"QMenu", "QWidget", "addAction activeAction clear setTitle title", ""},
    {"QLayout", "QObject", "addWidget layout", ""},
    {"QBoxLayout", "QLayout", "insertWidget", ""},
    {"QHBoxLayout", "QBoxLayout", "", ""},
    {"QVBoxLayout", "QBoxLayout", "", ""},
    {"QListWidget", "QWidget", "addItem clear currentRow", ""},
    {"QDockWidget", "QWidget", "setFloating isFloating setWidget", ""},
    {"QLabel", "QWidget", "setText text setPixmap setMovie movie", ""},
    {"QLineEdit", "QWidget", "setText text", ""},
    {"QTextEdit", "QWidget", "setText text setHtml", ""},
    {"QComboBox", "QWidget",
     "addItem insertItem removeItem currentIndex currentText clear count itemText setCurrentIndex", ""},
    {"QAbstractSlider", "QWidget", "value setValue maximum setMaximum minimum setMinimum", ""},
    {"QSlider", "QAbstractSlider", "", ""},
    {"QDoubleSpinBox", "QWidget", "value setValue", ""},
    {"QTreeView", "QWidget", "", ""},
    {"QTreeWidget", "QWidget", "invisibleRootItem currentItem", ""},
    {"QTreeWidgetItem", nullptr,
     "child parent childCount columnCount text setText addChild insertChild removeChild indexOfChild setIcon", ""},
    {"QWebView", "QWidget", "setUrl url load", ""},
    {"QAbstractButton", "QWidget", "isChecked setChecked setText text setIcon icon", ""},
    {"QPushButton", "QAbstractButton", "setMenu", ""},
    {"QStackedWidget", "QWidget", "setCurrentIndex currentIndex", ""},
    {"QAxWidget", "QWidget", "setControl dynamicCall generateDocumentation", ""},
    {"QProgressBar", nullptr, "value setValue maximum setMaximum minimum setMinimum", ""},
};

// Splits at white space, so an empty text gives an empty set, which is how a row says that it has
// no members or statics.
std::set<std::string> words(const char* text)
{
  std::set<std::string> result;
  std::istringstream stream(text);
  for (std::string word; stream >> word;)
    result.insert(word);
  return result;
}

// The members a class answers: its own and its bases'.
std::set<std::string> expectedMembers(const char* name)
{
  // Follows the bases by calling itself: for QVBoxLayout it adds insertWidget from QBoxLayout,
  // then addWidget and layout from QLayout, then the members of QObject. A name that is not in the
  // table gives an empty set, so a misspelt base shows up as missing members.
  for (const OvQtClassRow& row : cQtClasses)
    if (std::strcmp(row.name, name) == 0) {
      std::set<std::string> result = words(row.members);
      if (row.base != nullptr)
        for (const std::string& member : expectedMembers(row.base))
          result.insert(member);
      return result;
    }
  return {};
}

// The string keys of the table on top of the stack, but "__init"; pops the table.
std::set<std::string> tableKeys(lua_State* L)
{
  std::set<std::string> keys;
  // lua_next takes the previous key from the stack, and nil asks for the first one.
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    // Drops the value and keeps the key for the next lua_next. The type is tested before
    // lua_tostring because that function turns a number key into a string in place, which would
    // confuse the traversal.
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), "__init") != 0)
      keys.insert(lua_tostring(L, -1));
  }
  // At the end lua_next has removed the last key, so the table is on top again and this pops it.
  lua_pop(L, 1);
  return keys;
}

} // namespace

// Looks into luabind's own class record instead of trying names from a script, so members that
// were bound but are not listed are found as well as missing ones.
TEST_F(OvQtLuaBindingTest, EveryClassHasExactlyItsMembersAndStaticFunctions)
{
  for (const OvQtClassRow& row : cQtClasses) {
    lua_getglobal(state(), row.name);
    ASSERT_EQ(LUA_TUSERDATA, lua_type(state(), -1)) << row.name;
    // luabind keeps a class as a userdata holding its class_rep, which is why the type is asserted
    // before the cast. The global still refers to it after the pop, so the pointer stays valid.
    auto* crep = static_cast<luabind::detail::class_rep*>(lua_touserdata(state(), -1));
    lua_pop(state(), 1);
    // Pushes the table of methods, with the inherited ones in it; tableKeys pops it again. The
    // second table, read below, holds the static functions.
    crep->get_table(state());
    EXPECT_EQ(expectedMembers(row.name), tableKeys(state())) << row.name;
    crep->get_default_table(state());
    std::set<std::string> statics = tableKeys(state());
    if (std::strcmp(row.name, "QString") == 0)
      statics.clear(); // the derived class sees its base's statics
    EXPECT_EQ(words(row.statics), statics) << row.name;
  }
  EXPECT_EQ("function function function function function function",
            run("return type(qApp) .. ' ' .. type(deleteQObject) .. ' ' .. type(loadUi) .. ' ' .. "
                "type(generateGUID) .. ' ' .. type(setCursorPosition) .. ' ' .. type(getCursorPosition)"));
}

// Both call forms are tried because nil would match a constructor with a parent pointer, while the
// empty call would match one without parameters. One of them alone could miss a constructor that
// was bound by mistake.
TEST_F(OvQtLuaBindingTest, ClassesWithoutConstructorsCannotBeBuilt)
{
  for (const char* name :
       {"QStringPrivate", "QApplication", "QFile", "QLayout", "QBoxLayout", "QAbstractButton", "QTreeView"}) {
    EXPECT_NE(std::string::npos, failure(std::string("return ") + name + "(nil)").find("No matching overload")) << name;
    EXPECT_NE(std::string::npos, failure(std::string("return ") + name + "()").find("No matching overload")) << name;
  }
}

// The type is registered under its name and derives directly from OvObject, but it has no factory
// method, since a binding needs a binder to work on. The casts check the type information both
// ways: the binding is found to be itself, and a binder gives nullptr.
TEST_F(OvQtLuaBindingTest, TheBindingIsAnObjectThatCannotBeMadeByName)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvQtLuaBinding");
  ASSERT_NE(nullptr, type);
  EXPECT_EQ(&OvQtLuaBinding::getType(), type);
  EXPECT_EQ(OvFoundation::OvObject::msType, type->getParent());
  EXPECT_EQ(nullptr, type->getObjectFactoryMethod());
  OvLuaBinder binder(state());
  OvQtLuaBinding binding(&binder);
  EXPECT_EQ(&binding, OvQtLuaBinding::cast(&binding));
  EXPECT_EQ(nullptr, OvQtLuaBinding::cast(&binder));
  EXPECT_EQ(type, &binding.getObjectType());
  // A null pointer still pushes its one value.
  binding.cpp_to_lua(static_cast<QObject*>(nullptr));
  binding.cpp_to_lua(static_cast<QWidget*>(nullptr));
  // Each of the two overloads must push exactly one nil; a caller that goes on to set a global
  // would otherwise take a value that is not its own.
  EXPECT_EQ(2, lua_gettop(state()));
  EXPECT_TRUE(lua_isnil(state(), 1) && lua_isnil(state(), 2));
  lua_settop(state(), 0);
}

// The constructors with icons and parents a script can call, and what each object made so
// answers: an icon from an image file, actions of each constructor, a movie whose parent is
// a movie, a menu's action with an icon.
TEST_F(OvQtLuaBindingTest, IconsActionsAndMoviesFromEachConstructor)
{
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(mFolder.path() + "/icon.png"));
  const std::string icon = "local icon = QIcon(QString(folder .. '/icon.png')) ";
  // The rows tell overloads apart that differ in their parent or in the order of arguments. QMovie
  // takes a movie as its parent, so a dialog is refused. A new movie answers the speed 100, which
  // shows that start, pause and stop without a file did no harm to it.
  const OvLuaCase cases[] = {
      {"an icon from a file", "return QIcon(QString(folder .. '/icon.png')) ~= nil", "true"},
      {"an action of a parent",
       "local a = QAction(dialog) return tostring(a:parent() ~= nil) .. '|' .. a:text():toStdString() .. '|'",
       "true||"},
      {"an action of a text and a parent", "return QAction(QString('t'), dialog):text():toStdString()", "t"},
      {"an action of an icon, a text and a parent",
       "local a = QAction(icon, QString('i'), dialog) return a:text():toStdString() .. tostring(a:icon() ~= nil)",
       "itrue"},
      {"an action takes an icon later",
       "local a = QAction(QString('s'), nil) a:setIcon(icon) local r = tostring(a:icon() ~= nil) deleteQObject(a) "
       "return r",
       "true"},
      {"an action's text is no Lua string", "return pcall(function() return QAction('t', dialog) end)", "false"},
      {"a movie of a movie",
       "local m = QMovie(nil) local c = QMovie(m) local r = tostring(c:parent() ~= nil) deleteQObject(m) return r",
       "true"},
      {"a movie of a widget is refused", "return pcall(function() return QMovie(dialog) end)", "false"},
      {"a movie without a file starts, pauses and stops",
       "local m = QMovie(nil) m:start() m:setPaused(true) m:stop() local r = m:speed() deleteQObject(m) return r",
       "100"},
      {"a menu's action with an icon",
       "local m = QMenu(dialog) local a = m:addAction(icon, QString('x')) "
       "return a:text():toStdString() .. tostring(a:toQAction() ~= nil)",
       "xtrue"},
      {"a button's icon", "local b = QPushButton(dialog) b:setIcon(icon) return b:icon() ~= nil", "true"},
      {"a tree item's icon",
       "local t = QTreeWidget(dialog) local i = QTreeWidgetItem(t) i:setIcon(0, icon) return i:columnCount()", "1"},
  };
  for (const OvLuaCase& row : cases)
    EXPECT_EQ(row.expected, run(icon + row.body)) << row.name;
  // The icon from the file is one the action hands on: it has the image's size.
  auto* action = new QAction(mDialog);
  action->setObjectName("iconAction");
  EXPECT_EQ("", failure(icon + "dialog:findChild('iconAction'):toQAction():setIcon(icon)"));
  EXPECT_FALSE(action->icon().isNull());
  // value(0) gives an invalid size when the icon has no sizes, so an empty icon fails the
  // comparison and does not read past the list.
  EXPECT_EQ(QSize(4, 4), action->icon().availableSizes().value(0));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
