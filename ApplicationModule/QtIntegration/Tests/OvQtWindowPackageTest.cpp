/*
 * Checks what the window package leaves in two process-wide places: the type registry, where types
 * are looked up by name, and the environment variables Qt reads to choose its GL integration.
 */
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQWindow.h"
#include "QtIntegration/OvQtWindowPackage.h"

#include "OvApplicationTestEnvironment.h"

#include "GraphicsPackage/OvWindow.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvProcessFunctions.h"

#include <string>

using namespace OvGraphics;

namespace OvApplication {
namespace {

using OvFoundation::getEnvironmentVariable;
using OvFoundation::OvType;
using OvFoundation::setEnvironmentVariable;

TEST(OvQtWindowPackageTest, TheWindowAndItemTypesAreRegisteredByNameWithTheirParents)
{
  const struct
  {
    const char* name;
    const char* parent;
  } rows[] = {
      {"OvQGraphicsItemIntersected", "OvIntersected"},
      {"OvQWindow", "OvWindow"},
      {"OvQGLGraphicsView", "OvGraphicsPipeView"},
      {"OvQGraphicsSceneViewItem", "OvSceneView"},
      {"OvQOpenGLWindow", "OvWindow"},
      {"OvQGLWindow", "OvWindow"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const OvType* type = OvType::getType(row.name);
    // Assertions end the whole test, so a missing type or parent is not dereferenced below, and
    // later rows go unchecked.
    ASSERT_NE(nullptr, type);
    ASSERT_NE(nullptr, type->getParent());
    EXPECT_EQ(row.parent, type->getParent()->getName());
    // Comparing addresses shows that the parent is the registered type object itself, not another
    // one with an equal name.
    EXPECT_EQ(OvType::getType(row.parent), type->getParent());
  }
  EXPECT_EQ(&OvQWindow::getType(), OvType::getType("OvQWindow"));
  EXPECT_EQ(&OvQGLWindow::getType(), OvType::getType("OvQGLWindow"));
}

// Qt's contexts on xcb must be GLX contexts for the devices to adopt them; a choice the user
// made is kept.
TEST(OvQtWindowPackageTest, PicksGLXContextsOnXcbUnlessTheUserChose)
{
  const std::string before = getEnvironmentVariable("QT_XCB_GL_INTEGRATION");
  const struct
  {
    const char* name;
    const char* set;
    const char* expected;
  } cases[] = {{"unset", "", "xcb_glx"}, {"chosen by the user", "xcb_egl", "xcb_egl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set on each pass because the variable outlives a call: the first case leaves "xcb_glx"
    // behind, which the second must replace with "xcb_egl" to stand for a user's choice.
    setEnvironmentVariable("QT_XCB_GL_INTEGRATION", c.set);
    initializeQtWindowPackage();
    EXPECT_EQ(c.expected, getEnvironmentVariable("QT_XCB_GL_INTEGRATION"));
    EXPECT_EQ(&OvQWindow::getType(), OvType::getType("OvQWindow")) << "starting again keeps the types";
  }
  // Holds only when the environment that starts the test does not set this variable either.
  EXPECT_TRUE(getEnvironmentVariable("QT_OPENGL_DLL").empty()) << "the Windows variable stays unset";
  // Failed EXPECT checks do not return, so this is reached even when a case fails.
  setEnvironmentVariable("QT_XCB_GL_INTEGRATION", before);
}

} // namespace
} // namespace OvApplication
