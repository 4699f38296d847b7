#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "ObjectPackage/OvAssert.h"

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

namespace OvApplication {

// The kinds of path command: the index into "MmLlHhVvCcSsQqTtAaZ", upper case absolute,
// lower case relative to the current point, as in SVG path data. Stored as 32 bits.
enum Ov2DPathCommandType : int32_t
{
  eMoveTo = 0,
  eMoveToRelative = 1,
  eLineTo = 2,
  eLineToRelative = 3,
  eHorizontalLineTo = 4,
  eHorizontalLineToRelative = 5,
  eVerticalLineTo = 6,
  eVerticalLineToRelative = 7,
  eCurveTo = 8,
  eCurveToRelative = 9,
  eSmoothCurveTo = 10,
  eSmoothCurveToRelative = 11,
  eQuadraticCurveTo = 12,
  eQuadraticCurveToRelative = 13,
  eSmoothQuadraticCurveTo = 14,
  eSmoothQuadraticCurveToRelative = 15,
  eArcTo = 16,
  eArcToRelative = 17,
  eClosePath = 18
};

// One path command: its kind and its numbers in SVG order (a point is two consecutive
// numbers). A copyable value. Indexes passed to the accessors must lie below the count (of
// numbers or of points): a caller's mistake is a debug assertion, and a release build reads
// 0 and writes nothing.
class OV_APPLICATION_API Ov2DPathCommand
{
public:
  explicit Ov2DPathCommand(Ov2DPathCommandType type = eMoveTo)
    : mType(type)
  {
  }

  Ov2DPathCommandType getType() const { return mType; }
  void setType(Ov2DPathCommandType type) { mType = type; }
  void addCoordinate(double value) { mCoordinates.push_back(value); }
  void addCoordinates(const std::vector<double>& values);
  void addPoint(const OvFoundation::OvVec2<double>& point);
  // Empties the numbers; the kind stays.
  void clear() { mCoordinates.clear(); }
  unsigned getNbCoordinates() const { return static_cast<unsigned>(mCoordinates.size()); }
  double getCoordinate(unsigned index) const
  {
    OV_ASSERT(index < mCoordinates.size(), "Ov2DPathCommand::getCoordinate: the index must be below the count");
    return index < mCoordinates.size() ? mCoordinates[index] : 0.0;
  }
  void setCoordinate(unsigned index, double value);
  // The number of numbers divided by 2, rounded down.
  unsigned getNbPoints() const { return getNbCoordinates() / 2; }
  OvFoundation::OvVec2<double> getPoint(unsigned index) const
  {
    OV_ASSERT(index < getNbPoints(), "Ov2DPathCommand::getPoint: the index must be below the count");
    if (index >= getNbPoints())
      return OvFoundation::OvVec2<double>(0.0, 0.0);
    return OvFoundation::OvVec2<double>(mCoordinates[2 * size_t(index)], mCoordinates[2 * size_t(index) + 1]);
  }
  void setPoint(unsigned index, const OvFoundation::OvVec2<double>& point);

  // The number of coordinates the drawing reads for the kind; -1 for a kind outside the
  // table.
  static int getNbRequiredCoordinates(Ov2DPathCommandType type)
  {
    static constexpr int8_t cRequired[19] = {2, 2, 2, 2, 1, 1, 1, 1, 6, 6, 4, 4, 4, 4, 2, 2, 7, 7, 0};
    return type >= 0 && type < 19 ? cRequired[type] : -1;
  }
  // The kind's letter, or 0 for a kind outside the table.
  static char getLetter(Ov2DPathCommandType type);

private:
  Ov2DPathCommandType mType;
  std::vector<double> mCoordinates;
};

// The free-form shape: an ordered list of path commands drawn through a QGraphicsPathItem.
// The QPainterPath is rebuilt from the whole list at most once per flush; the fill rule is
// taken from the style when the geometry is rebuilt. Command indexes passed to getCommand and
// editCommand must lie below the count (a debug assertion; a release build hands out a
// scratch command that the path does not draw).
class OV_APPLICATION_API Ov2DPath : public Ov2DNode
{
public:
  static Ov2DPath* create();
  static Ov2DPath* cast(OvFoundation::OvObject* object);
  Ov2DNode* clone() const override;
  Ov2DPath& operator=(const Ov2DPath& other);

  // The node's attributes, then the commands: kind and numbers of each, in order.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // Appends a copy at the end (the index is not used) and marks the geometry.
  void addCommand(const Ov2DPathCommand& command, unsigned index);
  // Marks the geometry, then hands out the command for changing.
  Ov2DPathCommand& editCommand(unsigned index);
  const Ov2DPathCommand& getCommand(unsigned index) const;
  unsigned getNbCommands() const { return static_cast<unsigned>(mCommands.size()); }
  // An index at or beyond the count does nothing; the bool is not used.
  void removeCommand(unsigned index, bool unused);
  // The kind's letter, then each number after one blank as a text stream writes a double by
  // default (six significant digits). "" for an index at or beyond the count and for a kind
  // outside the table.
  std::string getCommandString(unsigned index) const;

  OV_CLASS_REGISTRATION(Ov2DPath)

protected:
  Ov2DPath();
  Ov2DPath(const Ov2DPath& other);
  ~Ov2DPath() override;

  void updateQGraphicsItemGeometry() const override;
  void updateQGraphicsItemStyle() const override;

private:
  static OvFoundation::OvObject* factory();

  std::vector<Ov2DPathCommand> mCommands;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::Ov2DPath;
using OvApplication::Ov2DPathCommand;
} // namespace OvGraphics
