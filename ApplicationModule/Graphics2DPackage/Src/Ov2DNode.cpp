#include "Graphics2DPackage/Ov2DNode.h"

#include "Graphics2DPackage/Ov2DScene.h"

#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DUtil.h"

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <algorithm>
#include <cmath>

using namespace OvGraphics;

namespace OvApplication {

std::vector<Ov2DNode*> Ov2DNode::msModifiedNodes;
std::vector<std::vector<Ov2DNode*>*> Ov2DNode::msWalkedLists;

namespace {

const double cRadiansToDegrees = 57.29577951308232;

} // namespace

Ov2DNode::Ov2DNode(QGraphicsItem* item)
  : mStyle(Ov2DStyle::create())
  , mQGraphicsItem(item)
{
  mStyle->setOwner(this);
  nodeModified(this);
}

Ov2DNode::Ov2DNode(const Ov2DNode& other, QGraphicsItem* item)
  : OvObject()
  , mName(other.mName)
  , mVisible(other.mVisible)
  , mInitialTransform(other.mInitialTransform)
  , mLocalTransform(other.mLocalTransform)
  , mTranslation(other.mTranslation)
  , mScale(other.mScale)
  , mTransformOriginPoint(other.mTransformOriginPoint)
  , mRotation(other.mRotation)
  , mShear(other.mShear)
  , mStyle(other.mStyle != nullptr ? other.mStyle->clone() : nullptr)
  , mZValue(other.mZValue)
  , mQtOffset(other.mQtOffset)
  , mQGraphicsItem(item)
{
  if (mStyle != nullptr)
    mStyle->setOwner(this);
  nodeModified(this);
}

Ov2DNode::~Ov2DNode()
{
  // destroy() flushes first, so a listed node is only met here when it was never flushed
  // since its last change; the list must not keep its address.
  if (mIsListed) {
    msModifiedNodes.erase(std::remove(msModifiedNodes.begin(), msModifiedNodes.end(), this), msModifiedNodes.end());
    // A flush in progress may hold it still, ended by a report handler or another node's update.
    for (std::vector<Ov2DNode*>* walked : msWalkedLists)
      std::replace(walked->begin(), walked->end(), this, static_cast<Ov2DNode*>(nullptr));
  }
  delete mQGraphicsItem;
  mQGraphicsItem = nullptr;
  mStyle.reset();
}

Ov2DNode& Ov2DNode::operator=(const Ov2DNode& other)
{
  if (this == &other)
    return *this;
  OvObject::operator=(other);
  mName = other.mName;
  mVisible = other.mVisible;
  mInitialTransform = other.mInitialTransform;
  mLocalTransform = other.mLocalTransform;
  mTranslation = other.mTranslation;
  mScale = other.mScale;
  mTransformOriginPoint = other.mTransformOriginPoint;
  mRotation = other.mRotation;
  mShear = other.mShear;
  mZValue = other.mZValue;
  mQtOffset = other.mQtOffset;
  mGeometryModified = other.mGeometryModified;
  mPositionModified = other.mPositionModified;
  return *this;
}

void Ov2DNode::applyModification()
{
  // The flush takes the list as it stands: a node entered while it is walked (by an update, or
  // by a handler of a report an update raised) stays for the next flush, and a flush reached
  // from inside this one walks only those. A node ended meanwhile is struck out of the walked
  // list by its destructor.
  std::vector<Ov2DNode*> walked;
  walked.swap(msModifiedNodes);
  msWalkedLists.push_back(&walked);
  for (size_t i = 0; i < walked.size(); ++i) {
    Ov2DNode* node = walked[i];
    if (node == nullptr)
      continue;
    node->mIsListed = false;
    if (node->mUpdating) {
      // Listed again during its own update: written at the next flush.
      nodeModified(node);
      continue;
    }
    node->mUpdating = true;
    node->update();
    node->mUpdating = false;
    if (node->mEndPostponed)
      node->destroy();
  }
  msWalkedLists.pop_back();
  // The walked list keeps its room for the next flush when nothing was entered meanwhile.
  if (msModifiedNodes.empty()) {
    walked.clear();
    msModifiedNodes.swap(walked);
  }
}

bool Ov2DNode::postponeEndDuringUpdate()
{
  if (!mUpdating)
    return false;
  mEndPostponed = true;
  return true;
}

void Ov2DNode::nodeModified(Ov2DNode* node)
{
  if (node == nullptr || node->mIsListed)
    return;
  node->mIsListed = true;
  msModifiedNodes.push_back(node);
}

void Ov2DNode::destroy()
{
  if (postponeEndDuringUpdate())
    return;
  applyModification();
  if (mParent != nullptr)
    mParent->removeChild(this, false);
  OvObject::destroy();
}

Ov2DNode* Ov2DNode::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DNode*>(object);
}

bool Ov2DNode::isVisible() const
{
  for (const Ov2DNode* node = this; node != nullptr; node = node->mParent)
    if (!node->mVisible)
      return false;
  return true;
}

void Ov2DNode::setVisible(bool visible)
{
  if (visible == mVisible)
    return;
  mVisible = visible;
  positionModified();
}

void Ov2DNode::setZValue(int32_t zValue)
{
  mZValue = zValue;
  positionModified();
}

Ov2DStyle* Ov2DNode::editStyle()
{
  styleModified();
  return mStyle.get();
}

Ov2DStyle* Ov2DNode::setStyle(Ov2DStyle* style)
{
  if (style == nullptr || style == mStyle.get())
    return mStyle.get();
  // A style has one owner: another node's style is copied rather than shared.
  if (style->mOwner != nullptr && style->mOwner != this)
    style = style->clone();
  mStyle.reset();
  mStyle.reset(style);
  mStyle->setOwner(this);
  styleModified();
  return mStyle.get();
}

void Ov2DNode::setTransformOriginPoint(const OvVec2d& origin)
{
  mTransformOriginPoint = origin;
  positionModified();
}

void Ov2DNode::setRotation(double degrees)
{
  mRotation = degrees;
  positionModified();
}

void Ov2DNode::rotate(double degrees)
{
  mRotation += degrees;
  positionModified();
}

void Ov2DNode::setTranslation(const OvVec2d& translation)
{
  mTranslation = translation;
  positionModified();
}

void Ov2DNode::translate(const OvVec2d& delta)
{
  mTranslation = OvVec2d(mTranslation[0] + delta[0], mTranslation[1] + delta[1]);
  positionModified();
}

void Ov2DNode::setScale(const OvVec2d& scale)
{
  mScale = scale;
  positionModified();
}

void Ov2DNode::scale(const OvVec2d& factors)
{
  mScale = OvVec2d(mScale[0] * factors[0], mScale[1] * factors[1]);
  positionModified();
}

void Ov2DNode::setShear(const OvVec2d& shear)
{
  mShear = shear;
  positionModified();
}

void Ov2DNode::shear(const OvVec2d& delta)
{
  mShear = OvVec2d(mShear[0] + delta[0], mShear[1] + delta[1]);
  positionModified();
}

void Ov2DNode::setInitialTransform(const QTransform& transform)
{
  mInitialTransform = transform;
  positionModified();
}

void Ov2DNode::setLocalTransform(const QTransform& transform)
{
  const OvFoundation::OvMat4<double> matrix = Ov2DUtil::QTransformToOvMat4t(transform);
  OvFoundation::OvVec3<double> translation;
  OvFoundation::OvQuat<double> rotation;
  OvFoundation::OvVec3<double> scale;
  OvFoundation::OvQuat<double> scaleOrientation;
  matrix.decompose(translation, rotation, scale, scaleOrientation);
  mRotation = cRadiansToDegrees * rotation.getEulerAngles()[2];
  mScale = OvVec2d(scale[0], scale[1]);
  const double determinant = transform.m11() * transform.m22() - transform.m12() * transform.m21();
  if (determinant < 0.0) {
    // A mirror: the decomposition in space turns it about an axis of the plane, which a turn
    // in the plane cannot show. In the plane it is a turn after a scale whose second factor is
    // negative.
    const double first = std::hypot(transform.m11(), transform.m12());
    mRotation = cRadiansToDegrees * std::atan2(transform.m12(), transform.m11());
    mScale = OvVec2d(first, determinant / first);
  }
  mShear = OvVec2d(0.0, 0.0);
  // The rotation and scale turn about the origin point, which stays: the translation is the
  // one that brings the origin of the composed transform where the given one puts it.
  mTranslation = OvVec2d(0.0, 0.0);
  composeTransform();
  mTranslation = OvVec2d(translation[0] - mLocalTransform.dx(), translation[1] - mLocalTransform.dy());
  composeTransform();
  positionModified();
}

void Ov2DNode::setQtOffset(const OvVec2d& offset)
{
  mQtOffset = offset;
  geometryModified();
  positionModified();
}

void Ov2DNode::setIndex(unsigned index)
{
  mIndex = static_cast<int32_t>(index);
}

void Ov2DNode::internalSetParent(Ov2DNode* parent)
{
  if (parent == mParent)
    return;
  mParent = parent;
  if (parent != nullptr) {
    if (parent->editScene() != mScene)
      setScene(parent->editScene());
  } else if (mScene != nullptr) {
    setScene(nullptr);
    setIndex(0xFFFFFFFFu);
  }
  if (mQGraphicsItem != nullptr)
    mQGraphicsItem->setParentItem(parent != nullptr ? parent->mQGraphicsItem : nullptr);
}

void Ov2DNode::setParent(Ov2DNode* parent)
{
  if (parent == mParent)
    return;
  if (parent == nullptr) {
    mParent->removeChild(this, false);
    return;
  }
  // The new parent takes the node out of the current one when it accepts it.
  parent->insertChild(this, 0xFFFFFFFFu);
}

void Ov2DNode::setScene(Ov2DScene* scene)
{
  if (scene == mScene)
    return;
  if (mScene != nullptr) {
    mScene->unregisterNode(this);
    if (mQGraphicsItem != nullptr && mQGraphicsItem->scene() != nullptr)
      mQGraphicsItem->scene()->removeItem(mQGraphicsItem);
  }
  mScene = scene;
  if (mScene != nullptr)
    mScene->registerNode(this);
}

Ov2DNode* Ov2DNode::removeChild(Ov2DNode* child, bool destroy)
{
  if (child == nullptr || child->mParent != this || child->mIndex < 0 || getChild(unsigned(child->mIndex)) != child)
    return nullptr;
  return removeChildByIndex(unsigned(child->mIndex), destroy);
}

std::vector<Ov2DNode*> Ov2DNode::removeAllChildren(bool)
{
  return std::vector<Ov2DNode*>();
}

void Ov2DNode::update()
{
  if (mPositionModified) {
    composeTransform();
    updateQGraphicsItemPosition();
    mPositionModified = false;
  }
  if (isStyleModified()) {
    updateQGraphicsItemStyle();
    mStyle->modified(false);
  }
  if (mGeometryModified) {
    updateQGraphicsItemGeometry();
    mGeometryModified = false;
  }
}

bool Ov2DNode::isModified() const
{
  return mPositionModified || isStyleModified() || mGeometryModified;
}

void Ov2DNode::updateQGraphicsItemPosition() const
{
  if (mQGraphicsItem == nullptr)
    return;
  // An item whose transform is unchanged is left alone: Qt gives an item that was once given a
  // transform, even the identity, a dearer path at every paint.
  const QTransform transform = mInitialTransform * mLocalTransform;
  if (transform != mQGraphicsItem->transform())
    mQGraphicsItem->setTransform(transform, false);
  mQGraphicsItem->setZValue(double(mZValue));
  mQGraphicsItem->setVisible(mVisible);
}

void Ov2DNode::composeTransform()
{
  mLocalTransform.reset();
  mLocalTransform.translate(mTranslation[0], mTranslation[1]);
  mLocalTransform.translate(mTransformOriginPoint[0], mTransformOriginPoint[1]);
  mLocalTransform.rotate(mRotation, Qt::ZAxis);
  mLocalTransform.shear(mShear[0], mShear[1]);
  mLocalTransform.scale(mScale[0], mScale[1]);
  mLocalTransform.translate(-mTransformOriginPoint[0], -mTransformOriginPoint[1]);
}

Ov2DNode* Ov2DNode::setChild(Ov2DNode*, unsigned)
{
  return nullptr;
}

const Ov2DNode* Ov2DNode::getChild(unsigned) const
{
  return nullptr;
}

Ov2DNode* Ov2DNode::editChild(unsigned)
{
  return nullptr;
}

const Ov2DNode* Ov2DNode::getChildByName(const std::string&) const
{
  return nullptr;
}

Ov2DNode* Ov2DNode::editChildByName(const std::string&)
{
  return nullptr;
}

Ov2DNode* Ov2DNode::removeChildByIndex(unsigned, bool)
{
  return nullptr;
}

bool Ov2DNode::insertChild(Ov2DNode*, unsigned)
{
  return false;
}

Ov2DNode::OvRectd Ov2DNode::getBound()
{
  applyModification();
  if (mQGraphicsItem == nullptr)
    return OvRectd(0.0, 0.0, 0.0, 0.0);
  return Ov2DUtil::QRectFToOvRectt(mQGraphicsItem->sceneBoundingRect());
}

Ov2DNode::OvRectd Ov2DNode::getLocalBound()
{
  applyModification();
  if (mQGraphicsItem == nullptr)
    return OvRectd(0.0, 0.0, 0.0, 0.0);
  return Ov2DUtil::QRectFToOvRectt(mQGraphicsItem->boundingRect());
}

void Ov2DNode::geometryModified()
{
  mGeometryModified = true;
  nodeModified(this);
}

void Ov2DNode::positionModified()
{
  mPositionModified = true;
  nodeModified(this);
}

void Ov2DNode::styleModified()
{
  if (mStyle == nullptr)
    return;
  mStyle->modified(true);
  nodeModified(this);
}

bool Ov2DNode::isStyleModified() const
{
  return mStyle != nullptr && mStyle->isModified();
}

int32_t Ov2DNode::getOffsetZValue(int32_t value) const
{
  for (const Ov2DNode* node = this; node != nullptr && node->mParent != nullptr; node = node->mParent)
    value += node->mZValue;
  return value;
}

bool Ov2DNode::isAncestorOf(const Ov2DNode* node) const
{
  for (const Ov2DNode* current = node; current != nullptr; current = current->mParent)
    if (current == this)
      return true;
  return false;
}

} // namespace OvApplication
