/*
 * Saves nodes to memory and reads them back, expecting the same drawing from a good file and a
 * report with a reduced node from a damaged one. The drawing tests render a scene, save and
 * destroy it, read it again and compare the two images. The damage tests replace an exact piece of
 * the saved text and load the result by hand, so they depend on the layout the text streams write,
 * tabs and line breaks included. What the load reports is then read with takeReports.
 */
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DText.h"
#include "Ov2DPathTestSupport.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;
using namespace OvApplication::Testing;

// Named: the test sources are compiled in batches that share one anonymous namespace.
namespace Ov2DSceneStreamTesting {

const int cSide = 96;

// Flushes first, as neither buildScene nor a load is followed by a flush elsewhere in these tests;
// the picture would otherwise miss pending values.
QImage render(Ov2DScene& scene)
{
  Ov2DNode::applyModification();
  scene.getQGraphicsScene()->setSceneRect(0, 0, cSide, cSide);
  QImage image(cSide, cSide, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  scene.getQGraphicsScene()->render(&painter, QRectF(0, 0, cSide, cSide), QRectF(0, 0, cSide, cSide));
  return image;
}

int countDifferences(const QImage& a, const QImage& b)
{
  int differences = 0;
  for (int y = 0; y < cSide; ++y)
    for (int x = 0; x < cSide; ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        ++differences;
  return differences;
}

// Tells whether a rendering holds anything at all, since two empty images would compare as equal.
int countNonWhite(const QImage& image)
{
  int count = 0;
  for (int y = 0; y < cSide; ++y)
    for (int x = 0; x < cSide; ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255))
        ++count;
  return count;
}

// A scene of a moved, turned group holding a stroked and filled path, a text and a picture
// scaled to a size of its own.
Ov2DScene* buildScene(const std::string& picturePath)
{
  Ov2DScene* scene = Ov2DScene::create(nullptr, true);
  Ov2DGroup* group = Ov2DGroup::create();
  group->setName("Group");
  group->setTranslation(6.0, 4.0);
  group->setRotation(5.0);
  scene->insertChild(group, 0xFFFFFFFFu);

  Ov2DPath* path = Ov2DPath::create();
  path->setName("Triangle");
  // The second argument is the command's position, which is also the index that getCommandString
  // takes after reading.
  path->addCommand(command('M', {10, 10}), 0);
  path->addCommand(command('L', {50, 12}), 1);
  // Lower case is relative: from (50, 12) this goes to (32, 42.5). The negative number and the
  // fraction check that both survive the stream.
  path->addCommand(command('l', {-18, 30.5}), 2);
  path->addCommand(command('Z', {}), 3);
  Ov2DStyle* style = path->editStyle();
  style->setFillColor(OvFoundation::OvColor(0.1f, 0.3f, 0.9f, 1.0f));
  style->setStrokeMode(Ov2DStyle::eDashLine);
  style->setStrokeWidth(2.0);
  style->setStrokeColor(OvFoundation::OvColor(0.8f, 0.1f, 0.1f, 1.0f));
  group->insertChild(path, 0xFFFFFFFFu);

  Ov2DText* text = Ov2DText::create();
  text->setText("Ab");
  text->setX(8.0);
  text->setY(80.0);
  // The z value must come back too, as it is part of the drawing order within the group.
  text->setZValue(2);
  group->insertChild(text, 0xFFFFFFFFu);

  Ov2DImage* image = Ov2DImage::create();
  image->setFileLocalPath(picturePath);
  image->setX(58.0);
  image->setY(40.0);
  image->setWidth(24.0);
  image->setHeight(30.0);
  // The picture is 8 x 8 and drawn at 24 x 30, so keeping its proportions would not fill the size
  // asked.
  image->setPreserveAspectRatio(false);
  image->setOpacity(0.75);
  scene->insertChild(image, 0xFFFFFFFFu);
  return scene;
}

// Runs the whole round trip for one stream class: draw, save, destroy, read, check the structure,
// draw again. The structure is checked before the pixels so that a lost node is named instead of
// showing up as a mere pixel count.
template <class Stream> void expectSameDrawingAfterReading()
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString picturePath = folder.filePath(QStringLiteral("picture.png"));
  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(QColor(20, 160, 40));
  // The diagonal in another colour makes a flipped or wrongly scaled picture differ from the right
  // one, which a plain square would hide.
  for (int i = 0; i < 8; ++i)
    picture.setPixel(i, i, qRgb(250, 200, 0));
  ASSERT_TRUE(picture.save(picturePath));

  Ov2DScene* scene = buildScene(picturePath.toStdString());
  const QImage drawn = render(*scene);
  // Of the 9216 pixels more than 500 must be painted, so that the final comparison cannot pass on
  // two blank images.
  ASSERT_GT(countNonWhite(drawn), 500);

  const std::string bytes = OvFoundation::Testing::saveToMemory<Stream>(scene);
  // The first scene goes before the second is read, so the two never exist side by side.
  scene->destroy();
  Ov2DScene* read = Ov2DScene::cast(OvFoundation::Testing::loadFromMemory<Stream>(bytes));
  ASSERT_NE(read, nullptr);
  // The two children are the group and the picture; the path and the text are counted in the group
  // below.
  ASSERT_EQ(read->getNbChildren(), 2u);
  const Ov2DNode* group = read->getChildByName("Group");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getNbChildren(), 2u);
  // The path lies inside the group, yet it is asked from the scene: the search by name goes down
  // the tree. The const_cast is there because cast is given a non-const node.
  const Ov2DPath* path = Ov2DPath::cast(const_cast<Ov2DNode*>(read->getChildByName("Triangle")));
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->getNbCommands(), 4u);
  EXPECT_EQ(path->getCommandString(2), "l -18 30.5");
  EXPECT_EQ(path->getStyle()->getStrokeMode(), Ov2DStyle::eDashLine);

  EXPECT_EQ(countDifferences(render(*read), drawn), 0);
  read->destroy();
}

TEST(Ov2DSceneStreamTest, ASceneReadBackFromABinaryFileDrawsTheSamePixels)
{
  expectSameDrawingAfterReading<OvFoundation::OvK3BinaryStream>();
}

TEST(Ov2DSceneStreamTest, ASceneReadBackFromATextFileDrawsTheSamePixels)
{
  expectSameDrawingAfterReading<OvFoundation::OvK4TextStream>();
}

} // namespace Ov2DSceneStreamTesting

namespace Ov2DSceneStreamTesting {

class Ov2DPathStreamTest : public OvApplication::Testing::OvApplicationTest
{
};

// One way to damage the saved path, with what the load must then do.
struct OvBadPathRow
{
  const char* name;
  // Replaces the first occurrence of `from` in the saved text.
  const char* from;
  const char* to;
  // False when the file cannot be read on past the command: nothing is loaded.
  bool loads;
  // The reports expected; the test compares the first of them with the first one taken.
  std::vector<std::string> reports;
};

// The saved text of a path of two commands, "M 1 2" then "L 3 4".
std::string savedPathText()
{
  Ov2DPath* path = Ov2DPath::create();
  path->setName("P");
  path->addCommand(command('M', {1, 2}), 0);
  path->addCommand(command('L', {3, 4}), 1);
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>(path);
  path->destroy();
  return text;
}

TEST_F(Ov2DPathStreamTest, BadStoredCommandsAreReportedAndLeaveThePathEmpty)
{
  const std::string saved = savedPathText();
  // Each command is stored as its kind, the count of its numbers, then the numbers: "M 1 2" begins
  // with 0, 2. A wrong kind or a count one too low still lets the reader step to the end, so the
  // path loads; a count of -1 or 65 does not, so nothing is loaded.
  const OvBadPathRow rows[] = {
      {"KindOutsideTheTable",
       "\"Raw1_commands\":\t\t\t\t[\t\t\t\t0,",
       "\"Raw1_commands\":\t\t\t\t[\t\t\t\t19,",
       true,
       {"Ov2DPath::read() : Bad path command 0 in 'P'."}},
      {"NegativeCount",
       "\t\t\t\t2,\n\t\t\t\t3.0",
       "\t\t\t\t-1,\n\t\t\t\t3.0",
       false,
       {"Ov2DPath::read() : Bad path command 1 in 'P'."}},
      {"TooFewNumbersForTheKind",
       "\t\t\t\t2,\n\t\t\t\t3.0,\n\t\t\t\t4.0,",
       "\t\t\t\t1,\n\t\t\t\t3.0,",
       true,
       {"Ov2DPath::read() : Bad path command 1 in 'P'."}},
      {"TooManyNumbers",
       "\"Raw1_commands\":\t\t\t\t[\t\t\t\t0,\n\t\t\t\t2,",
       "\"Raw1_commands\":\t\t\t\t[\t\t\t\t0,\n\t\t\t\t65,",
       false,
       {"Ov2DPath::read() : Bad path command 0 in 'P'."}},
      {"CountBeyondTheCommands",
       "\"Raw0_commandCount\":2",
       "\"Raw0_commandCount\":3",
       true,
       {"Ov2DPath::read() : The commands of 'P' end before their count 3."}},
  };
  for (const OvBadPathRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = saved;
    // Only the first match is replaced. Both commands have the count 2, so the rows for the second
    // one include its 3.0 to reach the right place.
    const size_t at = text.find(row.from);
    // A change in how the stream lays out its text ends the test here and prints that text,
    // instead of testing an undamaged file.
    ASSERT_NE(at, std::string::npos) << saved;
    text.replace(at, std::strlen(row.from), row.to);
    // Loaded by hand: a failed load still hands over the roots it made.
    std::stringbuf input(text, std::ios_base::in);
    OvFoundation::OvK4TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> objects;
    const bool loaded = stream.load("", objects, nullptr);
    // Only a successful load with a single root counts as read; in every other case the loop below
    // destroys the roots handed over.
    Ov2DPath* read = loaded && objects.size() == 1 ? Ov2DPath::cast(objects[0]) : nullptr;
    if (read == nullptr)
      for (OvFoundation::OvObject* object : objects)
        if (object != nullptr)
          object->destroy();
    // Taken in each pass, so that a report of one row is not found by the next.
    const std::vector<std::string> reports = takeReports();
    ASSERT_FALSE(reports.empty());
    // The path's own report comes first; the stream may add its own after it.
    EXPECT_EQ(reports.front(), row.reports.front());
    ASSERT_EQ(read != nullptr, row.loads);
    if (read == nullptr)
      continue;
    // One bad command empties the whole path: where command 1 is bad, the good "M 1 2" before it
    // is dropped as well. The name, stored apart from the commands, is kept.
    EXPECT_EQ(read->getNbCommands(), 0u);
    EXPECT_EQ(read->getName(), "P");
    read->destroy();
  }
  // The text as saved reads back whole.
  Ov2DPath* read = Ov2DPath::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(saved));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbCommands(), 2u);
  EXPECT_EQ(read->getCommandString(1), "L 3 4");
  EXPECT_TRUE(takeReports().empty());
  read->destroy();
}

// A file naming a container the group does not have: the values read for it are reported and
// dropped, and the nodes made for them end with the load instead of belonging to no one.
class Ov2DUnknownContainerTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  template <class Stream> void expectAnUnknownContainersNodesToBeDropped();
};

template <class Stream> void Ov2DUnknownContainerTest::expectAnUnknownContainersNodesToBeDropped()
{
  Ov2DGroup* group = Ov2DGroup::create();
  group->setName("G");
  ASSERT_TRUE(group->insertChild(Ov2DRect::create(), 0xFFFFFFFFu));
  std::string text = OvFoundation::Testing::saveToMemory<Stream>(group);
  group->destroy();
  // Finds the first place where the container is named. The new name also has eight letters, so
  // the length of the text stays the same.
  const std::size_t at = text.find("Children");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 8, "Chilxren");

  std::stringbuf input(text, std::ios_base::in);
  Stream stream(&input);
  std::vector<OvFoundation::OvObject*> objects;
  stream.load("", objects, nullptr);
  // The group is the only root: the rectangle read for the unknown container must not turn up as a
  // second one.
  ASSERT_EQ(objects.size(), 1u);
  Ov2DGroup* read = Ov2DGroup::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getNbChildren(), 0u);
  EXPECT_EQ(read->getName(), "G");
  // The reports are searched for the container's name, in whatever order and wording they come.
  bool reported = false;
  for (const std::string& report : takeReports())
    reported = reported || report.find("Chilxren") != std::string::npos;
  EXPECT_TRUE(reported);
  read->destroy();
}

TEST_F(Ov2DUnknownContainerTest, TheNodesOfAContainerTheGroupDoesNotHaveAreDropped)
{
  expectAnUnknownContainersNodesToBeDropped<OvFoundation::OvK3TextStream>();
}

} // namespace Ov2DSceneStreamTesting
