// Turns arbitrary bytes into path command lists, kinds and coordinate counts unchecked, and
// puts them through everything that reads commands: the painter-path builder (with an
// offset), the text form, the clean-up of lone moves and a path node's flush into its Qt
// item. Only a crash, a hang or a sanitizer report is a failure, plus one law: every text is
// empty or starts with its kind's letter.
//
// Layout of an input: a sequence of commands, each one byte of kind (taken as a signed
// value, so kinds outside the table occur), one byte whose low four bits count the numbers
// and whose bit 7 chooses their encoding: eight raw bytes of a double each (NaN, infinities
// and extreme values included) or a signed 16-bit integer divided by 8.

#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DUtil.h"

#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QPainterPath>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

std::vector<Ov2DPathCommand> decode(const uint8_t* data, size_t size)
{
  std::vector<Ov2DPathCommand> commands;
  size_t at = 0;
  while (at + 2 <= size && commands.size() < 512) {
    Ov2DPathCommand command(static_cast<Ov2DPathCommandType>(static_cast<int8_t>(data[at])));
    const unsigned count = data[at + 1] & 0x0F;
    const bool raw = (data[at + 1] & 0x80) != 0;
    at += 2;
    for (unsigned i = 0; i < count; ++i) {
      if (raw && at + 8 <= size) {
        double value;
        std::memcpy(&value, data + at, sizeof(value));
        command.addCoordinate(value);
        at += 8;
      } else if (!raw && at + 2 <= size) {
        int16_t value;
        std::memcpy(&value, data + at, sizeof(value));
        command.addCoordinate(value / 8.0);
        at += 2;
      } else
        break;
    }
    commands.push_back(command);
  }
  return commands;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication application(*argc, *argv);
  OvFoundation::Engine::initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::vector<Ov2DPathCommand> commands = decode(data, size);

  QPainterPath plain;
  Ov2DUtil::initializeQPainterPath(&plain, commands, OvFoundation::OvVec2<double>(0, 0));
  QPainterPath shifted;
  Ov2DUtil::initializeQPainterPath(&shifted, commands, OvFoundation::OvVec2<double>(12.5, -3));

  Ov2DPath* path = Ov2DPath::create();
  for (const Ov2DPathCommand& command : commands)
    path->addCommand(command, 0);
  for (unsigned i = 0; i <= path->getNbCommands(); ++i) {
    const std::string text = path->getCommandString(i);
    if (!text.empty() && text[0] != Ov2DPathCommand::getLetter(path->getCommand(i).getType()))
      std::abort();
  }
  path->setQtOffset(OvFoundation::OvVec2<double>(1, 1));
  Ov2DNode::applyModification();
  if (path->getNbCommands() > 0)
    path->removeCommand(0, false);
  path->destroy();

  Ov2DUtil::cleanPathCommands(commands);
  return 0;
}
