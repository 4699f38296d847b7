// The value types as a script author meets them at the edges: zero and degenerate values,
// NaN and infinities, numbers past the range of a component, month and year ends, names that
// are not Latin, and calls with the wrong arguments, in the engine's own Lua state.

#include "LuaPackage/Tests/OvLuaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace OvApplication;
using namespace OvApplication::Testing;
using OvFoundation::OvField;

namespace OvLuaValueEdges {

struct OvTextCase
{
  const char* expression;
  const char* text;
};

class OvLuaValueEdgesTest : public OvLuaTest
{
protected:
  void expectTexts(const std::vector<OvTextCase>& cases)
  {
    for (const OvTextCase& entry : cases)
      EXPECT_EQ(entry.text, text(entry.expression)) << entry.expression;
  }
  // Each chunk raises an error holding `part`, and the script engine reports nothing of
  // its own (the error stays the script's).
  void expectFailures(const std::vector<const char*>& chunks, const char* part)
  {
    for (const char* chunk : chunks) {
      const std::string error = failure(chunk);
      EXPECT_NE(std::string::npos, error.find(part)) << chunk << ": " << error;
    }
    EXPECT_TRUE(messages().empty());
  }
};

} // namespace OvLuaValueEdges

using OvLuaValueEdges::OvLuaValueEdgesTest;

// An int vector longer than 46340 has a squared length past 32 bits: its length and its
// normalisation still come from the true length, and a length past the largest int stops
// there.
TEST_F(OvLuaValueEdgesTest, IntVectorsKeepTheirLengthPastASquareOf32Bits)
{
  expectTexts({
      {"Vec2i(46341, 0):length()", "46341"},
      {"Vec2i(-46341, 0):length()", "46341"},
      {"Vec2i(40000, 40000):length()", "56568"},
      {"Vec2i(65536, 65536):length()", "92681"},
      {"Vec2i(2147483647, 0):length()", "2147483647"},
      {"Vec2i(-2147483647 - 1, 0):length()", "2147483647"},
      {"Vec2i(2147483647, 2147483647):length()", "2147483647"},
      {"(function() local v = Vec2i(46341, 0) v:normalize() return v end)()", "1 0"},
      {"(function() local v = Vec2i(0, -65536) v:normalize() return v end)()", "0 -1"},
      {"(function() local v = Vec2i(-2147483647 - 1, 0) v:normalize() return v end)()", "-1 0"},
      {"(function() local v = Vec2i(40000, 40000) v:normalize() return v end)()", "0 0"},
      // Below the overflow nothing changes.
      {"Vec2i(3, 4):length()", "5"},
      {"Vec2i(46340, 0):length()", "46340"},
      {"Vec2i(1, 2):length()", "2"},
  });
}

// Floating vectors follow the floating-point rules at zero, NaN and the infinities, and
// single precision rounds what it is given.
TEST_F(OvLuaValueEdgesTest, FloatingVectorsAtZeroNaNAndTheInfinities)
{
  expectTexts({
      {"(function() local v = Vec3d(0, 0, 0) / 0 return v.x ~= v.x and v.y ~= v.y and v.z ~= v.z end)()", "true"},
      {"(Vec3d(1, -1, 2) / 0).x == math.huge and (Vec3d(1, -1, 2) / 0).y == -math.huge", "true"},
      {"Vec3d(-0.0, 0, 0):isNull()", "true"},
      {"Vec3d(0/0, 0, 0):isNull()", "false"},
      {"Vec3d(1/0, 0, 0):length() == math.huge", "true"},
      {"(function() local v = Vec3d(1e-320, 0, 0) v:normalize() return v end)()", "1 0 0"},
      {"(function() local v = Vec2d(0, -1e-320) v:normalize() return v end)()", "0 -1"},
      {"(function() local v = Vec3f(1e-30, 0, 0) v:normalize() return v end)()", "1 0 0"},
      {"(function() local v = Vec2d(0, 0) v:normalize() return v end)()", "0 0"},
      {"Vec3d(1, 2, 3) == Vec3d(1, 2, 3.0000000001)", "false"},
      {"Vec3f(1, 2, 3) == Vec3f(1, 2, 3.0000000001)", "true"},
      {"Vec3f(1e39, 0, 0).x == math.huge", "true"},
      {"Vec2f(Vec2d(1e39, -1e39))", "inf -inf"},
      {"Vec2f(Vec2d(1e-50, 0)).x", "0"},
      {"Vec3d(1e300, -1e-300, 0)", "1e+300 -1e-300 0"},
      {"Rayd(Vec3d(0, 0, 0), Vec3d(0, 3, 4)).direction", "0 0.6 0.8"},
      {"(function() local r = Rayd(Vec3d(0, 0, 0), Vec3d(1, 0, 0)) r.direction = Vec3d(0, 0, 0) return r.direction "
       "end)()",
       "0 0 0"},
      {"(function() local w = WayPointd() w.time = 1e300 w.cubicVelocity = Vec3d(1, 2, 3) return w end)()",
       "0 0 0 | 1e+300 | 1 2 3"},
      {"IntVector():size()", "0"},
      {"IntVector(2.5):size()", "2"},
      // A duration of zero: the curves that test t = 0 first still give the start.
      {"Easing.ExpoIn(0, 5, 1, 0)", "5"},
      {"Easing.ElasticIn(0, 5, 1, 0)", "5"},
      {"Easing.ElasticOut(0, 5, 1, 0)", "5"},
      {"Easing.LinearIn(1, 0, 1, 0) == math.huge", "true"},
  });
}

// Planes, boxes and rectangles built from degenerate input give the values their rules
// state, never a crash: a zero normal, points on one line, boxes of no extent.
TEST_F(OvLuaValueEdgesTest, DegeneratePlanesBoxesAndRectangles)
{
  expectTexts({
      {"Planei(0, 0, 0, 0)", "0 0 0 0"},
      {"Planei(0, 0, 0, 5)", "0 0 0 0"},
      {"Planei(0, 0, -1, -7)", "0 0 -1 -7"},
      {"Planei(1, 1, 1, 5)", "1 1 1 5"},
      {"Planed(0, 0, 0, 5) == Planed(0, 0, 0, 5)", "false"},
      {"tostring(Planed(0, 0, 0, 5)):match(' inf$') ~= nil", "true"},
      {"Planed(Vec3d(0, 0, 0), Vec3d(1, 1, 1))", "0 0 0 0"},
      {"Planed(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0))", "0 0 0 0"},
      {"Planed(Vec3d(1, 1, 1), Vec3d(1, 1, 1), Vec3d(1, 1, 1))", "0 0 0 0"},
      {"Planed(0, 0, 1, 0):getDistanceTo(Vec3d(0, 0, -5))", "-5"},
      {"Planed(0, 0, 1, 0):projectPoint(Vec3d(1, 1, 5), Vec3d(0, 0, 0))", "nan nan nan"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 0, 0))", "1 1 1 0 0 0"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 0, 0)):isPoint()", "true"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 0, 0)):isFinite()", "true"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 0, 0)):getVolume()", "0"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 0, 0)):contains(Vec3d(1, 1, 1))", "true"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 0, 0)):contains(Vec3d(1, 1, 1.000001))", "false"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 2, 2)):getVolume()", "0"},
      {"Boxd(Vec3d(1, 1, 1), Vec3d(0, 2, 2)):getArea()", "8"},
      {"Boxd():contains(Vec3d(0, 0, 0))", "false"},
      {"Boxd():getVolume()", "0"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(-1, 1, 1)):contains(Vec3d(1e300, 0, 0))", "true"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(-1, 1, 1))", "0 0 0 -1 -1 -1"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b:setWidth(-3) return b:isInfinite() end)()",
       "true"},
      {"(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) local c = b + b return tostring(b) .. '|' .. "
       "tostring(c) end)()",
       "0 0 0 2 2 2|0 0 0 2 2 2"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):getRect(1e10)", "nan nan nan nan"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)):intersects(Rayd(Vec3d(5, 0, 0), Vec3d(1, 0, 0)))", "-1"},
      {"Boxd():getIntersects(Boxd())", "0"},
      {"Rectd(0, 0, -1, -1)", "0 0 -1 -1"},
      {"Rectd(0, 0, 0/0, 1) == Rectd(0, 0, 0/0, 1)", "false"},
      {"Rectf(0.1, 0, 0, 0) == Rectf(0.1, 0, 0, 0)", "true"},
  });
}

// Quaternions, matrices and colours of zero length, NaN or out-of-range components.
TEST_F(OvLuaValueEdgesTest, QuaternionsMatricesAndColoursAtTheEdges)
{
  expectTexts({
      // The same rotation with the opposite sign: halfway is that rotation.
      {"Quatd(0, 0, 0, 1):slerp(Quatd(0, 0, 0, -1), 0.5)", "0 0 0 1"},
      {"(function() local q = Quatd(1, 2, 3, 4) q.frontDirection = Vec3d(0, 0, 0) return q end)()", "0 0 0 1"},
      {"(function() local q = Quatd(1, 2, 3, 4) q.frontDirection = Vec3d(0, 0, -2) return q end)()", "0 0 0 1"},
      {"(function() local q = Quatd(1, 2, 3, 4) q.axis = Vec3d(0, 0, 0) return q end)()", "0 0 0 1"},
      // A front direction of any length turns the front along it, and no direction leaves
      // no rotation; the quaternion stays of unit length.
      {"(function() local q = Quatd(0, 0, 0, 1) q.frontDirection = Vec3d(3, 0, 3) local f = q.frontDirection "
       "return math.abs(f.x - math.sqrt(0.5)) < 1e-12 and math.abs(f.y) < 1e-12 and "
       "math.abs(f.z - math.sqrt(0.5)) < 1e-12 end)()",
       "true"},
      {"(function() local q = Quatf(0, 0, 0, 1) q.frontDirection = Vec3f(0, -5, 0) local f = q.frontDirection "
       "return math.abs(f.y + 1) < 1e-6 and math.abs(q.length - 1) < 1e-6 end)()",
       "true"},
      {"(function() local q = Quatd(0, 0, 0, 1) q:setFrontDirectionAndTwist(Vec3d(0, 0, -2), 0.5) "
       "local f = q.frontDirection return math.abs(q.length - 1) < 1e-12 and math.abs(f.z + 1) < 1e-12 end)()",
       "true"},
      {"(function() local q = Quatd(0, 0, 0, 1) q:setFrontDirectionAndTwist(Vec3d(4, 0, 0), 0) "
       "return q:rotate(Vec3d(0, 0, -1)):dot(Vec3d(1, 0, 0)) > 1 - 1e-12 end)()",
       "true"},
      {"(function() local q = Quatd(1, 2, 3, 4) q:setFrontDirectionAndTwist(Vec3d(0, 0, 0), 1) return q end)()",
       "0 0 0 1"},
      {"(function() local q = Quatd(1, 2, 3, 4) q:setFrontDirectionAndTwist(Vec3d(0/0, 0, 0), 1) return q end)()",
       "0 0 0 1"},
      {"(function() local q = Quatd(1, 2, 3, 4) q.frontDirection = Vec3d(1/0, 0, 0) return q end)()", "0 0 0 1"},
      {"Quatd(0, 0, 0, 0):rotate(Vec3d(1, 2, 3))", "0 0 0"},
      {"(function() local m = Quatd(0, 0, 0, 0):getMatrix() local d = m.determinant return d ~= d end)()", "true"},
      {"Quatd(0/0, 0, 0, 1) == Quatd(0/0, 0, 0, 1)", "false"},
      // A quaternion that is not of unit length still gives the rotation it stands for.
      {"(function() local m = Matrixd() m.rotation = Quatd(0, 0, 0, 2) return m == Matrixd() end)()", "true"},
      {"(function() local m = Matrixd() m.rotation = Quatd(0, 0, 0, 2) return m * Vec3d(1, 2, 3) end)()", "1 2 3"},
      {"(function() local m = Matrixd() m.rotation = Quatd(0, 0, 0, 2) return m.rotation end)()", "0 0 0 1"},
      {"Quatd(1e200, 1e200, 0, 0).length == math.huge", "true"},
      {"Color(1, 1, 1) * -1", "-1 -1 -1 -1"},
      {"Color(2, -1, 1e39, 1)", "2 -1 inf 1"},
      {"Color(0/0, 0, 0) == Color(0/0, 0, 0)", "false"},
      {"Color(2, -1, 0.5):getHtmlName()", "#FF0080"},
      {"Color(1, 1, 1, 1):toR8G8B8A8()", "4294967295"},
      {"(function() local c = Color(0.25, 0.25, 0.25, 0.5) c:setGamma(-1) return c end)()", "4 4 4 0.5"},
  });
}

// Names of files and web addresses in letters beyond ASCII keep every byte; the text form
// percent-encodes them and toString does not.
TEST_F(OvLuaValueEdgesTest, UrlsOfNamesBeyondAscii)
{
  engine().setLuaVariable("name", OvField(std::string("/tmp/caf\xc3\xa9 \xe4\xb8\xad.txt")));
  expectTexts({
      {"URL(name, URL.eLocalPath).path == name", "true"},
      {"URL(name, URL.eLocalPath).localPath == name", "true"},
      {"URL(name, URL.eLocalPath):getBasename()", "caf\xc3\xa9 \xe4\xb8\xad.txt"},
      {"URL(name, URL.eLocalPath):extension()", "txt"},
      {"URL(name, URL.eLocalPath):filename(false)", "caf\xc3\xa9 \xe4\xb8\xad"},
      {"URL(name, URL.eLocalPath):toString()", "file:///tmp/caf\xc3\xa9 \xe4\xb8\xad.txt"},
      {"URL(name, URL.eLocalPath)", "file:///tmp/caf%C3%A9%20%E4%B8%AD.txt"},
      {"URL('http://h/\xe4\xb8\xad?q=\xc3\xa9#\xc3\xa9', URL.eURL).query", "q=\xc3\xa9"},
      {"URL('http://h/\xe4\xb8\xad?q=\xc3\xa9#\xc3\xa9', URL.eURL).fragment", "\xc3\xa9"},
      {"URL('http://h/\xe4\xb8\xad?q=\xc3\xa9#\xc3\xa9', URL.eURL).path", "/\xe4\xb8\xad"},
      {"(function() local u = URL('http://h/a/b.png', URL.eURL) URL.extension(u, '\xc3\xa9') return u:toString() "
       "end)()",
       "http://h/a/b.\xc3\xa9"},
      {"URL('', URL.eURL)", ""},
      {"URL('', URL.eURL):extension()", ""},
      {"URL('', URL.eURL):filename(true)", ""},
      {"URL('', URL.eLocalPath):isEmpty()", "true"},
  });
  engine().removeLuaVariable("name");
}

// Files made, copied and asked about through scripts under names beyond ASCII are those
// names on disk; a copy that may not overwrite leaves the destination as it was; a folder
// hierarchy that cannot be made is reported so.
TEST_F(OvLuaValueEdgesTest, ResourcesUnderNamesBeyondAsciiAndFailuresReportedAsSuch)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  engine().setLuaVariable("folder", OvField(folder.path().toStdString()));
  ASSERT_TRUE(engine().executeChunk("function here(name) return URL(folder .. '/' .. name, URL.eLocalPath) end"));
  const QString accented = QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad.txt");
  {
    QFile kept(folder.path() + "/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
  }
  expectTexts({
      {"Resource.createFile(here('caf\xc3\xa9 \xe4\xb8\xad.txt'))", "true"},
      {"Resource.existFile(here('caf\xc3\xa9 \xe4\xb8\xad.txt'))", "true"},
      {"ResourceInformation(here('caf\xc3\xa9 \xe4\xb8\xad.txt')):isValid()", "true"},
      {"ResourceInformation(here('caf\xc3\xa9 \xe4\xb8\xad.txt')):getSize32()", "0"},
      {"Resource.copyFile(here('caf\xc3\xa9 \xe4\xb8\xad.txt'), here('kept.txt'), false)", "false"},
      {"Resource.createDirectoryHierarchy(here('\xd0\xb4/\xd0\xb5'))", "true"},
      {"Resource.existDirectory(here('\xd0\xb4/\xd0\xb5'))", "true"},
      // Below a file no folder can be made; an empty location names none.
      {"Resource.createDirectoryHierarchy(here('kept.txt/sub'))", "false"},
      {"Resource.createDirectoryHierarchy(URL('', URL.eLocalPath))", "false"},
      {"Resource.createDirectoryHierarchy(here('\xd0\xb4'))", "true"},
  });
  EXPECT_TRUE(QFile::exists(folder.path() + "/" + accented));
  EXPECT_TRUE(QDir(folder.path() + QString::fromUtf8("/\xd0\xb4/\xd0\xb5")).exists());
  QFile kept(folder.path() + "/kept.txt");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("kept"), kept.readAll());
  kept.close();
  expectTexts({{"Resource.copyFile(here('caf\xc3\xa9 \xe4\xb8\xad.txt'), here('kept.txt'), true)", "true"}});
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray(), kept.readAll());
  engine().executeChunk("here = nil");
  engine().removeLuaVariable("folder");
}

// Leap days by the Gregorian rules, month and year ends, and times that run past a day or
// below midnight.
TEST_F(OvLuaValueEdgesTest, LeapDaysMonthEndsAndTimesBelowMidnight)
{
  expectTexts({
      {"Date(1900, 2, 29)", "1/3/1900"},
      {"Date(2000, 2, 29)", "29/2/2000"},
      {"Date(2100, 2, 29)", "1/3/2100"},
      {"Date(2400, 2, 29)", "29/2/2400"},
      {"Date(2024, 2, 29)", "29/2/2024"},
      {"Date(1900, 3, 0)", "28/2/1900"},
      {"Date(2000, 3, 0)", "29/2/2000"},
      {"Date(2019, 4, 31)", "1/5/2019"},
      {"Date(2019, 11, 31)", "1/12/2019"},
      {"Date(2019, 12, 31)", "31/12/2019"},
      {"Date(2020, 1, 366)", "31/12/2020"},
      {"Date(2019, 1, 366)", "1/1/2020"},
      {"Date(2019, 25, 1)", "1/1/2021"},
      {"Date(1970, 1, 1)", "1/1/1970"},
      {"Date(2019, 2, 29) == Date(2019, 3, 1)", "true"},
      {"Date(2019, 2, 29):getDay() .. '/' .. Date(2019, 2, 29):getMonth() .. '/' .. Date(2019, 2, 29):getYear()",
       "1/3/2019"},
      {"DateTime(2019, 12, 31, 23, 59, 59, 999)", "31/12/2019 86399.999"},
      {"DateTime(2019, 12, 31, 23, 59, 59, 999) < DateTime(2020, 1, 1, 0, 0, 0, 0)", "true"},
      {"DateTime(2020, 2, 29, 0, 0, 0, 0).date", "29/2/2020"},
      {"DateTime(2019, 2, 29, 0, 0, 0, 0).date", "1/3/2019"},
      {"Time(-0.5)", "-0.500"},
      {"Time(0):toString()", "0:0:0.0"},
      {"Time(90000):toString()", "25:0:0.0"},
      {"Time(59.9996):toString()", "0:0:59.999"},
      // Below midnight: the distance from it after a minus sign, not wrapped parts.
      {"Time(-3661.5):toString()", "-1:1:1.500"},
      {"(Time(10) - Time(20)):toString()", "-0:0:10.0"},
      {"DateTime(Date(2019, 1, 1), Time(10) - Time(3610)).time:toString()", "-1:0:0.0"},
      {"DateTime(Date(2019, 1, 1), Time(10) - Time(3610))", "1/1/2019 -3600.000"},
      {"(function() local t = Time(1) local u = t u:setTime(5) return t end)()", "5.000"},
      {"(function() local t = Time(1) local u = Time(t) u:setTime(5) return t end)()", "1.000"},
      {"(function() local t = Timer() t:pause() t:resume() return t:getElapsedTime() .. ' ' .. "
       "t:getPreciseElapsedTime() .. ' ' .. t:getPreciseDeltaTime() end)()",
       "-1 -1 -1"},
  });
}

// Calls a script gets wrong: a wrong count, a string, a table, a boolean or nil where a
// number or a bound value is wanted, a name no class has. Each is a clear error in the
// script, never a value made up.
TEST_F(OvLuaValueEdgesTest, WrongCallsFailInTheScript)
{
  expectFailures({"return Vec3d(1, 2)",
                  "return Vec3d(1, 2, 3, 4)",
                  "return Vec3d('1', 2, 3)",
                  "return Vec3d({1, 2, 3})",
                  "return Vec3d(1, 2, 3):dot({1, 2, 3})",
                  "return Vec3d(1, 2, 3):dot()",
                  "return Vec3d(1, 2, 3):dot(Vec3d(1, 1, 1), 5)",
                  "return Vec3d(1, 2, 3) + {1, 2, 3}",
                  "return Vec3d(1, 2, 3) * true",
                  "return Vec3d(1, 2, 3):normalize(5)",
                  "local v = Vec3d(1, 2, 3) v.x = '5'",
                  "local v = Vec3d(1, 2, 3) v.x = {}",
                  "return Vec3d(1, 2, 3).length()",
                  "return Rayd(Vec3d(1, 2, 3))",
                  "return WayPointd(1)",
                  "return IntVector({1, 2})",
                  "return IntVector(1, 2)",
                  "return Easing.LinearIn(1, 2, 3)",
                  "return Easing.LinearIn('1', 2, 3, 4)",
                  "return Easing.LinearIn(1, 2, 3, 4, 5)",
                  "return Planed(0, 0, 1)",
                  "return Planed(0, 0, 1, 2):getDistanceTo({0, 0, 1})",
                  "return Recti(Vec2i(1, 2), Vec2d(3, 4))",
                  "return Recti(Vec2i(1, 2))",
                  "return Quatd(1, 2)",
                  "return Quatd(Vec3d(1, 0, 0))",
                  "return Quatd({0, 0, 1}, 1)",
                  "return Matrixd() * {1, 2, 3}",
                  "return Matrixf() * Vec3d(1, 2, 3)",
                  "return Color(1, 1, 1) + 1",
                  "return Color(1, 1, 1) * Color(1, 1, 1)",
                  "return Color(Color.eOrange)",
                  "local c = Color(1, 1, 1) c.red = 'x'",
                  "return URL('a', URL.eURL):filename()",
                  "return URL.filename(URL('a', URL.eURL))",
                  "return URL('a', URL.eURL):fromString(nil, URL.eURL)",
                  "return Date('2019', 2, 28)",
                  "return Date(2019, 2, 28, 1)",
                  "return Time(1, 2, 3)",
                  "return Time({})",
                  "return Time(true)",
                  "return Timer(1)",
                  "return Platform.getOsType(1)",
                  "return Resource.popThreadDirectory(1)"},
                 "No matching overload found");
  struct
  {
    const char* chunk;
    const char* error;
  } named[] = {
      {"return Vec3d.length(5)", "no static 'length' in class 'Vec3d'"},
      {"return Easing.Nope", "no static 'Nope' in class 'Easing'"},
      {"return Color.eNope", "no static 'eNope' in class 'Color'"},
      {"return Platform.nope", "no static 'nope' in class 'Platform'"},
      {"return Volumed.setNull", "no static 'setNull' in class 'Volumed'"},
      {"return Date(2019, 2, 28) < Date(2019, 3, 1)", "No such operator defined"},
      {"return Time(1) < Time(2)", "No such operator defined"},
      {"return Time(1) <= Time(2)", "No such operator defined"},
      {"return Color(1, 1, 1) / 2", "No such operator defined"},
      {"local q = Quatd(0, 0, 0, 1) q.length = 1", "property 'length' is read only"},
      {"return Easing(1)", "attempt to call"},
  };
  for (const auto& entry : named) {
    const std::string error = failure(entry.chunk);
    EXPECT_NE(std::string::npos, error.find(entry.error)) << entry.chunk << ": " << error;
  }
  EXPECT_TRUE(messages().empty());
}

// A number where an int is wanted is truncated toward zero, up to the ends of a 32-bit int;
// one no int holds (NaN and the infinities included) is refused with an error that names the
// class and the argument, and the value it was meant for keeps what it held. Before, such
// numbers were wrapped modulo 2^32, so 4294967297 became 1.
TEST_F(OvLuaValueEdgesTest, IntArgumentsPastAnIntAreRefusedNotWrapped)
{
  expectTexts({
      {"Vec2i(-2147483648.9, 2147483647.9)", "-2147483648 2147483647"},
      {"(function() local v = Vec2i(0, 0) v.x = -2147483648 v.y = 2147483647.5 return v end)()",
       "-2147483648 2147483647"},
      {"Vec2i(1, -1) * -2147483648", "-2147483648 -2147483648"},
      {"Vec2i(9, -9) / 2147483647.9", "0 0"},
      {"(function() local l = IntVector(1) l:set(0, -2147483648.5) l:push_back(2147483647.5) return l:size() end)()",
       "2"},
      {"Recti(1.9, -1.9, 2147483647.5, -2147483648.5)", "1 -1 2147483647 -2147483648"},
      {"Recti(Vec2i(1, 2), 3.9, -4.9)", "1 2 3 -4"},
      {"(function() local r = Recti(1, 2, 3, 4) r.width = 7.9 r.height = -2.9 return r end)()", "1 2 7 -2"},
      {"Planei(0, 0, 1.9, 7.9)", "0 0 1 7"},
      {"(function() local u = URL('http://h/a', URL.eURL) u.port = 8080.7 return u.port end)()", "8080"},
      {"(function() local u = URL('http://h/a', URL.eURL) u.port = 2147483647 return u.port end)()", "2147483647"},
  });
  struct Case
  {
    const char* chunk;  // fails
    const char* error;  // a part of its error
    const char* values; // the texts of the values it was meant for, afterwards
    const char* text;
  };
  const char* const intRange = " is out of range (-2147483648 to 2147483647)";
  const Case cases[] = {
      {"v = Vec2i(4294967297, 0)", "Vec2i: the x 4.29497e+09", "tostring(v)", "1 2"},
      {"v = Vec2i(0, -2147483649)", "Vec2i: the y -2.14748e+09", "tostring(v)", "1 2"},
      {"v = Vec2i(1/0, 0)", "Vec2i: the x inf", "tostring(v)", "1 2"},
      {"v = Vec2i(0/0, 0)", "Vec2i: the x", "tostring(v)", "1 2"},
      {"v.x = 4294967301", "Vec2i: the x 4.29497e+09", "tostring(v)", "1 2"},
      {"v.y = -1/0", "Vec2i: the y -inf", "tostring(v)", "1 2"},
      {"v = v * 4294967296", "Vec2i: the factor 4.29497e+09", "tostring(v)", "1 2"},
      {"v = v / 4294967296", "Vec2i: the divisor 4.29497e+09", "tostring(v)", "1 2"},
      {"l:push_back(4294967303)", "IntVector: the value 4.29497e+09", "l:size()", "1"},
      {"l:set(0, 0/0)", "IntVector: the value", "l:size()", "1"},
      {"r = Recti(4294967297, 2, 3, 4)", "Recti: the x 4.29497e+09", "tostring(r)", "1 2 3 4"},
      {"r = Recti(1, 2, 3, -3e9)", "Recti: the height -3e+09", "tostring(r)", "1 2 3 4"},
      {"r = Recti(Vec2i(1, 2), 3e9, 4)", "Recti: the width 3e+09", "tostring(r)", "1 2 3 4"},
      {"r.width = 4294967305", "Recti: the width 4.29497e+09", "tostring(r)", "1 2 3 4"},
      {"r.height = 0/0", "Recti: the height", "tostring(r)", "1 2 3 4"},
      {"p = Planei(0, 0, 4294967297, 4)", "Planei: the c 4.29497e+09", "tostring(p)", "0 0 1 2"},
      {"p = Planei(0, 0, 1, 1e300)", "Planei: the d 1e+300", "tostring(p)", "0 0 1 2"},
  };
  for (const Case& entry : cases) {
    ASSERT_TRUE(engine().executeChunk("v = Vec2i(1, 2) l = IntVector(1) r = Recti(1, 2, 3, 4) p = Planei(0, 0, 1, 2)"));
    const std::string error = failure(entry.chunk);
    EXPECT_NE(std::string::npos, error.find(entry.error)) << entry.chunk << ": " << error;
    EXPECT_NE(std::string::npos, error.find(intRange)) << entry.chunk << ": " << error;
    EXPECT_EQ(entry.text, text(entry.values)) << entry.chunk;
  }
  // A port the URL holds as given: before, -1 and 3e9 read back as the scheme's default and
  // 4294967377 as 81.
  for (const char* port : {"-1", "3e9", "4294967377", "0/0", "1/0"}) {
    ASSERT_TRUE(engine().executeChunk("u = URL('http://h:8080/a', URL.eURL)"));
    const std::string error = failure(std::string("u.port = ") + port);
    EXPECT_NE(std::string::npos, error.find("URL: the port ")) << port << ": " << error;
    EXPECT_NE(std::string::npos, error.find(" is out of range (0 to 2147483647)")) << port << ": " << error;
    EXPECT_EQ("8080", text("u.port")) << port;
  }
  EXPECT_TRUE(engine().executeChunk("v = nil l = nil r = nil p = nil u = nil"));
  EXPECT_TRUE(messages().empty());
}

// Numbers that stand for constants (colour names, volume states, axes, URL schemes) are
// truncated toward zero; one that names no constant, however large, is none of them: it no
// longer wraps round onto a constant modulo 2^32.
TEST_F(OvLuaValueEdgesTest, NumbersNamingNoConstantNameNone)
{
  const char* const box = "(function() local b = Boxd(Vec3d(0, 0, 0), Vec3d(2, 2, 2)) b.state = %s return b end)()";
  auto state = [box](const char* number) {
    char chunk[256];
    std::snprintf(chunk, sizeof(chunk), box, number);
    return std::string(chunk);
  };
  expectTexts({
      {"Color(12.7, 0.5)", "1 0 0 0.5"},
      {"Color(4294967308, 0.5)", "1 1 1 0.5"},
      {"Color(0/0, 0.5)", "1 1 1 0.5"},
      {"Color(-4294967284, 0.5)", "1 1 1 0.5"},
      {state("2.9").c_str(), "0 0 0 -1 -1 -1"},
      {state("0.5").c_str(), "null"},
      {state("4294967298").c_str(), "0 0 0 2 2 2"},
      {state("4294967296").c_str(), "0 0 0 2 2 2"},
      {state("0/0").c_str(), "0 0 0 2 2 2"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(2.9)", "-1 -2 2 4"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(4294967296)", "nan nan nan nan"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(4294967298)", "nan nan nan nan"},
      {"Boxd(Vec3d(0, 0, 0), Vec3d(2, 4, 6)):getRect(0/0)", "nan nan nan nan"},
      {"Boxf(Vec3f(0, 0, 0), Vec3f(2, 4, 6)):getRect(-4294967296)", "nan nan nan nan"},
      {"URL('http://h/a', 4.9) == URL('http://h/a', URL.eURL)", "true"},
      {"URL('/tmp/a', 6.5) == URL('/tmp/a', URL.eLocalPath)", "true"},
  });
  // The scheme numbers: 5 lies between eURL and eLocalPath and is none.
  for (const char* chunk : {"return URL('http://h/a', 5)", "return URL('http://h/a', 5.5)",
                            "return URL('http://h/a', 4294967297)", "return URL('http://h/a', URL.eURL):checkScheme(5)",
                            "return URL('', URL.eURL):fromString('http://h/a', 4294967300)"}) {
    const std::string error = failure(chunk);
    EXPECT_NE(std::string::npos, error.find("URL: invalid scheme type")) << chunk << ": " << error;
  }
}
