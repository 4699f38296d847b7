/*
 * Starts the engine once for the whole test program and gives the archive tests their means of
 * writing, reading and cleaning up. A global environment loads both readers before the first test;
 * each fixture then collects reports and works in a folder of its own. Zip archives are written in
 * this process through libzip, while 7z archives are laid out in a staging folder and packed by
 * the 7z program, which findProgram locates and runProgram starts. Object files and staging
 * folders share one counter, so none of them overwrites another. When a test ends, cached browsers
 * go first, then the collector, then the folder with the archives.
 */
#include "OvArchiveReaderTestSupport.h"

#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvPluginManager.h"

#include <zip.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the same environment as the tests.
extern char** environ;

namespace OvFoundation {
namespace Testing {

// ---------------------------------------------------------------------------------------
// The engine for the whole program: one start-up, both readers loaded from their folder.

namespace {

// Registered by the initializer of a global below, before the tests run. GoogleTest takes
// ownership of the object and deletes it itself.
class OvArchiveReaderEnvironment : public ::testing::Environment
{
public:
  // The order matters: the engine first, then the test's object type, then the plug-ins. The
  // capture keeps what the engine prints at start-up out of the test output.
  void SetUp() override
  {
    ::testing::internal::CaptureStdout();
    OvFoundation::Engine::initialize();
    ::testing::internal::GetCapturedStdout();
    OvLinkedObject::initializeType();
    OvPluginManager::get().addPath(OvURL(cReaderFolder + "/", OvURL::eLocalPath), "*.so", "");
    // One for each reader. Any other answer fails the whole program here, before tests could fail
    // for want of a reader.
    ASSERT_EQ(OvPluginManager::get().loadAll(), 2u);
  }

  void TearDown() override
  {
    // The type is withdrawn while the engine still runs, the reverse of the start-up.
    OvLinkedObject::finalizeType();
    OvFoundation::Engine::finalize();
  }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new OvArchiveReaderEnvironment);

} // namespace

// ---------------------------------------------------------------------------------------
// Programs

std::string findProgram(const std::string& name)
{
  const char* variable = std::getenv("PATH");
  const std::string folders = variable != nullptr ? variable : "/usr/bin:/bin";
  std::string::size_type start = 0;
  // For "/usr/bin:/bin", 13 characters long, the pieces start at 0 and 9; the next start is 14,
  // which ends the loop. A start equal to the length is still allowed and gives one empty piece,
  // which is skipped.
  while (start <= folders.size()) {
    std::string::size_type end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    start = end + 1;
    // Relative folders are left out because runProgram changes the child's folder, where a
    // relative path would lead elsewhere.
    if (folder.empty() || folder.front() != '/')
      continue;
    const std::string candidate = folder + "/" + name;
    struct stat status;
    // A folder can carry the execute permission as well, so the regular-file check is needed
    // beside access.
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

bool has7zProgram()
{
  return !findProgram("7z").empty();
}

// The first argument is both the program to find and the child's own argv[0], so the list must not
// be empty.
int runProgram(const std::string& folder, const std::vector<std::string>& arguments, const std::string& input)
{
  const std::string program = findProgram(arguments.front());
  if (program.empty())
    return -1;
  std::vector<char*> argv;
  // The pointers refer to the strings of `arguments` without a copy, so that vector has to stay
  // unchanged until the spawn. The list must end with a null pointer.
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added. The input is opened before
  // the folder changes, so a relative input path would be taken from the caller's folder.
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Only the child changes its folder; a chdir in this process would affect every thread of the
  // test program.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  // posix_spawn returns its error number instead of setting errno, so the result is compared with
  // zero.
  const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    return -1;
  int status = 0;
  // Waiting also clears the finished child from the process table. A program ended by a signal has
  // no exit status and gives -1, like one that did not start.
  if (::waitpid(child, &status, 0) < 0 || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// ---------------------------------------------------------------------------------------
// The fixture

void OvArchiveReaderFixture::SetUp()
{
  mReports.install(1000);

  // A fatal failure inside create ends only create itself; the macro makes this function stop as
  // well.
  ASSERT_NO_FATAL_FAILURE(mFolder.create("OvArchiveReaderTest-"));
}

void OvArchiveReaderFixture::TearDown()
{
  // The browsers go while the archives they were opened on are still in the folder and while the
  // collector can still receive what they report.
  dropBrowsers();
  mReports.uninstall();
  mFolder.remove();
}

std::string OvArchiveReaderFixture::readAll(std::streambuf* buffer)
{
  std::string text;
  char block[4096];
  // Reads from the buffer's current position and neither rewinds nor deletes it. An entry of
  // 10,000 bytes comes in blocks of 4096, 4096 and 1808, and the next call gives 0 and ends the
  // loop.
  for (std::streamsize count; (count = buffer->sgetn(block, sizeof(block))) > 0;)
    text.append(block, std::size_t(count));
  return text;
}

std::string OvArchiveReaderFixture::readResource(const OvURL& url)
{
  OvResource resource(url);
  std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
  // The buffer stays with the resource and is not deleted here, unlike the streams a browser hands
  // out. Its bytes are copied before the resource goes out of scope.
  return buffer != nullptr ? readAll(buffer) : "<none>";
}

void OvArchiveReaderFixture::writeFile(const std::string& path, const std::string& bytes)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string OvArchiveReaderFixture::readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  // Stream-buffer iterators skip no white space, so binary content comes back byte for byte. A
  // file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string OvArchiveReaderFixture::objectFile(const std::string& name, const std::vector<OvObjectDescription>& objects)
{
  std::vector<OvLinkedObject*> made;
  std::vector<const OvObject*> saved;
  for (const OvObjectDescription& description : objects) {
    auto* object = new OvLinkedObject;
    object->mName = description.mName;
    object->mValue = description.mValue;
    if (!description.mURL.empty())
      object->mURL = OvURL(description.mURL);
    made.push_back(object);
    saved.push_back(object);
  }
  // A numbered folder for each call lets files of the same name be made side by side; writePack
  // alone makes two called child.koa.
  const std::string file = path("sources/" + std::to_string(mNbScratchFolders++) + "/" + name);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  EXPECT_TRUE(OvIOManager::get().saveObjects(local(file), saved, OvSaveAttribute::null())) << name;
  // The objects are destroyed only after the save has read them. The file's bytes are all that is
  // kept.
  for (OvLinkedObject* object : made)
    object->destroy();
  return readFile(file);
}

std::vector<int> OvArchiveReaderFixture::loadValues(const OvURL& url, int& id)
{
  std::vector<OvObject*> objects;
  id = OvIOManager::get().loadObjects(url, objects, OvLoadAttribute::null());
  std::vector<int> values;
  for (OvObject* object : objects) {
    const auto* loaded = dynamic_cast<const OvLinkedObject*>(object);
    // -1000 stands in for a null object or one of another type, so the list keeps its length and
    // the comparison in the test fails visibly.
    values.push_back(loaded != nullptr ? loaded->mValue : -1000);
    if (object != nullptr)
      object->destroy();
  }
  return values;
}

bool OvArchiveReaderFixture::writeArchive(OvArchiveFormat format, const std::string& relative,
                                          const OvArchiveEntries& entries)
{
  std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
  return format == OvArchiveFormat::eZip ? writeZip(path(relative), entries) : write7z(path(relative), entries);
}

bool OvArchiveReaderFixture::writeZip(const std::string& archive, const OvArchiveEntries& entries, bool stored)
{
  int error = 0;
  // ZIP_TRUNCATE starts from nothing even if an archive of that name exists. The file itself is
  // written by zip_close, not here.
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) {
    ADD_FAILURE() << "libzip cannot create " << archive << ": error " << error;
    return false;
  }
  for (const OvArchiveEntry& entry : entries) {
    zip_int64_t index = -1;
    if (!entry.mName.empty() && entry.mName.back() == '/') {
      index = zip_dir_add(zip, entry.mName.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The bytes are read when the archive is closed; the entries outlive that.
      zip_source_t* source = zip_source_buffer(zip, entry.mContent.data(), entry.mContent.size(), 0);
      // Once zip_file_add succeeds, the archive owns the source. If it fails, the source still
      // belongs to this function, which is why it is freed just below on a negative index only.
      index = source != nullptr ? zip_file_add(zip, entry.mName.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
      if (index < 0)
        zip_source_free(source);
      else if (stored)
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (index < 0) {
      ADD_FAILURE() << "libzip refuses the entry '" << entry.mName << "': " << zip_strerror(zip);
      zip_discard(zip);
      return false;
    }
  }
  // A failed close leaves the archive open, so it must be discarded to release it.
  if (zip_close(zip) != 0) {
    ADD_FAILURE() << "libzip cannot write " << archive << ": " << zip_strerror(zip);
    zip_discard(zip);
    return false;
  }
  return true;
}

// The program adds to an archive already present at that path, whereas writeZip replaces it. Entry
// names must not be empty, since their last character is looked at.
bool OvArchiveReaderFixture::write7z(const std::string& archive, const OvArchiveEntries& entries,
                                     const std::vector<std::string>& switches)
{
  // Entries are laid out in a staging folder and added from there; a name that climbs out of
  // it cannot be laid out and goes in through the program's input instead.
  const std::filesystem::path staging = mFolder.getPath() / "staging" / std::to_string(mNbScratchFolders++);
  std::filesystem::create_directories(staging);
  // "-spd" turns off wildcard matching, so names are taken literally, and "-bd" turns off the
  // progress display.
  std::vector<std::string> command{"7z", "a", "-bd", "-spd", "-t7z"};
  command.insert(command.end(), switches.begin(), switches.end());
  std::set<std::string> topNames;
  std::vector<const OvArchiveEntry*> throughInput;
  for (const OvArchiveEntry& entry : entries) {
    if (entry.mName.find("..") != std::string::npos) {
      throughInput.push_back(&entry);
      continue;
    }
    const std::filesystem::path target = staging / entry.mName;
    if (entry.mName.back() == '/') {
      std::filesystem::create_directories(target);
    } else {
      writeFile(target.string(), entry.mContent);
    }
    // Only the first part of each name is passed on, as 7z takes in a folder with everything below
    // it. "models/tree.koa" gives "models" and "notes.txt" itself; the set keeps each once, so the
    // eight entries of writePack become six names.
    topNames.insert(entry.mName.substr(0, entry.mName.find('/')));
  }
  if (!topNames.empty()) {
    std::vector<std::string> arguments = command;
    // Ends the switches, so a name that begins with a dash is still taken as a file.
    arguments.push_back("--");
    arguments.push_back(archive);
    arguments.insert(arguments.end(), topNames.begin(), topNames.end());
    const int status = runProgram(staging.string(), arguments);
    if (status != 0) {
      ADD_FAILURE() << "7z a gave " << status << " for " << archive;
      return false;
    }
  }
  // "-si" names a single entry, so each of these takes a run of its own, adding to the archive so
  // far. In the test of climbing entries the first run adds ok.txt and two more add the others.
  for (const OvArchiveEntry* entry : throughInput) {
    const std::string input = (staging / ("input-" + std::to_string(mNbScratchFolders++))).string();
    writeFile(input, entry->mContent);
    std::vector<std::string> arguments = command;
    arguments.push_back("-si" + entry->mName);
    arguments.push_back("--");
    arguments.push_back(archive);
    const int status = runProgram(staging.string(), arguments, input);
    if (status != 0) {
      ADD_FAILURE() << "7z a -si gave " << status << " for '" << entry->mName << "'";
      return false;
    }
  }
  return true;
}

void OvArchiveReaderFixture::dropBrowsers()
{
  OvArchiveBrowserManager& manager = OvArchiveBrowserManager::get();
  const unsigned maximum = manager.getMaxNbBrowsers();
  // A limit of zero makes the manager give up what it has cached; the former limit is then put
  // back for the next test.
  manager.setMaxNbBrowsers(0);
  manager.setMaxNbBrowsers(maximum);
}

} // namespace Testing
} // namespace OvFoundation
