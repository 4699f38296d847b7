#include "ObjectPackage/OvOrderBase.h"

#include "ObjectPackage/OvContextHistory.h"

namespace OvFoundation {

OvOrderBase::OvOrderBase()
  : mHistory(nullptr)
{
}

OvOrderBase::OvOrderBase(const OvOrderBase& other) = default;
OvOrderBase& OvOrderBase::operator=(const OvOrderBase& other) = default;
OvOrderBase::~OvOrderBase() {}

bool OvOrderBase::doOrder()
{
  OvContextHistory* history = OvContextHistory::msCurrentContext;
  // An order that the history holds already is carried out again but keeps its one owner.
  if (history != nullptr && !history->holdsOrder(this)) {
    history->addOrder(this);
    mHistory = history;
  }
  // The order may end the history that now holds it while it is carried out.
  return OvContextHistory::applyHeldOrder(this);
}

bool OvOrderBase::undoOrder()
{
  return revertOrder();
}

} // namespace OvFoundation
