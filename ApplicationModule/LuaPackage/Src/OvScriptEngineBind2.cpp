// The second value-type registration of the script engine: URLs, colours, quaternions and
// 4x4 matrices.

#include "LuaPackage/OvLuaBinder.h"
#include "LuaPackage/OvScriptEngine.h"
#include "LuaPackage/Src/OvLuaBindSupport.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/OvURLText.h"

#include <luabind/operator.hpp>
#include <luabind/out_value_policy.hpp>
#include <luabind/return_reference_to_policy.hpp>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

using namespace OvFoundation;

namespace OvApplication {

namespace LuaBind {

using OvLuaBindSupport::OvTextStream;
using OvLuaBindSupport::streamText;

// ---- URLs

// Scheme constants from Lua numbers, truncated toward zero: the enumeration's values only (a
// number beyond them, or the 5 between eURL and eLocalPath, would be no value of the
// enumeration at all).
OvURL::OvSchemeType schemeOf(double number)
{
  if (!OvLuaBindSupport::isWholeIn(number, OvURL::eFile, OvURL::eLocalPath) ||
      std::trunc(number) == static_cast<double>(OvURL::eURL + 1))
    throw std::invalid_argument("URL: invalid scheme type");
  return static_cast<OvURL::OvSchemeType>(static_cast<int32_t>(std::trunc(number)));
}
// A port a URL holds as given: a number beyond them was wrapped, and read back as another
// port or as the scheme's default.
unsigned urlPort(const OvURL& url)
{
  return url.getPort();
}
void setUrlPort(OvURL& url, double port)
{
  url.setPort(static_cast<unsigned>(OvLuaBindSupport::heldWhole(port, "URL", "port", 0, INT32_MAX)));
}
// A script meets a URL in the text that object files and the URL editor hold: the name of a
// file with a '#', a '?' or a '%' in it reads back whole from the text toString gives.
void urlFromText(const luabind::argument& self, const std::string& text, double scheme)
{
  const OvURL::OvSchemeType type = schemeOf(scheme);
  std::unique_ptr<OvURL> url(new OvURL());
  OvURLText::fromText(*url, text, type);
  OvLuaBindSupport::adoptInstance(self, std::move(url));
}
bool urlFromString(OvURL& url, const std::string& text, double scheme)
{
  return OvURLText::fromText(url, text, schemeOf(scheme));
}
std::string urlToString(const OvURL& url)
{
  return OvURLText::toText(url);
}
bool urlCheckScheme(const OvURL& url, double scheme)
{
  return url.checkScheme(schemeOf(scheme));
}

std::string urlText(const OvURL& url)
{
  return streamText(url);
}
bool urlEqual(const OvURL& a, const OvURL& b)
{
  return a == b;
}
std::string urlLocalPath(const OvURL& url)
{
  return url.getLocalPath();
}
void setUrlLocalPath(OvURL& url, const std::string& path)
{
  url.fromLocalPath(path);
}

luabind::scope bindURL()
{
  using luabind::value;
  luabind::class_<OvURL> c("URL");
  c.def("__init", &urlFromText)
      .enum_("OvSchemeType")[value("eFile", OvURL::eFile), value("eHttp", OvURL::eHttp), value("eFtp", OvURL::eFtp),
                             value("eResource", OvURL::eResource), value("eURL", OvURL::eURL),
                             value("eLocalPath", OvURL::eLocalPath)]
      .scope[luabind::def("getRelativeURL", &OvURL::getRelativeURL)]
      .def("__tostring", &urlText)
      .def("__eq", &urlEqual)
      .property("path", &OvURL::getPath, &OvURL::setPath)
      .property("query", &OvURL::getQuery, &OvURL::setQuery)
      .property("fragment", &OvURL::getFragment, &OvURL::setFragment)
      .property("host", &OvURL::getHost, &OvURL::setHost)
      .property("scheme", &OvURL::getScheme, &OvURL::setScheme)
      .property("port", &urlPort, &setUrlPort)
      .property("user", &OvURL::getUserInformation, &OvURL::setUserInformation)
      .property("localPath", &urlLocalPath, &setUrlLocalPath)
      .def("extension", &OvURL::getExtension, &OvURL::setExtension)
      .def("filename", &OvURL::getFileName, &OvURL::setFileName)
      .def("isRelative", &OvURL::isRelative)
      .def("isEmpty", &OvURL::isEmpty)
      .def("setCanonicalPath", &OvURL::setCanonicalPath)
      .def("clear", &OvURL::clear)
      // The URL itself comes back: the same Lua instance, never a view that could outlive it.
      .def("appendPath", &OvURL::appendPath, luabind::return_reference_to(_1))
      .def("toString", &urlToString)
      .def("getLocalPath", &OvURL::getLocalPath)
      .def("getDirectory", &OvURL::getDirectory)
      .def("getLocalDirectory", &OvURL::getLocalDirectory)
      .def("getBasename", &OvURL::getBasename)
      .def("fromString", &urlFromString)
      .def("fromLocalPath", &OvURL::fromLocalPath)
      .def("checkScheme", &urlCheckScheme)
      .def("getAbsoluteURL", &OvURL::getAbsoluteURL)
      .def("setAbsoluteURL", &OvURL::setAbsoluteURL)
      .def("setRelativeURL", &OvURL::setRelativeURL, luabind::return_reference_to(_1))
      .def("setFileName", &OvURL::setFileName)
      .def("getFileName", &OvURL::getFileName);
  return c;
}

// ---- Colours

std::string colorText(const OvColor& color)
{
  return streamText(color);
}
// The named colour with that alpha; a number that names no colour (NaN and numbers past the
// range of an int included) gives white, as the colour's own constructor does for a name
// beyond its table.
void colorFromName(const luabind::argument& self, double name, float alpha)
{
  const bool named = OvLuaBindSupport::isWholeIn(name, OvColor::eAqua, OvColor::eYellow);
  std::unique_ptr<OvColor> color(
      named ? new OvColor(static_cast<OvColor::OvColorName>(static_cast<int32_t>(std::trunc(name))), alpha)
            : new OvColor(1.0f, 1.0f, 1.0f, alpha));
  OvLuaBindSupport::adoptInstance(self, std::move(color));
}
OvColor addColors(const OvColor& a, const OvColor& b)
{
  return a + b;
}
OvColor subColors(const OvColor& a, const OvColor& b)
{
  return a - b;
}
OvColor mulColor(const OvColor& a, float s)
{
  return a * s;
}
bool equalColors(const OvColor& a, const OvColor& b)
{
  return a == b;
}
// The three results come back as three numbers (luabind's out values), never through
// references a script cannot hand over.
void rgbToHsv(float r, float g, float b, float& h, float& s, float& v)
{
  h = s = v = 0.0f;
  OvColor::convertRGBtoHSV(r, g, b, h, s, v);
}
// A hue outside [0, 360) with a saturation above 0 gives no colour: the results are then
// the zeros they start from.
void hsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
  r = g = b = 0.0f;
  OvColor::convertHSVtoRGB(h, s, v, r, g, b);
}

luabind::scope bindColor()
{
  using luabind::value;
  luabind::class_<OvColor> c("Color");
  c.def(luabind::constructor<float, float, float>())
      .def(luabind::constructor<float, float, float, float>())
      .def("__init", &colorFromName)
      .enum_("OvColorName")
          [value("eAqua", OvColor::eAqua), value("eBlack", OvColor::eBlack), value("eBlue", OvColor::eBlue),
           value("eFuchsia", OvColor::eFuchsia), value("eGray", OvColor::eGray), value("eGreen", OvColor::eGreen),
           value("eLime", OvColor::eLime), value("eMaroon", OvColor::eMaroon), value("eNavy", OvColor::eNavy),
           value("eOlive", OvColor::eOlive), value("eOrange", OvColor::eOrange), value("ePurple", OvColor::ePurple),
           value("eRed", OvColor::eRed), value("eSilver", OvColor::eSilver), value("eTeal", OvColor::eTeal),
           value("eWhite", OvColor::eWhite), value("eYellow", OvColor::eYellow)]
      .def("__tostring", &colorText)
      .def("__add", &addColors)
      .def("__sub", &subColors)
      .def("__mul", &mulColor)
      .def("__eq", &equalColors)
      .property("red", &OvColor::getRed, &OvColor::setRed)
      .property("green", &OvColor::getGreen, &OvColor::setGreen)
      .property("blue", &OvColor::getBlue, &OvColor::setBlue)
      .property("alpha", &OvColor::getAlpha, &OvColor::setAlpha)
      .def("setGamma", &OvColor::setGammaCorrection)
      .def("setHSV", &OvColor::setHSV)
      .def("getHtmlName", &OvColor::getHtmlName)
      .def("toR8G8B8A8", &OvColor::toR8G8B8A8)
      .scope[luabind::def("RGB2HSV", &rgbToHsv,
                          luabind::pure_out_value(_4) + luabind::pure_out_value(_5) + luabind::pure_out_value(_6)),
             luabind::def("HSV2RGB", &hsvToRgb,
                          luabind::pure_out_value(_4) + luabind::pure_out_value(_5) + luabind::pure_out_value(_6))];
  return c;
}

// ---- Quaternions

template <typename T> std::string quatText(const OvQuat<T>& q)
{
  OvTextStream stream;
  stream << q.x << ' ' << q.y << ' ' << q.z << ' ' << q.w;
  return stream.str();
}
template <typename T> OvQuat<T> addQuats(const OvQuat<T>& a, const OvQuat<T>& b)
{
  return a + b;
}
template <typename T> OvQuat<T> subQuats(const OvQuat<T>& a, const OvQuat<T>& b)
{
  return a - b;
}
template <typename T> OvQuat<T> mulQuats(const OvQuat<T>& a, const OvQuat<T>& b)
{
  return a * b;
}
template <typename T> bool equalQuats(const OvQuat<T>& a, const OvQuat<T>& b)
{
  return a == b;
}
// The constructor from Euler angles (heading, pitch, roll).
template <typename T> void quatFromEuler(const luabind::argument& self, T heading, T pitch, T roll)
{
  std::unique_ptr<OvQuat<T>> q(new OvQuat<T>());
  q->setEulerAngles(OvVec3<T>(heading, pitch, roll));
  OvLuaBindSupport::adoptInstance(self, std::move(q));
}
template <typename T> T quatAngle(const OvQuat<T>& q)
{
  return q.getAngle();
}
template <typename T> void setQuatAngle(OvQuat<T>& q, T angle)
{
  q.setAxisAngle(q.getAxis(), angle);
}
template <typename T> OvVec3<T> quatAxis(const OvQuat<T>& q)
{
  return q.getAxis();
}
template <typename T> void setQuatAxis(OvQuat<T>& q, const OvVec3<T>& axis)
{
  q.setAxisAngle(axis, q.getAngle());
}
template <typename T> void setQuatAxisAngle(OvQuat<T>& q, const OvVec3<T>& axis, T angle)
{
  q.setAxisAngle(axis, angle);
}
template <typename T> T quatLength(const OvQuat<T>& q)
{
  return q.getLength();
}
template <typename T> OvQuat<T> quatInverse(const OvQuat<T>& q)
{
  return q.getInverse();
}
template <typename T> OvVec3<T> quatFront(const OvQuat<T>& q)
{
  return q.getFrontDirection();
}
// A script gives a direction of any length: the rotation takes its unit vector (a direction
// of another length turned the front elsewhere, and with a twist gave a quaternion that also
// scales), and no direction at all leaves no rotation.
template <typename T> bool unitDirection(const OvVec3<T>& d, OvVec3<T>& unit)
{
  unit = d;
  unit.normalize();
  return !unit.isNull() && unit.isValid();
}
template <typename T> void setQuatFront(OvQuat<T>& q, const OvVec3<T>& d)
{
  OvVec3<T> unit;
  if (unitDirection(d, unit))
    q.setFrontDirection(unit);
  else
    q = OvQuat<T>();
}
template <typename T> void setQuatFrontAndTwist(OvQuat<T>& q, const OvVec3<T>& d, T twist)
{
  OvVec3<T> unit;
  if (unitDirection(d, unit))
    q.setFrontDirectionAndTwist(unit, twist);
  else
    q = OvQuat<T>();
}
template <typename T> OvVec3<T> quatRotate(const OvQuat<T>& q, const OvVec3<T>& v)
{
  return q.rotate(v);
}
template <typename T> OvMat4<T> quatMatrix(const OvQuat<T>& q)
{
  return q.getMatrix();
}
template <typename T> OvVec3<T> quatEuler(const OvQuat<T>& q)
{
  return q.getEulerAngles();
}
template <typename T> void setQuatEuler(OvQuat<T>& q, const OvVec3<T>& angles)
{
  q.setEulerAngles(angles);
}
template <typename T> OvQuat<T> quatSlerp(const OvQuat<T>& q, const OvQuat<T>& other, T t)
{
  return q.slerp(other, t);
}
template <typename T, unsigned I> T quatComponent(const OvQuat<T>& q)
{
  return q[I];
}
template <typename T, unsigned I> void setQuatComponent(OvQuat<T>& q, T value)
{
  q[I] = value;
}

template <typename T> luabind::scope bindQuat(const char* name)
{
  typedef OvQuat<T> Q;
  typedef OvVec3<T> V;
  luabind::class_<Q> c(name);
  c.def(luabind::constructor<const V&, T>())
      .def("__init", &quatFromEuler<T>)
      .def(luabind::constructor<T, T, T, T>())
      .def(luabind::constructor<const V&, const V&, const V&>())
      .def("__tostring", &quatText<T>)
      .def("__add", &addQuats<T>)
      .def("__sub", &subQuats<T>)
      .def("__mul", &mulQuats<T>)
      .def("__eq", &equalQuats<T>)
      .property("angle", &quatAngle<T>, &setQuatAngle<T>)
      .property("axis", &quatAxis<T>, &setQuatAxis<T>)
      .def("setAxisAngle", &setQuatAxisAngle<T>)
      .property("length", &quatLength<T>)
      .def("getInverse", &quatInverse<T>)
      .property("frontDirection", &quatFront<T>, &setQuatFront<T>)
      .def("setFrontDirectionAndTwist", &setQuatFrontAndTwist<T>)
      .def("rotate", &quatRotate<T>)
      .def("getMatrix", &quatMatrix<T>)
      .def("getEulerAngles", &quatEuler<T>)
      .def("setEulerAngles", &setQuatEuler<T>)
      .def("slerp", &quatSlerp<T>)
      .property("x", &quatComponent<T, 0>, &setQuatComponent<T, 0>)
      .property("y", &quatComponent<T, 1>, &setQuatComponent<T, 1>)
      .property("z", &quatComponent<T, 2>, &setQuatComponent<T, 2>)
      .property("w", &quatComponent<T, 3>, &setQuatComponent<T, 3>);
  return c;
}

// ---- Matrices

template <typename T> std::string matrixText(const OvMat4<T>& m)
{
  return streamText(m);
}
template <typename T> OvMat4<T> mulMatrices(const OvMat4<T>& a, const OvMat4<T>& b)
{
  return a * b;
}
template <typename T> OvVec3<T> mulMatrixVector(const OvMat4<T>& m, const OvVec3<T>& v)
{
  return m * v;
}
template <typename T> bool equalMatrices(const OvMat4<T>& a, const OvMat4<T>& b)
{
  return a == b;
}
template <typename T> void transposeMatrix(OvMat4<T>& m)
{
  m.transpose();
}
template <typename T> void invertMatrix(OvMat4<T>& m)
{
  m.invert();
}
template <typename T> void identityMatrix(OvMat4<T>& m)
{
  m.identity();
}
template <typename T> T matrixDeterminant(const OvMat4<T>& m)
{
  return m.getDeterminant();
}
template <typename T> OvVec3<T> matrixTranslation(const OvMat4<T>& m)
{
  return m.getTranslation();
}
template <typename T> void setMatrixTranslation(OvMat4<T>& m, const OvVec3<T>& t)
{
  m.setTranslation(t);
}
// An identity gives the identity rotation, a rigid matrix the quaternion of its 3x3 block;
// any other is decomposed, which sets the matrix's rotation flag when its scale is exactly
// (1, 1, 1).
template <typename T> OvQuat<T> matrixRotation(const OvMat4<T>& m)
{
  OvVec3<T> translation;
  OvQuat<T> rotation;
  m.getTranslationAndRotation(translation, rotation);
  return rotation;
}
// The 3x3 block becomes the quaternion's rotation; the translation stays. The matrix is
// marked rigid only when its bottom row is that of an affine matrix, so that a projective
// matrix never takes the rigid short cuts of inversion.
template <typename T> void setMatrixRotation(OvMat4<T>& m, const OvQuat<T>& q)
{
  m.setRotation(q);
}

template <typename T> luabind::scope bindMatrix(const char* name)
{
  typedef OvMat4<T> M;
  luabind::class_<M> c(name);
  c.def(luabind::constructor<>())
      .def("__tostring", &matrixText<T>)
      .def("__mul", &mulMatrices<T>)
      .def("__mul", &mulMatrixVector<T>)
      .def("__eq", &equalMatrices<T>)
      .def("transpose", &transposeMatrix<T>)
      .def("invert", &invertMatrix<T>)
      .def("identity", &identityMatrix<T>)
      .property("determinant", &matrixDeterminant<T>)
      .property("translation", &matrixTranslation<T>, &setMatrixTranslation<T>)
      .property("rotation", &matrixRotation<T>, &setMatrixRotation<T>);
  return c;
}

} // namespace LuaBind

void OvScriptEngine::bind2()
{
  using namespace LuaBind;
  lua_State* L = mLuaState;
  luabind::module(L)[bindURL(), bindColor(), bindQuat<double>("Quatd"), bindQuat<float>("Quatf"),
                     bindMatrix<double>("Matrixd"), bindMatrix<float>("Matrixf")];
  OvLuaBindSupport::setAlias(L, "Matrixd", "Matrix");
  OvLuaBindSupport::setAlias(L, "Quatd", "Quat");
}

} // namespace OvApplication
