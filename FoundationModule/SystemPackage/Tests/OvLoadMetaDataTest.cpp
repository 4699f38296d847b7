/*
 * Checks how loadMetaData applies a text file of metadata to registered types and their
 * attributes. Each test writes a file into the fixture's temporary folder, loads it through a
 * local URL, then compares the texts now stored on the two types with the reports that the
 * inherited fixture collected. Lines act on the type selected by the latest "Type" line, so their
 * order in a file decides what they change. The types are built anew for each test, which keeps
 * one test's metadata out of the next.
 */
#include "ObjectPackage/Tests/OvMetaDataTestSupport.h"

#include "SystemPackage/OvLoadMetaData.h"
#include "ObjectPackage/OvMetaData.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace OvFoundation;
using OvMetaDataTesting::OvBareAttribute;
// Named apart from the report fixture of the other tests of this program.
using OvMetaDataReportingTest = OvMetaDataTesting::OvReportingTest;

namespace {

// Two registered types, the second derived from the first, each declaring attributes; the
// files are written to a fresh folder under the system's temporary folder.
class OvLoadMetaDataTest : public OvMetaDataReportingTest
{
protected:
  void SetUp() override
  {
    OvMetaDataReportingTest::SetUp();
    OvResource::initializeClass();

    std::random_device seed;
    // create_directory returns false without an error when the name is already taken, and the loop
    // then draws another number. A real error ends SetUp through the assertion instead of looping
    // for ever.
    for (;;) {
      mFolder = std::filesystem::temp_directory_path() / ("OvLoadMetaDataTest-" + std::to_string(seed()));
      std::error_code error;
      if (std::filesystem::create_directory(mFolder, error))
        break;
      ASSERT_FALSE(error) << error.message();
    }

    // The base comes first because the widget keeps a pointer to it as its parent; TearDown
    // releases them in the opposite order.
    mBase = std::make_unique<OvType>("OvLoadMetaDataTestBase", nullptr, 0);
    mBase->pushAttribute("inherited", new OvBareAttribute);
    mWidget = std::make_unique<OvType>("OvLoadMetaDataTestWidget", mBase.get(), 0);
    mWidget->pushAttribute("speed", new OvBareAttribute);
    mWidget->pushAttribute("angle", new OvBareAttribute);
  }

  void TearDown() override
  {
    mWidget.reset();
    mBase.reset();
    std::error_code error;
    std::filesystem::remove_all(mFolder, error);
    OvResource::finalizeClass();
    OvMetaDataReportingTest::TearDown();
  }

  OvURL writeFile(const std::string& name, const std::string& content) const
  {
    const std::filesystem::path path = mFolder / name;
    // Binary mode keeps carriage returns and zero bytes exactly as given. The stream closes when
    // the function returns, so the file is complete before a caller loads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return OvURL(path.string(), OvURL::eLocalPath);
  }

  const std::string& attributeText(const char* name) const { return mWidget->getAttribute(name)->getMetaData(); }

  std::filesystem::path mFolder;
  std::unique_ptr<OvType> mBase;
  std::unique_ptr<OvType> mWidget;
};

} // namespace

TEST_F(OvLoadMetaDataTest, AttachesTextsToTypesAndTheirOwnAttributes)
{
  // The first two lines come before any "Type" line and are dropped without a report. Surrounding
  // quotes, trailing blanks and carriage returns are not part of a stored text. The line starting
  // with a space neither changes "speed" nor is reported. After the unknown type, lines are
  // skipped silently until the next "Type" line, so the second "missing" adds no report. The last
  // line has no line end and still counts.
  const std::string content = "TypeMetaData before=any type;\r\n"
                              "speed ignored=1;\n"
                              "# " +
                              std::string(1000, 'c') +
                              "\n"
                              "Type OvLoadMetaDataTestWidget\r\n"
                              "TypeMetaData   \"display=Widget;\"\t \r\n"
                              "speed \"unit=m/s;range_min=0;\"\n"
                              "angle unit=rad;\t\t  \n"
                              "angle unit=deg;\n"
                              " speed leading=space;\n"
                              "\n"
                              "inherited a=1;\n"
                              "missing a=1;\n"
                              "Type OvLoadMetaDataTestUnknown\n"
                              "TypeMetaData lost=1;\n"
                              "missing a=1;\n"
                              "Type   OvLoadMetaDataTestBase   \n"
                              "inherited \"transient=true;\"";
  loadMetaData(writeFile("Talvessa.kmd", content));

  EXPECT_EQ("display=Widget;", mWidget->getMetaData());
  EXPECT_EQ("unit=m/s;range_min=0;", attributeText("speed"));
  EXPECT_EQ("unit=deg;", attributeText("angle")) << "a later line replaces the earlier text";
  EXPECT_EQ("", mBase->getMetaData());
  EXPECT_EQ("transient=true;", mBase->getAttribute("inherited")->getMetaData());
  // "inherited" is declared by the base, so under the widget it is reported as unknown: only a
  // type's own attributes are accepted.
  EXPECT_EQ((std::vector<std::string>{
                "loadMetaData() : Unknown attribute inherited for type OvLoadMetaDataTestWidget",
                "loadMetaData() : Unknown attribute missing for type OvLoadMetaDataTestWidget",
                "loadMetaData(): Unknown type OvLoadMetaDataTestUnknown",
            }),
            takeReports());
}

TEST_F(OvLoadMetaDataTest, ReportsAreWarnings)
{
  loadMetaData(writeFile("warnings.kmd", "Type OvLoadMetaDataTestNothing\n"));
  ASSERT_EQ(1u, mReports.getHandler()->getNbExceptionStored());
  const OvException* report = mReports.getHandler()->getException(0);
  // This must hold before the cast below, and ASSERT leaves the test if it doesn't.
  ASSERT_TRUE(report->isA(OvError::getType()));
  EXPECT_EQ(OvError::eWarning, static_cast<const OvError*>(report)->getLevel());
}

TEST_F(OvLoadMetaDataTest, EmptyTextsClearExistingMetadataObjects)
{
  mWidget->setMetaData("a=1;");
  OvMetaData* typeObject = mWidget->getMetaDataObject();
  mWidget->editAttribute("speed")->setMetaData("unit=m;");
  // Called for its effect alone: "speed" now has a metadata object, while "angle" stays without
  // one for the comparison further down.
  mWidget->getAttribute("speed")->getMetaDataObject();

  loadMetaData(writeFile("clear.kmd", "Type OvLoadMetaDataTestWidget\nTypeMetaData    \nspeed \t\n"
                                      "angle k=1;k=2;\n"));
  EXPECT_EQ("", mWidget->getMetaData());
  // The pointer was taken before the load, so this asks whether that same object was emptied along
  // with the text.
  EXPECT_FALSE(typeObject->containsMetadata("a", false));
  EXPECT_EQ("", attributeText("speed"));
  EXPECT_EQ("k=1;k=2;", attributeText("angle")) << "stored as it is while the attribute has no object";
  EXPECT_TRUE(takeReports().empty());

  // Once the attribute has its object, the text is parsed with the duplicate check.
  mWidget->getAttribute("angle")->getMetaDataObject();
  EXPECT_EQ(1u, takeReports().size()) << "the stored text, parsed now";
  loadMetaData(writeFile("again.kmd", "Type OvLoadMetaDataTestWidget\nangle k=1;k=2;\n"));
  // Of the two values given for "k" the later one stays, and the duplicate costs one report.
  EXPECT_EQ("k=2;", attributeText("angle"));
  EXPECT_EQ(1u, takeReports().size());
}

TEST_F(OvLoadMetaDataTest, MissingFilesChangeAndReportNothing)
{
  mWidget->setMetaData("kept=1;");
  loadMetaData(OvURL((mFolder / "absent.kmd").string(), OvURL::eLocalPath));
  // Here the URL names the folder itself, which exists but can't be read as a file.
  loadMetaData(OvURL(mFolder.string(), OvURL::eLocalPath));
  EXPECT_EQ("kept=1;", mWidget->getMetaData());
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvLoadMetaDataTest, MalformedFilesAreReportedLineByLine)
{
  // A bare "Type" looks up the empty name and gives the first report. The line starting with a tab
  // selects nothing and is not reported; the third line selects the widget.
  std::string garbage = "Type\n\tType OvLoadMetaDataTestWidget\nType OvLoadMetaDataTestWidget\n";
  // The length 9 is needed because the text starts with a zero byte, at which a plain C string
  // would end. The first three bytes become the attribute name, up to the space.
  garbage += std::string("\0\x01\xff speed", 9) + "\n";
  garbage += "TypeMetaData\"\"\"\n";
  garbage += "speed \"\n";
  // A tab does not end a type name, so the whole rest of the line is looked up and not found. That
  // also drops the earlier selection, and the "angle" line after it has no effect.
  garbage += "Type OvLoadMetaDataTestWidget\tangle\n";
  garbage += "angle x=1";
  loadMetaData(writeFile("malformed.kmd", garbage));

  EXPECT_EQ("", mWidget->getMetaData()) << "the quotes alone leave the empty text";
  EXPECT_EQ("", attributeText("speed"));
  EXPECT_EQ("", attributeText("angle")) << "no type was selected before the last line";
  EXPECT_EQ(
      (std::vector<std::string>{
          "loadMetaData(): Unknown type ",
          "loadMetaData() : Unknown attribute " + std::string("\0\x01\xff", 3) + " for type OvLoadMetaDataTestWidget",
          "loadMetaData(): Unknown type OvLoadMetaDataTestWidget\tangle",
      }),
      takeReports());
}

// A file past the bound is refused whole before any of its lines applies, with one report; a
// file of exactly the bound is read as any other.
TEST_F(OvLoadMetaDataTest, AFileLargerThanTheBoundIsReportedAndChangesNothing)
{
  // This comes to 16777216 bytes, the number that the expected report spells out.
  const std::size_t bound = 16 * 1024 * 1024;
  const std::string head = "Type OvLoadMetaDataTestWidget\nTypeMetaData display=Read;\nspeed unit=m;\n";
  struct Case
  {
    const char* name;
    std::size_t size;
    bool applied;
  };
  const Case cases[] = {
      {"exactly the bound", bound, true},
      {"one byte past the bound", bound + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both texts are set again for each case, so that values left by the accepted file can't pass
    // for unchanged ones.
    mWidget->setMetaData("kept=1;");
    mWidget->editAttribute("speed")->setMetaData("unit=km;");
    // The file ends in a comment line filling it up to its size; carriage returns count.
    std::string content = head + "#" + std::string(c.size - head.size() - 2, '\r') + "\n";
    // The 2 taken off above stands for the "#" and the final line end; head, padding and these two
    // add up to the wanted size exactly.
    ASSERT_EQ(c.size, content.size());
    const OvURL url = writeFile("large.kmd", content);
    // The buffer of about 16 MiB is given back before the loader reads the same amount.
    content.clear();
    content.shrink_to_fit();
    loadMetaData(url);
    EXPECT_EQ(c.applied ? "display=Read;" : "kept=1;", mWidget->getMetaData());
    EXPECT_EQ(c.applied ? "unit=m;" : "unit=km;", attributeText("speed"));
    const std::vector<std::string> expected =
        c.applied ? std::vector<std::string>()
                  : std::vector<std::string>{"loadMetaData(): The metadata file " + url.toString() +
                                             " holds more than 16777216 bytes; nothing of it is applied."};
    EXPECT_EQ(expected, takeReports());
  }
}
