#include "Graphics2DPackage/Ov2DPackage.h"

#include "Graphics2DPackage/Ov2DEllipse.h"
#include "Graphics2DPackage/Ov2DGroup.h"
#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DLine.h"
#include "Graphics2DPackage/Ov2DPath.h"
#include "Graphics2DPackage/Ov2DProxy.h"
#include "Graphics2DPackage/Ov2DRect.h"
#include "Graphics2DPackage/Ov2DScene.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"
#include "Graphics2DPackage/Ov2DText.h"
#include "Graphics2DPackage/Ov2DView.h"

#include "QtIntegration/OvQmlPass.h"
#include "QtIntegration/OvQtPass.h"
#include "QtIntegration/OvQtPassEventHandler.h"

#include "ObjectPackage/OvFieldManager.h"

#include <QQmlEngine>

using namespace OvGraphics;

namespace OvApplication {

namespace {

// The text forms of the style's field values; the field types refer to these tables.
const char* gStrokeModeNames[] = {"NoLine",      "SolidLine",      "DashLine",      "DotLine",
                                  "DashDotLine", "DashDotDotLine", "CustomDashLine"};
const char* gFillModeNames[] = {"NoFilled",      "SolidPattern",  "Dense1Pattern", "Dense2Pattern", "Dense3Pattern",
                                "Dense4Pattern", "Dense5Pattern", "Dense6Pattern", "Dense7Pattern", "HorPattern",
                                "VerPattern",    "CrossPattern",  "BDiagPattern",  "FDiagPattern",  "DiagCrossPattern"};
const char* gStrokeJoinNames[] = {"Miter", "Bevel", "Round", "SvgMiter"};
const char* gStrokeCapNames[] = {"Flat", "Square", "Round"};

void addStyleFieldTypes()
{
  OvFoundation::OvFieldManager& manager = OvFoundation::OvFieldManager::get();
  // They outlive the package's finalisation: a later start keeps the tables that fields
  // already made refer to.
  if (manager.getHolderPtrTableFromIdentifier("OvStrokeModeField") != nullptr)
    return;
  // The enumeration types keep the names they were published under when the 2D classes
  // lived in the graphics namespace.
  manager.addEnumerationType<Ov2DStyle::OvStrokeMode>("OvStrokeModeField", "OvGraphics::Ov2DStyle::OvStrokeMode",
                                                      Ov2DStyle::eNbStrokeMode, gStrokeModeNames);
  manager.addEnumerationType<Ov2DStyle::OvFillMode>("OvFillModeField", "OvGraphics::Ov2DStyle::OvFillMode",
                                                    Ov2DStyle::eNbFillMode, gFillModeNames);
  manager.addEnumerationType<Ov2DStyle::OvStrokeJoin>("OvStrokeJoinField", "OvGraphics::Ov2DStyle::OvStrokeJoin",
                                                      Ov2DStyle::eNbStrokeJoin, gStrokeJoinNames);
  manager.addEnumerationType<Ov2DStyle::OvStrokeCap>("OvStrokeCapField", "OvGraphics::Ov2DStyle::OvStrokeCap",
                                                     Ov2DStyle::eNbStrokeCap, gStrokeCapNames);
}

} // namespace

void initialize2DPackage()
{
  // Each registration brings in its parents first and does nothing for a type that exists.
  Ov2DStyle::initializeClass();
  Ov2DScene::initializeClass();
  Ov2DNode::initializeClass();
  Ov2DRect::initializeClass();
  Ov2DEllipse::initializeClass();
  Ov2DPath::initializeClass();
  Ov2DText::initializeClass();
  Ov2DGroup::initializeClass();
  Ov2DIntersected::initializeClass();
  Ov2DLine::initializeClass();
  Ov2DImage::initializeClass();
  Ov2DProxy::initializeClass();
  Ov2DView::initializeClass();
  OvQtPass::initializeClass();
  OvQtPassEventHandler::initializeClass();
  OvQmlPass::initializeClass();
  // The SVG image is registered by its own users, not here.
  addStyleFieldTypes();
}

void finalize2DPackage()
{
  // A registered SVG image type goes first: it would outlive the image type it derives from.
  Ov2DSvgImage::finalizeClass();
  Ov2DProxy::finalizeClass();
  Ov2DLine::finalizeClass();
  Ov2DRect::finalizeClass();
  Ov2DEllipse::finalizeClass();
  Ov2DPath::finalizeClass();
  Ov2DText::finalizeClass();
  Ov2DGroup::finalizeClass();
  Ov2DNode::finalizeClass();
  Ov2DStyle::finalizeClass();
  Ov2DIntersected::finalizeClass();
  Ov2DScene::finalizeClass();
  Ov2DImage::finalizeClass();
  OvQtPassEventHandler::finalizeClass();
  OvQtPass::finalizeClass();
  Ov2DView::finalizeClass();
  // The QML engine shared by the QML passes goes before their type; a later pass that needs
  // one makes a new engine.
  delete OvQmlPass::getQmlEngine(false);
  OvQmlPass::finalizeClass();
  // The field types stay with the field manager.
}

} // namespace OvApplication
