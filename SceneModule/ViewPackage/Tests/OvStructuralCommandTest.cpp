#include "OvCommandTestSupport.h"
#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "OvPipeDrawingSupport.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvCompositeCommand.h"
#include "ViewPackage/OvPipeCommands.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvStructuralCommandTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

// A counting command that records its end.
class OvEndingCommand : public OvCountingCommand
{
public:
  OvEndingCommand(const std::string& label, unsigned* ends)
    : OvCountingCommand(label)
    , mEnds(ends)
  {
  }
  ~OvEndingCommand() override { ++*mEnds; }

private:
  unsigned* mEnds;
};

TEST(OvCompositeCommandTest, ChildrenAreInsertedRemovedAndOwnedByIndex)
{
  OvCountingCommand a("a"), b("b");
  OvCompositeCommand composite;
  composite.insertCommand(&a, 0);
  composite.insertCommand(&b, 1);
  unsigned ends = 0;
  auto* c = new OvEndingCommand("c", &ends);
  composite.insertCommand(c, 5);
  EXPECT_EQ(composite.editCommand(2), c) << "an index beyond the count appends";
  composite.removeCommand(2u, false);
  composite.insertCommand(c, 0);
  EXPECT_EQ(composite.editCommand(0), c);
  composite.removeCommand(7u, true);
  EXPECT_EQ(composite.getNbCommands(), 3u);
  composite.removeCommand(static_cast<const OvGraphicsCommand*>(nullptr), true);
  EXPECT_EQ(composite.getNbCommands(), 3u);

  OvClipSpaceDevice device(8);
  ASSERT_NE(device.get(), nullptr);
  composite.render(*device.get());
  EXPECT_EQ(a.mNbRenders, 1u);
  EXPECT_EQ(b.mNbRenders, 1u);
  composite.removeCommand(c, true);
  EXPECT_EQ(ends, 1u);

  // The owner destroys its children when it ends; a copy shares them.
  {
    auto* owned = new OvCompositeCommand;
    owned->insertCommand(new OvEndingCommand("d", &ends), 0);
    owned->insertCommand(new OvEndingCommand("e", &ends), 0);
    OvCompositeCommand copy(*owned);
    EXPECT_EQ(copy.editCommand(0), owned->editCommand(0));
    owned->setIsOwner(true);
    delete owned;
  }
  EXPECT_EQ(ends, 3u);
}

TEST(OvCompositeCommandTest, TheBoundGathersTheBoundedChildrenAndFollowsChanges)
{
  OvShapeCommand left, right;
  left.setGeometry(makeQuadGeometry(-1, 0, -1, 0, {255, 0, 0, 255}));
  right.setGeometry(makeQuadGeometry(2, 3, 0, 1, {255, 0, 0, 255}));
  OvCountingCommand plain("plain");
  OvCompositeCommand composite;
  composite.insertCommand(&plain, 0);
  composite.insertCommand(&left, 1);
  EXPECT_DOUBLE_EQ(composite.getLocalBound().getMaximum().x, 0.0);
  composite.insertCommand(&right, 2);
  EXPECT_DOUBLE_EQ(composite.getLocalBound().getMinimum().x, -1.0);
  EXPECT_DOUBLE_EQ(composite.getLocalBound().getMaximum().x, 3.0);
  composite.removeCommand(&left, false);
  EXPECT_DOUBLE_EQ(composite.getLocalBound().getMinimum().x, 2.0);
  EXPECT_FALSE(composite.hasFrame());
  left.setGeometry(nullptr);
  right.setGeometry(nullptr);
}

TEST(OvTimeStampedDecoratorTest, TheDecoratorTravelsUnderItsCommandsPath)
{
  OvCountingCommand shape("shape");
  OvTimeStampedGraphicsCommandDecorator decorator(&shape);
  EXPECT_GE(decorator.getTimeStamp().getTime(), 0.0);
  decorator.setSortPath(OvSorter::getSortPath(OvSorter::eShaderSorted));
  EXPECT_EQ(shape.getSortPath(), OvSorter::getSortPath(OvSorter::eShaderSorted));
  shape.setSortPath(OvSorter::getSortPath(OvSorter::eFrontToBack));
  EXPECT_EQ(decorator.getSortPath(), shape.getSortPath());
  decorator.setTimeStamp(OvFoundation::OvTime(12.5));
  EXPECT_DOUBLE_EQ(decorator.getTimeStamp().getTime(), 12.5);

  // Without a decorated command it renders nothing and carries its own path.
  OvTimeStampedGraphicsCommandDecorator empty(nullptr);
  OvClipSpaceDevice device(8);
  ASSERT_NE(device.get(), nullptr);
  empty.render(*device.get());
  EXPECT_EQ(empty.getSortPath(), OvSorter::getSortPath(OvSorter::eRetained));
  decorator.render(*device.get());
  EXPECT_EQ(shape.mNbRenders, 1u);
}

class OvDecoratorStreamTest : public OvViewStreamTest
{
};

INSTANTIATE_TEST_SUITE_P(Encodings, OvDecoratorStreamTest,
                         ::testing::Values(OvEncoding::eText, OvEncoding::eBinary, OvEncoding::eK4Text), encodingName);

// With OV_WRITE_FUZZ_SEEDS naming a folder, the files of this test are written there as seeds
// of the command-stream fuzz target (first byte 0 for text, 1 for binary).
TEST_P(OvDecoratorStreamTest, TheDecoratedCommandAndTheStampComeBack)
{
  OvShapeCommand shape;
  shape.setSortPath(OvSorter::getSortPath(OvSorter::eShaderSorted));
  OvTimeStampedGraphicsCommandDecorator decorator(&shape);
  decorator.setTimeStamp(OvFoundation::OvTime(3.25));
  const std::string bytes = save({&decorator}, GetParam());
  std::unique_ptr<OvTimeStampedGraphicsCommandDecorator> copy(
      roundTrip<OvTimeStampedGraphicsCommandDecorator>(decorator, GetParam()));
  ASSERT_NE(copy, nullptr);
  EXPECT_DOUBLE_EQ(copy->getTimeStamp().getTime(), 3.25);
  ASSERT_NE(copy->getReference(), nullptr);
  EXPECT_NE(copy->getReference(), &shape);
  EXPECT_EQ(copy->getSortPath(), OvSorter::getSortPath(OvSorter::eShaderSorted));
  EXPECT_NE(dynamic_cast<OvShapeCommand*>(copy->editReference()), nullptr);
  EXPECT_TRUE(copy->ownsReference()) << "read as a new object, held by nobody else";
  EXPECT_FALSE(decorator.ownsReference());
  OvTimeStampedGraphicsCommandDecorator shared(*copy);
  EXPECT_EQ(shared.getReference(), copy->getReference());
  EXPECT_FALSE(shared.ownsReference());

  // A decorator that names itself as its command decorates nothing.
  OvTimeStampedGraphicsCommandDecorator lone(nullptr);
  std::string self = save({&lone}, OvEncoding::eText);
  if (GetParam() == OvEncoding::eText) {
    const std::string empty = "<graphicsCommandField>\n";
    const size_t at = self.find(empty);
    ASSERT_NE(at, std::string::npos) << self;
    const size_t end = self.find("</graphicsCommandField>", at);
    ASSERT_NE(end, std::string::npos);
    ASSERT_NE(self.find("def=\" 1 \""), std::string::npos) << self;
    self.replace(
        at + empty.size(), end - at - empty.size(),
        "<OvTimeStampedGraphicsCommandDecorator.0 use=\" 1 \" >\n</OvTimeStampedGraphicsCommandDecorator.0>\n");
    std::vector<OvFoundation::OvObject*> objects = load(self, OvEncoding::eText);
    ASSERT_EQ(objects.size(), 1u);
    auto* loaded = dynamic_cast<OvTimeStampedGraphicsCommandDecorator*>(objects[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getReference(), nullptr);
    delete loaded;
  }
  const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS");
  if (folder != nullptr && GetParam() != OvEncoding::eK4Text) {
    const bool text = GetParam() == OvEncoding::eText;
    std::ofstream out(std::string(folder) + (text ? "/decorator.k3t" : "/decorator.k3b"), std::ios::binary);
    out << char(text ? 0 : 1) << bytes;
  }
}

// A decorator whose command is a decorator of it decorates nothing, and drops that command;
// an object of another class is dropped too. The K4 load ends what the decorator drops.
TEST_F(OvDecoratorStreamTest, ACommandThatLoopsBackOrIsOfAnotherClassLeavesNothingBehind)
{
  OvShapeCommand shape;
  OvTimeStampedGraphicsCommandDecorator inner(&shape);
  OvTimeStampedGraphicsCommandDecorator outer(&inner);

  // K3: the inner decorator, defined inside the outer one, names it (the leak checker sees
  // the inner one ended).
  std::string k3 = save({&outer}, OvEncoding::eText);
  const std::string shapeTag = "<OvShapeCommand.";
  const std::size_t shapeAt = k3.find(shapeTag);
  ASSERT_NE(shapeAt, std::string::npos) << k3;
  const std::string tag = k3.substr(shapeAt + 1, k3.find(' ', shapeAt) - shapeAt - 1);
  const std::size_t shapeEnd = k3.find("</" + tag + ">", shapeAt);
  ASSERT_NE(shapeEnd, std::string::npos) << k3;
  const std::size_t outerAt = k3.find("<OvTimeStampedGraphicsCommandDecorator.");
  ASSERT_NE(outerAt, std::string::npos) << k3;
  const std::string outerTag = k3.substr(outerAt + 1, k3.find(' ', outerAt) - outerAt - 1);
  ASSERT_NE(k3.find("<" + outerTag + " def=\" 1 \""), std::string::npos) << k3;
  k3.replace(shapeAt, shapeEnd + tag.size() + 3 - shapeAt, "<" + outerTag + " use=\" 1 \" >\n</" + outerTag + ">");
  std::vector<OvFoundation::OvObject*> objects = load(k3, OvEncoding::eText);
  ASSERT_EQ(objects.size(), 1u) << k3;
  std::unique_ptr<OvTimeStampedGraphicsCommandDecorator> loaded(
      dynamic_cast<OvTimeStampedGraphicsCommandDecorator*>(objects[0]));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getReference(), nullptr);
  loaded.reset();

  const std::string bytes = save({&outer}, OvEncoding::eK4Text);
  struct Row
  {
    const char* name;
    // The command field of the inner decorator, the first of the file's data; the outer one,
    // the root, is object 0.
    std::string field;
    bool addsObject;
  };
  const Row rows[] = {{"InnerNamesOuter", "0", false}, {"InnerNamesAnotherClass", "900", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = bytes;
    if (row.addsObject) {
      ASSERT_TRUE(OvFoundation::Testing::addK4Object(text, "OvDynamicObject", "900")) << text;
    }
    ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "graphicsCommandField", row.field)) << text;
    std::vector<const OvFoundation::OvObject*> alive;
    std::unique_ptr<OvTimeStampedGraphicsCommandDecorator> copy(dynamic_cast<OvTimeStampedGraphicsCommandDecorator*>(
        OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(text, alive)));
    ASSERT_NE(copy, nullptr) << text;
    if (row.addsObject) {
      ASSERT_NE(copy->getReference(), nullptr);
      EXPECT_EQ(alive, (std::vector<const OvFoundation::OvObject*>{copy->getReference()}));
    } else {
      EXPECT_EQ(copy->getReference(), nullptr);
      EXPECT_TRUE(alive.empty()) << "the decorator naming the outer one is left alive";
    }
  }
}

// A K4 file whose root decorator names the command of the decorator it decorated: that one
// then belongs to nobody, and the load ends it with the command it owns. The root, which does
// not own the command, then decorates nothing.
TEST_F(OvDecoratorStreamTest, ACommandAnotherDecoratorOwnsIsNotLeftDanglingWhenItEnds)
{
  OvShapeCommand shape;
  OvTimeStampedGraphicsCommandDecorator inner(&shape);
  OvTimeStampedGraphicsCommandDecorator outer(&inner);
  std::string text = save({&outer}, OvEncoding::eK4Text);
  const std::string shapeId = OvFoundation::Testing::k4ObjectIdentifier(text, "OvShapeCommand");
  ASSERT_FALSE(shapeId.empty()) << text;
  // The root's data come last.
  const std::string key = "_graphicsCommandField\":";
  const std::size_t at = text.rfind(key);
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t from = at + key.size();
  text.replace(from, text.find_first_of(",]", from) - from, shapeId);
  std::vector<const OvFoundation::OvObject*> alive;
  std::unique_ptr<OvTimeStampedGraphicsCommandDecorator> copy(dynamic_cast<OvTimeStampedGraphicsCommandDecorator*>(
      OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(text, alive)));
  ASSERT_NE(copy, nullptr) << text;
  EXPECT_FALSE(copy->ownsReference());
  EXPECT_EQ(copy->getReference(), nullptr) << "the decorator points at an ended command";
  EXPECT_TRUE(alive.empty()) << text;
}

// The pipe commands as their owners hold them.
class OvOpenPipeCommands : public OvPipeCommands
{
};

// The lists of commands are read by index without a null answer: past the count is the
// caller's mistake (the removals by index answer null instead).
TEST(OvStructuralCommandDeathTest, CommandIndicesPastTheListsAssert)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvCountingCommand a("a");
  OvCompositeCommand composite;
  composite.insertCommand(&a, 0);
  OvOpenPipeCommands pipe;
  pipe.insertPreGraphicsCommand(&a, -1);
  pipe.insertPostGraphicsCommand(&a, -1);
  const OvCompositeCommand* c = &composite;
  const OvPipeCommands* p = &pipe;
  OvFoundation::expectAssertionFailures({
      {"composite", [c] { c->editCommand(1); }, "OvCompositeCommand::editCommand: the index must be below the count"},
      {"before", [p] { p->getPreGraphicsCommand(1); },
       "OvPipeCommands::getPreGraphicsCommand: the index must be below the count"},
      {"after", [p] { p->getPostGraphicsCommand(1); },
       "OvPipeCommands::getPostGraphicsCommand: the index must be below the count"},
  });
  EXPECT_EQ(pipe.removePreGraphicsCommand(1u), nullptr);
  EXPECT_EQ(pipe.getPreGraphicsCommand(0), &a);
  composite.removeCommand(&a, false);
}

} // namespace OvStructuralCommandTestCases
