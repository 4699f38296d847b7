// The fourth value-type registration of the script engine: bounding volumes, boxes,
// rectangles and planes.

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaBindSupport.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"

#include <luabind/operator.hpp>
#include <luabind/out_value_policy.hpp>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

using namespace OvFoundation;

namespace OvApplication {

namespace LuaBind {

using OvLuaBindSupport::OvTextStream;

// ---- Volumes

// No Lua class holds a 3D int vector: the centre of an int volume cannot be handed back,
// and asking for it raises as a call that matches no overload.
template <typename T> OvVec3<T> volumeCenter(const OvVolume<T>& volume)
{
  if constexpr (std::is_same<T, int>::value)
    throw std::invalid_argument("No matching overload found, candidates: no Lua class holds the 3D int vector "
                                "that getCenter of Volumei gives");
  else
    return volume.getCenter();
}
template <typename T> double volumeState(const OvVolume<T>& volume)
{
  return static_cast<double>(volume.getState());
}
// 0 null, 1 finite, 2 infinite, truncated toward zero; any other number changes nothing.
template <typename T> void setVolumeState(OvVolume<T>& volume, double state)
{
  if (OvLuaBindSupport::isWholeIn(state, eNull, eInfinite))
    volume.setState(static_cast<OvVolumeState>(static_cast<int32_t>(std::trunc(state))));
}
template <typename T> double volumeIntersects(const OvVolume<T>& volume, const OvVolume<T>& other)
{
  return static_cast<double>(volume.intersects(other));
}
template <typename T> double volumeType(const OvVolume<T>& volume)
{
  return static_cast<double>(volume.getType());
}

template <typename T> luabind::scope bindVolume(const char* name)
{
  typedef OvVolume<T> V;
  luabind::class_<V> c(name);
  c.def("setNull", &V::setNull)
      .def("setFinite", &V::setFinite)
      .def("setInfinite", &V::setInfinite)
      .def("setPoint", &V::setPoint)
      .def("isNull", &V::isNull)
      .def("isFinite", &V::isFinite)
      .def("isInfinite", &V::isInfinite)
      .def("isPoint", &V::isPoint)
      .def("getCenter", &volumeCenter<T>)
      .def("getWidth", &V::getWidth)
      .def("getHeight", &V::getHeight)
      .def("getLength", &V::getLength)
      .def("getRadius", &V::getRadius)
      .def("getArea", &V::getArea)
      .def("getVolume", &V::getVolume)
      .def("merge", &V::merge)
      .def("worldToLocal", &V::worldToLocal)
      .def("localToWorld", &V::localToWorld)
      .def("frameToFrame", &V::frameToFrame)
      .def("getIntersects", &volumeIntersects<T>)
      .def("getType", &volumeType<T>)
      .property("state", &volumeState<T>, &setVolumeState<T>);
  return c;
}

// ---- Boxes

template <typename T> std::string boxText(const OvBox<T>& box)
{
  if (box.isNull())
    return "null";
  const OvVec3<T>& center = box.getCenter();
  const OvVec3<T>& size = box.getSize();
  OvTextStream stream;
  stream << center.x << ' ' << center.y << ' ' << center.z << ' ' << size.x << ' ' << size.y << ' ' << size.z;
  return stream.str();
}
template <typename T> OvVec3<T> boxCenter(const OvBox<T>& box)
{
  return box.getCenter();
}
template <typename T> OvVec3<T> boxSize(const OvBox<T>& box)
{
  return box.getSize();
}
// Axes 0, 1 and 2, truncated toward zero; any other number gives the rectangle of no axis
// (NaN in all four).
template <typename T> OvRect<T> boxRect(const OvBox<T>& box, double axis)
{
  if (!OvLuaBindSupport::isWholeIn(axis, eAxisX, eAxisZ))
    return box.getRect(static_cast<OvAxis>(eAxisZ + 1));
  return box.getRect(static_cast<OvAxis>(static_cast<int32_t>(std::trunc(axis))));
}
// The merged box, new; neither operand changes.
template <typename T> OvBox<T> addBoxes(const OvBox<T>& a, const OvBox<T>& b)
{
  OvBox<T> merged(a);
  merged.merge(b);
  return merged;
}
template <typename T> T boxRay(const OvBox<T>& box, const OvRay<T>& ray)
{
  return box.intersects(ray);
}

template <typename T> luabind::scope bindBox(const char* name)
{
  typedef OvBox<T> B;
  typedef OvVec3<T> V;
  using luabind::value;
  luabind::class_<B, luabind::bases<OvVolume<T>>> c(name);
  c.def(luabind::constructor<>())
      .def(luabind::constructor<const V&, const V&>())
      .enum_("OvAxis")[value("eX", eAxisX), value("eY", eAxisY), value("eZ", eAxisZ)]
      .def("__tostring", &boxText<T>)
      .def("setNull", &B::setNull)
      .def("setFinite", &B::setFinite)
      .def("setInfinite", &B::setInfinite)
      .def("setPoint", &B::setPoint)
      .def("isPoint", &B::isPoint)
      .def("setCenter", &B::setCenter)
      .def("getCenter", &boxCenter<T>)
      .def("setSize", &B::setSize)
      .def("getSize", &boxSize<T>)
      .def("setWidth", &B::setWidth)
      .def("setHeight", &B::setHeight)
      .def("setLength", &B::setLength)
      .def("getWidth", &B::getWidth)
      .def("getHeight", &B::getHeight)
      .def("getLength", &B::getLength)
      .def("setMinMax", &B::setMinMax)
      .def("getRadius", &B::getRadius)
      .def("getArea", &B::getArea)
      .def("getVolume", &B::getVolume)
      .def("getRect", &boxRect<T>)
      .def("translate", &B::translate)
      .def("scale", &B::scale)
      .def("contains", &B::contains)
      .def("__add", &addBoxes<T>)
      .def("intersects", &boxRay<T>);
  return c;
}

// ---- Rectangles

template <typename T> std::string rectText(const OvRect<T>& rect)
{
  OvTextStream stream;
  stream << rect.origin.x << ' ' << rect.origin.y << ' ' << rect.getWidth() << ' ' << rect.getHeight();
  return stream.str();
}
template <typename T> bool equalRects(const OvRect<T>& a, const OvRect<T>& b)
{
  return a == b;
}
template <typename T> T rectWidth(const OvRect<T>& rect)
{
  return rect.getWidth();
}
// Numbers for the int classes are truncated toward zero, and one no int holds is refused
// rather than wrapped to some other int.
int32_t rectInt(double number, const char* part)
{
  return OvLuaBindSupport::heldInt(number, "Recti", part);
}
template <typename T> void setRectWidth(OvRect<T>& rect, T width)
{
  rect.setWidth(width);
}
void setRectiWidth(OvRect<int>& rect, double width)
{
  rect.setWidth(rectInt(width, "width"));
}
void setRectiHeight(OvRect<int>& rect, double height)
{
  rect.setHeight(rectInt(height, "height"));
}
void rectiFromNumbers(const luabind::argument& self, double x, double y, double width, double height)
{
  const int32_t ix = rectInt(x, "x"), iy = rectInt(y, "y");
  const int32_t iw = rectInt(width, "width"), ih = rectInt(height, "height");
  OvLuaBindSupport::adoptInstance(self, std::unique_ptr<OvRect<int>>(new OvRect<int>(ix, iy, iw, ih)));
}
void rectiFromOrigin(const luabind::argument& self, const OvVec2<int>& origin, double width, double height)
{
  const int32_t iw = rectInt(width, "width"), ih = rectInt(height, "height");
  OvLuaBindSupport::adoptInstance(self, std::unique_ptr<OvRect<int>>(new OvRect<int>(origin, iw, ih)));
}
template <typename T> T rectHeight(const OvRect<T>& rect)
{
  return rect.getHeight();
}
template <typename T> void setRectHeight(OvRect<T>& rect, T height)
{
  rect.setHeight(height);
}
template <typename T> OvVec2<T> rectOrigin(const OvRect<T>& rect)
{
  return rect.getOrigin();
}
template <typename T> void setRectOrigin(OvRect<T>& rect, const OvVec2<T>& origin)
{
  rect.setOrigin(origin);
}

template <typename T> luabind::scope bindRect(const char* name)
{
  typedef OvRect<T> R;
  typedef OvVec2<T> V;
  luabind::class_<R> c(name);
  c.def(luabind::constructor<>());
  if constexpr (std::is_same<T, int>::value)
    c.def("__init", &rectiFromNumbers).def("__init", &rectiFromOrigin);
  else
    c.def(luabind::constructor<T, T, T, T>()).def(luabind::constructor<const V&, T, T>());
  c.def(luabind::constructor<const V&, const V&>()).def("__eq", &equalRects<T>).def("__tostring", &rectText<T>);
  if constexpr (std::is_same<T, int>::value)
    c.property("width", &rectWidth<T>, &setRectiWidth).property("height", &rectHeight<T>, &setRectiHeight);
  else
    c.property("width", &rectWidth<T>, &setRectWidth<T>).property("height", &rectHeight<T>, &setRectHeight<T>);
  c.property("origin", &rectOrigin<T>, &setRectOrigin<T>);
  return c;
}

// ---- Planes

template <typename T> std::string planeText(const OvPlane<T>& plane)
{
  const OvVec3<T>& n = plane.getNormal();
  OvTextStream stream;
  stream << n.x << ' ' << n.y << ' ' << n.z << ' ' << plane.getOffset();
  return stream.str();
}
template <typename T> bool equalPlanes(const OvPlane<T>& a, const OvPlane<T>& b)
{
  return a == b;
}
// The hit point goes into the script's vector; the behind flag comes back as the second
// result (false when the ray runs parallel).
template <typename T>
bool planeRay(const OvPlane<T>& plane, const OvVec3<T>& origin, const OvVec3<T>& direction, OvVec3<T>& point,
              bool& behind)
{
  behind = false;
  return plane.intersectsRay(origin, direction, point, behind);
}
template <typename T>
bool planePlane(const OvPlane<T>& plane, const OvPlane<T>& other, OvVec3<T>& point, OvVec3<T>& direction)
{
  return plane.intersectsPlane(other, point, direction);
}
template <typename T>
OvVec3<T> planeProjection(const OvPlane<T>& plane, const OvVec3<T>& point, const OvVec3<T>& direction)
{
  return plane.projectPoint(point, direction);
}
template <typename T> T planeDistance(const OvPlane<T>& plane, const OvVec3<T>& point)
{
  return plane.getDistanceTo(point);
}

void planeiFromNumbers(const luabind::argument& self, double a, double b, double c, double d)
{
  using OvLuaBindSupport::heldInt;
  const int32_t ia = heldInt(a, "Planei", "a"), ib = heldInt(b, "Planei", "b");
  const int32_t ic = heldInt(c, "Planei", "c"), id = heldInt(d, "Planei", "d");
  OvLuaBindSupport::adoptInstance(self, std::unique_ptr<OvPlane<int>>(new OvPlane<int>(ia, ib, ic, id)));
}

// Int planes take and give 3D int vectors, for which no Lua class exists: those members
// match no call.
template <typename T> luabind::scope bindPlane(const char* name)
{
  typedef OvPlane<T> P;
  typedef OvVec3<T> V;
  luabind::class_<P> c(name);
  c.def(luabind::constructor<>()).def(luabind::constructor<const V&, const V&>());
  if constexpr (std::is_same<T, int>::value)
    c.def("__init", &planeiFromNumbers);
  else
    c.def(luabind::constructor<T, T, T, T>());
  c.def(luabind::constructor<const V&, const V&, const V&>())
      .def("__eq", &equalPlanes<T>)
      .def("__tostring", &planeText<T>)
      .def("intersectsPlane", &planePlane<T>)
      .def("intersectsRay", &planeRay<T>, luabind::pure_out_value(_5))
      .def("projectPoint", &planeProjection<T>)
      .def("getDistanceTo", &planeDistance<T>);
  return c;
}

} // namespace LuaBind

void OvScriptEngine::bind4()
{
  using namespace LuaBind;
  lua_State* L = mLuaState;
  luabind::module(
      L)[bindVolume<double>("Volumed"), bindVolume<float>("Volumef"), bindVolume<int>("Volumei"),
         bindBox<double>("Boxd"), bindBox<float>("Boxf"), bindRect<float>("Rectf"), bindRect<double>("Rectd"),
         bindRect<int>("Recti"), bindPlane<float>("Planef"), bindPlane<double>("Planed"), bindPlane<int>("Planei")];
  OvLuaBindSupport::refuseConstructionOf<OvVolume<double>>(L);
  OvLuaBindSupport::refuseConstructionOf<OvVolume<float>>(L);
  OvLuaBindSupport::refuseConstructionOf<OvVolume<int>>(L);
  OvLuaBindSupport::setAlias(L, "Volumed", "Volume");
  OvLuaBindSupport::setAlias(L, "Boxd", "Box");
  OvLuaBindSupport::setAlias(L, "Rectd", "Rect");
  OvLuaBindSupport::setAlias(L, "Planed", "Plane");
}

} // namespace OvApplication
