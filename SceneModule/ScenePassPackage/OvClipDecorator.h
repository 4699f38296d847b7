#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include "ViewPackage/OvClipCommand.h"
#include "ViewPackage/OvCompositeCommand.h"

namespace OvScene {

// A decorator that draws the shape node it stands for clipped by user clip planes: while
// activated, each render pushes one composite command of three commands, the configured clip
// command, the shape's command and a clip command that switches the planes off again, under
// the shape's sort path. The shape's command is the one its modifier chain gives, evaluated
// from the shape's place in the world, so that billboard and fixed-size modifiers turn and
// scale a clipped shape as they do an unclipped one. Deactivated, or over a node that is not a
// shape node, it renders as a plain decorator.
//
// The configured clip command is copied by clone() and stored with the decorator. The
// composite command holds the shape's command only from one render to the next. Rendering
// thread only.
class OV_SCENE_API OvClipDecorator : public OvNodeDecorator
{
public:
  // Activated; the configured clip command has no planes.
  OvClipDecorator();
  // Copies the flag and both clip commands; the composite command is the copy's own.
  OvClipDecorator(const OvClipDecorator& other);
  OvClipDecorator& operator=(const OvClipDecorator& other);

  void setActivated(bool activated) { mActivated = activated; }
  bool isActivated() const { return mActivated; }
  OvGraphics::OvClipCommand& editClipCommand() { return mClipCommand; }
  const OvGraphics::OvClipCommand& getClipCommand() const { return mClipCommand; }
  // The clip command that switches the planes off after the shape.
  const OvGraphics::OvClipCommand& getDisablingClipCommand() const { return mDisablingClipCommand; }
  // The command the last activated render of a shape pushed (or would have pushed).
  const OvGraphics::OvCompositeCommand& getCompositeCommand() const { return mCompositeCommand; }

  // A copy wrapping a copy of the decorated node, with the flag and the clip commands.
  OvNodeInterface* clone(bool recursive) const override;
  // Nothing for a shape node that is disabled, has no geometry or no parent.
  void render(OvNodeRendererContext& context) override;

  static OvClipDecorator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvClipDecorator*>(object); }
  OV_CLASS_REGISTRATION(OvClipDecorator)

protected:
  ~OvClipDecorator() override;

  // The type version, the decorator's record, the field "isActivated", then the configured
  // clip command (its activation, frame and planes) in the field "clipCommand".
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  // A record without "clipCommand" (written before it was stored) keeps the clip command.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void writeClipCommand(OvFoundation::OvStream& stream) const;
  void readClipCommand(OvFoundation::OvStream& stream);

  static void registerDecorator();
  static void unregisterDecorator();

  OvGraphics::OvCompositeCommand mCompositeCommand;
  OvGraphics::OvClipCommand mClipCommand;
  OvGraphics::OvClipCommand mDisablingClipCommand;
  bool mActivated = true;
};

} // namespace OvScene
