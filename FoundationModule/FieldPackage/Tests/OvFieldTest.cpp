/*
 * Checks the behaviour of OvField, a holder for one value whose type is known only at run time:
 * emptiness, equality, conversions, copying, swapping, storage and object pointers. The inherited
 * fixture starts the field manager before each test and ends it afterwards, so the built-in types
 * are registered while a test runs. Types the manager does not know can still be stored and
 * copied, and several tests mark where their abilities end. The conversions report success through
 * a bool flag, separate from the value they return.
 */
#include "OvFieldTestFixture.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace OvFoundation {
namespace {

class OvFieldFixture : public OvFieldManagerFixture
{
};

TEST_F(OvFieldFixture, EmptyFieldsCopyAndAssignAsEmpty)
{
  OvField empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(empty.getRTTIType() == typeid(void));
  OvField copy(empty);
  EXPECT_TRUE(copy.isEmpty());

  // The target holds a string first, so the assignment has to drop an existing value along with
  // its type.
  OvField full(std::string("value"));
  full = empty;
  EXPECT_TRUE(full.isEmpty());
  EXPECT_TRUE(full == empty);
  EXPECT_EQ(full.getOvType(), nullptr);
  EXPECT_EQ(full.getEnumerationType(), nullptr);
}

TEST_F(OvFieldFixture, EmptyFieldConversionsFail)
{
  OvField empty;
  // The flag starts at the opposite of the expected result, because a conversion that left it
  // untouched would otherwise pass unnoticed.
  bool ok = true;
  EXPECT_EQ(empty.toInt(&ok), 0);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(empty.toDouble(&ok), 0.0);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(empty.toOvObject(&ok), nullptr);
  EXPECT_FALSE(ok);
  // The text conversion leaves the flag as the caller set it.
  ok = true;
  EXPECT_EQ(empty.toString(&ok), "");
  EXPECT_TRUE(ok);
  // An empty field has no type to read the text as, so even a plain number is refused and the
  // field does not turn into an int.
  EXPECT_FALSE(empty.fromString("12"));
  EXPECT_TRUE(empty.isEmpty());
}

TEST_F(OvFieldFixture, EqualityNeedsTheSameTypeName)
{
  // Both fields hold 1, but no conversion takes place between int and unsigned int, so the
  // differing types decide the answer.
  EXPECT_FALSE(OvField(1) == OvField(1u));
  EXPECT_TRUE(OvField(1) != OvField(1u));
  EXPECT_TRUE(OvField(1) == OvField(1));
  EXPECT_TRUE(OvField() == OvField());
  EXPECT_FALSE(OvField() == OvField(0));
  EXPECT_FALSE(OvField(0) == OvField());
  EXPECT_FALSE(OvField('A') == OvField(static_cast<unsigned char>('A')));
}

struct UnregisteredValue
{
  int value;
  // The type can compare itself, so the unequal results in the next test come from the missing
  // registration and not from a missing operator.
  bool operator==(const UnregisteredValue& other) const { return value == other.value; }
};

TEST_F(OvFieldFixture, UnregisteredTypesNeverCompareEqual)
{
  OvField value(UnregisteredValue{4});
  OvField copy(value);
  EXPECT_FALSE(value == copy);
  // Not even a field compared with itself is equal here, so equality must not take the same
  // address as a shortcut.
  EXPECT_FALSE(value == value);
  EXPECT_EQ(copy.getValue<UnregisteredValue>().value, 4);

  bool ok = true;
  EXPECT_EQ(value.toString(&ok), "");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(value.fromString("5"));
  EXPECT_EQ(value.getValue<UnregisteredValue>().value, 4);
  EXPECT_EQ(value.toInt(&ok), 0);
  EXPECT_FALSE(ok);
}

struct IntCase
{
  const char* name;
  OvField field;
  int64_t expectedInt;
  double expectedDouble;
};

TEST_F(OvFieldFixture, NumericConversions)
{
  // Fractions are cut toward zero: -2.7f gives -2 and 3.9 gives 3. The integer and double answers
  // may differ even in sign, as 2^63 wraps to the lowest int64_t while the double stays positive.
  // Float rows widen the float itself, since -2.7f is not the same number as the double -2.7.
  const std::vector<IntCase> cases = {
      {"char", OvField(static_cast<char>(-1)), -1, -1.0},
      {"byte", OvField(static_cast<unsigned char>(255)), 255, 255.0},
      {"bool", OvField(true), 1, 1.0},
      {"uint16", OvField(static_cast<uint16_t>(65535)), 65535, 65535.0},
      {"short", OvField(static_cast<short>(-3)), -3, -3.0},
      {"uint32", OvField(4294967295u), 4294967295, 4294967295.0},
      {"int64", OvField(std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min(),
       -9223372036854775808.0},
      {"uint64 2^63", OvField(uint64_t(1) << 63), std::numeric_limits<int64_t>::min(), 9223372036854775808.0},
      {"float", OvField(-2.7f), -2, static_cast<double>(-2.7f)},
      {"double", OvField(3.9), 3, 3.9},
      // Values with no 64-bit integer give a defined answer.
      {"huge double", OvField(1e30), std::numeric_limits<int64_t>::max(), 1e30},
      {"-huge float", OvField(-1e30f), std::numeric_limits<int64_t>::min(), static_cast<double>(-1e30f)},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = false;
    EXPECT_EQ(c.field.toInt(&ok), c.expectedInt);
    EXPECT_TRUE(ok);
    ok = false;
    EXPECT_EQ(c.field.toDouble(&ok), c.expectedDouble);
    EXPECT_TRUE(ok);
  }

  bool ok = false;
  // NaN converts to 0 with the flag true, so a caller cannot detect it through the flag, unlike
  // the vector and string below.
  EXPECT_EQ(OvField(std::numeric_limits<double>::quiet_NaN()).toInt(&ok), 0);
  EXPECT_TRUE(ok);

  ok = true;
  EXPECT_EQ(OvField(OvVec3<float>(1, 2, 3)).toInt(&ok), 0);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(OvField(std::string("12")).toDouble(&ok), 0.0);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(OvField(std::string("12")).toOvObject(&ok), nullptr);
  EXPECT_FALSE(ok);
}

TEST_F(OvFieldFixture, HeapValuesAreCopiedAndSurviveSelfAssignment)
{
  OvField text(std::string("first"));
  OvField copy(text);
  // Changing the copy must leave the source at "first", which shows that the two fields do not
  // share one string.
  ASSERT_TRUE(copy.fromString("second"));
  EXPECT_EQ(text.getValue<std::string>(), "first");
  EXPECT_EQ(copy.getValue<std::string>(), "second");

  // Through the alias both sides of the assignment are the same field; releasing the old value
  // before copying would destroy the source.
  OvField& alias = text;
  text = alias;
  EXPECT_EQ(text.getValue<std::string>(), "first");

  text = copy;
  EXPECT_EQ(text.getValue<std::string>(), "second");
  EXPECT_EQ(copy.getValue<std::string>(), "second");

  OvField vector(OvVec3<double>(1, 2, 3));
  vector = vector;
  EXPECT_TRUE(vector.getValue<OvVec3<double>>() == OvVec3<double>(1, 2, 3));
}

TEST_F(OvFieldFixture, SwapExchangesValuesAndTypes)
{
  OvField number(5);
  OvField text(std::string("five"));
  EXPECT_EQ(&number.swap(text), &number);
  EXPECT_EQ(number.getValue<std::string>(), "five");
  EXPECT_EQ(text.getValue<int>(), 5);
}

TEST_F(OvFieldFixture, ValuesOfAnotherTypeReadAsDefaults)
{
  // A mismatched type gives a default value and no error, so a caller who must tell a stored 0
  // from a mismatch needs isOfType.
  EXPECT_EQ(OvField(3).getValue<std::string>(), "");
  EXPECT_EQ(OvField().getValue<int>(), 0);
  EXPECT_TRUE(OvField(3).getValue<OvVec2<float>>() == OvVec2<float>(0, 0));
  EXPECT_EQ(OvField(3).getValueCopy<int>(), 3);
  EXPECT_TRUE(OvField(3).isOfType<int>());
  EXPECT_FALSE(OvField(3).isOfType<unsigned int>());
  EXPECT_TRUE(OvField().isOfType<void>());
}

TEST_F(OvFieldFixture, SmallValuesLiveInTheField)
{
  EXPECT_FALSE(OvField(OvVec2<float>(1, 2)).getHolderPtrTable()->heapStorage);
  EXPECT_FALSE(OvField(OvVec2<int>(1, 2)).getHolderPtrTable()->heapStorage);
  EXPECT_TRUE(OvField(OvVec2<double>(1, 2)).getHolderPtrTable()->heapStorage);
  // The bytes after a small value stay zero.
  OvField letter('z');
  const unsigned char* bytes = static_cast<const unsigned char*>(letter.getStorage());
  EXPECT_EQ(bytes[0], 'z');
  for (unsigned i = 1; i < OvField::cStorageSize; ++i)
    EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(OvFieldFixture, DefaultValuesOfRegisteredTypes)
{
  // A field made from a type alone holds that type's default value and is not empty; only the
  // unregistered type below leaves it empty.
  EXPECT_EQ(OvField(typeid(int)).getValue<int>(), 0);
  EXPECT_EQ(OvField(typeid(std::string)).getValue<std::string>(), "");
  EXPECT_TRUE(OvField(typeid(OvVec3<double>)).getValue<OvVec3<double>>() == OvVec3<double>(0, 0, 0));
  EXPECT_TRUE(OvField(typeid(UnregisteredValue)).isEmpty());
}

TEST_F(OvFieldFixture, ObjectPointerFields)
{
  OvObject* nothing = nullptr;
  OvField object(nothing);
  EXPECT_TRUE(object.isOfType<OvObject*>());
  EXPECT_EQ(object.getHolderPtrTable(), getPointerHolderPtrTable());
  bool ok = false;
  // A stored null pointer comes back with the flag true, so the flag and not the pointer tells it
  // from a failed conversion.
  EXPECT_EQ(object.toOvObject(&ok), nullptr);
  EXPECT_TRUE(ok);
  EXPECT_EQ(object.toInt(&ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(object.toDouble(&ok), 0.0);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(object.toString(&ok), "");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(object.fromString("x"));
  EXPECT_TRUE(object.isOfType<OvObject*>());

  // This address is only compared and handed back. It points to no OvObject, so it must not be
  // dereferenced.
  OvObject* somewhere = reinterpret_cast<OvObject*>(&ok);
  EXPECT_TRUE(object == OvField(nothing));
  EXPECT_FALSE(object == OvField(somewhere));
  EXPECT_EQ(OvField(somewhere).toOvObject(), somewhere);
}

TEST_F(OvFieldFixture, SetHolderPtrTableReleasesTheValue)
{
  OvField field(std::string("text"));
  // Switching the table from string to int has to release the string first, while the table that
  // fits it is still in place.
  field.setHolderPtrTable(manager().getHolderPtrTable(typeid(int)));
  EXPECT_TRUE(field.isOfType<int>());
  field.setHolderPtrTable(nullptr);
  EXPECT_TRUE(field.isEmpty());
}

} // namespace
} // namespace OvFoundation
