// 10,000 orbit, pan and zoom steps through the trackball on a camera node, against
// osgGA::TrackballManipulator driving an osg::Camera with the same events; and one handle
// pick of the shape manipulator's gizmo in a scene of 1,000 cubes, against the scene's bare
// ray pick at the same pixel. Each side checks what it produced. The program's main is the
// provider benchmark's.

#include "InputPackage/OvShapeManipulator.h"
#include "InputPackage/OvTrackballManipulator.h"

#include "MeshPackage/OvMeshBox.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <osg/Camera>
#include <osgGA/GUIActionAdapter>
#include <osgGA/GUIEventAdapter>
#include <osgGA/TrackballManipulator>

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using namespace OvApplication;
using OvFoundation::OvInputEvent;
using OvFoundation::OvVec3;

// Steps in one benchmark iteration: 3334 orbits, 3333 pans and 3333 zooms.
const int cSteps = 10000;
const int cWidth = 200;
const int cHeight = 100;

// Step i of the shared script: an orbit drag, a pan drag or a wheel step, in turn; the
// pointer sweeps back and forth.
struct OvStep
{
  // The order matters: scriptStep casts i % 3 straight to this type.
  enum Kind
  {
    eOrbit,
    ePan,
    eZoom
  } kind;
  int x;
  int y;
  // Filled in for every step but read only for eZoom.
  int wheel;
};

// A pure function of i, so both trackballs get the same input. Step 61, for example, is a pan (61
// % 3 = 1) in round 20, at x = 100 and y = 50 + 61 % 7 = 55.
OvStep scriptStep(int i)
{
  // Counts rounds of three steps, so the orbit, pan and zoom of one round share their x. It runs 0
  // to 39 and x goes from 80 up to 100 and back to 81, with no jump when it starts again.
  const int sweep = (i / 3) % 40;
  const int x = 80 + (sweep < 20 ? sweep : 40 - sweep);
  // The wheel changes sign from round to round, so zooms nearly cancel out instead of driving the
  // camera ever further one way.
  return OvStep{OvStep::Kind(i % 3), x, 50 + (i % 7), (i / 3) % 2 == 0 ? 120 : -120};
}

// Scene, camera, view and trackball for the engine's side, built once per benchmark run and
// outside the timed loop.
struct OvEngineCamera
{
  OvEngineCamera()
  {
    scene = OvScene::OvSceneNode::create();
    camera = OvScene::OvCameraNode::create();
    camera->setPerspective(0.8, 1.0, 1000.0);
    camera->setPosition(OvVec3<double>(0, 0, 10));
    scene->insertChild(camera, ~0u);
    view = OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    view->setCameraNode(camera);
    view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, cWidth, cHeight));
    trackball = OvTrackballManipulator::create();
    trackball->setView(view);
    trackball->setObject(camera);
    // The camera starts 10 units from this centre, as the osgGA eye does from its own.
    trackball->setCenter(OvVec3<double>(0, 0, 0));
  }
  // Users go before what they use: the trackball refers to the view and the camera, the view to
  // the camera. The camera is a child of the scene and gets no destroy call of its own.
  ~OvEngineCamera()
  {
    trackball->destroy();
    view->destroy();
    scene->destroy();
  }
  OvScene::OvSceneNode* scene;
  OvScene::OvCameraNode* camera;
  OvScene::OvSceneView* view;
  OvTrackballManipulator* trackball;
};

void BM_TrackballStepsOnACameraNode(benchmark::State& state)
{
  OvEngineCamera engine;
  for (auto _ : state) {
    // Putting the camera back is not timed. Without it each iteration would start where the last
    // one ended and measure a different path.
    state.PauseTiming();
    engine.camera->setWorldFrame(OvFoundation::OvMat4<double>());
    // Has to follow setWorldFrame, which replaces the whole frame, translation included.
    engine.camera->setPosition(OvVec3<double>(0, 0, 10));
    state.ResumeTiming();
    for (int i = 0; i < cSteps; ++i) {
      const OvStep step = scriptStep(i);
      // A fresh event for each step, so the wheel fields of a zoom do not carry over into the next
      // drag.
      OvInputEvent event;
      event.mX = step.x;
      event.mY = step.y;
      if (step.kind == OvStep::eZoom) {
        event.mType = OvInputEvent::eEventWheel;
        event.mButtons = 32;
        event.mDeltaWheel = step.wheel;
        event.mVerticalWheel = true;
      } else {
        event.mType = OvInputEvent::eEventMove;
        event.mButtons = step.kind == OvStep::eOrbit ? 1 : 4;
      }
      // Handing over the event is all that drives the trackball; there is no separate update call.
      engine.trackball->setInputEvent(event);
    }
  }
  // Checked after the loop, so the checks cost no measured time; they see the state left by the
  // last iteration.
  const OvFoundation::OvMat4<double>& frame = engine.camera->getWorldFrame();
  for (unsigned k = 0; k < 16; ++k)
    if (!std::isfinite(frame.getValue()[k]))
      throw std::runtime_error("the trackball wrote a broken frame");
  if ((frame.getTranslation() - OvVec3<double>(0, 0, 10)).getLength() < 1e-3)
    throw std::runtime_error("the trackball did not move the camera");
  // Makes the reported rate steps per second, while the time shown is for a whole iteration of
  // cSteps steps.
  state.SetItemsProcessed(int64_t(state.iterations()) * cSteps);
}
BENCHMARK(BM_TrackballStepsOnACameraNode)->Unit(benchmark::kMillisecond);

// handle() needs an adapter to send its requests to; these empty overrides let it run without a
// window or redraws.
class OvIdleActionAdapter : public osgGA::GUIActionAdapter
{
public:
  void requestRedraw() override {}
  void requestContinuousUpdate(bool) override {}
  void requestWarpPointer(float, float) override {}
};

void BM_OsgTrackballStepsOnAnOsgCamera(benchmark::State& state)
{
  osg::ref_ptr<osg::Camera> camera = new osg::Camera;
  // OSG takes the field of view in degrees: 0.8 radians is about 45.8. The aspect ratio is 200 /
  // 100 = 2.
  camera->setProjectionMatrixAsPerspective(0.8 * 180.0 / M_PI, double(cWidth) / cHeight, 1.0, 1000.0);
  osg::ref_ptr<osgGA::TrackballManipulator> trackball = new osgGA::TrackballManipulator;
  // With throwing allowed, osgGA can keep the camera moving after a drag, which would add motion
  // the script does not contain.
  trackball->setAllowThrow(false);
  OvIdleActionAdapter adapter;
  osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
  event->setWindowRectangle(0, 0, cWidth, cHeight);
  event->setMouseYOrientation(osgGA::GUIEventAdapter::Y_INCREASING_DOWNWARDS);
  for (auto _ : state) {
    state.PauseTiming();
    // Eye, centre and up vector: the same start as the engine's camera, also reset outside the
    // measured time.
    trackball->setTransformation(osg::Vec3d(0, 0, 10), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 1, 0));
    state.ResumeTiming();
    for (int i = 0; i < cSteps; ++i) {
      const OvStep step = scriptStep(i);
      // Gives successive events distinct, rising times, 10 ms apart. The event object is reused,
      // so time, position, type and buttons are set again for each step.
      event->setTime(i * 0.01);
      event->setX(float(step.x));
      event->setY(float(step.y));
      if (step.kind == OvStep::eZoom) {
        event->setEventType(osgGA::GUIEventAdapter::SCROLL);
        event->setButtonMask(0);
        // Only the sign of the wheel value is passed on, as a direction; the 120 itself is not
        // used on this side.
        event->setScrollingMotion(step.wheel > 0 ? osgGA::GUIEventAdapter::SCROLL_UP
                                                 : osgGA::GUIEventAdapter::SCROLL_DOWN);
      } else {
        event->setEventType(osgGA::GUIEventAdapter::DRAG);
        event->setButtonMask(step.kind == OvStep::eOrbit ? osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON
                                                         : osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON);
      }
      trackball->handle(*event, adapter);
      // The manipulator changes only its own state, so the view matrix is written at each step to
      // include the camera update in the cost.
      camera->setViewMatrix(trackball->getInverseMatrix());
    }
  }
  const osg::Matrixd view = camera->getViewMatrix();
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      if (!std::isfinite(view(r, c)))
        throw std::runtime_error("osgGA wrote a broken matrix");
  // The eye position is the translation of the inverted view matrix; it must have left its start.
  if ((osg::Matrixd::inverse(view).getTrans() - osg::Vec3d(0, 0, 10)).length() < 1e-3)
    throw std::runtime_error("osgGA did not move the camera");
  state.SetItemsProcessed(int64_t(state.iterations()) * cSteps);
}
BENCHMARK(BM_OsgTrackballStepsOnAnOsgCamera)->Unit(benchmark::kMillisecond);

// ---- Handle picking

const int cCubes = 1000;

// 1,000 cubes in a 10 x 10 x 10 block behind the origin, the gizmo's arrows at the origin,
// a camera at z = 20.
struct OvPickScene
{
  OvPickScene()
  {
    scene = OvScene::OvSceneNode::create();
    const OvGraphics::OvMesh_<float> box = OvGraphics::createBox(0.5f, 0.5f, 0.5f, 1, 1, 1, false);
    for (int i = 0; i < cCubes; ++i) {
      OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
      OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
      geometry->insertPrimitive(OvGraphics::createPrimitive(box, nullptr, nullptr, 0xFFFFFFFFu, true), ~0u);
      shape->setGeometry(geometry);
      OvScene::OvTransformNode* node = OvScene::OvTransformNode::create();
      // Integer divisions split i into column, row and layer: cube 237 lies at (7 - 4.5, 3 - 4.5,
      // -2 - 2) = (2.5, -1.5, -4). The layers run from z = -2 to -11.
      node->setPosition(OvVec3<double>(i % 10 - 4.5, (i / 10) % 10 - 4.5, -2.0 - i / 100));
      node->insertChild(shape, 0);
      scene->insertChild(node, ~0u);
    }
    camera = OvScene::OvCameraNode::create();
    camera->setPerspective(0.8, 1.0, 1000.0);
    camera->setPosition(OvVec3<double>(0, 0, 20));
    scene->insertChild(camera, ~0u);
    view = OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    view->setCameraNode(camera);
    view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, cWidth, cHeight));
    target = OvScene::OvTransformNode::create();
    scene->insertChild(target, ~0u);
    gizmo = OvShapeManipulator::create(false);
    gizmo->setView(view);
    gizmo->setObject(target);
    gizmo->setNode(scene);
    gizmo->enableTransformation(OvShapeManipulator::eAxisTranslation);
    // The X arrow's head at (2.6, 0, 0): 12 pixels per unit at 20 units from the eye.
    const double perUnit = cHeight / 2.0 / (20.0 * std::tan(0.4));
    // perUnit is 50 / (20 * tan(0.4)), about 5.91, so x = int(100 + 15.37) = 115, with y at
    // mid-height, 50.
    x = int(cWidth / 2 + 2.6 * perUnit);
    y = cHeight / 2;
  }
  // The gizmo goes first, since it refers to the view, the target and the scene; the camera,
  // target and cubes hang under the scene.
  ~OvPickScene()
  {
    gizmo->destroy();
    view->destroy();
    scene->destroy();
  }
  OvScene::OvSceneNode* scene;
  OvScene::OvCameraNode* camera;
  OvScene::OvSceneView* view;
  OvScene::OvTransformNode* target;
  OvShapeManipulator* gizmo;
  int x;
  int y;
};

void BM_GizmoHandlePickIn1000Cubes(benchmark::State& state)
{
  OvPickScene scene;
  OvInputEvent hover;
  hover.mType = OvInputEvent::eEventMove;
  hover.mX = scene.x;
  hover.mY = scene.y;
  // The same hover is sent each time, so the measured cost is that of handling the whole event,
  // not of the pick alone.
  for (auto _ : state)
    scene.gizmo->setInputEvent(hover);
  const OvScene::OvShapeNode* picked = scene.gizmo->getHighlightedShape();
  // Makes sure the timed path really hit the handle: a ray passing beside the arrow would
  // otherwise give a meaningless time.
  if (picked == nullptr || picked->getName() != "translationX")
    throw std::runtime_error("the gizmo pick missed the X arrow");
}
BENCHMARK(BM_GizmoHandlePickIn1000Cubes)->Unit(benchmark::kMicrosecond);

void BM_BareScenePickIn1000Cubes(benchmark::State& state)
{
  OvPickScene scene;
  // Computed once outside the loop, so making the ray is not part of the time.
  const OvFoundation::OvRay<double> ray = scene.view->getRay(scene.x, scene.y, true);
  OvGraphics::OvIntersectionContext context;
  context.flags = OvGraphics::OvIntersectionContext::cBackFaceCulled;
  size_t hits = 0;
  for (auto _ : state) {
    std::vector<OvGraphics::OvIntersected*> results;
    // The context is shared by all iterations; setting the limit again starts each pick with an
    // unbounded distance.
    context.maxDistance = DBL_MAX;
    scene.scene->pick(ray, results, context, static_cast<const OvScene::OvSceneView*>(scene.view), nullptr);
    hits = results.size();
    // The caller has to destroy the results; this happens inside the loop and so counts in the
    // measured time.
    for (OvGraphics::OvIntersected* result : results)
      result->destroy();
  }
  if (hits == 0)
    throw std::runtime_error("the scene pick found nothing");
}
BENCHMARK(BM_BareScenePickIn1000Cubes)->Unit(benchmark::kMicrosecond);

} // namespace
