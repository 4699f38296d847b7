/*
 * Exercises how graphics passes and views obtain, share and give back the pipes they draw through,
 * and how the commands around a pipe change device state. Most tests draw on a small off-screen
 * canvas and then compare pixels, pipe reference counts and the manager's pipe total with expected
 * values. A typical run inserts a view with its main pass, renders the canvas so that the pass
 * takes a pipe, then removes views or the canvas and checks that the total is back where it began.
 * The last group also checks passes and views with no canvas at all, through their common holder
 * base. Commands and state objects are often locals of a test, so several tests detach them or
 * destroy the pass before the scope ends.
 */
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvCanvasTestSupport.h"
#include "OvCommandTestSupport.h"
#include "OvPipeDrawingSupport.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvClipCommand.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsPipeView.h"
#include "ViewPackage/OvHiddenLineRemovalPipeline.h"
#include "ViewPackage/OvPainter.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewCommand.h"
#include "ViewPackage/OvShapeCommand.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPipePassTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvPlane;

// Pixel expectations in the tests rest on this size: a clip-space coordinate c falls in column or
// row (c + 1) * 16, rounded down, so -0.55 gives 7.2 and lands in pixel 7. Changing it means
// working out the sampled pixels again.
const unsigned cSize = 32;

// A 32 x 32 off-screen canvas on EGL with a device of its own.
class OvPipePassTest : public OvOffScreenCanvasTest
{
protected:
  OvPipePassTest()
    : OvOffScreenCanvasTest(cSize)
  {
  }
  void SetUp() override
  {
    // The base set-up runs first, so a pipe it might create is already part of the count taken
    // next and does not show up as a difference in a test.
    OvOffScreenCanvasTest::SetUp();
    mPipesBefore = OvGraphicsPipeManager::get()->getNbGraphicsPipes();
  }
  // Builds a view with one main pass and appends it to the canvas. The raw pointer returned is for
  // inspection; a test that needs the pass after its view or canvas is gone takes a reference of
  // its own, as the canvas destruction test does.
  OvGraphicsPipePass* addPipeView(OvPipeSharingPolicy policy, const OvColor& color)
  {
    OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
    OvGraphicsPipePass* pass = OvGraphicsPipePass::create(policy);
    pass->setBackgroundColor(color);
    view->setMainPass(pass, true);
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
    return pass;
  }

  // Pipe total of the manager at the start of the test. Expectations are written as this value
  // plus the pipes the test should add, so they hold even when the manager is not empty at the
  // start.
  unsigned mPipesBefore = 0;
};

TEST_F(OvPipePassTest, ViewCommandSetsItsClipPlanesOnTheDeviceByActivation)
{
  // This is the live section of the device, held by reference, so each later check reads what the
  // last render left there.
  OvTransformSection& section = device().editTransformSection();
  const unsigned offered = section.getNbAPIClipPlanes();
  // The test looks at planes 0 to 3 one by one, so fewer than four would make the later queries
  // meaningless.
  ASSERT_GE(offered, 4u);
  OvViewCommand command;
  for (double d : {1.0, 2.0, 3.0})
    command.pushClipPlane(OvPlane<double>(0, 0, 1, d));
  // Planes 0 and 2 are switched on and 1 is left off, a pattern that neither an all-on nor an
  // all-off result can match.
  command.enableClipPlane(0);
  command.enableClipPlane(2);
  // Everything is switched on at the device first, so that a plane found off after a render was
  // turned off by the command and was not just off from the start.
  for (unsigned char i = 0; i < offered; ++i)
    section.enableClipPlane(i);
  section.enableClipPlanes();

  // A new command is "Disabled": the device's planes go off even with planes pushed.
  command.render(device());
  EXPECT_FALSE(section.isClipPlanesEnabled());

  command.setClipPlanesActivation(OvFoundation::eEnabled);
  command.render(device());
  EXPECT_TRUE(section.isClipPlanesEnabled());
  const std::vector<bool> expected{true, false, true};
  for (unsigned char i = 0; i < 3; ++i) {
    EXPECT_EQ(section.isClipPlaneEnabled(i), expected[i]) << int(i);
    EXPECT_EQ(section.getClipPlane(i).getNormal(), command.getClipPlane(i).getNormal());
  }
  // Planes the command does not have must go off too: it holds three, so index 3 and above,
  // enabled by the loop before, have to read false.
  for (unsigned char i = 3; i < offered; ++i)
    EXPECT_FALSE(section.isClipPlaneEnabled(i)) << int(i);
  // glIsEnabled answers for the current context, so the device is made current before the cached
  // section state is compared with the real GL state.
  OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE1));
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE2));
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE3));

  // More planes than the device offers: the extra ones are ignored.
  while (command.getNbClipPlanes() < offered + 2)
    command.pushClipPlane(OvPlane<double>(1, 0, 0, 0));
  command.render(device());
  // Going over the limit is silent: with 8 planes offered, for example, the command would hold 10
  // and the render must still report nothing.
  EXPECT_TRUE(mReports.take().empty());

  // Out-of-range indices change nothing.
  command.popClipPlane();
  // Taken after the pop, as the reference for the calls with index 200, which must neither grow
  // the list nor enable anything.
  const unsigned char count = command.getNbClipPlanes();
  command.enableClipPlane(200);
  command.setClipPlane(OvPlane<double>(0, 1, 0, 0), 200);
  EXPECT_EQ(command.getNbClipPlanes(), count);
  EXPECT_FALSE(command.isClipPlaneEnabled(200));
}

TEST_F(OvPipePassTest, ClipCommandCarriesItsPlanesByItsFrame)
{
  // The frame is a translation by 5 along z, so a plane at z = 0 lies at z = 5 in the world while
  // the plane as pushed stays at z = 0. The first plane is pushed before the frame is set and the
  // later ones after it, so both orders are covered.
  OvClipCommand command;
  OvFoundation::OvMat4<double> frame;
  frame.setTranslation(OvFoundation::OvVec3<double>(0, 0, 5));
  command.pushClipPlane(OvPlane<double>(0, 0, 1, 0), true);
  command.setFrame(frame);
  EXPECT_TRUE(command.getWorldClipPlane(0).hasPoint(OvFoundation::OvVec3<double>(1, 2, 5)));
  EXPECT_TRUE(command.getClipPlane(0).hasPoint(OvFoundation::OvVec3<double>(1, 2, 0)));
  command.popClipPlane();
  command.pushClipPlane(OvPlane<double>(1, 0, 0, 0), false);
  command.pushClipPlane(OvPlane<double>(0, 0, 1, 1), true);
  EXPECT_EQ(command.getNbClipPlanes(), 2);
  // The plane pushed last is z = 1 in the command's frame; moved by 5 it must contain points at z
  // = 6.
  EXPECT_TRUE(command.getWorldClipPlane(1).hasPoint(OvFoundation::OvVec3<double>(0, 0, 6)));

  command.render(device());
  OvTransformSection& section = device().editTransformSection();
  EXPECT_TRUE(section.isClipPlanesEnabled());
  // The flag given with each push decides this: plane 0 was pushed with false and plane 1 with
  // true.
  EXPECT_FALSE(section.isClipPlaneEnabled(0));
  EXPECT_TRUE(section.isClipPlaneEnabled(1));
  // The device receives the plane already carried by the frame, at z = 6 and not at z = 1.
  EXPECT_TRUE(section.getClipPlane(1).hasPoint(OvFoundation::OvVec3<double>(3, 3, 6)));
}

TEST_F(OvPipePassTest, CanvasAndDeviceCommandsClearAndKeepTheScissorState)
{
  // Declared before the command that points to it, so it is destroyed after that command.
  OvColorCanvasUnitState green(OvColor(0, 1, 0, 1));
  OvCanvasCommand canvasCommand;
  canvasCommand.setColorCanvasUnitState(&green);
  canvasCommand.setScissorFunctionActivation(OvFoundation::eDisabled);
  // A new canvas's content is undefined: start from a known one.
  OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
  // Raw GL calls act on whatever frame buffer is bound, so the default one is bound explicitly
  // before the transparent black clear that the next pixel check relies on.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  canvasCommand.render(device());
  EXPECT_EQ(canvasPixel(3, 3), (std::array<int, 4>{0, 0, 0, 0})) << "clear order 0 clears nothing";
  canvasCommand.setClearOrder(OvGraphicsDevice::cDefaultClearOrder);
  canvasCommand.render(device());
  EXPECT_EQ(canvasPixel(3, 3), (std::array<int, 4>{0, 255, 0, 255}));

  OvColorCanvasUnitState blue(OvColor(0, 0, 1, 1));
  OvDeviceCommand deviceCommand;
  deviceCommand.setCanvasBackgroundColorUnitState(&blue);
  deviceCommand.enableClearCanvasBackground();
  // Both values are tried, since a command that simply forced the scissor on or off would pass
  // with one of them.
  for (bool scissor : {true, false}) {
    device().editCanvasSection().editColorUnit().setScissorFunctionEnabled(scissor);
    deviceCommand.render(device());
    EXPECT_EQ(device().getCanvasSection().getColorUnit().isScissorFunctionEnabled(), scissor);
  }
  device().editCanvasSection().editColorUnit().disableScissorFunction();
  EXPECT_EQ(canvasPixel(3, 3), (std::array<int, 4>{0, 0, 255, 255}));
  // The default frame buffer is never counted by the command.
  ASSERT_NE(OvFrameBuffer::msDefault, nullptr);
  // The count is read before the copy exists and again after it is destroyed, so copying,
  // assigning and destroying must balance out to no change at all.
  const unsigned references = OvFrameBuffer::msDefault->getNbReferences();
  {
    OvDeviceCommand copy(deviceCommand);
    // Passing through null first makes the next call a real change of frame buffer, even if the
    // copied command already pointed to the default one.
    copy.setFrameBuffer(nullptr);
    copy.setFrameBuffer(OvFrameBuffer::msDefault);
  }
  EXPECT_EQ(OvFrameBuffer::msDefault->getNbReferences(), references);
}

TEST_F(OvPipePassTest, SharedMainPassesOfOneCanvasUseOnePipeAndGiveItBack)
{
  // All three passes use the same colour, so the pixel check does not depend on which view is
  // drawn last.
  OvGraphicsPipePass* first = addPipeView(eSharedPipe, OvColor(1, 0, 0, 1));
  OvGraphicsPipePass* second = addPipeView(eSharedPipe, OvColor(1, 0, 0, 1));
  OvGraphicsPipePass* own = addPipeView(eOwnPipe, OvColor(1, 0, 0, 1));
  mCanvas->render();
  // The pipe is dereferenced below; ASSERT leaves the test here instead of crashing on null.
  ASSERT_NE(first->getGraphicsPipe(), nullptr);
  EXPECT_EQ(first->getGraphicsPipe(), second->getGraphicsPipe());
  EXPECT_EQ(first->getGraphicsPipe()->getNbReferences(), 2u);
  ASSERT_NE(own->getGraphicsPipe(), nullptr);
  EXPECT_NE(own->getGraphicsPipe(), first->getGraphicsPipe());
  EXPECT_EQ(own->getGraphicsPipe()->getNbReferences(), 1u);
  // Three passes but two new pipes: one held by both sharing passes, with a count of 2, and one
  // held by the owning pass, with a count of 1.
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), mPipesBefore + 2);
  // The pipe context knows the pass and answers with its view.
  EXPECT_EQ(own->getGraphicsPipe()->getContext().getView(), own->getViewSafe());
  EXPECT_EQ(canvasPixel(5, 5), (std::array<int, 4>{255, 0, 0, 255}));

  // Rendering again acquires nothing more; removing the views gives every pipe back,
  // the shared one included.
  mCanvas->render();
  // A count above 2 would mean that a pass takes a new reference on every frame, and the pipe
  // would then outlive its views.
  EXPECT_EQ(first->getGraphicsPipe()->getNbReferences(), 2u);
  // The view at index 0 is removed until none is left, so the loop does not depend on how many
  // were inserted. The pass pointers are not used after this.
  while (mCanvas->getNbGraphicsViewsMultiPass() > 0)
    mCanvas->removeGraphicsViewMultiPass(0u, true);
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), mPipesBefore);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvPipePassTest, DestroyingTheCanvasReleasesItsPipeOnly)
{
  OvGraphicsPipePass* pass = OvGraphicsPipePass::create(eOwnPipe);
  // This reference keeps the pass alive when the canvas and its view go, so that its state can
  // still be read afterwards.
  pass->addReference();
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->setMainPass(pass, true);
  ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
  mCanvas->render();
  // Passes take their pipe while rendering, so the render has to come before this count.
  EXPECT_EQ(pass->getNbCanvasPipes(), 1u);
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), mPipesBefore + 1);
  mCanvas.reset();
  // The pass has outlived the canvas and must have forgotten the pipe it used there, or it would
  // be left with a pointer to a destroyed pipe.
  EXPECT_EQ(pass->getNbCanvasPipes(), 0u);
  EXPECT_EQ(pass->getGraphicsPipe(), nullptr);
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), mPipesBefore);
  // The test's own reference goes first, then the pass is destroyed; nothing reads it after that.
  pass->removeReference();
  pass->destroy(true);
}

TEST_F(OvPipePassTest, PostCanvasCommandRunsAtTheNextFlush)
{
  OvGraphicsPipePass* pass = addPipeView(eOwnPipe, OvColor(1, 0, 0, 1));
  // Green differs from the red background of the pass, so the pixel tells whether the post command
  // has run yet.
  OvColorCanvasUnitState green(OvColor(0, 1, 0, 1));
  pass->editPostCanvasCommand()->setColorCanvasUnitState(&green);
  pass->editPostCanvasCommand()->setClearOrder(1);
  pass->editPostCanvasCommand()->setScissorFunctionActivation(OvFoundation::eDisabled);
  mCanvas->render();
  EXPECT_EQ(canvasPixel(5, 5), (std::array<int, 4>{255, 0, 0, 255})) << "not at the pass's own flush";
  // The flush below is called directly and not through the canvas's render, so the test makes the
  // device current itself.
  OvGraphicsDeviceManager::get()->setCurrent(&device(), false);
  pass->editGraphicsPipe()->flush();
  EXPECT_EQ(canvasPixel(5, 5), (std::array<int, 4>{0, 255, 0, 255}));
  pass->editGraphicsPipe()->flush();
  // With clear order 0 a canvas command clears nothing, so a later flush of this pipe would leave
  // the canvas alone.
  pass->editPostCanvasCommand()->setClearOrder(0);
}

TEST_F(OvPipePassTest, ObserversOfAPassWatchItsFrameAndLeaveTheChainWhole)
{
  OvGraphicsPipePass* pass = addPipeView(eOwnPipe, OvColor(1, 0, 0, 1));
  // Each observer has a role: one is registered before the pass has a pipe, one after, and one
  // with an insertion value that is accepted but not linked.
  OvObserverPipeline* first = new OvObserverPipeline;
  OvObserverPipeline* second = new OvObserverPipeline;
  OvObserverPipeline* unlinked = new OvObserverPipeline;
  EXPECT_TRUE(pass->insertObserverPipeline(first, OvGraphicsPipePass::eBehindSorter));
  EXPECT_FALSE(pass->insertObserverPipeline(first, OvGraphicsPipePass::eBehindSorter)) << "the same pair twice";
  EXPECT_TRUE(pass->insertObserverPipeline(unlinked, OvGraphicsPipePass::OvObserverInsertion(1)));
  // Linked when the pass first takes a pipe.
  mCanvas->render();
  ASSERT_NE(pass->getGraphicsPipe(), nullptr);
  // The pass has a pipe by now, so this observer has to join a running chain; it must see the very
  // next frame.
  EXPECT_TRUE(pass->insertObserverPipeline(second, OvGraphicsPipePass::eBehindSorter));
  mCanvas->render();
  EXPECT_EQ(canvasPixel(5, 5), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_FALSE(first->getElements().empty());
  // The second saw this frame only, the first both.
  const std::vector<const OvGraphicsCommand*> seen = second->getElements();
  ASSERT_FALSE(seen.empty());
  const std::vector<const OvGraphicsCommand*> all = first->getElements();
  ASSERT_GE(all.size(), seen.size());
  // Elements pile up over frames, and both observers saw the second one. If that frame gave n
  // commands, the last n entries of the first observer must equal the whole list of the second, in
  // the same order.
  EXPECT_EQ(std::vector<const OvGraphicsCommand*>(all.end() - seen.size(), all.end()), seen);
  EXPECT_TRUE(unlinked->getElements().empty()) << "any other insertion is never linked";
  EXPECT_FALSE(first->isActive()) << "step 4 ended the collection";

  // sorter -> second -> first -> painter: taking out the older one keeps the newer one and the
  // painter in the chain.
  EXPECT_FALSE(pass->removeObserverPipeline(nullptr, true));
  EXPECT_TRUE(pass->removeObserverPipeline(first, true));
  EXPECT_FALSE(pass->removeObserverPipeline(first, true)) << "no longer registered";
  // A new background colour separates this frame from the earlier ones: a leftover red pixel would
  // mean that the commands no longer reach the painter.
  pass->setBackgroundColor(OvColor(0, 1, 0, 1));
  // The list still holds the commands of the earlier frame, so only growth shows that the observer
  // is still being fed.
  const size_t before = second->getElements().size();
  mCanvas->render();
  EXPECT_EQ(canvasPixel(5, 5), (std::array<int, 4>{0, 255, 0, 255})) << "commands still reach the painter";
  EXPECT_GT(second->getElements().size(), before) << "the remaining observer still watches";
  // The two left are the newer observer and the unlinked one, which counts as registered although
  // it watches nothing.
  EXPECT_EQ(pass->getNbObserverPipelines(), 2u);
}

TEST_F(OvPipePassTest, ObserversOfASharedPipeViewLeaveThePipeWithTheirView)
{
  OvGraphicsPipeView* kept = OvGraphicsPipeView::create(eSharedPipe);
  OvGraphicsPipeView* leaving = OvGraphicsPipeView::create(eSharedPipe);
  // The view that stays draws blue over the whole canvas, which makes its work visible after the
  // other view is gone.
  kept->setBackgroundColor(OvColor(0, 0, 1, 1));
  ASSERT_TRUE(mCanvas->insertGraphicsView(kept, -1));
  ASSERT_TRUE(mCanvas->insertGraphicsView(leaving, -1));
  OvObserverPipeline* observer = new OvObserverPipeline;
  EXPECT_TRUE(leaving->insertObserverPipeline(observer, OvGraphicsPipeView::eBehindSorter));
  mCanvas->render();
  // Read before the view is removed, because the observer goes with its view and must not be
  // touched afterwards.
  EXPECT_FALSE(observer->getElements().empty());
  // The view goes with its observer; the pipe it shared still draws.
  mCanvas->removeGraphicsView(*leaving, true);
  mCanvas->render();
  EXPECT_EQ(canvasPixel(5, 5), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(OvPipePassTest, PipePassCommandListsAndExternalPolicy)
{
  OvGraphicsPipePass* pass = OvGraphicsPipePass::create(eExternalPipe);
  // Lets the test call destroy on the pass and still use it, as happens further down.
  pass->addReference();
  OvCountingCommand a("a"), b("b"), c("c");
  pass->insertPreGraphicsCommand(&a, -1);
  pass->insertPreGraphicsCommand(&b, -1);
  // Index 5 lies past the end of a list of two, so the command is appended and lands at index 2.
  pass->insertPreGraphicsCommand(&c, 5);
  EXPECT_EQ(pass->getPreGraphicsCommand(2), &c);
  // The same command may be listed twice: the list is now c, a, b, c.
  pass->insertPreGraphicsCommand(&c, 0);
  EXPECT_EQ(pass->getPreGraphicsCommand(0), &c);
  // An index out of range returns null and leaves all four entries in place.
  EXPECT_EQ(pass->removePreGraphicsCommand(7u), nullptr);
  EXPECT_EQ(pass->getNbPreGraphicsCommands(), 4u);
  // Removal by pointer takes out the first match, which is why a is at the front afterwards.
  EXPECT_TRUE(pass->removePreGraphicsCommand(&c));
  EXPECT_EQ(pass->getPreGraphicsCommand(0), &a);

  OvGraphicsPipe* pipe = OvGraphicsPipeManager::get()->createGraphicsPipe(&device());
  pipe->addReference();
  pass->setGraphicsPipe(pipe);
  // One reference is the test's and the other was added by the pass when it was given the pipe.
  EXPECT_EQ(pipe->getNbReferences(), 2u);
  OvGraphicsPipePass* own = OvGraphicsPipePass::create(eOwnPipe);
  own->setGraphicsPipe(pipe);
  // A pass that owns its pipe ignores one offered from outside; only the external policy takes it
  // here.
  EXPECT_EQ(own->getGraphicsPipe(), nullptr);
  own->destroy(true);
  // The test still holds a reference, so this call does not end the pass, which is used again on
  // the next line. The second destroy, after the reference is dropped, ends it and releases the
  // pipe. This has to happen before the scope ends, because the pass lists commands that live on
  // the stack.
  pass->destroy(true);
  pass->removeReference();
  pass->destroy(true);
  // Only the test's own reference is left, so the pass gave back exactly the one it took.
  EXPECT_EQ(pipe->getNbReferences(), 1u);
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*pipe);
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), mPipesBefore);
}

TEST_F(OvPipePassTest, PipeViewsShareAndReleaseTheirPipe)
{
  OvGraphicsPipeView* first = OvGraphicsPipeView::create(eSharedPipe);
  OvGraphicsPipeView* second = OvGraphicsPipeView::create(eSharedPipe);
  first->setBackgroundColor(OvColor(0, 0, 1, 1));
  // The areas are fractions of the canvas: x from 0 to 0.5 of 32 pixels covers columns 0 to 15,
  // and the second view covers 16 to 31.
  first->setArea(OvFoundation::OvRect<float>(0.0f, 0.0f, 0.5f, 1.0f));
  second->setBackgroundColor(OvColor(0, 1, 0, 1));
  second->setArea(OvFoundation::OvRect<float>(0.5f, 0.0f, 0.5f, 1.0f));
  ASSERT_TRUE(mCanvas->insertGraphicsView(first, -1));
  ASSERT_TRUE(mCanvas->insertGraphicsView(second, -1));
  // Checked before any render: unlike the passes, these views already have their pipe once they
  // are inserted.
  ASSERT_NE(first->getGraphicsPipe(), nullptr);
  EXPECT_EQ(first->getGraphicsPipe(), second->getGraphicsPipe());
  EXPECT_EQ(first->getGraphicsPipe()->getNbReferences(), 2u);
  mCanvas->render();
  // A shared pipe has one context, which is pointed at each view in turn; after the frame it names
  // the view drawn last.
  EXPECT_EQ(first->getGraphicsPipe()->getContext().getView(), second->getViewSafe());
  // Each view cleared only its half, through the pipe's prologue and scissor.
  EXPECT_EQ(canvasPixel(3, 20), (std::array<int, 4>{0, 0, 255, 255}));
  // Columns 15 and 16 touch the border between the areas, so a scissor that is off by one pixel
  // fails here or on the next line.
  EXPECT_EQ(canvasPixel(15, 0), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(canvasPixel(16, 31), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(canvasPixel(30, 5), (std::array<int, 4>{0, 255, 0, 255}));
  // Destroying the canvas ends both views, and the pipe must go with the second of its two
  // references.
  mCanvas.reset();
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), mPipesBefore);
}

TEST_F(OvPipePassTest, DebugQuadsFillRowsOfTheDebugSize)
{
  OvGraphicsPipePass* pass = addPipeView(eOwnPipe, OvColor(0, 0, 0, 1));
  OvFrameBuffer* frameBuffer = OvFrameBuffer::create();
  frameBuffer->addReference();
  // Five textures are one more than a row can hold at this size, so the last quad has to start a
  // second row.
  for (unsigned i = 0; i < 5; ++i)
    ASSERT_TRUE(frameBuffer->insertColorTexture(OvTexture::create(), 0, i));
  pass->setDebugFrameBuffers({frameBuffer}, 0.25f);
  ASSERT_EQ(pass->getNbDebugCommands(), 5u);
  // Expected centre of one quad in clip space. With size 0.25 the scale is 0.25 and centres lie
  // 0.5 apart from -0.75: index 3 is at -0.75 + 3 * 0.5 = 0.75, and index 4 wraps to x = -0.75
  // with y up to -0.25.
  struct OvCell
  {
    unsigned index;
    double x, y;
  };
  for (const OvCell& cell : {OvCell{0, -0.75, -0.75}, OvCell{3, 0.75, -0.75}, OvCell{4, -0.75, -0.25}}) {
    const OvShapeCommand& command = *pass->getDebugCommand(cell.index);
    const OvFoundation::OvMat4<double>& matrix = command.getTransform()->getMatrix();
    EXPECT_DOUBLE_EQ(matrix(0, 3), cell.x) << cell.index;
    EXPECT_DOUBLE_EQ(matrix(1, 3), cell.y) << cell.index;
    EXPECT_DOUBLE_EQ(matrix(0, 0), 0.25);
    EXPECT_EQ(command.getShader()->getTextureUnitState(0)->getTexture(), frameBuffer->getColorTexture(cell.index));
  }
  // The same list again reuses the quads; an empty one ends them.
  const OvShapeCommand* first = pass->getDebugCommand(0);
  pass->setDebugFrameBuffers({frameBuffer}, 0.25f);
  // Compares addresses: the same pointer shows that the quad was kept and not built again.
  EXPECT_EQ(pass->getDebugCommand(0), first);
  pass->setDebugFrameBuffers({}, 0.25f);
  EXPECT_EQ(pass->getNbDebugCommands(), 0u);
  // Rendering after the list was emptied checks that the pass can still draw without its debug
  // quads.
  mCanvas->render();
  frameBuffer->removeReference();
  frameBuffer->destroy(true);
}

// A quad over [x0, x1] x [y0, y1] at the height z, in one colour.
OvGeometry* makeQuadAt(float x0, float x1, float y0, float y1, float z, const std::array<float, 4>& color)
{
  // Each vertex is seven floats, three for position and four for colour, in the order the format
  // below declares; the four corners give 28 floats. Changing one without the other would misplace
  // every vertex after the first.
  std::vector<float> vertices;
  for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
    vertices.insert(vertices.end(), {corner[0], corner[1], z});
    vertices.insert(vertices.end(), color.begin(), color.end());
  }
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fC4f"), 0, true);
  // The count is in vertices, not floats.
  buffer->addVertices(vertices.data(), 4);
  OvGeometry* geometry = OvGeometry::create();
  geometry->insertPrimitive(makeFourIndexQuad(buffer, true), ~0u);
  return geometry;
}

// A pass drawing a red quad and, nearer, a green one over its right half, with a hidden-line
// observer: each quad shows as its outline, and the red outline stops where the green quad
// stands in front of it.
TEST_F(OvPipePassTest, AHiddenLineObserverHidesTheLinesBehindNearerShapes)
{
  // Blue is the background and the colour of neither quad, so a blue pixel inside a quad proves
  // that neither its face nor a hidden line was painted there.
  OvGraphicsPipePass* pass = addPipeView(eOwnPipe, OvColor(0, 0, 1, 1));
  // The world is clip space: x and y from -1 to 1, the nearer the higher z.
  pass->editProjection().setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
  OvShapeCommand back;
  OvShapeCommand front;
  // Edges off the pixel boundaries: the red quad's run through the columns 7 and 24 and
  // the rows 7 and 24, the green one's through the columns 15 and 28 and rows 11 and 20.
  back.setGeometry(makeQuadAt(-0.55f, 0.55f, -0.55f, 0.55f, 0.0f, {1, 0, 0, 1}));
  front.setGeometry(makeQuadAt(-0.03f, 0.8f, -0.3f, 0.3f, 0.5f, {0, 1, 0, 1}));
  pass->insertPreGraphicsCommand(&back, -1);
  pass->insertPreGraphicsCommand(&front, -1);
  ASSERT_TRUE(pass->insertObserverPipeline(
      new OvHiddenLineRemovalPipeline(&device(), OvHiddenLineRemovalPipeline::eConstantOffset),
      OvGraphicsPipePass::eBehindSorter));
  mCanvas->render();
  const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  struct OvRow
  {
    // Used as the failure message, since the coordinates alone do not say which part of the
    // drawing is wrong. Rows count upwards: the top edge is at row 24 and the bottom one at row 7.
    const char* name;
    int x;
    int y;
    std::array<int, 4> colour;
  };
  // The decisive pair is column 24 at rows 8 and 16. Both lie on the red right edge, but the green
  // quad spans columns 15 to 28 and rows 11 to 20, so it covers only row 16, where the line must
  // disappear.
  const OvRow rows[] = {
      {"the red left edge", 7, 16, red},
      {"the red top edge", 10, 24, red},
      {"the red right edge, below the green quad", 24, 8, red},
      {"the red right edge, behind the green quad", 24, 16, blue},
      {"the green left edge, in front of the red quad", 15, 16, green},
      {"the green right edge", 28, 16, green},
      {"the green bottom edge", 20, 11, green},
      {"inside the red quad only", 10, 16, blue},
      {"inside both quads", 20, 16, blue},
      {"outside", 2, 2, blue},
  };
  for (const OvRow& row : rows) {
    EXPECT_EQ(canvasPixel(row.x, row.y), row.colour) << row.name;
  }
  // The two shape commands are locals while the pass lives on with the canvas, so they are taken
  // out of its list before they are destroyed.
  pass->removeAllPreGraphicsCommands();
}

} // namespace OvPipePassTestCases

namespace OvPipePassTestCases {

// One shared pass drawn on two canvases: a pipe per canvas, each painting on the device of its
// canvas, and a later sharing pass of one canvas takes the pipe of that canvas, never the one
// the first pass used last on the other canvas.
TEST_F(OvPipePassTest, APassOnTwoCanvasesKeepsOnePipePerCanvasAndSharesOnlyThatCanvasOne)
{
  OvGraphicsPipePass* pass = OvGraphicsPipePass::create(eSharedPipe);
  pass->addReference();
  pass->setBackgroundColor(OvColor(1, 0, 0, 1));
  OvGraphicsViewMultiPass* here = OvGraphicsViewMultiPass::create();
  here->setMainPass(pass, true);
  ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(here, -1));
  // The second canvas is held by a pointer of its own so that the test can end it midway while the
  // first one goes on drawing.
  auto other = std::make_unique<OvCanvas>(cSize, cSize);
  ASSERT_TRUE(other->initialize(makeFormat(cSize, cSize), false));
  OvGraphicsViewMultiPass* there = OvGraphicsViewMultiPass::create();
  there->setMainPass(pass, true);
  ASSERT_TRUE(other->insertGraphicsViewMultiPass(there, -1));

  mCanvas->render();
  // This returns the pipe in use, which follows the canvas drawn last, so it is read right after
  // each render.
  OvGraphicsPipe* pipeHere = pass->editGraphicsPipe();
  other->render();
  OvGraphicsPipe* pipeThere = pass->editGraphicsPipe();
  ASSERT_NE(pipeHere, nullptr);
  ASSERT_NE(pipeThere, nullptr);
  EXPECT_NE(pipeHere, pipeThere);
  EXPECT_EQ(pass->getNbCanvasPipes(), 2u);
  EXPECT_EQ(pipeHere->getContext().getPainter()->getGraphicsDevice(), &device());
  EXPECT_EQ(pipeThere->getContext().getPainter()->getGraphicsDevice(), other->getGraphicsDevice());

  // A sharing pass drawn first on this canvas meets the first pass while its pipe in use is
  // still the other canvas's one.
  OvGraphicsPipePass* later = OvGraphicsPipePass::create(eSharedPipe);
  later->setBackgroundColor(OvColor(0, 1, 0, 1));
  OvGraphicsViewMultiPass* laterView = OvGraphicsViewMultiPass::create();
  laterView->setMainPass(later, true);
  // Index 0 puts the new view in front, so it looks for a pipe to share before the first pass has
  // switched back to this canvas's pipe.
  ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(laterView, 0));
  mCanvas->render();
  ASSERT_EQ(later->getGraphicsPipe(), pipeHere);
  EXPECT_EQ(later->getGraphicsPipe()->getContext().getPainter()->getGraphicsDevice(), &device());
  // The first pass and the later one each hold one reference on this pipe, while the other
  // canvas's pipe is still held by the first pass alone.
  EXPECT_EQ(pipeHere->getNbReferences(), 2u);
  EXPECT_EQ(pipeThere->getNbReferences(), 1u);

  // Ending the other canvas gives back its pipe only.
  const unsigned pipes = OvGraphicsPipeManager::get()->getNbGraphicsPipes();
  other.reset();
  EXPECT_EQ(pass->getNbCanvasPipes(), 1u);
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), pipes - 1);
  EXPECT_EQ(pipeHere->getNbReferences(), 2u);
  mCanvas->render();
  EXPECT_EQ(later->getGraphicsPipe(), pipeHere);
  EXPECT_TRUE(mReports.take().empty());
  pass->removeReference();
  pass->destroy(true);
}

} // namespace OvPipePassTestCases

namespace OvPipePassTestCases {

// What a pipe pass or pipe view answers before it has drawn anything: no pipe, empty lists, and
// a prologue wired to its own orders, view and scissor.
TEST(OvPipeHolderStartTest, BeforeTheFirstFrameNothingIsHeldAndThePrologueIsWired)
{
  // One row per pair of holder kind and sharing policy, so the same starting state is checked for
  // all six.
  struct OvRow
  {
    const char* name;
    bool pass;
    OvPipeSharingPolicy policy;
  };
  const OvRow rows[] = {
      {"own pass", true, eOwnPipe},  {"shared pass", true, eSharedPipe},  {"external pass", true, eExternalPipe},
      {"own view", false, eOwnPipe}, {"shared view", false, eSharedPipe}, {"external view", false, eExternalPipe},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvGraphicsPipePass* pass = row.pass ? OvGraphicsPipePass::create(row.policy) : nullptr;
    OvGraphicsPipeView* view = row.pass ? nullptr : OvGraphicsPipeView::create(row.policy);
    // Exactly one of the two pointers is set. Going through the common base lets one set of checks
    // serve passes and views alike.
    const OvPipeHolder& holder = row.pass ? static_cast<const OvPipeHolder&>(*pass) : *view;
    const OvView* ownView = row.pass ? pass->getViewSafe() : view->getViewSafe();
    const uint32_t clearOrder = row.pass ? pass->getClearOrder() : view->getClearOrder();
    // The qualified call reads the value kept by the base class, which is compared with what the
    // holder itself answers and with what its canvas command carries.
    const uint32_t baseClearOrder =
        row.pass ? pass->OvGraphicsPass::getClearOrder() : view->OvGraphicsView::getClearOrder();

    EXPECT_EQ(holder.getGraphicsPipeSharingPolicy(), row.policy);
    EXPECT_EQ(holder.getGraphicsPipe(), nullptr);
    EXPECT_EQ(holder.getNbPreGraphicsCommands(), 0u);
    EXPECT_EQ(holder.getNbPostGraphicsCommands(), 0u);
    EXPECT_EQ(holder.getNbObserverPipelines(), 0u);
    EXPECT_FALSE(holder.getPreDeviceCommand()->isMakeCurrentEnabled());
    EXPECT_FALSE(holder.getPostCanvasCommand()->isSwapEnabled());
    EXPECT_EQ(clearOrder, baseClearOrder);
    EXPECT_EQ(holder.getPreCanvasCommand()->getClearOrder(), baseClearOrder);
    ASSERT_NE(holder.getPreCanvasCommand()->getScissorFunction(), nullptr);
    // Before the first frame the area is a 1 x 1 placeholder, not the size of a canvas.
    EXPECT_EQ(holder.getPreCanvasCommand()->getScissorFunction()->getScissorArea(),
              OvFoundation::OvRect<int>(0, 0, 1, 1));
    EXPECT_EQ(holder.getPreCanvasCommand()->getScissorFunctionActivation(), OvFoundation::eEnabled);
    if (row.pass) {
      EXPECT_EQ(pass->getNbCanvasPipes(), 0u);
      EXPECT_EQ(pass->getViewCommand()->getView(), ownView);
      EXPECT_EQ(pass->getStereoParallax(), 0.06f);
      EXPECT_EQ(pass->getStereoConvergenceDistance(), 10.0f);
      EXPECT_EQ(pass->getStereoConvergence(), 0);
      pass->destroy(true);
    } else
      view->destroy();
  }
}

// The orders and the view of a pass reach its prologue; the scissor function, once made, is
// kept while the scissor is off and used again when it is on.
TEST(OvPipeHolderStartTest, OrdersViewAndScissorGoToThePrologueCommands)
{
  OvGraphicsPipePass* pass = OvGraphicsPipePass::create(eOwnPipe);
  // Read before the setter is called, to show later that the base class value did not move.
  const uint32_t baseSynchronization = pass->OvGraphicsPass::getSynchronizationOrder();
  pass->setClearOrder(6);
  EXPECT_EQ(pass->getClearOrder(), 6u);
  EXPECT_EQ(pass->getPreCanvasCommand()->getClearOrder(), 6u);
  // The clear order is stored in both the prologue and the base class, whereas the synchronization
  // order below reaches the prologue alone.
  EXPECT_EQ(pass->OvGraphicsPass::getClearOrder(), 6u);
  pass->setSynchronizationOrder(5);
  EXPECT_EQ(pass->getSynchronizationOrder(), 5u);
  EXPECT_EQ(pass->getPreDeviceCommand()->getSynchronizationOrder(), 5u);
  EXPECT_EQ(pass->OvGraphicsPass::getSynchronizationOrder(), baseSynchronization) << "the prologue alone keeps it";

  OvView* view = OvView::create();
  pass->setView(view);
  EXPECT_EQ(pass->getViewSafe(), view);
  EXPECT_EQ(pass->getViewCommand()->getView(), view);

  // The address is remembered so that switching the scissor off and on can be shown to toggle its
  // activation without making a new function.
  const OvScissorFunction* scissor = pass->getPreCanvasCommand()->getScissorFunction();
  pass->setScissorAreaActivation(false);
  EXPECT_EQ(pass->getPreCanvasCommand()->getScissorFunctionActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(pass->getPreCanvasCommand()->getScissorFunction(), scissor);
  pass->setScissorAreaActivation(true);
  EXPECT_EQ(pass->getPreCanvasCommand()->getScissorFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(pass->getPreCanvasCommand()->getScissorFunction(), scissor);

  // A copy takes the pass's own attributes, not its commands.
  pass->setName("Copied");
  pass->setPriority(3.5f);
  OvCountingCommand command("kept");
  // The same command goes into both lists, so the empty lists of the copy show that neither was
  // copied. It is a local, and the pass is destroyed before it goes out of scope.
  pass->insertPreGraphicsCommand(&command, -1);
  pass->insertPostGraphicsCommand(&command, -1);
  OvGraphicsPipePass* copy = static_cast<OvGraphicsPipePass*>(pass->clone());
  EXPECT_EQ(copy->getName(), "Copied");
  EXPECT_EQ(copy->getPriority(), 3.5f);
  EXPECT_EQ(copy->getGraphicsPipeSharingPolicy(), eOwnPipe);
  EXPECT_EQ(copy->getNbPreGraphicsCommands(), 0u);
  EXPECT_EQ(copy->getNbPostGraphicsCommands(), 0u);
  copy->destroy(true);
  pass->destroy(true);
}

// A sharing pass that is not the main pass of a view is not found by the other sharing passes
// of its canvas, and a pass of the external policy without a pipe draws and reports nothing.
TEST_F(OvPipePassTest, OnlyMainPassesShareAndAnExternalPassWithoutPipeDrawsNothing)
{
  OvGraphicsPipePass* main = addPipeView(eOwnPipe, OvColor(1, 0, 0, 1));
  OvGraphicsPipePass* added = OvGraphicsPipePass::create(eSharedPipe);
  added->setBackgroundColor(OvColor(1, 0, 0, 1));
  // The pass becomes a further pass of the first view, not its main one, which puts it out of
  // reach of the search made by the sharing pass inserted next.
  ASSERT_TRUE(mCanvas->getGraphicsViewMultiPass(0u)->addPass(added));
  OvGraphicsPipePass* sharing = addPipeView(eSharedPipe, OvColor(1, 0, 0, 1));
  OvGraphicsPipePass* external = addPipeView(eExternalPipe, OvColor(0, 0, 1, 1));
  mCanvas->render();
  ASSERT_NE(added->getGraphicsPipe(), nullptr);
  ASSERT_NE(sharing->getGraphicsPipe(), nullptr);
  EXPECT_NE(added->getGraphicsPipe(), sharing->getGraphicsPipe());
  EXPECT_NE(added->getGraphicsPipe(), main->getGraphicsPipe());
  EXPECT_EQ(external->getGraphicsPipe(), nullptr);
  // Three pipes for four passes: the owning one, the added one and the sharing one each have their
  // own, and the external one has none.
  EXPECT_EQ(OvGraphicsPipeManager::get()->getNbGraphicsPipes(), mPipesBefore + 3);
  // The external pass belongs to the last view and has a blue background, so the pixel would be
  // blue if it had cleared; the others all leave red.
  EXPECT_EQ(canvasPixel(5, 5), (std::array<int, 4>{255, 0, 0, 255})) << "the last view cleared nothing";
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvPipePassTestCases
