#pragma once

#include "Graphics2DPackage/Ov2DIntersected.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DScene.h"

#include "ResourcePackage/OvIntersectionContext.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <vector>

namespace OvApplication {
namespace Testing {

// The scene's 64 x 64 top-left square on white, after the pending changes are flushed.
inline QImage rendered(Ov2DScene* scene)
{
  Ov2DNode::applyModification();
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  scene->getQGraphicsScene()->render(&painter, QRectF(0, 0, 64, 64), QRectF(0, 0, 64, 64));
  return image;
}

// The result a pick makes for each element it meets.
inline OvGraphics::OvIntersected* createElementResult()
{
  return Ov2DIntersected::create();
}

// The nodes named by a pick at (x, y), topmost first.
inline std::vector<const Ov2DNode*> picked(Ov2DScene* scene, double x, double y, bool firstHitOnly)
{
  std::vector<OvGraphics::OvIntersected*> results;
  scene->pick(x, y, results, OvGraphics::OvIntersectionContext(true, firstHitOnly, &createElementResult, false, false));
  std::vector<const Ov2DNode*> nodes;
  for (OvGraphics::OvIntersected* result : results) {
    const Ov2DIntersected* element = dynamic_cast<const Ov2DIntersected*>(result);
    nodes.push_back(element != nullptr ? element->getElement() : nullptr);
    delete result;
  }
  return nodes;
}

} // namespace Testing
} // namespace OvApplication
