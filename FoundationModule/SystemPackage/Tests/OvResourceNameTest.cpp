#include "OvResourceTestFixture.h"

#include "SystemPackage/OvResourceInformation.h"

#include <algorithm>

namespace OvResourceNameTesting {

using namespace OvFoundation;
using OvFoundation::Testing::OvResourceFixture;
namespace fs = std::filesystem;

// File names that users give their content: blanks, accented and non-Latin letters, dots in
// odd places and the characters that mean something in URL text. Each is used as the name
// of a folder and of a file in it, and every file operation must reach exactly that entry.
const std::vector<std::string> cNames = {
    "two words.koa",
    "  leading and trailing blanks  .koa",
    "caf\xC3\xA9 na\xC3\xAFve.koa",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.koa",
    "\xD0\xBC\xD0\xB8\xD1\x80.koa",
    "a..b.koa",
    "..starts with dots.koa",
    "ends with a dot.",
    "hash#mark.koa",
    "question?mark.koa",
    "per%20cent.koa",
    "semi;colon,comma.koa",
    "plus+and&ampersand=.koa",
    "[brackets]{braces}(parentheses).koa",
    "quote'and\"double.koa",
    "no extension",
};

class OvResourceNameTest : public OvResourceFixture
{
protected:
  // The file names a listing of the folder gives.
  std::vector<std::string> listed(const std::string& folder, const std::string& pattern = "*.*") const
  {
    std::vector<OvURL> found;
    OvResource::listFiles(url(folder + "/"), found, pattern);
    std::vector<std::string> result;
    for (const OvURL& entry : found)
      result.push_back(entry.getFileName(true));
    std::sort(result.begin(), result.end());
    return result;
  }
};

TEST_F(OvResourceNameTest, EveryOperationReachesTheNamedEntry)
{
  for (const std::string& name : cNames) {
    SCOPED_TRACE(name);
    const std::string folder = "folder " + name;
    const std::string file = folder + "/" + name;

    ASSERT_TRUE(OvResource::createDirectory(url(folder + "/")));
    EXPECT_TRUE(fs::is_directory(path(folder)));
    EXPECT_TRUE(OvResource::existDirectory(url(folder + "/")));

    {
      OvResource written(url(file));
      std::streambuf* buffer = written.openStreamBuffer(OvResource::eWrite);
      ASSERT_NE(nullptr, buffer);
      buffer->sputn(name.data(), std::streamsize(name.size()));
    }
    EXPECT_EQ(name, readText(path(file)));
    EXPECT_TRUE(OvResource::existFile(url(file)));
    EXPECT_FALSE(OvResource::existDirectory(url(file)));

    const OvURL located = url(file);
    EXPECT_EQ(name, located.getFileName(true));
    EXPECT_EQ(path(file), located.getLocalPath());

    const OvResourceInformation information(url(file));
    EXPECT_TRUE(information.isValid());
    EXPECT_FALSE(information.isDirectory());
    EXPECT_EQ(name.size(), information.getSize());
    std::string text;
    EXPECT_TRUE(information.getFileName(text));
    EXPECT_EQ(name, text);

    {
      OvResource read(url(file));
      ASSERT_NE(nullptr, read.openStreamBuffer(OvResource::eRead));
      EXPECT_EQ(name, readAll(read.editStreamBuffer()));
    }

    EXPECT_EQ(std::vector<std::string>{name}, listed(folder));

    const std::string copy = folder + "/copy of " + name;
    EXPECT_TRUE(OvResource::copyFile(url(file), url(copy), false));
    EXPECT_EQ(name, readText(path(copy)));
    const std::string renamed = folder + "/renamed " + name;
    EXPECT_TRUE(OvResource::renameFile(url(copy), url(renamed)));
    EXPECT_FALSE(fs::exists(path(copy)));
    EXPECT_EQ(name, readText(path(renamed)));
    std::vector<std::string> both = {name, "renamed " + name};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, listed(folder));

    EXPECT_TRUE(OvResource::deleteFile(url(renamed)));
    EXPECT_FALSE(fs::exists(path(renamed)));
    EXPECT_TRUE(fs::exists(path(file)));
    EXPECT_TRUE(OvResource::deleteDirectory(url(folder + "/")));
    EXPECT_FALSE(fs::exists(path(folder)));
  }
  EXPECT_TRUE(takeReports().empty());
}

// Relative locations with blanks, letters beyond ASCII and ".." steps resolve against the
// current directory to the entry they name, and nowhere else.
TEST_F(OvResourceNameTest, RelativeLocationsWithDotDotStepsResolveInsideTheCurrentDirectory)
{
  fs::create_directories(path("one level/caf\xC3\xA9"));
  writeText(path("one level/target file.koa"), "target");
  writeText(path("top file.koa"), "top");
  OvResource::pushCurrentDirectory(url("one level/"));

  struct Case
  {
    std::string relative;
    std::string expected; // the file's content, empty when no file is there
  };
  const std::vector<Case> cases = {
      {"target file.koa", "target"},
      {"./target file.koa", "target"},
      {"caf\xC3\xA9/../target file.koa", "target"},
      {"caf\xC3\xA9/./../caf\xC3\xA9/../target file.koa", "target"},
      {"../top file.koa", "top"},
      {"caf\xC3\xA9/../../top file.koa", "top"},
      {"caf\xC3\xA9/target file.koa", ""},
      {"../target file.koa", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    const OvURL relative(c.relative, OvURL::eLocalPath);
    EXPECT_EQ(!c.expected.empty(), OvResource::existFile(relative));
    OvResource resource(relative);
    std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
    if (c.expected.empty()) {
      EXPECT_EQ(nullptr, buffer);
      EXPECT_EQ(std::vector<std::string>{"fileBufferCreator: the file is not present."}, takeReports());
    } else {
      ASSERT_NE(nullptr, buffer);
      EXPECT_EQ(c.expected, readAll(buffer));
    }
  }
  OvResource::popCurrentDirectory();
  EXPECT_TRUE(takeReports().empty());
}

} // namespace OvResourceNameTesting
