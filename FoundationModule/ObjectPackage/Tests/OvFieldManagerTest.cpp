/*
 * Exercises the registry that maps a C++ type to a holder table and an identifier, and an
 * identifier back to a table, and checks that OvField values follow it. Fixture tests change the
 * two mappings through manager() with add() and remove(), then look up both directions, and
 * compare the messages collected by reports(). The lifecycle test does without the fixture and
 * sets up and tears down the class-wide instance itself. The later tests register local
 * enumerations and a local struct, then compare their values and convert them to and from strings.
 */
#include "FieldPackage/Tests/OvFieldTestFixture.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <typeinfo>

namespace OvFoundation {
namespace {

// One expected row of the registry. Holding the type by reference is enough, because the object
// typeid yields lives until the program ends.
struct BuiltInCase
{
  const char* identifier;
  const std::type_info& type;
  // In the rows below the scalars expect false. Among the vectors, OvVec2<float> and OvVec2<int>
  // expect false too, while OvVec2<double>, OvVec2<int64_t> and the OvVec3 types expect true.
  bool heapStorage;
};

TEST_F(OvFieldManagerFixture, BuiltInTypesResolveBothWays)
{
  const std::vector<BuiltInCase> cases = {
      {"OvCharField", typeid(char), false},
      {"OvByteField", typeid(unsigned char), false},
      {"OvUInt16Field", typeid(uint16_t), false},
      {"OvUInt32Field", typeid(unsigned int), false},
      {"OvUInt64Field", typeid(uint64_t), false},
      {"OvInt16Field", typeid(short), false},
      {"OvInt32Field", typeid(int), false},
      {"OvInt64Field", typeid(int64_t), false},
      {"OvBooleanField", typeid(bool), false},
      {"OvFloatField", typeid(float), false},
      {"OvDoubleField", typeid(double), false},
      {"OvQuatfField", typeid(OvQuat<float>), true},
      {"OvQuatdField", typeid(OvQuat<double>), true},
      {"OvVec2fField", typeid(OvVec2<float>), false},
      {"OvVec2dField", typeid(OvVec2<double>), true},
      {"OvVec2iField", typeid(OvVec2<int>), false},
      {"OvVec2i64Field", typeid(OvVec2<int64_t>), true},
      {"OvVec3fField", typeid(OvVec3<float>), true},
      {"OvVec3dField", typeid(OvVec3<double>), true},
      {"OvVec3iField", typeid(OvVec3<int>), true},
      {"OvVec3i64Field", typeid(OvVec3<int64_t>), true},
      {"OvRayfField", typeid(OvRay<float>), true},
      {"OvRaydField", typeid(OvRay<double>), true},
      {"OvMat3fField", typeid(OvMat3<float>), true},
      {"OvMat3dField", typeid(OvMat3<double>), true},
      {"OvMat4fField", typeid(OvMat4<float>), true},
      {"OvMat4dField", typeid(OvMat4<double>), true},
      {"OvBoxfField", typeid(OvBox<float>), true},
      {"OvBoxdField", typeid(OvBox<double>), true},
      {"OvRectfField", typeid(OvRect<float>), true},
      {"OvRectdField", typeid(OvRect<double>), true},
      {"OvRectiField", typeid(OvRect<int>), true},
      {"OvRecti64Field", typeid(OvRect<int64_t>), true},
      {"OvWayPointfField", typeid(OvWayPoint<float>), true},
      {"OvWayPointdField", typeid(OvWayPoint<double>), true},
      {"OvColorField", typeid(OvColor), true},
      {"OvUrlField", typeid(OvURL), true},
      {"OvStringField", typeid(std::string), true},
  };
  for (const BuiltInCase& c : cases) {
    SCOPED_TRACE(c.identifier);
    const OvHolderPtrTable* table = manager().getHolderPtrTable(c.type);
    // The table is dereferenced below, so a null one has to end the test here. The remaining rows
    // then go unchecked, and the trace names the row that failed.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(manager().getIdentifier(c.type), c.identifier);
    // Pointers are compared: both lookups must lead to the same table object, not to two equal
    // ones.
    EXPECT_EQ(manager().getHolderPtrTableFromIdentifier(c.identifier), table);
    EXPECT_EQ(table->heapStorage, c.heapStorage);
    EXPECT_TRUE(table->getRTTIType() == c.type);
    EXPECT_EQ(table->enumerationType, nullptr);

    // A field made from a type alone, with no value, is already non-empty when the type is
    // registered. The lifecycle test shows the opposite result when there is no manager to ask.
    OvField field(c.type);
    EXPECT_FALSE(field.isEmpty());
    EXPECT_EQ(manager().getIdentifier(field), c.identifier);
    EXPECT_EQ(field.getOvType(), nullptr);
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvFieldManagerFixture, SixtyFourBitIntegersAreSerializable)
{
  // The casts pick the type under test: a plain -5 is an int and would give "OvInt32Field".
  EXPECT_EQ(manager().getIdentifier(OvField(int64_t(-5))), "OvInt64Field");
  EXPECT_EQ(manager().getIdentifier(OvField(uint64_t(5))), "OvUInt64Field");
  EXPECT_EQ(manager().getIdentifier(OvField(OvVec3<int64_t>(1, 2, 3))), "OvVec3i64Field");
}

struct Unregistered
{
  int value;
};

TEST_F(OvFieldManagerFixture, IdentifiersOfFields)
{
  // The variable gives the null pointer a static type. The field is identified by that type, so a
  // null object pointer still counts as an object field and not as an empty one.
  OvObject* nothing = nullptr;
  EXPECT_EQ(manager().getIdentifier(OvField()), "EmptyField");
  EXPECT_EQ(manager().getIdentifier(OvField(nothing)), "OvObjectField");
  EXPECT_EQ(manager().getIdentifier(OvField(Unregistered{3})), "NonSerializableField");
  EXPECT_EQ(manager().getIdentifier(OvField(std::string("text"))), "OvStringField");
  EXPECT_EQ(manager().getIdentifier(typeid(Unregistered)), OvFieldManager::cNonSerializableIdentifier);
}

TEST_F(OvFieldManagerFixture, ReservedIdentifiers)
{
  // The two names that getIdentifier() returns for empty and unregistered fields lead to no table,
  // the same as an unknown name. "OvObjectField" differs: it leads to the shared pointer table.
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("EmptyField"), nullptr);
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("NonSerializableField"), nullptr);
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier(""), nullptr);
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("OvNoSuchField"), nullptr);
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("OvObjectField"), getPointerHolderPtrTable());
}

TEST_F(OvFieldManagerFixture, ReaddingAnIdentifierAndTypeReportsBoth)
{
  // Fetched before add(), because afterwards neither lookup leads to the old table and the test
  // could no longer delete it.
  const OvHolderPtrTable* old = manager().getHolderPtrTable(typeid(char));
  OvHolderPtrTable* table = new OvHolderPtrTable;
  initializeSerializableHolderPtrTable<char>(table);
  manager().add("OvCharField", typeid(char), table);

  // Both the identifier and the type clash here, giving two messages. Comparing whole vectors
  // makes their order part of the check: identifier first, then type.
  const std::vector<std::string> expected = {
      "OvFieldManager::add => The identifier \"OvCharField\" already exists in the manager, the previous one is "
      "replaced.",
      "OvFieldManager::add => The type info name \"char\" already exists in the manager, the previous one is "
      "replaced.",
  };
  EXPECT_EQ(reports(), expected);
  EXPECT_EQ(manager().getHolderPtrTable(typeid(char)), table);
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("OvCharField"), table);
  // The replaced table is no longer the manager's.
  delete old;
}

TEST_F(OvFieldManagerFixture, SecondIdentifierMovesTheType)
{
  // This table stays registered under "OvFloatField" after the add() below, so the test must not
  // delete it, unlike a table replaced under its own identifier.
  const OvHolderPtrTable* first = manager().getHolderPtrTable(typeid(float));
  OvHolderPtrTable* table = new OvHolderPtrTable;
  initializeSerializableHolderPtrTable<float>(table);
  manager().add("MyFloatField", typeid(float), table);

  // "MyFloatField" is a new identifier, so the type clash is the one thing reported.
  const std::vector<std::string> expected = {
      "OvFieldManager::add => The type info name \"float\" already exists in the manager, the previous one is "
      "replaced.",
  };
  EXPECT_EQ(reports(), expected);
  EXPECT_EQ(manager().getIdentifier(typeid(float)), "MyFloatField");
  EXPECT_EQ(manager().getHolderPtrTable(typeid(float)), table);
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("OvFloatField"), first);

  // Removing the old identifier leaves the type with its new one.
  manager().remove("OvFloatField");
  EXPECT_EQ(manager().getIdentifier(typeid(float)), "MyFloatField");
  EXPECT_EQ(manager().getHolderPtrTable(typeid(float)), table);
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("OvFloatField"), nullptr);
}

// A field made of a value keeps its type's table between changes of the tables: every
// change below must reach the next field made, whatever the previous field found.
TEST_F(OvFieldManagerFixture, FieldsMadeOfAValueFollowEveryChangeOfTheTables)
{
  // Making a field first matters: without it there would be no earlier lookup for the changes
  // below to make stale.
  EXPECT_EQ(OvField(1.5f).getHolderPtrTable(), manager().getHolderPtrTable(typeid(float)));

  OvHolderPtrTable* moved = new OvHolderPtrTable;
  initializeSerializableHolderPtrTable<float>(moved);
  manager().add("MyFloatField", typeid(float), moved);
  EXPECT_EQ(OvField(2.5f).getHolderPtrTable(), moved);

  OvHolderPtrTable* replaced = new OvHolderPtrTable;
  initializeSerializableHolderPtrTable<float>(replaced);
  manager().add("MyFloatField", typeid(float), replaced);
  EXPECT_EQ(OvField(3.5f).getHolderPtrTable(), replaced);
  // Replaced under its own identifier, this table now belongs to the test. A later float field
  // that still used it would be reading freed memory.
  delete moved;

  // Removing the identifier that float maps to leaves the type unregistered. It does not go back
  // to "OvFloatField", the identifier it had at the start.
  manager().remove("MyFloatField");
  OvField unregistered(4.5f);
  // The field still gets a table without the registry, so its value stays readable and only its
  // identifier is lost.
  EXPECT_NE(unregistered.getHolderPtrTable(), nullptr);
  EXPECT_EQ(manager().getIdentifier(unregistered), "NonSerializableField");
  EXPECT_FLOAT_EQ(unregistered.getValue<float>(), 4.5f);
}

TEST_F(OvFieldManagerFixture, ReaddingAnIdentifierForAnotherTypeUnmapsTheOldType)
{
  // The char table loses its identifier to the new table and is deleted at the end of the test.
  // The int table stays registered under "OvInt32Field" and is left alone.
  const OvHolderPtrTable* charTable = manager().getHolderPtrTable(typeid(char));
  const OvHolderPtrTable* intTable = manager().getHolderPtrTable(typeid(int));
  OvHolderPtrTable* table = new OvHolderPtrTable;
  initializeSerializableHolderPtrTable<int>(table);
  // One call affects two types: "OvCharField" stops standing for char, and int moves from
  // "OvInt32Field" to "OvCharField".
  manager().add("OvCharField", typeid(int), table);

  // char must not reach a table that holds ints.
  EXPECT_EQ(manager().getHolderPtrTable(typeid(char)), nullptr);
  EXPECT_EQ(manager().getIdentifier(typeid(char)), "NonSerializableField");
  EXPECT_EQ(manager().getHolderPtrTable(typeid(int)), table);
  EXPECT_EQ(manager().getIdentifier(typeid(int)), "OvCharField");
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("OvInt32Field"), intTable);

  OvField letter('x');
  EXPECT_TRUE(letter.isOfType<char>());
  EXPECT_EQ(letter.getValue<char>(), 'x');
  EXPECT_EQ(manager().getIdentifier(letter), "NonSerializableField");
  delete charTable;
}

TEST_F(OvFieldManagerFixture, RemoveUnknownIdentifierReportsAndKeepsRegistry)
{
  manager().remove("OvNoSuchField");
  const std::vector<std::string> expected = {
      "OvFieldManager::remove => The identifier \"OvNoSuchField\" does not exist."};
  EXPECT_EQ(reports(), expected);
  EXPECT_EQ(manager().getIdentifier(typeid(float)), "OvFloatField");

  manager().remove("OvFloatField");
  EXPECT_EQ(manager().getHolderPtrTable(typeid(float)), nullptr);
  EXPECT_EQ(manager().getIdentifier(typeid(float)), "NonSerializableField");
  EXPECT_EQ(manager().getHolderPtrTableFromIdentifier("OvFloatField"), nullptr);
  // Still the single message from the failed remove(): a removal that succeeds reports nothing.
  EXPECT_EQ(reports().size(), 1u);
}

// Written without the fixture because it drives the shared instance itself. A repeated
// initializeClass() must keep the existing instance, as a new one would leave earlier pointers to
// it dangling. The test ends with no manager in place.
TEST(OvFieldManagerLifecycle, InitializeAndFinalizeAreGuarded)
{
  OvFieldManager::finalizeClass();
  EXPECT_EQ(OvFieldManager::msInstance, nullptr);
  OvFieldManager::initializeClass();
  OvFieldManager* instance = OvFieldManager::msInstance;
  ASSERT_NE(instance, nullptr);
  OvFieldManager::initializeClass();
  EXPECT_EQ(OvFieldManager::msInstance, instance);
  OvFieldManager::finalizeClass();
  EXPECT_EQ(OvFieldManager::msInstance, nullptr);
  EXPECT_FALSE(OvFieldManager::msIsClassInitialized);

  // Without a manager, fields fall back to the tables of their templates.
  OvField value(7);
  EXPECT_EQ(value.getValue<int>(), 7);
  // Comparison needs the manager: without one, two fields that both hold 7 are not equal, so false
  // here does not mean that the values differ.
  EXPECT_FALSE(value == OvField(7));
  // A type_info carries no template to fall back on, so with no manager to supply a table the
  // field stays empty.
  EXPECT_TRUE(OvField(typeid(int)).isEmpty());
}

// The values run 0, 1, 2 without gaps, so each one can serve as an index into the name array.
enum TestMode : uint32_t
{
  eSingle,
  ePingPong,
  eLoop
};
// The order must match the enumerators: eLoop is 2 and the name at index 2 is "Loop". Reordering
// one list alone would make conversions give wrong names.
const char* gFieldTestModeNames[] = {"Single", "PingPong", "Loop"};

TEST_F(OvFieldManagerFixture, EnumerationTypesConvertByName)
{
  manager().addEnumerationType<TestMode>("TestModeField", 3, gFieldTestModeNames);
  ASSERT_NE(manager().getHolderPtrTable(typeid(TestMode)), nullptr);
  EXPECT_EQ(manager().getIdentifier(typeid(TestMode)), "TestModeField");

  OvField mode(eLoop);
  ASSERT_NE(mode.getEnumerationType(), nullptr);
  EXPECT_EQ(mode.getEnumerationType()->getNbValues(), 3u);
  bool ok = false;
  EXPECT_EQ(mode.toString(&ok), "Loop");
  EXPECT_TRUE(ok);
  EXPECT_EQ(mode.toInt(&ok), 2);
  EXPECT_TRUE(ok);
  // An enumeration does not convert to double. The result is 0.0, which could pass for a real
  // value, so a caller has to look at the flag.
  EXPECT_EQ(mode.toDouble(&ok), 0.0);
  EXPECT_FALSE(ok);

  EXPECT_TRUE(mode.fromString("PingPong"));
  EXPECT_EQ(mode.getValue<TestMode>(), ePingPong);
  // Names match by exact case, and a failed conversion leaves the field as it was, here still
  // ePingPong.
  EXPECT_FALSE(mode.fromString("pingpong"));
  EXPECT_FALSE(mode.fromString(""));
  EXPECT_EQ(mode.getValue<TestMode>(), ePingPong);

  // 3 is one past eLoop, the last named value. The flag is set to true beforehand so that the
  // false checked below must come from toString().
  OvField outside(static_cast<TestMode>(3));
  ok = true;
  EXPECT_EQ(outside.toString(&ok), "");
  EXPECT_FALSE(ok);

  EXPECT_TRUE(OvField(eSingle) == OvField(eSingle));
  EXPECT_FALSE(OvField(eSingle) == OvField(eLoop));
  // A field made from the type alone compares equal to eSingle, the enumerator whose value is 0.
  EXPECT_TRUE(OvField(typeid(TestMode)) == OvField(eSingle));
}

enum TestShade : uint32_t
{
  eLight,
  eDark
};
const char* gTestShadeNames[] = {"Light", "Dark"};

// The enumeration type takes the C++ name unless the registration names it; either way the
// values convert by name the same.
TEST_F(OvFieldManagerFixture, EnumerationTypeNames)
{
  manager().addEnumerationType<TestMode>("TestModeField", 3, gFieldTestModeNames);
  // The extra argument names the enumeration type and is separate from the identifier:
  // getIdentifier() gives "TestShadeField" while getName() gives "Legacy::TestShade".
  manager().addEnumerationType<TestShade>("TestShadeField", "Legacy::TestShade", 2, gTestShadeNames);
  EXPECT_EQ(manager().getIdentifier(typeid(TestShade)), "TestShadeField");

  const OvField derived(eLoop);
  const OvField named(eDark);
  ASSERT_NE(derived.getEnumerationType(), nullptr);
  ASSERT_NE(named.getEnumerationType(), nullptr);
  // The derived name spells out the enclosing namespaces, so moving TestMode to another namespace
  // changes this text.
  EXPECT_EQ(derived.getEnumerationType()->getName(), "OvFoundation::(anonymous namespace)::TestMode");
  EXPECT_EQ(named.getEnumerationType()->getName(), "Legacy::TestShade");
  EXPECT_EQ(named.getEnumerationType()->getNbValues(), 2u);
  bool ok = false;
  EXPECT_EQ(named.toString(&ok), "Dark");
  EXPECT_TRUE(ok);
}

struct Pair
{
  int a = 0;
  int b = 0;
  bool operator==(const Pair& other) const { return a == other.a && b == other.b; }
};
// The space keeps the text readable by operator>>: Pair{1, 2} becomes "1 2", whereas "12" would be
// read back as one number.
std::ostream& operator<<(std::ostream& stream, const Pair& pair)
{
  return stream << pair.a << ' ' << pair.b;
}
// Extraction skips whitespace, so "3 4" fills a with 3 and b with 4. If the first read fails, the
// stream's failed state stops the second.
std::istream& operator>>(std::istream& stream, Pair& pair)
{
  return stream >> pair.a >> pair.b;
}

TEST_F(OvFieldManagerFixture, AddedTypesCompareAndConvert)
{
  // Registration comes before the first field is made, since a field of an unregistered type is
  // identified as "NonSerializableField".
  manager().addType<Pair>("PairField");
  OvField pair(Pair{1, 2});
  EXPECT_EQ(manager().getIdentifier(pair), "PairField");
  EXPECT_TRUE(pair == OvField(Pair{1, 2}));
  EXPECT_EQ(pair.toString(), "1 2");
  EXPECT_TRUE(pair.fromString("3 4"));
  EXPECT_TRUE(pair == OvField(Pair{3, 4}));
}

} // namespace
} // namespace OvFoundation
