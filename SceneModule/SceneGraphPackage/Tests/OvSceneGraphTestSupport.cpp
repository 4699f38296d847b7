/*
 * Defines the static counters and type pointers of the test node classes and registers the
 * environment that starts and stops the engine.
 */
#include "OvSceneGraphTestSupport.h"

int OvScene::Testing::OvBoxNode::msLive = 0;
int OvScene::Testing::OvTestDecorator::msLive = 0;
OvFoundation::OvType* OvScene::Testing::OvTestDecorator::msTestType = nullptr;
OvFoundation::OvType* OvScene::Testing::OvPickLeaf::msTestType = nullptr;

namespace {
::testing::Environment* const gSceneGraphEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvScene::Testing::OvSceneGraphEnvironment);
}
