#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include <benchmark/benchmark.h>
#include <osg/Billboard>
#include <osg/Matrix>
#include <osg/ref_ptr>

#include <cmath>
#include <cstdint>
#include <vector>

// One frame of 10,000 billboards turning about their Y axis towards one eye: each shape's
// transform is set back to its world frame (as the shape node does before its modifiers run)
// and its eAxisY billboard modifier evaluated. Against osg::Billboard::computeMatrix in
// AXIAL_ROT mode about Y for the same 10,000 positions, each from the same model-view matrix.
// The billboards share one quad geometry; they stand on a 100 x 100 grid, the eye above it.
// Each side counts its evaluations and checks, in one frame more after the timed ones, that
// every billboard's normal turned to the eye about Y.

namespace {

const unsigned cBillboards = 10000;
const unsigned cRow = 100;
const double cEye[3] = {37.5, 20.0, -12.25};

OvFoundation::OvVec3<double> position(unsigned i)
{
  return OvFoundation::OvVec3<double>(double(i % cRow) * 2.0, 0.5 * double(i % 7), double(i / cRow) * 2.0);
}

// Whether a billboard at `at` whose turned normal is (nx, ny, nz) faces the eye about the
// Y axis: the normal lies in the horizontal plane, towards the eye's foot.
bool facesTheEye(const OvFoundation::OvVec3<double>& at, double nx, double ny, double nz)
{
  const double ex = cEye[0] - at.x, ez = cEye[2] - at.z;
  const double length = std::sqrt(ex * ex + ez * ez);
  const double normal = std::sqrt(nx * nx + ny * ny + nz * nz);
  return length > 0.0 && normal > 0.0 && std::fabs(ny) < 1e-6 * normal &&
         (nx * ex + nz * ez) / (length * normal) > 1.0 - 1e-6;
}

void ovAxisYBillboards(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->addReference();
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {255, 255, 255, 255}), ~0u);
  std::vector<OvGraphics::OvTransform*> transforms;
  std::vector<OvFoundation::OvMat4<double>> frames;
  std::vector<OvGraphics::OvShapeCommand> commands(cBillboards);
  std::vector<OvScene::OvBillboardModifier*> modifiers;
  for (unsigned i = 0; i < cBillboards; ++i) {
    OvGraphics::OvTransform* transform = OvGraphics::OvTransform::create();
    transform->addReference();
    OvFoundation::OvMat4<double> frame;
    frame.setTranslation(position(i));
    transforms.push_back(transform);
    frames.push_back(frame);
    commands[i].setGeometry(geometry);
    commands[i].setTransform(transform);
    OvScene::OvBillboardModifier* modifier = new OvScene::OvBillboardModifier;
    modifier->setAxisOfRotation(OvScene::OvBillboardModifier::eAxisY);
    modifier->setReference(&commands[i]);
    modifiers.push_back(modifier);
  }
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  OvFoundation::OvMat4<double> eye;
  eye.setTranslation(OvFoundation::OvVec3<double>(cEye[0], cEye[1], cEye[2]));
  view->editViewpoint().setMatrix(eye);
  pipe->editContext().setReferenceView(view);
  OvScene::OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);

  double sum = 0.0;
  std::uint64_t evaluated = 0;
  for (auto _ : state) {
    for (unsigned i = 0; i < cBillboards; ++i) {
      transforms[i]->setMatrix(frames[i]);
      const OvGraphics::OvShapeCommand* turned = modifiers[i]->evaluateModified(&context);
      sum += turned->getTransform()->getMatrix()(0, 0);
      ++evaluated;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["evaluated"] = double(evaluated);
  // Checked after the timed frames, in one frame more: the turned frame's z column is the
  // quad's normal in the world.
  unsigned turnedToTheEye = 0;
  for (unsigned i = 0; i < cBillboards; ++i) {
    transforms[i]->setMatrix(frames[i]);
    const OvFoundation::OvMat4<double>& matrix = modifiers[i]->evaluateModified(&context)->getTransform()->getMatrix();
    if (facesTheEye(position(i), matrix(0, 2), matrix(1, 2), matrix(2, 2)))
      ++turnedToTheEye;
  }
  if (evaluated != std::uint64_t(state.iterations()) * cBillboards || turnedToTheEye != cBillboards)
    state.SkipWithError("not every billboard turned to face the eye");

  pipe->editContext().setReferenceView(nullptr);
  context.setGraphicsPipe(nullptr);
  view->removeReference();
  view->destroy();
  for (OvScene::OvBillboardModifier* modifier : modifiers)
    modifier->destroy();
  for (unsigned i = 0; i < cBillboards; ++i) {
    commands[i].setGeometry(nullptr);
    commands[i].setTransform(nullptr);
    transforms[i]->removeReference();
    transforms[i]->destroy();
  }
  geometry->removeReference();
  geometry->destroy();
}
BENCHMARK(ovAxisYBillboards)->Unit(benchmark::kMicrosecond);

void osgAxisYBillboards(benchmark::State& state)
{
  osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard;
  billboard->setMode(osg::Billboard::AXIAL_ROT);
  billboard->setAxis(osg::Vec3(0.0f, 1.0f, 0.0f));
  billboard->setNormal(osg::Vec3(0.0f, 0.0f, 1.0f));
  std::vector<osg::Vec3> positions;
  for (unsigned i = 0; i < cBillboards; ++i) {
    const OvFoundation::OvVec3<double> p = position(i);
    positions.push_back(osg::Vec3(float(p.x), float(p.y), float(p.z)));
  }
  const osg::Vec3 eye{float(cEye[0]), float(cEye[1]), float(cEye[2])};
  osg::Matrix modelView =
      osg::Matrix::lookAt(osg::Vec3d(cEye[0], cEye[1], cEye[2]), osg::Vec3d(100, 0, 100), osg::Vec3d(0, 1, 0));
  double sum = 0.0;
  std::uint64_t evaluated = 0;
  for (auto _ : state) {
    for (unsigned i = 0; i < cBillboards; ++i) {
      osg::Matrix matrix = modelView;
      billboard->computeMatrix(matrix, eye, positions[i]);
      sum += matrix(0, 0);
      ++evaluated;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["evaluated"] = double(evaluated);
  // Checked after the timed frames, in one frame more: the quad's frame in the world (row
  // vectors) is the product with the view's inverse; its third row is the turned normal.
  const osg::Matrix viewToWorld = osg::Matrix::inverse(modelView);
  unsigned turnedToTheEye = 0;
  for (unsigned i = 0; i < cBillboards; ++i) {
    osg::Matrix matrix = modelView;
    billboard->computeMatrix(matrix, eye, positions[i]);
    const osg::Matrix local = matrix * viewToWorld;
    if (facesTheEye(position(i), local(2, 0), local(2, 1), local(2, 2)))
      ++turnedToTheEye;
  }
  if (evaluated != std::uint64_t(state.iterations()) * cBillboards || turnedToTheEye != cBillboards)
    state.SkipWithError("not every OpenSceneGraph billboard turned to face the eye");
}
BENCHMARK(osgAxisYBillboards)->Unit(benchmark::kMicrosecond);

} // namespace
