#include "Graphics2DPackage/Ov2DPath.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvStream.h"

#include <string>
#include <vector>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// "getCommandString" as scripts and the "Command" attribute call it: an index at or beyond
// the count fails the call, and the result field keeps what it held, where the member itself
// answers an empty text.
class OvCommandStringGetter : public OvFoundation::OvMethod
{
public:
  typedef OvFoundation::OvMethodSignature<std::string, unsigned> OvSignature;

  OvCommandStringGetter()
    : OvMethod(OvSignature::cNbParameters, &OvSignature::getParameterType, &OvSignature::getParameterOvType,
               &OvCommandStringGetter::invoker)
  {
  }

private:
  static bool invoker(const OvMethod* /*method*/, OvFoundation::OvObject* object, OvFoundation::OvField& result,
                      const std::vector<OvFoundation::OvField>& arguments)
  {
    const Ov2DPath* path = object != nullptr ? dynamic_cast<const Ov2DPath*>(object) : nullptr;
    if (path == nullptr)
      return false;
    bool inRange = false;
    OvFoundation::OvField text;
    const bool converted = OvSignature::call(
        [path, &inRange](unsigned index) -> std::string {
          inRange = index < path->getNbCommands();
          return inRange ? path->getCommandString(index) : std::string();
        },
        text, arguments, OvFoundation::OvVoidResult::eKeepsResult);
    if (!converted || !inRange)
      return false;
    result = text;
    return true;
  }
};

} // namespace

namespace {

// More numbers than any command kind reads: a stored command beyond it is refused.
const unsigned cMaxStoredCoordinates = 64;

} // namespace

OvFoundation::OvStream& Ov2DPath::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.beginField("commandCount");
  stream << static_cast<unsigned int>(mCommands.size());
  stream.endField();
  stream.beginField("commands");
  stream.beginArray();
  for (const Ov2DPathCommand& command : mCommands) {
    stream << static_cast<int>(command.getType());
    stream.writeSeparator();
    stream << command.getNbCoordinates();
    for (unsigned index = 0; index < command.getNbCoordinates(); ++index) {
      stream.writeSeparator();
      stream << command.getCoordinate(index);
    }
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

// The commands replace the path's own only when every stored one was read and is sound; a
// kind outside the table, too few numbers for the kind or too many numbers is reported and leaves the path's commands as
// they were. A bad command is still read through, so that the rest of the file stays in step,
// unless it claims more numbers than any command has.
OvFoundation::OvStream& Ov2DPath::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  unsigned int count = 0;
  if (stream.readField("commandCount")) {
    stream >> count;
    stream.endField();
  }
  if (!stream.readField("commands"))
    return stream;
  std::vector<Ov2DPathCommand> commands;
  bool sound = true;
  if (stream.readArray()) {
    for (unsigned i = 0; i < count && stream.isGood(); ++i) {
      int kind = -1;
      unsigned int nbCoordinates = 0;
      stream >> kind;
      stream.readSeparator();
      stream >> nbCoordinates;
      const Ov2DPathCommandType type = static_cast<Ov2DPathCommandType>(kind);
      const bool tooLong = nbCoordinates > cMaxStoredCoordinates;
      // A command with fewer numbers than its kind draws with cannot be drawn at all.
      const int required = Ov2DPathCommand::getNbRequiredCoordinates(type);
      if (sound && (required < 0 || nbCoordinates < unsigned(required) || tooLong)) {
        OvFoundation::OvException::create("Ov2DPath::read() : Bad path command " + std::to_string(i) + " in '" +
                                          getName() + "'.");
        sound = false;
      }
      // Numbers beyond any command's are not read through: the rest of the file is lost.
      if (tooLong)
        break;
      Ov2DPathCommand command(type);
      for (unsigned index = 0; index < nbCoordinates && stream.isGood(); ++index) {
        double value = 0.0;
        stream.readSeparator();
        stream >> value;
        if (sound)
          command.addCoordinate(value);
      }
      if (sound)
        commands.push_back(command);
      if (!stream.readElementSeparator())
        break;
    }
    stream.endArray();
  }
  stream.endField();
  if (!sound)
    return stream;
  if (!stream.isGood() || commands.size() != count) {
    OvFoundation::OvException::create("Ov2DPath::read() : The commands of '" + getName() + "' end before their count " +
                                      std::to_string(count) + ".");
    return stream;
  }
  mCommands = commands;
  geometryModified();
  return stream;
}

OV_CLASS_DEFINITION(Ov2DPath, "Ov2DPath", Ov2DNode, 0)
{
  block.setFactory(&Ov2DPath::factory);

  auto* getNbCommands = block.method("getNbCommands", &Ov2DPath::getNbCommands);
  auto* getCommandString = new OvCommandStringGetter;
  block.getType().pushMethod("getCommandString", getCommandString);

  // Read-only: the commands are read one by one and never saved through the attribute.
  block.container("Command", getCommandString, nullptr, nullptr, getNbCommands, nullptr, nullptr);
}

} // namespace OvApplication
