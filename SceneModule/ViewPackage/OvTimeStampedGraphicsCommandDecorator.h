#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "SystemPackage/OvTime.h"
#include "ViewPackage/OvGraphicsCommand.h"

namespace OvFoundation {
class OvTimer;
}

namespace OvGraphics {

// Wraps a command with the time it was made at, read by the decal sorting unit. The
// decorator renders the decorated command and travels under its sort path; it never owns
// it, except a command it read from a stream as a new object, which nobody else holds and
// which it ends with itself. Without a decorated command it renders nothing and carries its
// own path.
class OV_SCENE_API OvTimeStampedGraphicsCommandDecorator : public OvGraphicsCommand
{
public:
  // Stamped with the class timer's current time, in seconds.
  explicit OvTimeStampedGraphicsCommandDecorator(OvGraphicsCommand* reference = nullptr);
  // A copy decorates the same command and never owns it.
  OvTimeStampedGraphicsCommandDecorator(const OvTimeStampedGraphicsCommandDecorator& other);
  OvTimeStampedGraphicsCommandDecorator& operator=(const OvTimeStampedGraphicsCommandDecorator& other);
  ~OvTimeStampedGraphicsCommandDecorator() override;

  void render(OvGraphicsDevice& device) const override;
  const OvFoundation::OvRCPointer<OvSortPath>& getSortPath() const override;
  void setSortPath(const OvFoundation::OvRCPointer<OvSortPath>& sortPath) override;

  const OvGraphicsCommand* getReference() const { return mReference; }
  OvGraphicsCommand* editReference() const { return mReference; }
  // An owned command is ended first.
  void setGraphicsCommmand(OvGraphicsCommand* command);
  bool ownsReference() const { return mOwnsReference; }
  const OvFoundation::OvTime& getTimeStamp() const { return mTimeStamp; }
  void setTimeStamp(const OvFoundation::OvTime& time) { mTimeStamp.setTime(time.getTime()); }

  OV_CLASS_REGISTRATION(OvTimeStampedGraphicsCommandDecorator)

protected:
  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  // The type version, "graphicsCommandField" with the decorated command, "timeStampField"
  // with the stamp; the decorator's own sort path is not written.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // A command read from a stream that another holder owns may end first: the decorator then
  // follows its end and decorates nothing.
  void followReference(bool follow);
  void referenceModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                         const std::string& name, unsigned index);

  OvGraphicsCommand* mReference;
  OvFoundation::OvTime mTimeStamp;
  bool mOwnsReference = false;
  bool mFollowsReference = false;
  static OvFoundation::OvTimer* msTimer;
};

} // namespace OvGraphics
