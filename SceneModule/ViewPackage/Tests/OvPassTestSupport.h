/*
 * Lets tests observe event delivery and pass rendering through plain records. Handlers and
 * recording passes append to journals owned by the test, so the order of entries in one journal is
 * the order of the calls. A separate pass really draws, a single point placed by the caller, and a
 * small builder fills input events field by field. The passes come from static create methods,
 * which also set up their object info, so tests use those instead of a bare new.
 */
#pragma once

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "MathPackage/OvVec3.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvInputEvent.h"
#include "ViewPackage/OvBaseGraphicsPass.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvPassEventHandler.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// Records the events it is given as "<name>:<type>" in a shared journal and answers `consume`.
class OvRecordingHandler : public OvPassEventHandler
{
public:
  OvRecordingHandler(std::vector<std::string>& journal, const std::string& name, bool consume)
    : mJournal(journal)
    , mName(name)
    , mConsume(consume)
  {
  }
  bool handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass*, OvBaseGraphicsPass*) override
  {
    // Indexed by the numeric value of the event type, so the order must follow the enum. The 14
    // entries cover 0 to 13, the bounds checked before indexing; changing one means changing the
    // other.
    static const char* const names[] = {
        "None", "KeyPressed", "KeyReleased", "ButtonPressed", "ButtonReleased", "DoubleClicked", "Wheel",
        "Move", "TouchBegin", "TouchUpdate", "TouchEnd",      "InputMethod",    "Enter",         "Leave"};
    const int type = static_cast<int>(event.getType());
    std::string entry = mName + ":" + (type >= 0 && type <= 13 ? names[type] : "Other");
    // A strong-focus event gets a trailing mark: a handler named "a" writes "a:KeyPressed!"
    // instead of "a:KeyPressed".
    if (event.isFromStrongFocus())
      entry += "!";
    mJournal.push_back(entry);
    return mConsume;
  }

private:
  // Held by reference, so the journal has to outlive the handler.
  std::vector<std::string>& mJournal;
  std::string mName;
  bool mConsume;
};

// A graphics pass that notes each doRender with the viewport the device holds, and may carry
// sub-passes of its own (not owned).
class OvRecordingPass : public OvGraphicsPass
{
public:
  struct OvRecord
  {
    std::string name;
    bool lastPass;
    // Kept for comparing addresses; the record does not keep the frame buffer alive.
    const OvFrameBuffer* target;
    int x;
    unsigned width;
  };

  static OvRecordingPass* create(const std::string& name, float priority, std::vector<OvRecord>* journal)
  {
    OvRecordingPass* pass = new OvRecordingPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    pass->setName(name);
    pass->setPriority(priority);
    pass->mJournal = journal;
    return pass;
  }

  std::vector<OvBaseGraphicsPass*> getSubPasses() const override { return mSubPasses; }
  void doRender(OvGraphicsPassRendererContext& context) override;

  std::vector<OvBaseGraphicsPass*> mSubPasses;

private:
  std::vector<OvRecord>* mJournal = nullptr;
};

inline void OvRecordingPass::doRender(OvGraphicsPassRendererContext& context)
{
  // A pass created with a null journal records nothing.
  if (mJournal == nullptr)
    return;
  const OvGraphicsDevice* device = context.getGraphicsDevice();
  // With no device or no viewport the record holds x -1 and width 0, which a test can tell from a
  // real area.
  const OvViewport* viewport = device != nullptr ? device->getViewport() : nullptr;
  mJournal->push_back({getName(), context.isLastPass(), context.getRenderFrameBuffer(),
                       viewport != nullptr ? viewport->getPositionX() : -1,
                       viewport != nullptr ? viewport->getWidth() : 0u});
}

inline OvFoundation::OvInputEvent makeEvent(OvFoundation::OvInputEvent::OvEventType type, int x, int y, int buttons = 0)
{
  OvFoundation::OvInputEvent event;
  event.mType = type;
  event.mX = x;
  event.mY = y;
  event.mButtons = buttons;
  return event;
}

// Draws one white point at mPoint through the device's transform, on no program, without
// depth test, lighting or texture.
class OvPointPass : public OvGraphicsPass
{
public:
  static OvPointPass* create()
  {
    OvPointPass* pass = new OvPointPass;
    OvGraphicsObjectManager::createObjectInfo(*pass);
    return pass;
  }
  void doRender(OvGraphicsPassRendererContext&) override
  {
    // Program 0 selects the fixed-function pipeline that glBegin and glColor4f rely on, so a
    // compatibility context is needed. With lighting and texturing off, the colour set below is
    // not altered by either.
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    glVertex3d(mPoint.x, mPoint.y, mPoint.z);
    glEnd();
  }
  OvFoundation::OvVec3<double> mPoint;
};

} // namespace Testing
} // namespace OvGraphics
