// The first value-type registration of the script engine: vectors, rays, way points,
// intersection points, easing functions and the integer list.

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaBindSupport.h"
#include "LuaPackage/Src/OvLuaEasing.h"

#include "MathPackage/OvIntersectionPoint.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using namespace OvFoundation;

namespace OvApplication {

namespace {

using OvLuaBindSupport::heldInt;

// The integer list of scripts. Its checks raise Lua errors (as exceptions luabind turns
// into them) and change nothing.
class OvLuaIntVector : public std::vector<int>
{
public:
  OvLuaIntVector() = default;
  // The count arrives as a Lua number and is truncated toward zero, so IntVector(2.9) holds two
  // elements.
  explicit OvLuaIntVector(double count)
  {
    // The comparison is negated so that NaN, for which count >= 0.0 is false, is refused too. It
    // runs before the cast below because converting a double that size_t cannot hold is undefined.
    // Exactly 67108864 (1 << 26) still passes; -0.5 does not, although it would truncate to 0.
    if (!(count >= 0.0) || count > cMaxCount)
      throw std::length_error("IntVector: invalid size");
    // resize value-initializes the new elements, so the list starts out as zeros.
    resize(static_cast<size_t>(count));
  }
  // heldInt raises before push_back runs, so a refused number leaves the list as it was.
  void pushBack(double value) { push_back(heldInt(value, "IntVector", "value")); }
  unsigned getSize() const { return static_cast<unsigned>(size()); }
  void clearAll() { clear(); }
  // Replaces an existing element and never grows the list. Indices start at 0, unlike those of Lua
  // tables: with three elements, 2.9 writes element 2, while 3 and -0.5 raise.
  void set(double index, double value)
  {
    // Both tests are written so that NaN fails them, and an empty list refuses every index. They
    // must come before the cast to size_t, which has no defined result for a negative or huge
    // double.
    if (!(index >= 0.0) || !(index < static_cast<double>(size())))
      throw std::out_of_range("IntVector: index out of range");
    (*this)[static_cast<size_t>(index)] = heldInt(value, "IntVector", "value");
  }

  // Far beyond any list a script hands over, well below what an allocation can serve.
  static constexpr double cMaxCount = 1 << 26;
};

// A number for a component of type T: int components are truncated toward zero, and a number
// no int holds is refused rather than wrapped.
template <typename T> T toComponent(double value, const char* part)
{
  // Only the int branch can raise, and part names the component in its error. Floating components
  // ignore part, and a float component rounds the double to its own precision.
  if constexpr (std::is_same<T, int>::value)
    return heldInt(value, "Vec2i", part);
  else
    return static_cast<T>(value);
}

// Vectors.
template <typename V, unsigned I> double getComponent(const V& v)
{
  return static_cast<double>(v[I]);
}
template <typename V, unsigned I> void setComponent(V& v, double value)
{
  // v[0] on a non-const vector yields a reference, which has to be stripped before the type can be
  // compared with int in toComponent.
  typedef typename std::remove_reference<decltype(v[0])>::type T;
  static const char* const sNames[] = {"x", "y", "z"};
  // The conversion raises before anything is stored, so a refused number leaves the old component
  // in place.
  v[I] = toComponent<T>(value, sNames[I]);
}
// The int vector from two numbers, each truncated toward zero.
void vec2iFromNumbers(const luabind::argument& self, double x, double y)
{
  // Both numbers are checked before the vector is allocated, so a refusal leaves nothing half
  // built. For example, (2.9, -2.9) becomes (2, -2).
  const int ix = heldInt(x, "Vec2i", "x");
  const int iy = heldInt(y, "Vec2i", "y");
  // The unique_ptr hands ownership of the new vector to the Lua instance that is being
  // constructed.
  OvLuaBindSupport::adoptInstance(self, std::unique_ptr<OvVec2<int>>(new OvVec2<int>(ix, iy)));
}

template <typename T> std::string vec2Text(const OvVec2<T>& v)
{
  OvLuaBindSupport::OvTextStream stream;
  stream << v.x << ' ' << v.y;
  return stream.str();
}
template <typename T> std::string vec3Text(const OvVec3<T>& v)
{
  OvLuaBindSupport::OvTextStream stream;
  stream << v.x << ' ' << v.y << ' ' << v.z;
  return stream.str();
}

// Here and in subVectors the left operand is const and the right one a copy, so the script's own
// vectors stay unchanged and the result is a new value.
template <typename V> V addVectors(const V& a, V b)
{
  return a + b;
}
template <typename V> V subVectors(const V& a, V b)
{
  return a - b;
}
// Lua derives ~= from __eq as well, so this one function decides both comparisons.
template <typename V> bool equalVectors(const V& a, V b)
{
  return a == b;
}
// T appears in no parameter and cannot be deduced, so the registration has to name it. For int
// vectors the factor is truncated before the product: (3, 4) * 1.9 gives (3, 4), not (5, 7).
template <typename V, typename T> V mulScalar(const V& a, double s)
{
  return a * toComponent<T>(s, "factor");
}

// Integer division truncates toward zero; a zero divisor, and the smallest int divided by
// -1, have no result and raise.
template <typename T> T divideComponent(T a, T b)
{
  // In C++ both cases below are undefined for int and can stop the process, so they have to be
  // caught before the division.
  if constexpr (std::is_same<T, int>::value) {
    if (b == 0)
      throw std::domain_error("Vector division by zero");
    // The quotient would be 2147483648, one more than the largest int.
    if (a == INT_MIN && b == -1)
      throw std::domain_error("Vector division overflow");
  }
  return a / b;
}
template <typename T> OvVec2<T> divVec2(const OvVec2<T>& a, double s)
{
  if constexpr (std::is_same<T, int>::value) {
    // The divisor is truncated first, so 0.5 becomes 0 and raises, while (7, -7) / 2.9 divides by
    // 2 and gives (3, -3).
    const int d = toComponent<int>(s, "divisor");
    return OvVec2<T>(divideComponent(a.x, d), divideComponent(a.y, d));
  } else {
    // One division and a product per component; the last digit can differ from dividing directly.
    // A zero divisor does not raise here: r becomes infinite, which makes a zero component NaN and
    // the others infinite.
    const T r = T(1) / static_cast<T>(s);
    return OvVec2<T>(a.x * r, a.y * r);
  }
}
// Registered for float and double only, so it needs no int guards. Dividing (2, 4, 8) by 4 uses r
// = 0.25 and gives (0.5, 1, 2).
template <typename T> OvVec3<T> divVec3(const OvVec3<T>& a, double s)
{
  const T r = T(1) / static_cast<T>(s);
  return OvVec3<T>(a.x * r, a.y * r, a.z * r);
}

// Through the vector's own products, which wrap for int components instead of overflowing.
template <typename T> T dot2(const OvVec2<T>& a, OvVec2<T> b)
{
  return a.dot(b);
}
// In two dimensions the cross product is a single number, not a vector as in cross3.
template <typename T> T cross2(const OvVec2<T>& a, OvVec2<T> b)
{
  return a.cross(b);
}
template <typename T> T dot3(const OvVec3<T>& a, OvVec3<T> b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the operands sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
// them gives (0, 0, -1).
template <typename T> OvVec3<T> cross3(const OvVec3<T>& a, OvVec3<T> b)
{
  return OvVec3<T>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// The return type follows getLength, so an int vector's length is not forced into the component
// type.
template <typename V> auto lengthOf(const V& v) -> decltype(v.getLength())
{
  return v.getLength();
}
// Changes the script's vector in place and returns nothing, so a call cannot be chained.
template <typename V> void normalizeVector(V& v)
{
  v.normalize();
}
template <typename V> bool isNullVector(const V& v)
{
  return v.isNull();
}

// U: the component type of the vector the class converts from (its own for int vectors).
template <typename T, typename U> luabind::scope bindVec2(const char* name)
{
  typedef OvVec2<T> V;
  luabind::class_<V> c(name);
  // Int vectors take their numbers as doubles through vec2iFromNumbers, so that heldInt checks
  // them instead of luabind converting them to int itself.
  if constexpr (std::is_same<T, int>::value)
    c.def("__init", &vec2iFromNumbers);
  else
    c.def(luabind::constructor<T, T>());
  // With the arguments bind1 passes, Vec2f converts from Vec2d, Vec2d from Vec2f, and Vec2i copies
  // another Vec2i.
  c.def(luabind::constructor<const OvVec2<U>&>())
      .def("__tostring", &vec2Text<T>)
      .def("__add", &addVectors<V>)
      .def("__sub", &subVectors<V>)
      .def("__mul", &mulScalar<V, T>)
      .def("__div", &divVec2<T>)
      .def("__eq", &equalVectors<V>)
      .def("length", &lengthOf<V>)
      .def("normalize", &normalizeVector<V>)
      .def("dot", &dot2<T>)
      .def("cross", &cross2<T>)
      .def("isNull", &isNullVector<V>)
      .property("x", &getComponent<V, 0>, &setComponent<V, 0>)
      .property("y", &getComponent<V, 1>, &setComponent<V, 1>);
  // The class is only described so far; it enters the Lua state when bind1 passes this scope to
  // luabind::module.
  return c;
}

template <typename T> luabind::scope bindVec3(const char* name)
{
  typedef OvVec3<T> V;
  luabind::class_<V> c(name);
  // luabind picks between the two __mul overloads by the right operand: (1, 2, 3) * 2 is the
  // vector (2, 4, 6), while (1, 2, 3) * (4, 5, 6) is the number 32.
  c.def(luabind::constructor<T, T, T>())
      .def(luabind::constructor<const V&>())
      .def("__tostring", &vec3Text<T>)
      .def("__add", &addVectors<V>)
      .def("__sub", &subVectors<V>)
      .def("__mul", &mulScalar<V, T>)
      .def("__mul", &dot3<T>)
      .def("__div", &divVec3<T>)
      .def("__eq", &equalVectors<V>)
      .def("length", &lengthOf<V>)
      .def("normalize", &normalizeVector<V>)
      .def("dot", &dot3<T>)
      .def("cross", &cross3<T>)
      .def("isNull", &isNullVector<V>)
      .property("x", &getComponent<V, 0>, &setComponent<V, 0>)
      .property("y", &getComponent<V, 1>, &setComponent<V, 1>)
      .property("z", &getComponent<V, 2>, &setComponent<V, 2>);
  return c;
}

// Rays.
template <typename T> OvVec3<T> rayOrigin(const OvRay<T>& ray)
{
  // The script receives a copy, so writing to ray.origin.x does not move the ray; a whole vector
  // has to be assigned to origin. The other vector properties of rays, way points and intersection
  // points work the same way.
  return ray.getOrigin();
}
template <typename T> void setRayOrigin(OvRay<T>& ray, const OvVec3<T>& origin)
{
  ray.setOrigin(origin);
}
template <typename T> OvVec3<T> rayDirection(const OvRay<T>& ray)
{
  return ray.getDirection();
}
template <typename T> void setRayDirection(OvRay<T>& ray, const OvVec3<T>& direction)
{
  ray.setDirection(direction);
}
template <typename T> luabind::scope bindRay(const char* name)
{
  typedef OvRay<T> R;
  luabind::class_<R> c(name);
  c.def(luabind::constructor<const OvVec3<T>&, const OvVec3<T>&>())
      .property("origin", &rayOrigin<T>, &setRayOrigin<T>)
      .property("direction", &rayDirection<T>, &setRayDirection<T>);
  return c;
}

// Way points.
template <typename T> OvVec3<T> wayPosition(const OvWayPoint<T>& p)
{
  return p.position;
}
template <typename T> void setWayPosition(OvWayPoint<T>& p, const OvVec3<T>& v)
{
  p.position = v;
}
template <typename T> OvVec3<T> wayVelocity(const OvWayPoint<T>& p)
{
  return p.cubicVelocity;
}
template <typename T> void setWayVelocity(OvWayPoint<T>& p, const OvVec3<T>& v)
{
  p.cubicVelocity = v;
}
template <typename T> double wayTime(const OvWayPoint<T>& p)
{
  return static_cast<double>(p.time);
}
template <typename T> void setWayTime(OvWayPoint<T>& p, double time)
{
  // A WayPointf rounds the time to float, so 0.1 reads back as about 0.100000001.
  p.time = static_cast<T>(time);
}
template <typename T> std::string wayText(const OvWayPoint<T>& p)
{
  OvLuaBindSupport::OvTextStream stream;
  // The order is position, time, velocity, with the vectors in the same form as their own
  // __tostring.
  stream << vec3Text(p.position) << " | " << p.time << " | " << vec3Text(p.cubicVelocity);
  return stream.str();
}
template <typename T> luabind::scope bindWayPoint(const char* name)
{
  typedef OvWayPoint<T> W;
  luabind::class_<W> c(name);
  c.def(luabind::constructor<>())
      .def("__tostring", &wayText<T>)
      .property("position", &wayPosition<T>, &setWayPosition<T>)
      .property("time", &wayTime<T>, &setWayTime<T>)
      .property("cubicVelocity", &wayVelocity<T>, &setWayVelocity<T>);
  return c;
}

// Intersection points.
template <typename T, OvVec3<T> OvIntersectionPoint<T>::*M> OvVec3<T> pointVector(const OvIntersectionPoint<T>& p)
{
  return p.*M;
}
// The member pointer M is a template argument, so one getter and setter pair serves origin,
// position and normal, and each instantiation is still a plain function luabind can bind.
template <typename T, OvVec3<T> OvIntersectionPoint<T>::*M>
void setPointVector(OvIntersectionPoint<T>& p, const OvVec3<T>& v)
{
  p.*M = v;
}
template <typename T> double pointDistance(const OvIntersectionPoint<T>& p)
{
  return static_cast<double>(p.distance);
}
template <typename T> void setPointDistance(OvIntersectionPoint<T>& p, double distance)
{
  p.distance = static_cast<T>(distance);
}
template <typename T> luabind::scope bindIntersectionPoint(const char* name)
{
  typedef OvIntersectionPoint<T> P;
  luabind::class_<P> c(name);
  c.def(luabind::constructor<>())
      .property("origin", &pointVector<T, &P::origin>, &setPointVector<T, &P::origin>)
      .property("position", &pointVector<T, &P::position>, &setPointVector<T, &P::position>)
      .property("normal", &pointVector<T, &P::normal>, &setPointVector<T, &P::normal>)
      .property("distance", &pointDistance<T>, &setPointDistance<T>);
  return c;
}

// Both names refer to the same class object, so instances made through either have the same type.
// If from is not yet a global, nil is stored and the second name stays undefined.
void alias(lua_State* L, const char* from, const char* to)
{
  LuaCompat::pushGlobals(L);
  lua_getfield(L, -1, from);
  // The globals table lies below the fetched value, hence -2. lua_setfield pops the value and the
  // lua_pop after it the table, which leaves the stack as it was.
  lua_setfield(L, -2, to);
  lua_pop(L, 1);
}

} // namespace

void OvScriptEngine::bind1()
{
  using luabind::constructor;
  using luabind::def;
  lua_State* L = mLuaState;
  // No constructor is registered, so Easing serves scripts as a table of functions, called as
  // Easing.BackIn(...). The three Linear names share one function.
  luabind::class_<OvLuaEasing> easing("Easing");
  easing.scope[def("BackIn", &OvLuaEasing::backIn), def("BackOut", &OvLuaEasing::backOut),
               def("BackInOut", &OvLuaEasing::backInOut), def("BounceIn", &OvLuaEasing::bounceIn),
               def("BounceOut", &OvLuaEasing::bounceOut), def("BounceInOut", &OvLuaEasing::bounceInOut),
               def("CircIn", &OvLuaEasing::circIn), def("CircOut", &OvLuaEasing::circOut),
               def("CircInOut", &OvLuaEasing::circInOut), def("CubicIn", &OvLuaEasing::cubicIn),
               def("CubicOut", &OvLuaEasing::cubicOut), def("CubicInOut", &OvLuaEasing::cubicInOut),
               def("ElasticIn", &OvLuaEasing::elasticIn), def("ElasticOut", &OvLuaEasing::elasticOut),
               def("ElasticInOut", &OvLuaEasing::elasticInOut), def("ExpoIn", &OvLuaEasing::expoIn),
               def("ExpoOut", &OvLuaEasing::expoOut), def("ExpoInOut", &OvLuaEasing::expoInOut),
               def("LinearIn", &OvLuaEasing::linear), def("LinearOut", &OvLuaEasing::linear),
               def("LinearInOut", &OvLuaEasing::linear), def("QuadIn", &OvLuaEasing::quadIn),
               def("QuadOut", &OvLuaEasing::quadOut), def("QuadInOut", &OvLuaEasing::quadInOut),
               def("QuartIn", &OvLuaEasing::quartIn), def("QuartOut", &OvLuaEasing::quartOut),
               def("QuartInOut", &OvLuaEasing::quartInOut), def("QuintIn", &OvLuaEasing::quintIn),
               def("QuintOut", &OvLuaEasing::quintOut), def("QuintInOut", &OvLuaEasing::quintInOut),
               def("SineIn", &OvLuaEasing::sineIn), def("SineOut", &OvLuaEasing::sineOut),
               def("SineInOut", &OvLuaEasing::sineInOut)];

  luabind::class_<OvLuaIntVector> intVector("IntVector");
  // The size is taken as a double so that the class's own range check sees the script's number
  // unconverted.
  intVector.def(constructor<>())
      .def(constructor<double>())
      .def("push_back", &OvLuaIntVector::pushBack)
      .def("size", &OvLuaIntVector::getSize)
      .def("clear", &OvLuaIntVector::clearAll)
      .def("set", &OvLuaIntVector::set);

  // Without a module name luabind registers the classes as globals, which is where alias looks
  // them up.
  luabind::module(
      L)[intVector, easing, bindVec2<float, double>("Vec2f"), bindVec2<double, float>("Vec2d"),
         bindVec2<int, int>("Vec2i"), bindVec3<float>("Vec3f"), bindVec3<double>("Vec3d"), bindRay<float>("Rayf"),
         bindRay<double>("Rayd"), bindWayPoint<float>("WayPointf"), bindWayPoint<double>("WayPointd"),
         bindIntersectionPoint<float>("IntersectionPointf"), bindIntersectionPoint<double>("IntersectionPointd")];

  // These calls must follow the registration above. The names without a suffix stand for the
  // double variants.
  alias(L, "Vec2d", "Vec2");
  alias(L, "Vec3d", "Vec3");
  alias(L, "Rayd", "Ray");
  alias(L, "WayPointd", "WayPoint");
  alias(L, "IntersectionPointd", "IntersectionPoint");
}

} // namespace OvApplication
