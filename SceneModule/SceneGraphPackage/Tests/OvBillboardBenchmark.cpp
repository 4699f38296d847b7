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

#include <vector>

// One frame of 10,000 billboards turning about their Y axis towards one eye: each shape's
// transform is set back to its world frame (as the shape node does before its modifiers run)
// and its eAxisY billboard modifier evaluated. Against osg::Billboard::computeMatrix in
// AXIAL_ROT mode about Y for the same 10,000 positions, each from the same model-view matrix.
// The billboards share one quad geometry; they stand on a 100 x 100 grid, the eye above it.

namespace {

const unsigned cBillboards = 10000;
const unsigned cRow = 100;
const double cEye[3] = {37.5, 20.0, -12.25};

OvFoundation::OvVec3<double> position(unsigned i)
{
  return OvFoundation::OvVec3<double>(double(i % cRow) * 2.0, 0.5 * double(i % 7), double(i / cRow) * 2.0);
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
  for (auto _ : state) {
    for (unsigned i = 0; i < cBillboards; ++i) {
      transforms[i]->setMatrix(frames[i]);
      const OvGraphics::OvShapeCommand* turned = modifiers[i]->evaluateModified(&context);
      sum += turned->getTransform()->getMatrix()(0, 0);
    }
    benchmark::DoNotOptimize(sum);
  }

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
  for (auto _ : state) {
    for (unsigned i = 0; i < cBillboards; ++i) {
      osg::Matrix matrix = modelView;
      billboard->computeMatrix(matrix, eye, positions[i]);
      sum += matrix(0, 0);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(osgAxisYBillboards)->Unit(benchmark::kMicrosecond);

} // namespace
