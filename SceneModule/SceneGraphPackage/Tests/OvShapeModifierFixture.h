#pragma once

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace OvScene {
namespace Testing {

// What the shape modifier tests evaluate: a shape command over an empty geometry and an
// identity transform, and a node renderer context whose graphics pipe has a reference view
// with its camera at the origin. A case's fixture adds its primitives, a shader or an
// environment in its own SetUp, after this one's, and places the camera; TearDown ends what
// either made, the case's own objects first.
class OvShapeModifierFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGeometry = OvGraphics::OvGeometry::create();
    mGeometry->addReference();
    mTransform = OvGraphics::OvTransform::create();
    mTransform->addReference();
    mCommand.setGeometry(mGeometry);
    mCommand.setTransform(mTransform);
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    mView = OvGraphics::OvView::create();
    mView->addReference();
    mPipe->editContext().setReferenceView(mView);
    mContext.setGraphicsPipe(mPipe);
  }
  void TearDown() override
  {
    mPipe->editContext().setReferenceView(nullptr);
    mContext.setGraphicsPipe(nullptr);
    mView->removeReference();
    mView->destroy();
    mCommand.setGeometry(nullptr);
    mCommand.setTransform(nullptr);
    mCommand.setShader(nullptr);
    mCommand.setEnvironment(nullptr);
    for (OvGraphics::OvGraphicsObject* object :
         std::initializer_list<OvGraphics::OvGraphicsObject*>{mEnvironment, mShader, mTransform, mGeometry}) {
      if (object == nullptr)
        continue;
      object->removeReference();
      object->destroy();
    }
  }

  // A shader of the fixture's own on the command.
  void addShader()
  {
    mShader = OvGraphics::OvShader::create();
    mShader->addReference();
    mCommand.setShader(mShader);
  }
  // An environment of the fixture's own on the command.
  void addEnvironment()
  {
    mEnvironment = OvGraphics::OvEnvironment::create();
    mEnvironment->addReference();
    mCommand.setEnvironment(mEnvironment);
  }
  // The reference view's camera at `position`, looking down its own -Z as the world's.
  void setCamera(const OvFoundation::OvVec3<double>& position)
  {
    OvFoundation::OvMat4<double> frame;
    frame.setTranslation(position);
    mView->editViewpoint().setMatrix(frame);
  }

  OvGraphics::OvGeometry* mGeometry = nullptr;
  OvGraphics::OvTransform* mTransform = nullptr;
  OvGraphics::OvShader* mShader = nullptr;
  OvGraphics::OvEnvironment* mEnvironment = nullptr;
  OvGraphics::OvShapeCommand mCommand;
  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvGraphics::OvView* mView = nullptr;
  OvScene::OvNodeRendererContext mContext;
};

} // namespace Testing
} // namespace OvScene
