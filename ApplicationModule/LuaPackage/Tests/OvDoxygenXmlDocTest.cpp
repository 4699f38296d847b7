// The documentation index over real Doxygen output, generated at test time from a small
// header, and over hand-written repositories for the cases Doxygen does not write.

#include "LuaPackage/OvDoxygenXmlDocMgr.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvType.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

using namespace OvApplication;

namespace {

// The classes differ in which descriptions they carry, so that the tests meet each outcome:
// OvNamed has a brief and a detailed text, OvDetailedOnly has no brief, OvUndocumented has
// neither. The variable and the protected function are there to be refused by the member look-up,
// and describe() is redefined so that a class's own text can be told from its base's. The expected
// strings in the tests repeat these texts, so a change here must be made there too.
const char* const cSampleHeader = R"(namespace OvDocSample {
/** \brief A thing that can be named.
 *
 * Everything that carries a name. */
class OvNamed
{
public:
  /** \brief Short.
   *
   * Gives the name back. */
  const char* getName() const;
  /** Describes the named thing. */
  virtual void describe();
  /** A stored value. */
  int storedValue;
protected:
  /** A helper for derived classes. */
  void protectedHelper();
};
/** Only a detailed text. */
class OvDetailedOnly : public OvNamed
{
public:
  /** Describes it in its own words. */
  void describe() override;
};
class OvUndocumented
{
};
} // namespace OvDocSample
)";

// Doxygen's identifiers, in which "::" is written "_1_1": OvDocSample::OvNamed becomes
// classOvDocSample_1_1OvNamed. With ".xml" added they are also the names of the compounds' files,
// which the cache test removes.
const char* const cNamedId = "classOvDocSample_1_1OvNamed";
const char* const cDetailedId = "classOvDocSample_1_1OvDetailedOnly";

// Creates the missing folders first, so callers can name nested paths such as "repo/sub/inner.xml"
// directly. A failed ASSERT returns from this helper alone: the calling test goes on, with the
// failure recorded. The file is closed when the function returns, so a reader made afterwards sees
// its whole content.
void writeDocFile(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// An index of classes: (name, refid) pairs.
QByteArray docIndex(const std::vector<std::pair<std::string, std::string>>& classes)
{
  // Names and identifiers go into the XML without escaping, so callers must not pass characters
  // such as "<" or "&".
  QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?>\n<doxygenindex>\n";
  for (const auto& entry : classes)
    xml += "<compound refid=\"" + QByteArray::fromStdString(entry.second) + "\" kind=\"class\"><name>" +
           QByteArray::fromStdString(entry.first) + "</name></compound>\n";
  return xml + "</doxygenindex>\n";
}

// One public class with the given bases (refids, "" for a base without one), brief text and
// one public function "method<suffix>" per name in `methods`.
QByteArray docCompound(const std::string& id, const std::vector<std::string>& bases, const std::string& brief,
                       const std::vector<std::string>& methods)
{
  QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?>\n<doxygen>\n<compounddef id=\"" +
                   QByteArray::fromStdString(id) + "\" kind=\"class\" prot=\"public\">\n";
  // An empty entry gives a base element without a refid attribute, which is how the tests describe
  // a base that has no file in the repository.
  for (const std::string& base : bases)
    xml += base.empty() ? QByteArray("<basecompoundref prot=\"public\">Outside</basecompoundref>\n")
                        : "<basecompoundref refid=\"" + QByteArray::fromStdString(base) + "\">B</basecompoundref>\n";
  xml += "<sectiondef kind=\"public-func\">\n";
  // The function's name is the entry itself, and its text names both the function and the class,
  // for example "fromB of b". A test can therefore see which file a merged text came from, even
  // when two classes have a function of the same name.
  for (const std::string& method : methods)
    xml += "<memberdef kind=\"function\" prot=\"public\"><name>" + QByteArray::fromStdString(method) +
           "</name><detaileddescription><para>" + QByteArray::fromStdString(method + " of " + id) +
           "</para></detaileddescription></memberdef>\n";
  xml += "</sectiondef>\n<briefdescription><para>" + QByteArray::fromStdString(brief) +
         "</para></briefdescription>\n</compounddef>\n</doxygen>\n";
  return xml;
}

// Gives each test its own temporary folder and ends the readers the test made. Tests name files
// relative to that folder through path() and dir(), write them first, and then call reader(),
// because the index is judged when the reader is made.
class OvDoxygenXmlDocTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    OvApplicationTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that could not be made.
    ASSERT_TRUE(mRoot.isValid());
  }
  void TearDown() override
  {
    // Readers are ended before the base class takes down what its SetUp prepared, the reverse of
    // the order in which they came up. The temporary folder still exists here: it goes with the
    // fixture object, after TearDown.
    for (OvDoxygenXmlDocReader* reader : mReaders)
      reader->destroy();
    OvApplicationTest::TearDown();
  }

  QString path(const QString& relative) const { return mRoot.path() + "/" + relative; }
  std::string dir(const QString& relative) const { return path(relative).toStdString(); }

  // The returned reference stays good when later calls make the vector grow, since the vector
  // holds pointers and the readers themselves do not move. It ends with TearDown.
  OvDoxygenXmlDocReader& reader(const QString& relative)
  {
    mReaders.push_back(OvDoxygenXmlDocReader::create(dir(relative)));
    return *mReaders.back();
  }

  // Doxygen's XML of the sample header in <root>/generated/xml.
  QString generate()
  {
    writeDocFile(path("Sample.h"), cSampleHeader);
    // The paths are relative and rest on the working directory set below. EXTRACT_ALL makes
    // Doxygen write classes without comments too, which gives OvUndocumented an entry for the case
    // where both texts are empty.
    writeDocFile(path("Doxyfile"), "INPUT=Sample.h\nOUTPUT_DIRECTORY=generated\nGENERATE_XML=YES\n"
                                   "GENERATE_HTML=NO\nGENERATE_LATEX=NO\nEXTRACT_ALL=YES\nQUIET=YES\n"
                                   "WARNINGS=NO\n");
    QProcess doxygen;
    doxygen.setWorkingDirectory(mRoot.path());
    doxygen.start("doxygen", {"Doxyfile"});
    // These checks are EXPECT because ASSERT returns without a value, which does not compile in a
    // function that returns a QString. If Doxygen is missing, the test therefore goes on and fails
    // again at its look-ups.
    EXPECT_TRUE(doxygen.waitForFinished(60000)) << "doxygen (scripts/packages.txt) did not run";
    EXPECT_EQ(0, doxygen.exitCode());
    EXPECT_TRUE(QFile::exists(path("generated/xml/index.xml")));
    // Relative to the temporary folder, as reader() and path() expect.
    return "generated/xml";
  }

  QTemporaryDir mRoot;
  std::vector<OvDoxygenXmlDocReader*> mReaders;
};

TEST_F(OvDoxygenXmlDocTest, ClassTextsFromGeneratedOutput)
{
  OvDoxygenXmlDocReader& docs = reader(generate());
  ASSERT_TRUE(docs.isValid());
  struct Case
  {
    const char* name;
    const char* className;
    bool found;
    const char* text;
  };
  // The space at the end of the expected texts comes from Doxygen's paragraphs, not from the
  // reader: the hand-written texts further down come back without one.
  const Case cases[] = {
      {"short name, brief text", "OvNamed", true, "A thing that can be named. "},
      {"qualified name, same compound", "OvDocSample::OvNamed", true, "A thing that can be named. "},
      {"empty brief gives the detailed text", "OvDetailedOnly", true, "Only a detailed text. "},
      {"both empty", "OvDocSample::OvUndocumented", true, ""},
      {"a namespace has no descriptions of its own", "OvDocSample", true, ""},
      {"unknown class", "OvMissing", false, "unchanged"},
      {"partial qualification is not a name", "Sample::OvNamed", false, "unchanged"},
  };
  for (const Case& c : cases) {
    // The starting value tells two results apart: a class that is found but has no text must
    // overwrite it with an empty string, while a failed look-up must leave it as it was.
    std::string text = "unchanged";
    EXPECT_EQ(c.found, docs.getCompoundDoc(c.className, text)) << c.name;
    EXPECT_EQ(c.text, text) << c.name;
  }
}

TEST_F(OvDoxygenXmlDocTest, MembersFromGeneratedOutput)
{
  OvDoxygenXmlDocReader& docs = reader(generate());
  struct Case
  {
    const char* name;
    const char* className;
    const char* member;
    bool found;
    const char* text;
  };
  // The rows share one reader and no class look-up comes first, so getMemberDoc has to load the
  // class by itself, and has to change class when the rows go from OvNamed to OvDetailedOnly and
  // back.
  const Case cases[] = {
      {"own public method", "OvNamed", "describe", true, "Describes the named thing. "},
      {"detailed text only, the brief is not part of it", "OvNamed", "getName", true, "Gives the name back. "},
      {"protected method", "OvNamed", "protectedHelper", false, "unchanged"},
      {"member variable", "OvNamed", "storedValue", false, "unchanged"},
      {"inherited method from the base's file", "OvDetailedOnly", "getName", true, "Gives the name back. "},
      {"redefined method keeps the class's text", "OvDetailedOnly", "describe", true,
       "Describes it in its own words. "},
      {"inherited protected method", "OvDetailedOnly", "protectedHelper", false, "unchanged"},
      {"unknown member", "OvNamed", "nothing", false, "unchanged"},
  };
  for (const Case& c : cases) {
    std::string text = "unchanged";
    EXPECT_EQ(c.found, docs.getMemberDoc(c.className, c.member, text)) << c.name;
    EXPECT_EQ(c.text, text) << c.name;
  }
}

// The reader writes one line to standard output for a base it merges, with the base's identifier
// and not its name. The class that was asked for is not announced: OvDetailedOnly is loaded here
// too, yet the output holds OvNamed's line alone.
TEST_F(OvDoxygenXmlDocTest, MergedBasesAreAnnounced)
{
  OvDoxygenXmlDocReader& docs = reader(generate());
  std::string text;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(docs.getMemberDoc("OvDetailedOnly", "getName", text));
  EXPECT_EQ(std::string("Loaded: ") + cNamedId + "\n", testing::internal::GetCapturedStdout());
}

TEST_F(OvDoxygenXmlDocTest, TheCachedClassReadsNoFile)
{
  const QString generated = generate();
  OvDoxygenXmlDocReader& docs = reader(generated);
  std::string text;
  // This class look-up must already merge the bases, not just read the class's own file: the
  // inherited getName is asked for after both files are gone.
  ASSERT_TRUE(docs.getCompoundDoc("OvDetailedOnly", text));
  // Both files of the cached class gone: the second look-up answers from memory.
  ASSERT_TRUE(QFile::remove(path(generated + "/" + cDetailedId + ".xml")));
  ASSERT_TRUE(QFile::remove(path(generated + "/" + cNamedId + ".xml")));
  // Emptied so that the text compared below can come from the second look-up alone.
  text.clear();
  EXPECT_TRUE(docs.getMemberDoc("OvDetailedOnly", "getName", text));
  EXPECT_EQ("Gives the name back. ", text);
  // Another class replaces the cache; coming back needs the file again.
  EXPECT_TRUE(docs.getCompoundDoc("OvUndocumented", text));
  // The index still lists the class, so it is the missing file that makes the look-up fail, and
  // the member look-up fails the same way.
  EXPECT_FALSE(docs.getCompoundDoc("OvDetailedOnly", text));
  EXPECT_FALSE(docs.getMemberDoc("OvDetailedOnly", "getName", text));
}

TEST_F(OvDoxygenXmlDocTest, BadIndexFilesLeaveTheReaderInvalid)
{
  struct Case
  {
    const char* name;
    QByteArray bytes;
  };
  // The unclosed index holds a complete entry for A before it breaks off, which shows that entries
  // read before an error are not kept. The bytes that are not XML are given with a length because
  // they begin with a zero, where a plain C string would end.
  const Case cases[] = {
      {"empty", ""},
      {"unclosed", "<doxygenindex><compound refid=\"a\"><name>A</name>"},
      {"not XML", QByteArray("\x00\xff\xfe garbage", 12)},
      // Qt builds and frees its tree recursively: this deep a nesting would end the program.
      {"nested 100,000 deep",
       "<doxygenindex>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</doxygenindex>"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const QString folder = QString("bad%1").arg(index++);
    writeDocFile(path(folder + "/index.xml"), c.bytes);
    // The class file is well formed in every folder, so a failed look-up of A can be blamed on the
    // index alone.
    writeDocFile(path(folder + "/a.xml"), docCompound("a", {}, "A", {"m"}));
    OvDoxygenXmlDocReader& docs = reader(folder);
    EXPECT_FALSE(docs.isValid()) << c.name;
    std::string text;
    EXPECT_FALSE(docs.getCompoundDoc("A", text)) << c.name;
  }
  EXPECT_FALSE(reader("absent").isValid());
}

TEST_F(OvDoxygenXmlDocTest, RefIdsNameNoPath)
{
  // Each index entry names a file that exists where the identifier, taken as a path, leads.
  writeDocFile(path("outside.xml"), docCompound("outside", {}, "outside text", {"m"}));
  writeDocFile(path("repo/sub/inner.xml"), docCompound("inner", {}, "inner text", {"m"}));
  writeDocFile(path("repo/sub\\inner.xml"), docCompound("inner", {}, "inner text", {"m"}));
  // A second file of that name inside the repository: a reader that merely dropped the leading
  // "../" would find it and return a text, and the test would fail.
  writeDocFile(path("repo/outside.xml"), docCompound("outside", {}, "outside text", {"m"}));
  writeDocFile(path("repo/derived.xml"), docCompound("derived", {"../outside"}, "derived text", {"own"}));
  writeDocFile(path("repo/index.xml"), docIndex({{"Up", "../outside"},
                                                 {"Slash", "sub/inner"},
                                                 {"Backslash", "sub\\inner"},
                                                 {"Dots", "..outside"},
                                                 {"Derived", "derived"}}));
  OvDoxygenXmlDocReader& docs = reader("repo");
  // Identifiers that are refused do not spoil the index: it stays valid, and Derived can still be
  // looked up.
  ASSERT_TRUE(docs.isValid());
  for (const char* name : {"Up", "Slash", "Backslash", "Dots"}) {
    std::string text = "unchanged";
    EXPECT_FALSE(docs.getCompoundDoc(name, text)) << name;
    EXPECT_EQ("unchanged", text) << name;
  }
  // A base outside the repository is not merged; the class itself still answers.
  std::string text;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(docs.getMemberDoc("Derived", "own", text));
  // Of Derived and its base, only the base has "m", so finding it would mean that "../outside" had
  // been followed. The empty output below confirms that nothing was merged.
  EXPECT_FALSE(docs.getMemberDoc("Derived", "m", text));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(OvDoxygenXmlDocTest, EachBaseIsMergedOnce)
{
  struct Case
  {
    const char* name;
    std::vector<std::string> aBases;
    std::vector<std::string> bBases;
    const char* loaded;
  };
  // Bases are taken from the last listed to the first, and one already merged, or the class
  // itself, is passed over. In the diamond, a lists b and c: c is merged first, then b, whose own
  // base c is already in, which gives "Loaded: c" and then "Loaded: b". In the cycle, b leads back
  // to a, the class asked for, so b alone is announced.
  const Case cases[] = {
      {"cycle of two", {"b"}, {"a"}, "Loaded: b\n"},
      {"base listed twice", {"b", "b"}, {}, "Loaded: b\n"},
      {"class lists itself", {"a", "b"}, {}, "Loaded: b\n"},
      {"diamond", {"b", "c"}, {"c"}, "Loaded: c\nLoaded: b\n"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const QString folder = QString("cycle%1").arg(index++);
    writeDocFile(path(folder + "/index.xml"), docIndex({{"A", "a"}, {"B", "b"}, {"C", "c"}}));
    writeDocFile(path(folder + "/a.xml"), docCompound("a", c.aBases, "A text", {"fromA"}));
    writeDocFile(path(folder + "/b.xml"), docCompound("b", c.bBases, "B text", {"fromB", "shared"}));
    writeDocFile(path(folder + "/c.xml"), docCompound("c", {}, "C text", {"fromC", "shared"}));
    OvDoxygenXmlDocReader& docs = reader(folder);
    std::string text;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(docs.getMemberDoc("A", "fromB", text)) << c.name;
    EXPECT_EQ(c.loaded, testing::internal::GetCapturedStdout()) << c.name;
    EXPECT_EQ("fromB of b", text) << c.name;
    // Merging adds the bases' functions but must not replace the class's own description.
    EXPECT_TRUE(docs.getCompoundDoc("A", text)) << c.name;
    EXPECT_EQ("A text", text) << c.name;
  }
  // In the diamond, c (last-listed) is merged before b, so its "shared" wins.
  std::string text;
  // The last reader made is the diamond's because that case is the last row of the table; a new
  // case has to go before it. The text merged first is kept, so b's "shared" does not replace c's.
  EXPECT_TRUE(mReaders.back()->getMemberDoc("A", "shared", text));
  EXPECT_EQ("shared of c", text);
}

TEST_F(OvDoxygenXmlDocTest, ABaseWithoutRefIdEndsTheWalk)
{
  writeDocFile(path("r/index.xml"), docIndex({{"Last", "last"}, {"First", "first"}}));
  writeDocFile(path("r/last.xml"), docCompound("last", {"b", ""}, "", {"own"}));
  writeDocFile(path("r/first.xml"), docCompound("first", {"", "b"}, "", {"own"}));
  writeDocFile(path("r/b.xml"), docCompound("b", {}, "", {"fromB"}));
  OvDoxygenXmlDocReader& docs = reader("r");
  std::string text;
  // The walk starts at the end of the list. Last has {"b", ""}, so the base without an identifier
  // comes first and b is not reached. First has {"", "b"}, so b is merged before the walk ends.
  EXPECT_FALSE(docs.getMemberDoc("Last", "fromB", text));
  EXPECT_TRUE(docs.getMemberDoc("Last", "own", text));
  EXPECT_TRUE(docs.getMemberDoc("First", "fromB", text));
}

// Class and member texts come back in UTF-8 as Doxygen wrote them, whatever their script.
TEST_F(OvDoxygenXmlDocTest, TextsComeBackAsWritten)
{
  // The texts are spelled as UTF-8 bytes, so the test does not depend on the encoding the compiler
  // assumes for the source.
  const struct
  {
    const char* name;
    std::string text;
  } cases[] = {
      {"accents and a symbol", "caf\xc3\xa9 \xe2\x98\x83"},
      {"Greek", "\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1"},
      {"Hebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = QString::fromLatin1(c.name).remove(QLatin1Char(' '));
    writeDocFile(path(folder + "/index.xml"), docIndex({{"L", "l"}}));
    // The same text serves as the brief description and as the function's name, so the member
    // look-up below also has to match a name outside ASCII.
    writeDocFile(path(folder + "/l.xml"), docCompound("l", {}, c.text, {c.text}));
    OvDoxygenXmlDocReader& docs = reader(folder);
    std::string text;
    EXPECT_TRUE(docs.getCompoundDoc("L", text));
    EXPECT_EQ(c.text, text);
    EXPECT_TRUE(docs.getMemberDoc("L", c.text, text));
    EXPECT_EQ(c.text + " of l", text);
  }
}

TEST_F(OvDoxygenXmlDocTest, ManagerAsksRepositoriesInDirectoryOrder)
{
  // A manager of the test's own, made through the type's factory, so that the repositories added
  // here do not stay in the one that get() returns. The test has to destroy it at the end.
  OvFoundation::OvObject* created = OvFoundation::OvObject::create(OvDoxygenXmlDocMgr::getType());
  OvDoxygenXmlDocMgr* manager = OvDoxygenXmlDocMgr::cast(created);
  ASSERT_NE(nullptr, manager);
  writeDocFile(path("b_repo/index.xml"), docIndex({{"Same", "same"}, {"OnlyB", "onlyb"}}));
  writeDocFile(path("b_repo/same.xml"), docCompound("same", {}, "from b", {"m"}));
  writeDocFile(path("b_repo/onlyb.xml"), docCompound("onlyb", {}, "only b", {"m"}));
  writeDocFile(path("a_repo/index.xml"), docIndex({{"Same", "same"}}));
  writeDocFile(path("a_repo/same.xml"), docCompound("same", {}, "from a", {"m"}));
  // Added in the opposite order to their names: the answer "from a" below shows that the
  // directory's name decides which repository is asked first, not the order of adding.
  EXPECT_TRUE(manager->addDocRepository(dir("b_repo")));
  EXPECT_TRUE(manager->addDocRepository(dir("a_repo")));
  std::string text;
  EXPECT_TRUE(manager->getCompoundDoc("Same", text));
  EXPECT_EQ("from a", text);
  EXPECT_TRUE(manager->getMemberDoc("Same", "m", text));
  EXPECT_EQ("m of same", text);
  // The first repository does not know this class, so the manager has to go on to the next one.
  EXPECT_TRUE(manager->getCompoundDoc("OnlyB", text));
  EXPECT_EQ("only b", text);
  EXPECT_FALSE(manager->getCompoundDoc("Nowhere", text));

  // A directory without an index fails, and is not read again once the index appears.
  EXPECT_FALSE(manager->addDocRepository(dir("late")));
  writeDocFile(path("late/index.xml"), docIndex({{"Late", "late"}}));
  writeDocFile(path("late/late.xml"), docCompound("late", {}, "late", {}));
  EXPECT_FALSE(manager->addDocRepository(dir("late")));
  EXPECT_FALSE(manager->getCompoundDoc("Late", text));
  manager->destroy();
}

TEST_F(OvDoxygenXmlDocTest, RegisteredTypesAndLibrarySingleton)
{
  const OvFoundation::OvType* manager = OvFoundation::OvType::getType("OvDoxygenXmlDocMgr");
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(&OvFoundation::OvObject::getType(), manager->getParent());
  EXPECT_NE(nullptr, manager->getObjectFactoryMethod());
  const OvFoundation::OvType* reader = OvFoundation::OvType::getType("OvDoxygenXmlDocReader");
  ASSERT_NE(nullptr, reader);
  EXPECT_EQ(&OvFoundation::OvObject::getType(), reader->getParent());
  // A reader needs the directory it reads, so it is made with its own create(directory) and its
  // type offers no factory. The manager has one, which the test above uses.
  EXPECT_EQ(nullptr, reader->getObjectFactoryMethod());
  EXPECT_EQ(&OvDoxygenXmlDocMgr::get(), OvDoxygenXmlDocMgr::cast(&OvDoxygenXmlDocMgr::get()));
}

TEST_F(OvDoxygenXmlDocTest, ExtractNameDropsTemplateArguments)
{
  struct Case
  {
    const char* name;
    // A reference, because type_info cannot be copied; the objects typeid refers to last until the
    // program ends.
    const std::type_info& type;
    const char* expected;
  };
  // The result is the readable, fully qualified name, whereas type_info::name() is mangled under
  // GCC and Clang ("i" for int). Template arguments are cut, so OvVec3<float> gives
  // "OvFoundation::OvVec3", but the enclosing namespaces and classes stay.
  const Case cases[] = {
      {"template class", typeid(OvFoundation::OvVec3<float>), "OvFoundation::OvVec3"},
      {"plain class", typeid(OvDoxygenXmlDocMgr), "OvApplication::OvDoxygenXmlDocMgr"},
      {"nested record", typeid(OvDoxygenXmlDocReader::CompoundRef),
       "OvApplication::OvDoxygenXmlDocReader::CompoundRef"},
      {"builtin", typeid(int), "int"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, OvDoxygenXmlDocMgr::get().extractName(c.type)) << c.name;
}

} // namespace
