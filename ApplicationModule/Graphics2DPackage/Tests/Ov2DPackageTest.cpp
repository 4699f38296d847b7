#include "Graphics2DPackage/Ov2DPackage.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "ObjectPackage/OvType.h"
#include "QtIntegration/OvQmlPass.h"

#include <QPointer>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <string>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

struct OvPackageTypeRow
{
  const char* name;
  const char* parent;
};

const OvPackageTypeRow cPackageTypes[] = {
    {"Ov2DStyle", "OvObject"},
    {"Ov2DNode", "OvObject"},
    {"Ov2DGroup", "Ov2DNode"},
    {"Ov2DScene", "Ov2DGroup"},
    {"Ov2DRect", "Ov2DNode"},
    {"Ov2DEllipse", "Ov2DNode"},
    {"Ov2DPath", "Ov2DNode"},
    {"Ov2DText", "Ov2DNode"},
    {"Ov2DIntersected", "OvIntersected"},
    {"Ov2DLine", "Ov2DNode"},
    {"Ov2DImage", "Ov2DNode"},
    {"Ov2DProxy", "Ov2DNode"},
    {"OvQtPass", "OvGraphicsPass"},
    {"OvQtPassEventHandler", "OvPassEventHandler"},
    {"OvQmlPass", "OvGraphicsPass"},
};

const char* const cFieldTypes[] = {"OvStrokeModeField", "OvFillModeField", "OvStrokeJoinField", "OvStrokeCapField"};

void expectPackageRegistered(bool registered)
{
  for (const OvPackageTypeRow& row : cPackageTypes) {
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(row.name);
    EXPECT_EQ(type != nullptr, registered) << row.name;
    if (type != nullptr && registered) {
      ASSERT_NE(type->getParent(), nullptr) << row.name;
      EXPECT_EQ(type->getParent()->getName(), row.parent) << row.name;
    }
  }
  EXPECT_EQ(OvFoundation::OvType::getType("Ov2DView") != nullptr, registered);
  for (const char* identifier : cFieldTypes)
    EXPECT_NE(OvFoundation::OvFieldManager::get().getHolderPtrTableFromIdentifier(identifier), nullptr) << identifier;
}

// The package is taken down and started again, as the application library does at its end and
// start; the SVG image stays with its own users.
TEST(Ov2DPackageTest, StopsAndStartsItsTypesAndLeavesTheSvgImageToItsUsers)
{
  Ov2DSvgImage::initializeClass();
  ASSERT_NE(OvFoundation::OvType::getType("Ov2DSvgImage"), nullptr);

  finalize2DPackage();
  SCOPED_TRACE("after finalize2DPackage");
  expectPackageRegistered(false);
  // A registered SVG image would be left deriving from a type that no longer exists.
  EXPECT_EQ(OvFoundation::OvType::getType("Ov2DSvgImage"), nullptr);
  EXPECT_EQ(Ov2DSvgImage::msType, nullptr);

  // A field made before the new start keeps its text form.
  const OvFoundation::OvField join(Ov2DStyle::eRoundJoin);
  initialize2DPackage();
  expectPackageRegistered(true);
  EXPECT_EQ(join.toString(), "Round");
  EXPECT_EQ(OvFoundation::OvType::getType("Ov2DSvgImage"), nullptr);

  // Its users bring it back under the image type again.
  Ov2DSvgImage::initializeClass();
  const OvFoundation::OvType* svg = OvFoundation::OvType::getType("Ov2DSvgImage");
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(svg->getParent(), OvFoundation::OvType::getType("Ov2DImage"));
}

// The QML engine that the QML passes share ends with the package, and only when one exists;
// the next pass that asks makes a new one.
TEST(Ov2DPackageTest, EndsTheSharedQmlEngineOnlyWhenThereIsOne)
{
  finalize2DPackage();
  EXPECT_EQ(OvQmlPass::getQmlEngine(false), nullptr);
  initialize2DPackage();
  finalize2DPackage();
  EXPECT_EQ(OvQmlPass::getQmlEngine(false), nullptr) << "no engine made by the package's end";
  initialize2DPackage();

  QPointer<QQmlEngine> engine = OvQmlPass::getQmlEngine(true);
  ASSERT_FALSE(engine.isNull());
  finalize2DPackage();
  EXPECT_TRUE(engine.isNull()) << "the shared engine is deleted";
  EXPECT_EQ(OvQmlPass::getQmlEngine(false), nullptr);
  EXPECT_EQ(OvFoundation::OvType::getType("OvQmlPass"), nullptr);
  initialize2DPackage();
  QQmlEngine* next = OvQmlPass::getQmlEngine(true);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(OvQmlPass::getQmlEngine(false), next);
}

} // namespace
