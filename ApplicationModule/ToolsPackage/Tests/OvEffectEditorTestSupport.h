#pragma once

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ViewPackage/OvScreenPass.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QTest>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace OvApplication {
namespace Testing {

// The screen pass of that name on the node, or null.
inline OvGraphics::OvScreenPass* findPass(OvScene::OvSceneNode& node, const std::string& name)
{
  for (OvGraphics::OvBaseGraphicsPass* pass : node.getAllPasses())
    if (pass->getName() == name)
      return dynamic_cast<OvGraphics::OvScreenPass*>(pass);
  return nullptr;
}

inline std::vector<std::string> passNames(const OvScene::OvSceneNode& node)
{
  std::vector<std::string> names;
  for (const OvGraphics::OvBaseGraphicsPass* pass : node.getAllPasses())
    names.push_back(pass->getName());
  return names;
}

// Element 0 of the named value of the pass's default-label parameter set, as the program
// will see it: the define or uniform when the program made it, else the waiting init value;
// an empty field when the set or the value does not exist.
inline OvFoundation::OvField shaderValue(OvGraphics::OvScreenPass& pass, const std::string& name)
{
  const OvGraphics::OvAutoParameterSet* set =
      pass.getShader()->getAutoParameterSetByLabelId(OvGraphics::OvProgramLabelManager::cDefaultLabelId);
  if (set == nullptr)
    return OvFoundation::OvField();
  for (unsigned i = 0; i < set->getNbDefineParameters(); ++i)
    if (set->getDefineParameter(i)->getParameterName() == name)
      return set->getDefineParameter(i)->getValueAsOvField(0);
  if (OvGraphics::OvStructParameter* parameters = const_cast<OvGraphics::OvAutoParameterSet*>(set)->editParameters())
    if (OvGraphics::OvAutoParameter* parameter = OvGraphics::OvAutoParameter::cast(parameters->editParameter(name)))
      return parameter->getValueAsOvField(0);
  OvFoundation::OvField value;
  set->getInitParameterValue(name, value, 0);
  return value;
}

// True once the program of the pass's default label made the define of that name.
inline bool isDefineOfProgram(OvGraphics::OvScreenPass& pass, const std::string& name)
{
  const OvGraphics::OvAutoParameterSet* set =
      pass.getShader()->getAutoParameterSetByLabelId(OvGraphics::OvProgramLabelManager::cDefaultLabelId);
  for (unsigned i = 0; set != nullptr && i < set->getNbDefineParameters(); ++i)
    if (set->getDefineParameter(i)->getParameterName() == name)
      return true;
  return false;
}

// The float value, or -1000 when there is none (no shader value of the editors is).
inline float floatValue(OvGraphics::OvScreenPass& pass, const std::string& name)
{
  const OvFoundation::OvField value = shaderValue(pass, name);
  return value.isOfType<float>() ? value.getValue<float>() : -1000.0f;
}

inline bool hasValue(OvGraphics::OvScreenPass& pass, const std::string& name)
{
  return !shaderValue(pass, name).isEmpty();
}

// Clicks the check box or radio button, or the title check of a group box, as a user does.
inline void click(QWidget* widget)
{
  ASSERT_NE(widget, nullptr);
  if (QGroupBox* box = qobject_cast<QGroupBox*>(widget)) {
    // The title's check box sits in the top left corner of the box.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    return;
  }
  QAbstractButton* button = qobject_cast<QAbstractButton*>(widget);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Replaces the spin box's value by typing it and Return.
inline void typeValue(QDoubleSpinBox* box, const QString& text)
{
  ASSERT_NE(box, nullptr);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

template <class T> T* control(QWidget& parent, const char* name)
{
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// A scene node on an EGL canvas of `size` x `size`, drawn by a camera pass that renders
// into a frame buffer of its own, so that the scene's screen passes draw the image after it.
class OvEffectFrameFixture : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void startScene(unsigned size)
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(size, 16));
    mSize = size;
    mScene = OvScene::OvSceneNode::create();
    mCamera = OvScene::OvCameraNode::create();
    mCamera->setOrthographic(2.0, -1.0, 1.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 0));
    const OvGraphics::OvBaseGraphicsPass::OvPassParameters parameters(
        OvGraphics::OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 0, 0, "Default", true, false, 1,
        OvGraphics::OvPixelFormat::create("RGBA8"), OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
        OvGraphics::OvBaseGraphicsPass::eDivisorPowerOfTwo);
    OvScene::OvCameraPass* pass = OvScene::OvCameraPass::createCameraPass(mCamera, parameters);
    pass->setRootNode(mScene);
    ASSERT_NO_FATAL_FAILURE(showPass(pass));
  }
  // A shape of one primitive in clip space, coloured.
  void addShape(OvGraphics::OvPrimitive* primitive)
  {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    shape->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(shape, mScene->getNbChildren()));
  }
  std::vector<std::array<int, 4>> frame()
  {
    mCanvas->render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> bytes(4 * mSize * mSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(mSize), GLsizei(mSize), GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<std::array<int, 4>> pixels;
    for (unsigned i = 0; i < mSize * mSize; ++i)
      pixels.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
    return pixels;
  }

  unsigned mSize = 0;
};

// A triangle over clip space of "P3f" positions and "C4f" colours.
inline OvGraphics::OvPrimitive* makeTriangle(const std::array<std::array<float, 2>, 3>& corners,
                                             const OvGraphics::Testing::OvPixel& color)
{
  std::vector<float> vertices;
  for (const std::array<float, 2>& corner : corners) {
    vertices.insert(vertices.end(), {corner[0], corner[1], 0.0f});
    for (unsigned char c : color)
      vertices.push_back(c / 255.0f);
  }
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fC4f"), 0, true);
  buffer->addVertices(vertices.data(), 3);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  for (uint32_t i = 0; i < 3; ++i)
    indices->addIndex(i);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eTriangles, 0, 3),
                                  0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

} // namespace Testing
} // namespace OvApplication
