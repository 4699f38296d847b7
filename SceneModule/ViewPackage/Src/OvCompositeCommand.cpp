/*
 * Holds an ordered list of command pointers, renders them in turn and passes over null entries.
 * The bound is merged from the bounded children on first request and cached; edits of the list
 * clear mBoundValid so that the next request merges again. With mIsOwner set, the destructor also
 * destroys the commands still listed.
 */
#include "ViewPackage/OvCompositeCommand.h"

#include "ObjectPackage/OvType.h"

namespace OvGraphics {

OvCompositeCommand::OvCompositeCommand(const OvCompositeCommand& other)
  : OvBoundedCommand(other)
  , mCommands(other.mCommands)
  , mIsOwner(other.mIsOwner)
{
}

OvCompositeCommand& OvCompositeCommand::operator=(const OvCompositeCommand& other)
{
  OvBoundedCommand::operator=(other);
  mCommands = other.mCommands;
  mBoundValid = false;
  mIsOwner = other.mIsOwner;
  return *this;
}

OvCompositeCommand::~OvCompositeCommand()
{
  if (mIsOwner)
    removeAllCommand(true);
}

void OvCompositeCommand::render(OvGraphicsDevice& device) const
{
  for (const OvGraphicsCommand* command : mCommands)
    if (command != nullptr)
      command->render(device);
}

const OvFoundation::OvVolume<double>& OvCompositeCommand::getLocalBound() const
{
  if (!mBoundValid) {
    mBound.setNull();
    // The cast gives null for a null entry and for a command without a bound, so neither adds to
    // the result.
    for (const OvGraphicsCommand* command : mCommands)
      if (const auto* bounded = dynamic_cast<const OvBoundedCommand*>(command))
        mBound.merge(bounded->getLocalBound());
    mBoundValid = true;
  }
  return mBound;
}

void OvCompositeCommand::insertCommand(OvGraphicsCommand* command, unsigned index)
{
  // An index at or past the end appends: with 3 commands, index 7 puts the new one at index 3.
  if (index >= mCommands.size())
    mCommands.push_back(command);
  else
    mCommands.insert(mCommands.begin() + index, command);
  mBoundValid = false;
}

void OvCompositeCommand::removeCommand(unsigned index, bool destroy)
{
  mBoundValid = false;
  if (index >= mCommands.size())
    return;
  OvGraphicsCommand* command = mCommands[index];
  mCommands.erase(mCommands.begin() + index);
  if (destroy && command != nullptr)
    command->destroy();
}

void OvCompositeCommand::removeCommand(const OvGraphicsCommand* command, bool destroy)
{
  for (unsigned i = 0; i < mCommands.size(); ++i)
    if (mCommands[i] == command) {
      removeCommand(i, destroy);
      return;
    }
  mBoundValid = false;
}

void OvCompositeCommand::removeAllCommand(bool destroy)
{
  // The member list is emptied before the first destroy, so a destroy that calls back into this
  // object finds no pointer to a command already gone.
  std::vector<OvGraphicsCommand*> commands;
  commands.swap(mCommands);
  mBoundValid = false;
  if (destroy)
    for (OvGraphicsCommand* command : commands)
      if (command != nullptr)
        command->destroy();
}

OV_CLASS_DEFINITION(OvCompositeCommand, "OvCompositeCommand", OvBoundedCommand, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvGraphics
