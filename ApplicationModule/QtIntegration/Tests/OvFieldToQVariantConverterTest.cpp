/*
 * Checks how engine fields and Qt variants turn into each other. OvPrimitiveTypesConverter covers
 * a fixed list of types. The free functions toQVariant() and toOvField() are the general entry
 * points: towards Qt they also carry enumerations, other integer widths and values without a Qt
 * counterpart, as integers or text. Objects cross as a QML binding, kept one per object by a
 * converter that the repository finds by type. The value tests are tables run in a loop, with the
 * case name in the trace.
 */
#include "QtIntegration/OvFieldToQVariantConverter.h"
#include "QtIntegration/OvObjectQmlBinding.h"
#include "QtIntegration/OvObjectToQVariantConverter.h"
#include "QtIntegration/OvQtConversions.h"

#include "OvQmlTestSupport.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "ObjectPackage/OvURL.h"

#include <QChar>
#include <QCoreApplication>
#include <QPointer>
#include <QColor>
#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QTime>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace OvApplication {
namespace {

using OvFoundation::OvField;

class OvFieldToQVariantConverterTest : public Testing::OvQmlTest
{
};

// The type is checked apart from the value because QVariant's comparison may convert between
// types, so equal variants do not prove that the intended type was produced.
struct OvToVariantCase
{
  const char* name;
  OvField field;
  int expectedType;
  QVariant expected;
};

TEST_F(OvFieldToQVariantConverterTest, PrimitiveFieldsBecomeTheirQtVariants)
{
  // Integers are widened by sign: signed ones become LongLong and unsigned ones ULongLong, so
  // 4000000000u, which is above the largest int, keeps its value. OvVec2 is listed for double but
  // not for float, hence the invalid variant in the last row. The rectangle, time and date rows
  // use the library's own conversion functions to build one side.
  const OvToVariantCase cases[] = {
      {"int", OvField(-7), QMetaType::LongLong, QVariant(qlonglong(-7))},
      {"int64", OvField(int64_t(1) << 40), QMetaType::LongLong, QVariant(qlonglong(1) << 40)},
      {"unsigned", OvField(4000000000u), QMetaType::ULongLong, QVariant(qulonglong(4000000000u))},
      {"uint64", OvField(~uint64_t(0)), QMetaType::ULongLong, QVariant(~qulonglong(0))},
      {"bool", OvField(true), QMetaType::Bool, QVariant(true)},
      {"float", OvField(0.5f), QMetaType::Double, QVariant(0.5)},
      {"double", OvField(2.25), QMetaType::Double, QVariant(2.25)},
      {"colour", OvField(OvFoundation::OvColor(1.0f, 0.0f, 0.5f, 1.0f)), QMetaType::QColor,
       QVariant(QColor::fromRgbF(1.0, 0.0, 0.5, 1.0))},
      {"text", OvField(std::string("caf\xc3\xa9")), QMetaType::QString, QVariant(QString::fromUtf8("caf\xc3\xa9"))},
      {"url", OvField(OvFoundation::OvURL("http://host/a")), QMetaType::QUrl, QVariant(QUrl("http://host/a"))},
      {"rectangle", OvField(OvFoundation::OvRect<double>(1.0, 2.0, 3.0, 4.0)), QMetaType::QRectF,
       QVariant(toQRectF(OvFoundation::OvRect<double>(1.0, 2.0, 3.0, 4.0)))},
      {"point", OvField(OvFoundation::OvVec2<double>(1.5, -2.0)), QMetaType::QPointF, QVariant(QPointF(1.5, -2.0))},
      {"time", OvField(toOvTime(QTime(10, 20, 30))), QMetaType::QTime, QVariant(QTime(10, 20, 30))},
      {"date", OvField(toOvDate(QDate(2024, 2, 29))), QMetaType::QDate, QVariant(QDate(2024, 2, 29))},
      {"unlisted vector", OvField(OvFoundation::OvVec2<float>(1.0f, 2.0f)), QMetaType::UnknownType, QVariant()},
  };
  for (const OvToVariantCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    // The converter is called directly, without the fallbacks of the entry point: an unlisted type
    // gives an invalid variant here, where toQVariant() would give a text. The second argument
    // selects the character set for texts; with 0 the UTF-8 bytes of the text case cross
    // unchanged.
    const QVariant result = OvPrimitiveTypesConverter::toQVariant(entry.field, 0);
    EXPECT_EQ(result.userType(), entry.expectedType);
    EXPECT_EQ(result, entry.expected);
  }
}

// The expectation is a predicate rather than a field, so that a case can ask for an exact type and
// value or for an empty field.
struct OvToFieldCase
{
  const char* name;
  QVariant value;
  std::function<bool(const OvField&)> check;
};

// Builds a check for exact type and value. The type is tested first, so getValue() is not reached
// on a field of another type, and an int 5 does not pass for an int64_t 5. The expected value is
// copied into the lambda, which lives longer than the argument.
template <typename T> std::function<bool(const OvField&)> holds(T expected)
{
  return [expected](const OvField& field) { return field.isOfType<T>() && field.getValue<T>() == expected; };
}

TEST_F(OvFieldToQVariantConverterTest, QtVariantsBecomeTheirFields)
{
  // 2 to the power of 40 lies far above the largest int (2147483647) and well inside int64_t.
  const qlonglong big = qlonglong(1) << 40;
  // The width of an integer in Qt does not decide the field; its value does. What fits an int
  // becomes an int, so 7u gives int 7. What does not becomes int64_t, as 4000000000u does, and
  // what exceeds that too becomes uint64_t. NaN and infinity become 0.0. Float, QChar, list and
  // map give an empty field. The case "Long beyond int" needs a platform where long has 64 bits.
  const OvToFieldCase cases[] = {
      {"Int", QVariant(-5), holds<int>(-5)},
      {"UInt", QVariant(7u), holds<int>(7)},
      {"Long that fits", QVariant::fromValue(long(-9)), holds<int>(-9)},
      {"ULong that fits", QVariant::fromValue(static_cast<unsigned long>(9)), holds<int>(9)},
      {"LongLong that fits", QVariant(qlonglong(123)), holds<int>(123)},
      {"ULongLong that fits", QVariant(qulonglong(123)), holds<int>(123)},
      // Wider values keep every bit instead of being cut to an int.
      {"LongLong beyond int", QVariant(big), holds<int64_t>(big)},
      {"negative LongLong beyond int", QVariant(-big), holds<int64_t>(-big)},
      {"Long beyond int", QVariant::fromValue(long(big)), holds<int64_t>(big)},
      {"UInt beyond int", QVariant(4000000000u), holds<int64_t>(4000000000)},
      {"ULongLong beyond int64", QVariant(~qulonglong(0)), holds<uint64_t>(~uint64_t(0))},
      {"Bool", QVariant(true), holds<bool>(true)},
      {"Double", QVariant(0.25), holds<double>(0.25)},
      {"NaN", QVariant(std::nan("")), holds<double>(0.0)},
      {"infinity", QVariant(std::numeric_limits<double>::infinity()), holds<double>(0.0)},
      {"QColor", QVariant(QColor(255, 0, 0)),
       holds<OvFoundation::OvColor>(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f))},
      {"QString", QVariant(QStringLiteral("abc")), holds<std::string>("abc")},
      {"accented QString", QVariant(QString::fromUtf8("caf\xc3\xa9")), holds<std::string>("caf\xc3\xa9")},
      {"QString beyond the BMP", QVariant(QString::fromUtf8("a\xf0\x9f\x98\x80")),
       holds<std::string>("a\xf0\x9f\x98\x80")},
      {"QUrl", QVariant(QUrl("http://host/b")), holds<OvFoundation::OvURL>(OvFoundation::OvURL("http://host/b"))},
      {"QPointF", QVariant(QPointF(3.0, 4.0)),
       holds<OvFoundation::OvVec2<double>>(OvFoundation::OvVec2<double>(3.0, 4.0))},
      {"QDate", QVariant(QDate(2020, 1, 2)), holds<OvFoundation::OvDate>(toOvDate(QDate(2020, 1, 2)))},
      {"QTime", QVariant(QTime(1, 2, 3)), holds<OvFoundation::OvTime>(toOvTime(QTime(1, 2, 3)))},
      {"Float", QVariant::fromValue(1.5f), [](const OvField& field) { return field.isEmpty(); }},
      {"QChar", QVariant(QChar('x')), [](const OvField& field) { return field.isEmpty(); }},
      {"list", QVariant(QVariantList{1, 2}), [](const OvField& field) { return field.isEmpty(); }},
      {"map", QVariant(QVariantMap{{"a", 1}}), [](const OvField& field) { return field.isEmpty(); }},
  };
  for (const OvToFieldCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(entry.check(OvPrimitiveTypesConverter::toOvField(entry.value, 0)));
    // The entry point must agree with the table in this direction, empty results included: it has
    // no fallback to text for a list or a map.
    EXPECT_TRUE(entry.check(toOvField(entry.value)));
  }
}

// A value that goes to Qt and comes back through the two entry points is the value it was, for
// every type the tables list, at the ends of its range and with text of any letters.
TEST_F(OvFieldToQVariantConverterTest, ValuesComeBackFromQtAsTheyWere)
{
  using OvFoundation::OvURL;
  // Compares the text forms instead of the values; used for the colour and the URL.
  auto same = [](const OvField& field) {
    return [field](const OvField& back) { return back.toString() == field.toString(); };
  };
  // The check names the type that comes back, which can differ from the one sent. The largest
  // unsigned, 4294967295, travels as ULongLong, does not fit an int and returns as int64_t. A
  // float returns as a double with the float's rounding, so 0.1f gives double(0.1f) and not 0.1.
  // The time 86399.999 is the last millisecond of a day of 86400 seconds.
  struct Case
  {
    const char* name;
    OvField field;
    std::function<bool(const OvField&)> check;
  } cases[] = {
      {"int min", OvField(std::numeric_limits<int>::min()), holds<int>(std::numeric_limits<int>::min())},
      {"int max", OvField(std::numeric_limits<int>::max()), holds<int>(std::numeric_limits<int>::max())},
      {"int64 min", OvField(std::numeric_limits<int64_t>::min()), holds<int64_t>(std::numeric_limits<int64_t>::min())},
      {"unsigned max", OvField(std::numeric_limits<unsigned int>::max()),
       holds<int64_t>(std::numeric_limits<unsigned int>::max())},
      {"uint64 max", OvField(std::numeric_limits<uint64_t>::max()),
       holds<uint64_t>(std::numeric_limits<uint64_t>::max())},
      {"false", OvField(false), holds<bool>(false)},
      {"float", OvField(0.1f), holds<double>(double(0.1f))},
      {"largest double", OvField(std::numeric_limits<double>::max()),
       holds<double>(std::numeric_limits<double>::max())},
      {"smallest double", OvField(std::numeric_limits<double>::denorm_min()),
       holds<double>(std::numeric_limits<double>::denorm_min())},
      {"negative double", OvField(-1e-300), holds<double>(-1e-300)},
      {"colour", OvField(OvFoundation::OvColor(0.0f, 0.2f, 0.6f, 1.0f)),
       same(OvField(OvFoundation::OvColor(0.0f, 0.2f, 0.6f, 1.0f)))},
      {"accented text", OvField(std::string("na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x99\x82")),
       holds<std::string>("na\xc3\xafve \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x99\x82")},
      {"empty text", OvField(std::string()), holds<std::string>("")},
      {"text with markup and line ends", OvField(std::string("a \"b\" <c> & d\n\te")),
       holds<std::string>("a \"b\" <c> & d\n\te")},
      {"url", OvField(OvURL("http://ann:pw@host:8080/a%20b/c.txt?x=1&y=2#part")),
       same(OvField(OvURL("http://ann:pw@host:8080/a%20b/c.txt?x=1&y=2#part")))},
      {"rectangle", OvField(OvFoundation::OvRect<double>(-1.5, 2.0, 1e9, 0.25)),
       holds<OvFoundation::OvRect<double>>(OvFoundation::OvRect<double>(-1.5, 2.0, 1e9, 0.25))},
      {"point", OvField(OvFoundation::OvVec2<double>(-1e-9, 1e12)),
       holds<OvFoundation::OvVec2<double>>(OvFoundation::OvVec2<double>(-1e-9, 1e12))},
      {"time to the millisecond", OvField(OvFoundation::OvTime(86399.999)),
       holds<OvFoundation::OvTime>(OvFoundation::OvTime(86399.999))},
      {"midnight", OvField(OvFoundation::OvTime(0.0)), holds<OvFoundation::OvTime>(OvFoundation::OvTime(0.0))},
      {"first day of year 1", OvField(toOvDate(QDate(1, 1, 1))), holds<OvFoundation::OvDate>(toOvDate(QDate(1, 1, 1)))},
      {"leap day", OvField(toOvDate(QDate(2000, 2, 29))), holds<OvFoundation::OvDate>(toOvDate(QDate(2000, 2, 29)))},
      {"date and time", OvField(OvFoundation::OvDateTime(2024, 12, 31, 23, 59, 58, 500)),
       holds<OvFoundation::OvDateTime>(OvFoundation::OvDateTime(2024, 12, 31, 23, 59, 58, 500))},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    const QVariant variant = toQVariant(entry.field);
    // Without a valid variant the way back would say nothing about the value, so the test stops
    // here.
    ASSERT_TRUE(variant.isValid());
    const OvField back = toOvField(variant);
    EXPECT_TRUE(entry.check(back)) << back.toString();
  }
  // None of the conversions may have left a report, even where the value came back right.
  EXPECT_TRUE(takeReports().empty());
}

// Dates and times cross as local clock times: in a zone with summer time they come back as the
// same date and time of day, around both changes of the clock too. The zone is set here, in
// the rules' own notation, so that no zone database is needed.
TEST_F(OvFieldToQVariantConverterTest, DateTimesComeBackTheSameInAZoneWithSummerTime)
{
  // The text is copied because the pointer from getenv() may not survive the setenv() below.
  // hadZone is kept apart since an unset variable and an empty one are different states to
  // restore.
  const std::string previous = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
  const bool hadZone = std::getenv("TZ") != nullptr;
  // Standard time is one hour ahead of UTC; the sign in this notation is inverted. Summer time
  // runs from the last Sunday of March at 2:00 to the last Sunday of October at 3:00. In 2021
  // these are 28 March and 31 October, so 2:30 does not exist on the first day and occurs twice on
  // the second.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  // Makes the C library read the changed variable; without it the old zone could stay in use.
  tzset();
  using OvFoundation::OvDateTime;
  const struct
  {
    const char* name;
    OvDateTime value;
  } cases[] = {{"winter", OvDateTime(2021, 1, 15, 12, 0, 0, 0)},
               {"summer", OvDateTime(2021, 7, 15, 23, 59, 59, 999)},
               {"the hour the clock skips", OvDateTime(2021, 3, 28, 2, 30, 0, 0)},
               {"the hour the clock repeats", OvDateTime(2021, 10, 31, 2, 30, 0, 0)},
               {"midnight after the change", OvDateTime(2021, 3, 29, 0, 0, 0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OvField back = toOvField(toQVariant(OvField(c.value)));
    // EXPECT and not ASSERT: a failing case must not leave the test before the zone is put back.
    EXPECT_TRUE(holds<OvDateTime>(c.value)(back)) << back.toString();
  }
  // The variable belongs to the whole process, so tests that run later would otherwise see the
  // summer time zone.
  if (hadZone)
    setenv("TZ", previous.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(OvFieldToQVariantConverterTest, TextFollowsTheCharacterSetAsked)
{
  // ISO 8859-1 (MIB 4) both ways.
  EXPECT_EQ(OvPrimitiveTypesConverter::toQVariant(OvField(std::string("caf\xe9")), 4).toString(),
            QString::fromUtf8("caf\xc3\xa9"));
  // The same letter is the single byte e9 in this set and the two bytes c3 a9 in UTF-8, so a
  // conversion that ignored the argument would fail in either direction.
  EXPECT_EQ(OvPrimitiveTypesConverter::toOvField(QVariant(QString::fromUtf8("caf\xc3\xa9")), 4).getValue<std::string>(),
            "caf\xe9");
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvFieldToQVariantConverterTest, EntryPointsFallBackToIntegersAndText)
{
  // Nothing stays nothing: an empty field gives an invalid variant, and an invalid variant an
  // empty field.
  EXPECT_FALSE(toQVariant(OvField()).isValid());
  EXPECT_TRUE(toOvField(QVariant()).isEmpty());

  // An enumeration crosses as its value.
  const QVariant mode = toQVariant(OvField(OvObjectTesting::eModeAuto));
  EXPECT_EQ(mode.userType(), QMetaType::LongLong);
  EXPECT_EQ(mode.toLongLong(), 2);
  // An empty text is a null QString, then a text variant all the same.
  const QVariant empty = toQVariant(OvField(std::string()));
  EXPECT_EQ(empty.userType(), QMetaType::QString);
  EXPECT_TRUE(empty.toString().isEmpty());
  // Any other value crosses as its text.
  const OvField vector(OvFoundation::OvVec2<float>(1.5f, 2.0f));
  // The converter's table has no entry for this vector, as the first test shows, so the entry
  // point falls back to the vector's own toString().
  const QVariant text = toQVariant(vector);
  EXPECT_EQ(text.userType(), QMetaType::QString);
  EXPECT_EQ(text.toString(), QString::fromStdString(vector.toString()));
  EXPECT_FALSE(text.toString().isEmpty());
  // Integer widths outside the table cross as qlonglong.
  const QVariant small = toQVariant(OvField(short(-3)));
  // The short is widened with its sign, so -3 stays -3.
  EXPECT_EQ(small.userType(), QMetaType::LongLong);
  EXPECT_EQ(small.toLongLong(), -3);
}

// A converter that answers with a fixed value.
class OvFixedConverter : public OvFieldToQVariantConverter, public QVariantToOvFieldConverter
{
public:
  // One object serves both directions and can be registered under an engine type or a Qt type. The
  // registry test compares the addresses of converters and does not convert with them, so the
  // value itself does not matter there.
  explicit OvFixedConverter(int value)
    : mValue(value)
  {
  }
  QVariant toQVariant(const OvField&) override { return QVariant(mValue); }
  OvField toOvField(const QVariant&) override { return OvField(mValue); }
  int mValue;
};

TEST_F(OvFieldToQVariantConverterTest, RegistryFindsAncestorsReplacesAndUnregistersEveryKey)
{
  OvFieldToQVariantConvertersRepository* repository = OvFieldToQVariantConvertersRepository::get();
  ASSERT_NE(repository, nullptr);
  // The library's object converter serves every reflected class through ancestor search.
  const OvFoundation::OvType* derived = Testing::OvQmlTestWidget::msType;
  // With false only an entry for exactly this type counts; with true the search goes on through
  // the ancestors. The widget class has no entry of its own, so it gets the converter of OvObject
  // in the second case and null in the first.
  OvFieldToQVariantConverter* objectConverter = repository->getConverter(&OvFoundation::OvObject::getType(), false);
  ASSERT_NE(objectConverter, nullptr);
  EXPECT_EQ(repository->getConverter(derived, true), objectConverter);
  EXPECT_EQ(repository->getConverter(derived, false), nullptr);
  EXPECT_NE(repository->getConverter(QMetaType::QObjectStar), nullptr);

  // Work on a copy: the library's registrations stay as they are.
  OvFieldToQVariantConvertersRepository copy(*repository);
  // Both converters are locals that end before the copy, which was declared earlier. By then the
  // two unregister calls below have taken them out of it.
  OvFixedConverter first(1), second(2);
  EXPECT_EQ(copy.registerConverter(derived, &first), &first);
  // A second registration under the same key replaces the first and returns the new converter.
  EXPECT_EQ(copy.registerConverter(derived, &second), &second);
  EXPECT_EQ(copy.getConverter(derived, false), &second);

  // One converter under two keys: a single unregister call has to find and remove both entries,
  // since it is given the converter and not the key.
  copy.registerConverter(QMetaType::QSize, &first);
  copy.registerConverter(QMetaType::QSizeF, &first);
  copy.unregisterQVariantConverter(&first);
  EXPECT_EQ(copy.getConverter(QMetaType::QSize), nullptr);
  EXPECT_EQ(copy.getConverter(QMetaType::QSizeF), nullptr);
  // The same rule for engine types: the second converter now stands under two classes, and one
  // call must clear both.
  copy.registerConverter(OvObjectTesting::OvTestWidget::msType, &second);
  copy.unregisterOvFieldConverter(&second);
  EXPECT_EQ(copy.getConverter(derived, false), nullptr);
  EXPECT_EQ(copy.getConverter(OvObjectTesting::OvTestWidget::msType, false), nullptr);
  // With its own entry gone, the class is served by its ancestor's converter again. The library's
  // repository, checked last, has seen none of this.
  EXPECT_EQ(copy.getConverter(derived, true), objectConverter);
  EXPECT_EQ(repository->getConverter(derived, false), nullptr);
}

TEST_F(OvFieldToQVariantConverterTest, ObjectsCrossAsTheirOneBinding)
{
  Testing::OvQmlTestWidget marked;
  OvObjectTesting::OvTestWidget unmarked;

  const QVariant first = toQVariant(OvField(&marked));
  // The object is passed by its base type this time. The binding belongs to the object, not to the
  // static type of the pointer, so the same one must come back.
  const QVariant second = toQVariant(OvField(static_cast<OvFoundation::OvObject*>(&marked)));
  OvObjectQmlBinding* binding = qobject_cast<OvObjectQmlBinding*>(first.value<QObject*>());
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(second.value<QObject*>(), binding);
  EXPECT_EQ(binding->getObject(), &marked);
  // Unmarked objects give no value at all, not an integer or a text.
  EXPECT_FALSE(toQVariant(OvField(&unmarked)).isValid());

  // Back to the object, whether the variant holds the binding's type or a plain QObject.
  EXPECT_EQ(toOvField(first).toOvObject(), &marked);
  EXPECT_EQ(toOvField(QVariant::fromValue(static_cast<QObject*>(binding))).toOvObject(), &marked);
  // A foreign QObject, or a binding made elsewhere, gives a null object.
  QObject foreign;
  const OvField none = toOvField(QVariant::fromValue(&foreign));
  // The field is not empty but holds an object pointer that is null: the QObject was recognised as
  // an object value, only without an engine object behind it.
  EXPECT_FALSE(none.isEmpty());
  EXPECT_EQ(none.toOvObject(), nullptr);
  // It wraps the same object, but the converter did not create it. Going back works for bindings
  // that the converter itself handed out.
  std::unique_ptr<OvObjectQmlBinding> elsewhere(OvObjectQmlBinding::create(&marked, nullptr));
  EXPECT_EQ(toOvField(QVariant::fromValue(static_cast<QObject*>(elsewhere.get()))).toOvObject(), nullptr);

  // A binding deleted directly is forgotten and replaced by a fresh one.
  delete binding;
  OvObjectQmlBinding* fresh = qobject_cast<OvObjectQmlBinding*>(toQVariant(OvField(&marked)).value<QObject*>());
  ASSERT_NE(fresh, nullptr);
  // The new binding may be allocated at the address of the deleted one, so the pointers are not
  // compared; that it is attached to its object is what counts.
  EXPECT_TRUE(fresh->hasBinding());

  // The destruction notice schedules the binding's end; it happens in the event loop.
  QPointer<OvObjectQmlBinding> watched(fresh);
  // The notice is sent by hand and the widget itself lives on. The binding lets go of the object
  // at once, while its deletion waits for the event loop, so that callers still holding it are not
  // left with a dangling pointer in the middle of a call.
  marked.modifiedSignal(&marked, OvFoundation::eObjectDestroyRequested, "", 0);
  EXPECT_FALSE(watched.isNull());
  EXPECT_FALSE(fresh->hasBinding());
  // No event loop runs in the test, so the pending deletions are carried out here explicitly; the
  // null receiver means those of all objects.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}

TEST_F(OvFieldToQVariantConverterTest, DestroyedObjectLeavesNoBindingAtItsAddress)
{
  auto* widget = new Testing::OvQmlTestWidget;
  // Set up before the widget is deleted, as the binding can be asked for only while its object
  // exists. A binding left behind could otherwise be handed out for a new object at the same
  // address.
  QPointer<QObject> binding(toQVariant(OvField(widget)).value<QObject*>());
  ASSERT_FALSE(binding.isNull());
  // Deleted without destroy(): only the end is announced.
  delete widget;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(binding.isNull());
}

TEST_F(OvFieldToQVariantConverterTest, ConverterDeletesTheBindingsItStillHolds)
{
  // A converter of its own, as the library's finalisation ends it.
  Testing::OvQmlTestWidget widget;
  // Declared outside the inner block so that it can still be asked once the converter has ended.
  QPointer<QObject> binding;
  {
    OvObjectToQVariantConverter converter;
    binding = converter.toQVariant(OvField(&widget)).value<QObject*>();
    ASSERT_FALSE(binding.isNull());
    EXPECT_EQ(converter.toOvField(QVariant::fromValue(binding.data())).toOvObject(), &widget);
  }
  // Unlike the two tests above, no posted events are processed first: the converter's destructor
  // deletes its bindings immediately.
  EXPECT_TRUE(binding.isNull());
  // The widget no longer reaches the deleted converter.
  widget.setLevel(3);
}

} // namespace
} // namespace OvApplication
