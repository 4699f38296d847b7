/*
 * Loads real plug-in libraries through the plug-in manager and checks which ones are accepted, in
 * what order they start and end, and what is reported. The libraries append events to an
 * environment variable, which takeEvents() reads and clears, while takeReports() hands over the
 * error reports; together they show what happened inside a load. Both are consumed by reading, so
 * a test that wants to see one step alone must first drain what earlier steps left. A search
 * directory has to be added before a library in it can be loaded. Further tests cover the reader
 * of library imports, the directory filters, the static descriptor and the codec.
 */
#include "SystemPackage/OvPluginManager.h"

#include "SystemPackage/OvProcessFunctions.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvMIMEManager.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "SystemPackage/OvPlugin.h"
#include "StreamPackage/OvPluginCodec.h"
#include "SystemPackage/OvStaticPluginDescriptor.h"
#include "SystemPackage/Tests/OvResourceTestFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <iterator>
#include <fstream>

namespace OvFoundation {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string cPluginFolder = OV_TEST_PLUGIN_FOLDER;
const std::string cBase = "libOvTestPluginBase.so";
const std::string cDependent = "libOvTestPluginDependent.so";
const std::string cFailing = "libOvTestPluginFailing.so";

// A folder must be passed with a trailing slash, as the callers do, and a library without one.
OvURL localURL(const std::string& path)
{
  OvURL url;
  url.fromLocalPath(path);
  return url;
}

// The test plug-in libraries write what happens to them into the environment.
std::vector<std::string> takeEvents()
{
  // getenv() gives null while no library has written an event; the loop then runs over an empty
  // text and the result is empty.
  const char* text = std::getenv("OV_TEST_PLUGIN_EVENTS");
  std::vector<std::string> events;
  std::string current;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    // An event counts only once its ';' is there: "a;b;" gives two events, and a tail without the
    // sign is dropped.
    if (*c == ';') {
      events.push_back(current);
      current.clear();
    } else {
      current.push_back(*c);
    }
  }
  // Unsetting makes the next call return only newer events. It comes after the loop because the
  // text pointer refers to the environment's own storage and must not be read afterwards.
  unsetenv("OV_TEST_PLUGIN_EVENTS");
  return events;
}

class OvPluginManagerTest : public Testing::OvResourceFixture
{
protected:
  void SetUp() override
  {
    // The resource fixture comes first and is torn down last, since the classes are set up and
    // ended inside its life. The manager is initialised after the plug-in and codec classes it
    // works with.
    Testing::OvResourceFixture::SetUp();
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvIOManager::initializeClass();
    OvPlugin::initializeClass();
    OvPluginCodec::initializeClass();
    OvPluginManager::initializeClass();
    // addPath() changes this variable, so its value is kept for TearDown(). The text is copied
    // because getenv() only lends a pointer that a later setenv() may invalidate.
    mPreviousLibraryPath = getenv("LD_LIBRARY_PATH") != nullptr ? getenv("LD_LIBRARY_PATH") : "";
    // Drops events that an earlier test in the same process may have left.
    takeEvents();
  }

  void TearDown() override
  {
    // The classes end in the reverse of the order in SetUp(), the manager first, so that plug-ins
    // still loaded can end while the classes below it exist.
    OvPluginManager::finalizeClass();
    OvPluginCodec::finalizeClass();
    OvPlugin::finalizeClass();
    OvCodec::finalizeClass();
    OvIOManager::finalizeClass();
    OvDynamicObject::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    setenv("LD_LIBRARY_PATH", mPreviousLibraryPath.c_str(), 1);
    // Ending the manager can unload plug-ins and so write events, which must not reach the next
    // test.
    takeEvents();
    Testing::OvResourceFixture::TearDown();
  }

  static OvPluginManager& manager() { return OvPluginManager::get(); }

  // Takes a file name inside the plug-in folder and a full target path. The target folder must
  // exist already, and a failed copy throws and so fails the test.
  void copyPlugin(const std::string& name, const std::string& to) const
  {
    std::filesystem::copy_file(cPluginFolder + "/" + name, to, std::filesystem::copy_options::overwrite_existing);
  }

  std::string mPreviousLibraryPath;
};

TEST_F(OvPluginManagerTest, LoadsEverythingAndUnloadsDependentsFirst)
{
  manager().addPath(localURL(cPluginFolder + "/"), "*.so", "");
  // The folder holds three libraries, but the one whose initialisation fails is not counted.
  EXPECT_EQ(manager().loadAll(), 2u);

  const std::vector<std::string> loadEvents = takeEvents();
  // The loader brings in what a library needs first; every library is in before any
  // plug-in is initialised; the failing plug-in ends at once and its library goes.
  auto position = [&loadEvents](const std::string& event) {
    // Gives the index of the event, or the size of the list when it is missing. A missing event
    // thus compares as later than every event present, so an order check alone does not prove that
    // its right side happened.
    return std::find(loadEvents.begin(), loadEvents.end(), event) - loadEvents.begin();
  };
  const long end = static_cast<long>(loadEvents.size());
  ASSERT_LT(position("attach:OvPluginBase"), end);
  EXPECT_LT(position("attach:OvPluginBase"), position("attach:OvPluginDependent"));
  // Nine pairs are checked: each of the three attach events must come before each of the three
  // initialisations. As every initialisation is asserted to be present, this also proves that
  // every attach event is there.
  for (const char* attach : {"attach:OvPluginBase", "attach:OvPluginDependent", "attach:OvPluginFailing"})
    for (const char* initialize :
         {"initialize:OvPluginBase:7", "initialize:OvPluginDependent:7", "initialize:OvPluginFailing:7"}) {
      ASSERT_LT(position(initialize), end) << initialize;
      EXPECT_LT(position(attach), position(initialize)) << attach << " / " << initialize;
    }
  EXPECT_LT(position("initialize:OvPluginFailing:7"), position("finalize:OvPluginFailing"));
  EXPECT_LT(position("finalize:OvPluginFailing"), position("delete:OvPluginFailing"));
  EXPECT_LT(position("delete:OvPluginFailing"), position("detach:OvPluginFailing"));
  // The position equals the end of the list, which means that the base plug-in has not been
  // finalised by the load.
  EXPECT_EQ(position("finalize:OvPluginBase"), end);

  EXPECT_THAT(
      takeReports(),
      ElementsAre("OvPluginManager::initializePlugin() : Failed to initialize 'OvPluginFailing' - Unknown error."));
  EXPECT_EQ(manager().getNbPlugins(), 2u);
  // The failed plug-in must be gone from both lookups, by name and by file.
  EXPECT_EQ(manager().getPlugin(std::string("OvPluginFailing")), nullptr);
  EXPECT_EQ(manager().getPlugin(localURL(cPluginFolder + "/" + cFailing)), nullptr);

  OvPlugin* base = manager().getPlugin(std::string("OvPluginBase"));
  OvPlugin* dependent = manager().getPlugin(std::string("OvPluginDependent"));
  ASSERT_NE(base, nullptr);
  ASSERT_NE(dependent, nullptr);
  // Byte order of the file names, not load order.
  EXPECT_EQ(manager().getPlugin(0u), base);
  EXPECT_EQ(manager().getPlugin(1u), dependent);
  // An index one past the last plug-in answers null.
  EXPECT_EQ(manager().getPlugin(2u), nullptr);
  EXPECT_EQ(manager().getPlugin(localURL(cPluginFolder + "/" + cDependent)), dependent);
  EXPECT_EQ(base->getURL().getFileName(true), cBase);
  EXPECT_NE(base->getHandle(), nullptr);
  EXPECT_EQ(base->getModuleName(), "Test/OvPluginBase");
  EXPECT_EQ(base->getVersion().toString(), OvVersion(1, 2, 3, 4).toString());
  EXPECT_EQ(&base->getObjectType(), &OvPlugin::getType());
  EXPECT_EQ(OvPlugin::cast(base), base);

  // The file order would end the base first; the module order ends its dependent first.
  manager().unloadAll();
  // The exact list also shows that each plug-in runs through finalize, delete and detach before
  // the next one starts: its library may go only when its object is deleted.
  EXPECT_THAT(takeEvents(),
              ElementsAre("finalize:OvPluginDependent", "delete:OvPluginDependent", "detach:OvPluginDependent",
                          "finalize:OvPluginBase", "delete:OvPluginBase", "detach:OvPluginBase"));
  EXPECT_EQ(manager().getNbPlugins(), 0u);
  EXPECT_EQ(manager().getPlugin(std::string("OvPluginBase")), nullptr);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvPluginManagerTest, LoadingAgainReplacesAndUnloadingTwiceFails)
{
  manager().addPath(localURL(cPluginFolder + "/"), "*.*", "");
  const OvURL base = localURL(cPluginFolder + "/" + cBase);
  ASSERT_TRUE(manager().load(base));
  OvPlugin* first = manager().getPlugin(base);
  // Drops the events of the first load, so that the list below belongs to the reload alone.
  takeEvents();
  // The earlier plug-in of that file ends before its successor is made.
  ASSERT_TRUE(manager().reload(base));
  EXPECT_THAT(takeEvents(), ElementsAre("finalize:OvPluginBase", "delete:OvPluginBase", "detach:OvPluginBase",
                                        "attach:OvPluginBase", "initialize:OvPluginBase:7"));
  EXPECT_EQ(manager().getNbPlugins(), 1u);
  EXPECT_NE(manager().getPlugin(base), nullptr);
  (void)first;

  EXPECT_TRUE(manager().unload(base));
  // After the unload the manager no longer knows the file. A second unload and a reload both
  // answer false, without a report.
  EXPECT_FALSE(manager().unload(base));
  EXPECT_FALSE(manager().reload(base));
  EXPECT_EQ(manager().getNbPlugins(), 0u);
  EXPECT_TRUE(takeReports().empty());
}

// Only ".so" files directly inside a search directory are ever opened.
TEST_F(OvPluginManagerTest, RefusesFilesOutsideTheSearchDirectoriesOrWithoutTheSuffix)
{
  // Four copies of one sound library are laid out, two in the test folder and two below it. A
  // refusal can then only come from the place or the name, not from the content.
  std::filesystem::create_directory(mFolder.getPath() / "inner");
  copyPlugin(cBase, path("libOvTestPluginBase.plugin"));
  copyPlugin(cBase, path(cBase));
  copyPlugin(cBase, path("inner/" + cBase + ".bak"));
  copyPlugin(cBase, path("inner/" + cBase));

  struct Case
  {
    const char* what;
    std::string searchDirectory;
    std::string library;
  };
  // Each row names the one search directory in force and the file asked for. In the '..' row,
  // "inner/../" leads back to the test folder: the path starts with the allowed directory, yet the
  // file lies outside it, so a plain prefix comparison would not do.
  const std::vector<Case> cases = {
      {"outside every search directory", path("inner/"), cPluginFolder + "/" + cBase},
      {"without the library suffix", path(""), path("libOvTestPluginBase.plugin")},
      {"with a suffix after the library suffix", path("inner/"), path("inner/" + cBase + ".bak")},
      {"through '..' out of a search directory", path("inner/"), path("inner/../" + cBase)},
      {"in a folder below a search directory", path(""), path("inner/" + cBase)},
  };
  // A plug-in of the same file name, loaded properly, outlives the refused loads.
  manager().addPath(localURL(cPluginFolder + "/"), "*.*", "");
  ASSERT_TRUE(manager().load(localURL(cPluginFolder + "/" + cBase)));
  takeEvents();
  for (const Case& c : cases) {
    // Only the directory of this row may count. Removing the others does not unload the plug-in
    // loaded before, as the count of 1 below shows.
    manager().removeAllPathes();
    manager().addPath(localURL(c.searchDirectory), "*.*", "");
    EXPECT_FALSE(manager().load(localURL(c.library))) << c.what;
    EXPECT_EQ(manager().getNbPlugins(), 1u) << c.what;
    // Opening the library would have left an attach event, so an empty list proves that the check
    // comes before the loader is called.
    EXPECT_TRUE(takeEvents().empty()) << c.what << ": the library was opened";
    const std::vector<std::string> reports = takeReports();
    ASSERT_EQ(reports.size(), 1u) << c.what;
    EXPECT_THAT(reports[0], HasSubstr("is not a library file of a plugin search directory")) << c.what;
  }

  manager().unloadAll();
  // Empties the manager first, so that the count and the lookup below speak of the folder load
  // alone.
  takeEvents();
  // A whole folder: only the ".so" file is taken.
  manager().removeAllPathes();
  manager().addPath(localURL(path("")), "*.*", "");
  // The test folder holds a ".plugin" file, a ".so" file and a subfolder; the pattern lets all
  // names through, yet just one plug-in is loaded.
  EXPECT_EQ(manager().load(localURL(path("")), "*.*", nullptr), 1u);
  EXPECT_NE(manager().getPlugin(std::string("OvPluginBase")), nullptr);
  takeReports();
}

TEST_F(OvPluginManagerTest, NamesTheMissingLibraryOfAPlugin)
{
  // Alone in a folder, the dependent plug-in cannot find the base library it needs.
  copyPlugin(cDependent, path(cDependent));
  manager().addPath(localURL(path("")), "*.*", "");
  EXPECT_FALSE(manager().load(localURL(path(cDependent))));
  // Three reports in this order: the codec tells that the loader failed, then the missing library
  // is named, then the manager gives its summary.
  EXPECT_THAT(takeReports(),
              ElementsAre("OvPluginCodec::internalLoad(): LoadLibrary failed for the plugin at URL: '" +
                              path(cDependent) + "', Win32 Error Code #126.",
                          "Missing Library : \nlibOvTestPluginBase.so\n",
                          "OvPluginManager::load() : One of the library files needed to run the plugin '" + cDependent +
                              "' cannot be found."));
  EXPECT_EQ(manager().getNbPlugins(), 0u);

  std::vector<std::string> imports;
  // Reads the needed libraries from the file itself, which works although this library has just
  // failed to load.
  ASSERT_TRUE(Platform::getLibraryImports(path(cDependent), imports));
  EXPECT_THAT(imports, ::testing::Contains(cBase));
  // The foundation is named by its ABI version (its soname).
  EXPECT_THAT(imports, ::testing::Contains(::testing::StartsWith("libOvFoundation.so.")));
}

struct OvBrokenPluginCase
{
  const char* name;
  const char* file;
  const char* plugin;
  // The beginning of the expected report, not the whole: the second row stops before the error
  // number, which the test leaves open.
  std::string codecReport;
};

// A library that gives no plug-in is let go again, with the plug-in codec's report, and leaves
// the manager as it was: a sound plug-in still loads after it.
TEST_F(OvPluginManagerTest, ALibraryThatGivesNoPluginIsLetGo)
{
  // These libraries live in a folder of their own, so that the tests that load the whole plug-in
  // folder do not meet them.
  const std::string folder = OV_TEST_BROKEN_PLUGIN_FOLDER;
  manager().addPath(localURL(folder + "/"), "*.so", "");
  manager().addPath(localURL(cPluginFolder + "/"), "*.so", "");
  const OvBrokenPluginCase cases[] = {
      {"getPlugin answers null", "libOvTestPluginNull.so", "OvPluginNull",
       "OvPluginCodec::internalLoad() : The getPlugin() method didn't return a valid OvPlugin in the plugin file at "
       "URL:'" +
           folder + "/libOvTestPluginNull.so', plugin is freed."},
      {"no getPlugin", "libOvTestPluginNoEntry.so", "OvPluginNoEntry",
       "OvPluginCodec::internalLoad() : Couldn't retrieve the getPlugin() method in the plugin file at URL :'" +
           folder + "/libOvTestPluginNoEntry.so', Win32 Error Code #"},
  };
  for (const OvBrokenPluginCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(manager().load(localURL(folder + "/" + row.file)));
    const std::vector<std::string> reports = takeReports();
    // The size is asserted before front() is used, which would be undefined on an empty list.
    ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(reports);
    EXPECT_THAT(reports.front(), ::testing::StartsWith(row.codecReport));
    EXPECT_EQ(manager().getNbPlugins(), 0u);
    EXPECT_EQ(manager().getPlugin(std::string(row.plugin)), nullptr);
    // Loaded and let go: its module came and went, and no plug-in of it was made.
    const std::vector<std::string> events = takeEvents();
    EXPECT_THAT(events, ::testing::Contains(std::string("attach:") + row.plugin));
    EXPECT_THAT(events, ::testing::Contains(std::string("detach:") + row.plugin));
    // The number is part of the event text, so the whole text has to match what a sound plug-in
    // writes; the other tests expect the same form.
    EXPECT_THAT(events, ::testing::Not(::testing::Contains(std::string("initialize:") + row.plugin + ":7")));
  }
  EXPECT_TRUE(manager().load(localURL(cPluginFolder + "/" + cBase)));
  EXPECT_NE(manager().getPlugin(std::string("OvPluginBase")), nullptr);
  EXPECT_TRUE(takeReports().empty());
}

// A needed entry that names the empty text (offset 0 of the string table, which every ELF
// string table starts with a NUL at) names no library: it is left out, and the others stay.
TEST_F(OvPluginManagerTest, ImportReaderLeavesOutAnEmptyLibraryName)
{
  copyPlugin(cDependent, path(cDependent));
  std::vector<std::string> before;
  ASSERT_TRUE(Platform::getLibraryImports(path(cDependent), before));
  // The first import is blanked below, so at least one more is needed to show that the others
  // stay.
  ASSERT_GE(before.size(), 2u);

  // The whole file is read into memory, changed there and written under a new name; the library
  // itself stays as it is.
  std::ifstream in(path(cDependent), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header;
  // Headers and entries are copied out with memcpy because the bytes carry no promise of alignment
  // for these structures.
  std::memcpy(&header, bytes.data(), sizeof(header));
  bool patched = false;
  // Walks the section table, in which header number i starts at e_shoff plus i times the size of
  // one header. The walk ends as soon as one entry is patched.
  for (unsigned i = 0; i < header.e_shnum && !patched; ++i) {
    Elf64_Shdr section;
    std::memcpy(&section, bytes.data() + header.e_shoff + i * sizeof(section), sizeof(section));
    if (section.sh_type != SHT_DYNAMIC)
      continue;
    // The condition takes only entries that fit whole: a section of 40 bytes with entries of 16
    // bytes is read at offsets 0 and 16, but not at 32.
    for (uint64_t at = section.sh_offset; at + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, bytes.data() + at, sizeof(entry));
      if (entry.d_tag != DT_NEEDED)
        continue;
      // For a needed entry this value is an offset into the string table, so 0 makes it point at
      // the empty text.
      entry.d_un.d_val = 0;
      std::memcpy(&bytes[at], &entry, sizeof(entry));
      patched = true;
      // Only the first needed entry is changed, which is why the expected list later starts at the
      // second import.
      break;
    }
  }
  // Without this check a library with no needed entry would pass on unchanged and the comparison
  // would mislead.
  ASSERT_TRUE(patched);
  writeText(path("empty-name.so"), bytes);
  // The list starts with an entry of its own to show that the reader appends and does not clear
  // what it is given.
  std::vector<std::string> imports = {"kept"};
  ASSERT_TRUE(Platform::getLibraryImports(path("empty-name.so"), imports));
  std::vector<std::string> expected = {"kept"};
  expected.insert(expected.end(), before.begin() + 1, before.end());
  EXPECT_EQ(imports, expected);
}

// A valid ELF header whose section table would lie far past the end of the file.
std::string sectionTableOutsideTheFile()
{
  // The header is the whole file, 64 bytes, while the section table is said to start at 0xffffff,
  // about 16 million bytes further on. Type and identification are filled in properly, so that
  // only the range check can reject it.
  Elf64_Ehdr header;
  std::memset(&header, 0, sizeof(header));
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_type = ET_DYN;
  header.e_shoff = 0xffffff;
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = 5;
  return std::string(reinterpret_cast<const char*>(&header), sizeof(header));
}

TEST_F(OvPluginManagerTest, ImportReaderRejectsFilesThatAreNoLibraries)
{
  struct Case
  {
    const char* what;
    std::string bytes;
  };
  // In the third row the text is split after "\x7f" because the E of "ELF" is a hexadecimal digit
  // and would be taken into the escape. Its 7 bytes begin like a real library but end well before
  // the 64 bytes of a full header.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"text", "not a library at all"},
      {"truncated header", std::string("\x7f"
                                       "ELF\x02\x01\x01",
                                       7)},
      {"section table outside the file", sectionTableOutsideTheFile()},
  };
  for (const Case& c : cases) {
    // The same file is overwritten for each row.
    writeText(path("file.so"), c.bytes);
    std::vector<std::string> imports = {"kept"};
    EXPECT_FALSE(Platform::getLibraryImports(path("file.so"), imports)) << c.what;
    // On failure the caller's list must stay as it was, with nothing added and nothing removed.
    EXPECT_THAT(imports, ElementsAre("kept")) << c.what;
  }

  // Such a file in a search directory is reported by the loader and left out.
  manager().addPath(localURL(path("")), "*.*", "");
  writeText(path("file.so"), "not a library at all");
  EXPECT_FALSE(manager().load(localURL(path("file.so"))));
  const std::vector<std::string> reports = takeReports();
  // Asserted, as both elements are read below: the codec reports first, then the manager.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "OvPluginCodec::internalLoad(): LoadLibrary failed for the plugin at URL: '" + path("file.so") +
                            "', Win32 Error Code #1154.");
  EXPECT_EQ(reports[1], "OvPluginManager::load() : One of the library files needed to run the plugin 'file.so' is "
                        "damaged !");
  // A file that does not exist: nothing to report.
  EXPECT_FALSE(manager().load(localURL(path("absent.so"))));
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvPluginManagerTest, SearchDirectoryFilters)
{
  const OvURL folder = localURL(path("a/"));
  // Flattens the filters of this directory into "include|exclude" texts. The result is empty both
  // when the directory has no entry and when its entry takes every file, so the tests check
  // getPathes() where the difference matters.
  const auto filters = [&]() {
    std::vector<std::string> texts;
    for (const auto& entry : manager().getPathes())
      if (entry.directory == folder)
        for (const auto& filter : entry.filters)
          texts.push_back(filter.first + "|" + filter.second);
    return texts;
  };

  manager().addPath(folder, "*.*", "");
  manager().addPath(folder, "*.so", "");
  // The narrower "*.so" must not cut down an entry that already takes everything, nor add a second
  // entry for the directory.
  EXPECT_TRUE(filters().empty()) << "an entry that takes every file stays so";
  EXPECT_EQ(manager().getPathes().size(), 1u);
  // A new search directory goes to the front of the loader's path variable.
  EXPECT_THAT(getEnvironmentVariable("LD_LIBRARY_PATH"), ::testing::StartsWith(path("a/")));

  manager().removeAllPathes();
  manager().addPath(folder, "*.so", "*_d.so");
  manager().addPath(folder, "*.so", "*_old.so");
  manager().addPath(folder, "*.so", "");
  manager().addPath(folder, "*.plug", "");
  // Filters with the same include pattern are merged and their exclude patterns joined with ';'.
  // Adding "*.so" with no exclude pattern leaves the two collected before in place.
  EXPECT_THAT(filters(), ElementsAre("*.so|*_d.so;*_old.so", "*.plug|"));
  // A pattern that was never added removes nothing and answers false.
  EXPECT_FALSE(manager().removePath(folder, "*.dll"));
  EXPECT_TRUE(manager().removePath(folder, "*.plug"));
  EXPECT_TRUE(manager().removePath(folder, "*.so")) << "the last filter takes the entry with it";
  EXPECT_TRUE(manager().getPathes().empty());

  manager().addPath(folder, "*.so", "*_d.so");
  manager().addPath(folder, "*.*", "");
  // Adding "*.*" swallows the narrower filter, so "*.so" can no longer be removed by itself and
  // the entry goes only with "*.*".
  EXPECT_TRUE(filters().empty());
  EXPECT_FALSE(manager().removePath(folder, "*.so"));
  EXPECT_TRUE(manager().removePath(folder, "*.*"));
  EXPECT_FALSE(manager().removePath(folder, ""));
}

TEST_F(OvPluginManagerTest, StaticDescriptorCreatesOncePerLife)
{
  // Static because the member function of a local struct cannot use the ordinary variables of the
  // function around it.
  static int sCreations = 0;
  // Counted from here: a run of the test before in the same process created some already.
  sCreations = 0;
  struct Linked
  {
    static OvPlugin* create()
    {
      ++sCreations;
      return nullptr;
    }
  };
  // The function hands out null on purpose, so the test needs no real plug-in and only counts the
  // calls.
  OvStaticPluginDescriptor descriptor("linked", &Linked::create);
  EXPECT_EQ(descriptor.createPlugin(), nullptr);
  EXPECT_EQ(descriptor.createPlugin(), nullptr);
  // Two requests lead to one call although the result was null: the descriptor remembers that it
  // has created, not merely a pointer.
  EXPECT_EQ(sCreations, 1);
  EXPECT_TRUE(descriptor.destroyPlugin());
  // Destroying succeeds once per creation. The next createPlugin() starts a new life and calls the
  // function again, which brings the count to 2.
  EXPECT_FALSE(descriptor.destroyPlugin());
  descriptor.createPlugin();
  EXPECT_EQ(sCreations, 2);
  EXPECT_FALSE(manager().staticLoad("linked"));
}

} // namespace
} // namespace OvFoundation

namespace OvFoundation {
namespace {

TEST_F(OvPluginManagerTest, CodecIsFoundByItsMIMETypeAndCannotSave)
{
  OvPluginCodec* codec = OvPluginCodec::get();
  ASSERT_NE(codec, nullptr);
  std::vector<OvCodec*> codecs;
  OvIOManager::get().getMIMEManager().getCompliantCodecsForMIME("orvelin/plugin", codecs);
  // Exactly this codec must answer for the type, and by address: the registered object and the one
  // from get() are the same.
  EXPECT_THAT(codecs, ElementsAre(codec));
  EXPECT_EQ(codec->getName(), "Orvelin Plugin Codec");
  EXPECT_TRUE(codec->hasLoadCapability());
  EXPECT_FALSE(codec->hasSaveCapability());
  EXPECT_EQ(codec->getObjectType().getName(), "OvPluginCodec");

  // Saving fails with a report; it is tried with an empty object list.
  EXPECT_FALSE(codec->save(localURL(path("x.so")), {}, OvCodec::OvSaveAttribute::null()));
  EXPECT_THAT(takeReports(), ElementsAre("OvPluginCodec plugin: Save method is not yet implemented !"));
}

} // namespace
} // namespace OvFoundation

namespace OvFoundation {
namespace {

TEST_F(OvPluginManagerTest, SameFileNameElsewhereReplacesAndSharedModulesStillEndOnce)
{
  std::filesystem::create_directory(mFolder.getPath() / "other");
  copyPlugin(cBase, path(cBase));
  // The copy has the same content under another file name, so it is a second file holding the same
  // module.
  copyPlugin(cBase, path("other/libOvTestPluginCopy.so"));
  manager().addPath(localURL(cPluginFolder + "/"), "*.*", "");
  manager().addPath(localURL(path("")), "*.*", "");
  manager().addPath(localURL(path("other/")), "*.*", "");

  // The map by file is keyed by the file name alone.
  ASSERT_TRUE(manager().load(localURL(cPluginFolder + "/" + cBase)));
  // Both files are called libOvTestPluginBase.so, so the second load takes the place of the first
  // and the count stays 1.
  ASSERT_TRUE(manager().load(localURL(path(cBase))));
  EXPECT_EQ(manager().getNbPlugins(), 1u);
  EXPECT_EQ(manager().getPlugin(0u)->getURL().getLocalPath(), path(cBase));

  // Two plug-ins of one module: reported, and each one still ends exactly once.
  ASSERT_TRUE(manager().load(localURL(path("other/libOvTestPluginCopy.so"))));
  // Here the file names differ, so both plug-ins stay, although their module name is the same.
  EXPECT_EQ(manager().getNbPlugins(), 2u);
  // Events and reports of the loads are dropped, so the counts below cover the unloading only.
  takeEvents();
  takeReports();
  manager().unloadAll();
  const std::vector<std::string> events = takeEvents();
  // Two of each event for two plug-ins: none is skipped and none ends twice, even though the
  // module order cannot tell them apart.
  EXPECT_EQ(std::count(events.begin(), events.end(), "finalize:OvPluginBase"), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "delete:OvPluginBase"), 2);
  EXPECT_THAT(takeReports(),
              ElementsAre("OvPluginManager::unloadAll() : More than one plugins are defined in a same "
                          "module - Check your plugin constructors parameters to resolve this problem !"));
  EXPECT_EQ(manager().getNbPlugins(), 0u);
}

// Two search directories with a library of the same file name: the map by file keeps the
// later plug-in, and the earlier one ends before the later one is initialised instead of
// staying loaded without an owner.
TEST_F(OvPluginManagerTest, OneLoadOfTwoFilesOfOneNameEndsTheEarlierPlugin)
{
  std::filesystem::create_directory(mFolder.getPath() / "first");
  std::filesystem::create_directory(mFolder.getPath() / "second");
  copyPlugin(cBase, path("first/" + cBase));
  copyPlugin(cBase, path("second/" + cBase));
  manager().addPath(localURL(path("first/")), "*.so", "");
  manager().addPath(localURL(path("second/")), "*.so", "");
  takeEvents();
  // The result counts both successful initialisations, although only one plug-in is left
  // afterwards.
  EXPECT_EQ(manager().loadAll(), 2u);
  const std::vector<std::string> loadEvents = takeEvents();
  // Both libraries are attached before either plug-in starts. The first is then initialised and
  // ended in full, library included, and only after that is the second initialised.
  EXPECT_THAT(loadEvents, ElementsAre("attach:OvPluginBase", "attach:OvPluginBase", "initialize:OvPluginBase:7",
                                      "finalize:OvPluginBase", "delete:OvPluginBase", "detach:OvPluginBase",
                                      "initialize:OvPluginBase:7"));
  ASSERT_EQ(manager().getNbPlugins(), 1u);
  // The directory added later wins, and the lookup by name must lead to the same survivor, not to
  // the plug-in already deleted.
  EXPECT_EQ(manager().getPlugin(0u)->getURL().getLocalPath(), path("second/" + cBase));
  EXPECT_EQ(manager().getPlugin(std::string("OvPluginBase")), manager().getPlugin(0u));
  manager().unloadAll();
  // A single set of end events shows that the earlier plug-in is not ended a second time.
  EXPECT_THAT(takeEvents(), ElementsAre("finalize:OvPluginBase", "delete:OvPluginBase", "detach:OvPluginBase"));
  EXPECT_TRUE(takeReports().empty());
}

} // namespace
} // namespace OvFoundation
