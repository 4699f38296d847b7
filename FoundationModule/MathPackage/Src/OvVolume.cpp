#include "MathPackage/OvVolume.h"

namespace OvFoundation {

template <class T> OvVolumeIntersectionState OvVolume<T>::intersects(const OvVolume& other) const
{
  if (getType() == eVoidVolume || other.getType() == eVoidVolume)
    return eIntersecting;
  const OvVolumeState state = getState();
  const OvVolumeState otherState = other.getState();
  if (otherState == eFinite) {
    if (state == eNull)
      return eOutside;
    if (state == eInfinite)
      return eInside;
    return intersectsCaseFinite(other);
  }
  if (otherState == eNull)
    return state == eInfinite ? eInside : eOutside;
  // Against an infinite argument only a finite receiver intersects; any other, a null one
  // included, is inside it.
  if (state == eFinite)
    return eIntersecting;
  return eInside;
}

template <class T> void OvVolume<T>::merge(const OvVolume& other)
{
  if (getType() == eVoidVolume || other.getType() == eVoidVolume)
    return;
  switch (other.getState()) {
  case eFinite:
    if (getState() != eInfinite)
      mergeCaseFinite(other);
    break;
  case eInfinite:
    setInfinite();
    break;
  default:
    break;
  }
}

template <class T> OvVolume<T>& OvVolume<T>::operator=(const OvVolume& other)
{
  // Made null first, a volume assigned to itself would be lost.
  if (this == &other)
    return *this;
  setNull();
  merge(other);
  return *this;
}

template class OvVolume<int>;
template class OvVolume<float>;
template class OvVolume<double>;
template class OvVolume<int64_t>;

} // namespace OvFoundation
