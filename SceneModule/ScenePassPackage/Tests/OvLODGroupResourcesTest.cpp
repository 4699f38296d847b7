/*
 * Checks that a level of detail counts as used once the images below it have ended loading, and
 * that a search for graphics objects reaches levels a view would not show. The first test builds a
 * small tree by hand, asks usedAll, drives the shared resource manager's task until the pending
 * image's loader ends, and asks again. The second puts a group decorator in place of a group node
 * and searches from above it and from the decorator itself. Since the manager outlives the test,
 * its update interval has to be put back and its work waited for before the nodes go.
 */
#include "SceneGraphPackage/OvLODGroupDecorator.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvGeometry.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvGraphQueries.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLODGroupResourcesTestCases {

using namespace OvScene;
using OvGraphics::OvResourceLoaderItem;

// A level whose shape shows a texture made in memory and a texture whose image the resource
// manager reads from a file of the test's folder that does not exist: the level counts as
// used once that read is over, and a failed read is over.
TEST(OvLODGroupResourcesTest, ALevelIsUsedOnceTheImagesOfItsShapesHaveEndedLoading)
{
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  ASSERT_NE(manager, nullptr);
  OvFoundation::Testing::OvTemporaryFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.create("ov-lod-resources-"));
  OvFoundation::Testing::OvReportCollector reports;
  // Installed before the texture is made, so that the collector is in place for whatever the
  // failing read reports.
  reports.install(8);

  OvFoundation::OvURL url;
  url.fromLocalPath((folder.getPath() / "missing.k3b").string());
  OvGraphics::OvTexture* pending = OvGraphics::OvTexture::createAsync(url);
  ASSERT_NE(pending, nullptr);
  // The loader belongs to the image and not to the texture, so the test goes through the first
  // image of one face to watch its state.
  const OvGraphics::OvImage* image = pending->getImageSet(OvGraphics::OvTexture::ePositiveX).getImage(0);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->getLoader(), nullptr);

  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  // Made with a reference of the test's own, given back at the end.
  OvGraphics::OvTexture* solid = OvGraphics::Testing::solidTexture(1, 2, 3);
  // Both textures go on one shader: a check that looked at a single texture unit could answer from
  // the finished one and miss the pending one.
  for (OvGraphics::OvTexture* texture : {solid, pending}) {
    OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
    state->setTexture(texture);
    shader->insertTextureUnitState(state, ~0u);
  }
  OvShapeNode* shape = OvShapeNode::create();
  shape->setShader(shader);
  // The shape hangs two groups down, so usedAll has to descend through inner to meet the pending
  // image.
  OvGroupNode* level = OvGroupNode::create();
  OvGroupNode* inner = OvGroupNode::create();
  inner->insertChild(shape, ~0u);
  level->insertChild(inner, ~0u);
  OvShapeNode* plain = OvShapeNode::create();
  plain->setShader(OvGraphics::OvShader::create());

  OvNodeRendererContext context;
  EXPECT_TRUE(OvLODGroupDecorator::usedAll(context, plain, false, 1, 1)) << "a shape without pending images";
  EXPECT_FALSE(OvLODGroupDecorator::usedAll(context, level, false, 1, 1)) << "an image still to be read, below";

  // Kept and put back straight after the loop, before the assertion that could leave the test
  // early with the changed interval.
  const int interval = manager->getUpdateInterval();
  manager->setUpdateInterval(0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const OvGraphics::OvResourceLoaderItem* loader = image->getLoader();
  // Either end state stops the loop, so an unexpected success fails at once in the assertion
  // below. The 20 second limit makes a loader that never ends fail there too instead of hanging
  // the run.
  while (loader->getState() != OvResourceLoaderItem::eReadFailed &&
         loader->getState() != OvResourceLoaderItem::eHandedOver && std::chrono::steady_clock::now() < end) {
    // The image is marked as used on each turn, ahead of the update. The cast is needed because
    // getImage gave it as const.
    manager->used(*const_cast<OvGraphics::OvImage*>(image));
    manager->editTask().update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  manager->setUpdateInterval(interval);
  ASSERT_EQ(loader->getState(), OvResourceLoaderItem::eReadFailed);
  EXPECT_TRUE(OvLODGroupDecorator::usedAll(context, level, false, 1, 1)) << "a failed read is over";

  manager->wait();
  // The level goes before solid, because its shader still refers to that texture.
  level->destroy(true);
  plain->destroy(true);
  solid->removeReference();
  solid->destroy(true);
  // Reports gathered on the way are dropped: the test judges the loader's state, not what was
  // reported.
  reports.take();
  reports.uninstall();
  manager->cleanUp();
  folder.remove();
}

// Searches for graphics objects see every level of a group, not only the one a view shows.
TEST(OvLODGroupResourcesTest, AGraphicsObjectSearchFindsTheObjectsOfEveryLevel)
{
  OvGroupNode* scene = OvGroupNode::create();
  OvGroupNode* levels = OvGroupNode::create();
  scene->insertChild(levels, ~0u);
  std::vector<OvGraphics::OvGeometry*> geometries;
  for (unsigned i = 0; i < 3; ++i) {
    OvShapeNode* shape = OvShapeNode::create();
    geometries.push_back(OvGraphics::OvGeometry::create());
    shape->setGeometry(geometries.back());
    levels->insertChild(shape, ~0u);
  }
  // Creating the decorator on levels puts it where levels stood under scene, which the check of
  // child 0 confirms.
  OvLODGroupDecorator* group =
      OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), levels));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(scene->getChild(0), group);
  for (OvNodeInterface* root : {static_cast<OvNodeInterface*>(scene), static_cast<OvNodeInterface*>(group)}) {
    std::vector<OvGraphics::OvGraphicsObject*> found;
    OvScene::findGraphicsObjects(root, found);
    // Looks for presence only, so the search may also return other objects, in whatever order.
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_NE(std::find(found.begin(), found.end(), geometries[i]), found.end()) << "level " << i;
  }
  scene->destroy(true);
}

} // namespace OvLODGroupResourcesTestCases
