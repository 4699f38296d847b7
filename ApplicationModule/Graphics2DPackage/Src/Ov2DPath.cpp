/*
 * Keeps an ordered list of drawing commands and turns it into the outline of a QGraphicsPathItem.
 * Adding, editing or removing a command calls geometryModified, and updateQGraphicsItemGeometry
 * rebuilds the painter path from the whole list through Ov2DUtil. Pen, brush and fill rule come
 * from the style in a separate update, so a style change needs no new walk over the commands. Both
 * updates do nothing when the node's Qt item is not a path item.
 */
#include "Graphics2DPackage/Ov2DPath.h"

#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvException.h"

#include <QBrush>
#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QPen>

#include <locale>
#include <sstream>
#include <string>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// Indexed by the numeric value of the command kind, so the order must follow the enumeration:
// index 4 gives H and index 5 gives h. Even places before the final Z hold absolute forms, odd
// places relative ones.
const char cLetters[] = "MmLlHhVvCcSsQqTtAaZ";
const int cNbKinds = 19;

} // namespace

// ---- Ov2DPathCommand ----

void Ov2DPathCommand::addCoordinates(const std::vector<double>& values)
{
  mCoordinates.insert(mCoordinates.end(), values.begin(), values.end());
}

void Ov2DPathCommand::addPoint(const OvFoundation::OvVec2<double>& point)
{
  mCoordinates.push_back(point[0]);
  mCoordinates.push_back(point[1]);
}

void Ov2DPathCommand::setCoordinate(unsigned index, double value)
{
  OV_ASSERT(index < mCoordinates.size(), "Ov2DPathCommand::setCoordinate: the index must be below the count");
  if (index < mCoordinates.size())
    mCoordinates[index] = value;
}

// Point n occupies coordinates 2n and 2n + 1, so point 2 is written to coordinates 4 and 5.
void Ov2DPathCommand::setPoint(unsigned index, const OvFoundation::OvVec2<double>& point)
{
  OV_ASSERT(index < getNbPoints(), "Ov2DPathCommand::setPoint: the index must be below the count");
  if (index >= getNbPoints())
    return;
  mCoordinates[2 * size_t(index)] = point[0];
  mCoordinates[2 * size_t(index) + 1] = point[1];
}

char Ov2DPathCommand::getLetter(Ov2DPathCommandType type)
{
  return type >= 0 && type < cNbKinds ? cLetters[type] : '\0';
}

// ---- Ov2DPath ----

Ov2DPath::Ov2DPath()
  : Ov2DNode(new QGraphicsPathItem())
{
}

// The copy takes the commands but gets a new Qt item with an empty outline, which stays empty
// until updateQGraphicsItemGeometry runs on it.
Ov2DPath::Ov2DPath(const Ov2DPath& other)
  : Ov2DNode(other, new QGraphicsPathItem())
  , mCommands(other.mCommands)
{
}

Ov2DPath::~Ov2DPath() = default;

Ov2DPath* Ov2DPath::create()
{
  return new Ov2DPath;
}

Ov2DPath* Ov2DPath::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DPath*>(object);
}

Ov2DNode* Ov2DPath::clone() const
{
  return new Ov2DPath(*this);
}

Ov2DPath& Ov2DPath::operator=(const Ov2DPath& other)
{
  Ov2DNode::operator=(other);
  mCommands = other.mCommands;
  return *this;
}

OvFoundation::OvObject* Ov2DPath::factory()
{
  return create();
}

void Ov2DPath::addCommand(const Ov2DPathCommand& command, unsigned)
{
  mCommands.push_back(command);
  geometryModified();
}

// geometryModified runs before anything has changed, because the caller makes the edit later
// through the returned reference. The reference points into the vector, so adding or removing
// commands can invalidate it.
Ov2DPathCommand& Ov2DPath::editCommand(unsigned index)
{
  OV_ASSERT(index < mCommands.size(), "Ov2DPath::editCommand: the index must be below the count");
  geometryModified();
  if (index < mCommands.size())
    return mCommands[index];
  // A reference must be returned even for a bad index. The scratch command is shared by all paths
  // and emptied on each such call; edits to it do not reach the path.
  static Ov2DPathCommand scratch;
  scratch = Ov2DPathCommand();
  return scratch;
}

const Ov2DPathCommand& Ov2DPath::getCommand(unsigned index) const
{
  OV_ASSERT(index < mCommands.size(), "Ov2DPath::getCommand: the index must be below the count");
  if (index < mCommands.size())
    return mCommands[index];
  static const Ov2DPathCommand empty;
  return empty;
}

void Ov2DPath::removeCommand(unsigned index, bool)
{
  if (index >= mCommands.size())
    return;
  mCommands.erase(mCommands.begin() + index);
  geometryModified();
}

std::string Ov2DPath::getCommandString(unsigned index) const
{
  if (index >= mCommands.size())
    return std::string();
  const Ov2DPathCommand& command = mCommands[index];
  const char letter = Ov2DPathCommand::getLetter(command.getType());
  if (letter == '\0')
    return std::string();
  std::ostringstream text;
  // The classic locale keeps the decimal separator a point whatever the global locale is. The
  // stream's default precision gives six significant digits, so 1234.5678 is written as 1234.57.
  text.imbue(std::locale::classic());
  text << letter;
  for (unsigned i = 0; i < command.getNbCoordinates(); ++i)
    text << ' ' << command.getCoordinate(i);
  return text.str();
}

void Ov2DPath::updateQGraphicsItemGeometry() const
{
  QGraphicsPathItem* item = qgraphicsitem_cast<QGraphicsPathItem*>(getQGraphicsItem());
  if (item == nullptr)
    return;
  // The outline leaves out a command with fewer numbers than its kind draws with: a path built
  // in code is told so, as one read from a file is.
  for (size_t i = 0; i < mCommands.size(); ++i) {
    // A negative count marks a kind the builder does not manage; it is passed over here because
    // the builder prints its own line for it.
    const int required = Ov2DPathCommand::getNbRequiredCoordinates(mCommands[i].getType());
    if (required >= 0 && mCommands[i].getNbCoordinates() < unsigned(required))
      OvFoundation::OvException::create("Ov2DPath::updateQGraphicsItemGeometry() : Bad path command " +
                                        std::to_string(i) + " in '" + getName() +
                                        "': too few numbers for its kind, it is not drawn.");
  }
  QPainterPath path;
  if (getStyle() != nullptr)
    path.setFillRule(getStyle()->getFillRule() == Ov2DStyle::eEvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
  Ov2DUtil::initializeQPainterPath(&path, mCommands, getQtOffset());
  item->setPath(path);
}

void Ov2DPath::updateQGraphicsItemStyle() const
{
  QGraphicsPathItem* item = qgraphicsitem_cast<QGraphicsPathItem*>(getQGraphicsItem());
  if (item == nullptr || getStyle() == nullptr)
    return;
  QPen pen;
  QBrush brush;
  getStyle()->configureShapeStyle(&pen, &brush);
  item->setPen(pen);
  item->setBrush(brush);
  // The fill rule belongs to the painter path: a rule changed through the style alone is
  // written into the current path, or the path would keep filling with the old rule until
  // its next geometry change.
  const Qt::FillRule rule = getStyle()->getFillRule() == Ov2DStyle::eEvenOdd ? Qt::OddEvenFill : Qt::WindingFill;
  if (item->path().fillRule() != rule) {
    // The item hands out a copy of its path, so the changed copy has to be set back.
    QPainterPath path = item->path();
    path.setFillRule(rule);
    item->setPath(path);
  }
}

} // namespace OvApplication
