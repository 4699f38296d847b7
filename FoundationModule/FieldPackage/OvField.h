#pragma once

#include "OvFoundationExport.h"
#include "FieldPackage/OvFieldStreamForm.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "MathPackage/OvMathUtils.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace OvFoundation {

class OvEnumerationType;
class OvObject;
class OvStream;
class OvType;

// One value of any type, with the operation table of that type. The field itself knows
// nothing about types: copying, destroying, comparing, converting and streaming all go
// through the table. A field without a table is empty.
//
// Values of at most 8 bytes (with a trivial destructor) live in the field's own storage;
// any other value lives in one heap copy owned by the field, whose pointer fills the start
// of the storage. The rest of the storage is always zero.
class OV_FOUNDATION_API OvField
{
public:
  OvField();
  OvField(const OvField& other);
  // A default value of a registered type; an empty field for a type without a table.
  OvField(const std::type_info& type);
  // A pointer to a reflected class is held as an `OvObject*`.
  template <typename T> OvField(const T& value);
  ~OvField();

  // Safe for self-assignment; an empty source empties this field.
  OvField& operator=(const OvField& other);
  OvField& swap(OvField& other);

  // Fields of different value types (by type name) are never equal; empty fields equal
  // only empty fields.
  bool operator==(const OvField& other) const;
  bool operator!=(const OvField& other) const { return !(*this == other); }

  bool isEmpty() const { return mHolderPtrTable == nullptr; }
  // typeid(void) for an empty field.
  const std::type_info& getRTTIType() const;
  const OvType* getOvType() const;
  const OvEnumerationType* getEnumerationType() const;

  // Each conversion stores in `ok` (when not null) whether it produced a value.
  OvObject* toOvObject(bool* ok = nullptr) const;
  int64_t toInt(bool* ok = nullptr) const;
  double toDouble(bool* ok = nullptr) const;
  // `flags` are standard stream format flags of which only fixed and scientific apply.
  // An empty field gives an empty text and leaves `ok` as the caller set it.
  std::string toString(bool* ok = nullptr, int precision = 6, int flags = 0) const;
  // Reads the text as a value of the type the field already holds; false for an empty
  // field (which stays empty) and for a text that does not hold a whole value, which is
  // reported through the exception handlers and leaves the field's value as it was. White
  // space around the value is passed over.
  bool fromString(const std::string& text, int precision = 6);

  // Compares type names, so it holds across libraries.
  template <typename T> bool isOfType() const;
  // The held value, or a default T when the field holds something else.
  template <typename T> const T& getValue() const;
  template <typename T> T getValueCopy() const { return getValue<T>(); }

  const OvHolderPtrTable* getHolderPtrTable() const { return mHolderPtrTable; }
  // Releases the value and gives the field a table but no value yet: the state in which
  // a table's `read` entry expects a field.
  void setHolderPtrTable(const OvHolderPtrTable* table);

  // The 8 bytes of storage, for the operations of holder tables.
  const void* getStorage() const { return mStorage; }
  void* editStorage() { return mStorage; }

  // Named reading of a value written by `write`: "EmptyField" leaves the field unchanged
  // and answers true; any other identifier gives the field the table the field manager
  // holds for it and reads the value. An identifier without table leaves the field empty,
  // skips the stream's current object and answers false.
  bool read(const std::string& identifier, OvStream& stream);
  // The value alone, without identifier; nothing for an empty field.
  void write(OvStream& stream) const;

  // The table the field manager holds for the type, or null (also before the manager
  // exists and after it is gone).
  static const OvHolderPtrTable* getRegisteredHolderPtrTable(const std::type_info& type);
  // The same for `T`, kept per type until the manager's tables next change: a field made of
  // a value does not look its type up by name each time. The tables change only while no
  // other thread makes fields.
  template <typename T> static const OvHolderPtrTable* getRegisteredHolderPtrTable();

  // Moves on at every change of the field manager's tables, and when the manager comes or
  // goes; never 0.
  static std::atomic<unsigned> msRegistryGeneration;

  // The report of a text that a field of `type` refused to read: it names the text and the
  // type's identifier (defined beside the field manager, OvFieldManager.cpp).
  static void reportUnreadText(const std::string& text, const std::type_info& type);

  static const unsigned cStorageSize = 8;

private:
  void clearStorage() { std::memset(mStorage, 0, sizeof(mStorage)); }

  alignas(8) unsigned char mStorage[cStorageSize];
  const OvHolderPtrTable* mHolderPtrTable;
};

// ---------------------------------------------------------------------------------------
// Numeric conversions shared by the tables.

// Truncation toward zero; a NaN gives 0 and values beyond the 64-bit range give its bound.
template <typename F> inline int64_t convertFloatingToInt64(F value)
{
  if (value != value)
    return 0;
  if (value >= static_cast<F>(9223372036854775808.0))
    return std::numeric_limits<int64_t>::max();
  if (value < static_cast<F>(-9223372036854775808.0))
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// ---------------------------------------------------------------------------------------
// Text reading shared by the conversions and the text operators of the value types:
// readTextValue (MathPackage/OvMathUtils.h).

// Reads `text` whole as one value through the type's text-input operator: true only when
// the value reads and nothing but white space follows it. `value` holds what the operator
// left in it either way.
template <typename T> inline bool readWholeTextValue(const std::string& text, T& value, int precision)
{
  if constexpr (std::is_same<T, char>::value || std::is_same<T, unsigned char>::value) {
    // A character is written as itself, white space and NUL included: a text of one
    // character is that character, so that every written character reads back.
    if (text.size() == 1) {
      value = static_cast<T>(text[0]);
      return true;
    }
  }
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  stream.precision(precision);
  readTextValue(stream, value);
  if (stream.fail())
    return false;
  stream >> std::ws;
  return stream.peek() == std::char_traits<char>::eof();
}

// Equality of two values of a serializable type. Types whose equality differs from their
// `operator==` add overloads in namespace OvFoundation.
template <typename T> inline bool isFieldValueEqual(const T& a, const T& b)
{
  return a == b;
}

// ---------------------------------------------------------------------------------------
// Operations of the generic holder table of T.

template <typename T> struct OvHolderOperations
{
  static constexpr bool cHeapStorage =
      !(sizeof(T) <= OvField::cStorageSize && alignof(T) <= 8 && std::is_trivially_destructible<T>::value);

  static const T* getValuePointer(const OvField& field)
  {
    if constexpr (cHeapStorage) {
      T* pointer;
      std::memcpy(&pointer, field.getStorage(), sizeof(pointer));
      return pointer;
    } else
      return std::launder(reinterpret_cast<const T*>(field.getStorage()));
  }

  static T* editValuePointer(OvField& field) { return const_cast<T*>(getValuePointer(field)); }

  static void setHeapPointer(OvField& field, T* pointer)
  {
    std::memset(field.editStorage(), 0, OvField::cStorageSize);
    std::memcpy(field.editStorage(), &pointer, sizeof(pointer));
  }

  static void destroy(OvField& field)
  {
    if constexpr (cHeapStorage)
      delete editValuePointer(field);
    std::memset(field.editStorage(), 0, OvField::cStorageSize);
  }

  static const std::type_info& getRTTIType() { return typeid(T); }

  static const OvType* getOvType(const OvField& /*field*/) { return nullptr; }

  static void constructDefault(OvField& field)
  {
    std::memset(field.editStorage(), 0, OvField::cStorageSize);
    if constexpr (cHeapStorage) {
      if constexpr (std::is_default_constructible<T>::value)
        setHeapPointer(field, new (std::nothrow) T());
    }
  }

  static void constructFromValue(OvField& field, const void* value)
  {
    std::memset(field.editStorage(), 0, OvField::cStorageSize);
    const T& source = *static_cast<const T*>(value);
    if constexpr (cHeapStorage)
      setHeapPointer(field, new (std::nothrow) T(source));
    else
      new (field.editStorage()) T(source);
  }

  static void clone(OvField& destination, const OvField& source)
  {
    std::memset(destination.editStorage(), 0, OvField::cStorageSize);
    const T* value = getValuePointer(source);
    if constexpr (cHeapStorage)
      setHeapPointer(destination, value ? new (std::nothrow) T(*value) : nullptr);
    else
      new (destination.editStorage()) T(*value);
  }

  // Gives the field a fresh default value, releasing whatever value it held.
  static T* resetToDefault(OvField& field)
  {
    if constexpr (cHeapStorage) {
      delete editValuePointer(field);
      std::memset(field.editStorage(), 0, OvField::cStorageSize);
      if constexpr (std::is_default_constructible<T>::value)
        setHeapPointer(field, new (std::nothrow) T());
    } else {
      std::memset(field.editStorage(), 0, OvField::cStorageSize);
      if constexpr (std::is_default_constructible<T>::value)
        new (field.editStorage()) T();
    }
    return editValuePointer(field);
  }

  static bool isEqual(const OvField& /*a*/, const OvField& /*b*/) { return false; }

  static OvObject* toOvObject(const OvField& /*field*/, bool* ok)
  {
    if (ok)
      *ok = false;
    return nullptr;
  }

  static int64_t toInt(const OvField& field, bool* ok)
  {
    if constexpr (std::is_arithmetic<T>::value || std::is_enum<T>::value) {
      if (ok)
        *ok = true;
      const T& value = *getValuePointer(field);
      if constexpr (std::is_floating_point<T>::value)
        return convertFloatingToInt64(value);
      else if constexpr (std::is_enum<T>::value)
        return static_cast<int64_t>(static_cast<typename std::underlying_type<T>::type>(value));
      else if constexpr (std::is_unsigned<T>::value && sizeof(T) == 8) {
        // The 64 bits as they are.
        int64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
      } else
        return static_cast<int64_t>(value);
    } else {
      (void)field;
      if (ok)
        *ok = false;
      return 0;
    }
  }

  static double toDouble(const OvField& field, bool* ok)
  {
    if constexpr (std::is_arithmetic<T>::value) {
      if (ok)
        *ok = true;
      return static_cast<double>(*getValuePointer(field));
    } else {
      (void)field;
      if (ok)
        *ok = false;
      return 0.0;
    }
  }

  static void toString(std::string& result, const OvField& /*field*/, bool* ok, const OvHolderPtrTable* /*table*/,
                       int /*precision*/, int /*flags*/)
  {
    result.clear();
    if (ok)
      *ok = false;
  }

  static bool fromString(const std::string& /*text*/, OvField& /*field*/, const OvHolderPtrTable* /*table*/,
                         int /*precision*/)
  {
    return false;
  }

  static void write(OvStream& /*stream*/, const OvField& /*field*/, const OvHolderPtrTable* /*table*/) {}
  static void read(OvStream& /*stream*/, OvField& /*field*/, const OvHolderPtrTable* /*table*/) {}
};

// Operations of a type with equality, text form and object-stream form.
template <typename T> struct OvSerializableHolderOperations
{
  typedef OvHolderOperations<T> Base;

  static bool isEqual(const OvField& a, const OvField& b)
  {
    const T* valueA = Base::getValuePointer(a);
    const T* valueB = Base::getValuePointer(b);
    if (!valueA || !valueB)
      return valueA == valueB;
    return isFieldValueEqual(*valueA, *valueB);
  }

  static void toString(std::string& result, const OvField& field, bool* ok, const OvHolderPtrTable* /*table*/,
                       int precision, int flags)
  {
    if (ok)
      *ok = true;
    const T* value = Base::getValuePointer(field);
    if constexpr (std::is_same<T, std::string>::value) {
      result = value ? *value : std::string();
    } else {
      std::ostringstream stream;
      stream.imbue(std::locale::classic());
      stream.precision(precision);
      if (flags != 0)
        stream.setf(static_cast<std::ios_base::fmtflags>(flags), std::ios_base::floatfield);
      if (value)
        stream << *value;
      result = stream.str();
    }
  }

  // The value is read into a fresh default value and taken only when the text holds it
  // whole: a refused text is reported and leaves the field's value as it was.
  static bool fromString(const std::string& text, OvField& field, const OvHolderPtrTable* /*table*/, int precision)
  {
    if constexpr (std::is_same<T, std::string>::value) {
      (void)precision;
      return storeValue(field, text);
    } else {
      T read = T();
      if (!readWholeTextValue(text, read, precision)) {
        OvField::reportUnreadText(text, typeid(T));
        return false;
      }
      return storeValue(field, read);
    }
  }

  static bool storeValue(OvField& field, const T& read)
  {
    T* value = Base::editValuePointer(field);
    if (!value)
      value = Base::resetToDefault(field);
    if (!value)
      return false;
    *value = read;
    return true;
  }

  static void write(OvStream& stream, const OvField& field, const OvHolderPtrTable* /*table*/)
  {
    if (const T* value = Base::getValuePointer(field))
      OvFieldStreamForm<T>::write(stream, *value);
  }

  static void read(OvStream& stream, OvField& field, const OvHolderPtrTable* /*table*/)
  {
    if (T* value = Base::resetToDefault(field))
      OvFieldStreamForm<T>::read(stream, *value);
  }
};

// ---------------------------------------------------------------------------------------
// Table builders. Each fills a table that the caller allocated.

// Copies, destroys and converts to numbers; no equality (not even with a copy), no text,
// nothing on a stream.
template <typename T> void initializeHolderPtrTable(OvHolderPtrTable* table)
{
  typedef OvHolderOperations<T> Operations;
  table->heapStorage = Operations::cHeapStorage;
  table->enumerationType = nullptr;
  table->destroy = &Operations::destroy;
  table->getRTTIType = &Operations::getRTTIType;
  table->getOvType = &Operations::getOvType;
  table->constructDefault = &Operations::constructDefault;
  table->constructFromValue = &Operations::constructFromValue;
  table->clone = &Operations::clone;
  table->isEqual = &Operations::isEqual;
  table->toOvObject = &Operations::toOvObject;
  table->toInt = &Operations::toInt;
  table->toDouble = &Operations::toDouble;
  table->toString = &Operations::toString;
  table->fromString = &Operations::fromString;
  table->write = &Operations::write;
  table->read = &Operations::read;
}

template <typename T> void initializeSerializableHolderPtrTable(OvHolderPtrTable* table)
{
  typedef OvSerializableHolderOperations<T> Operations;
  initializeHolderPtrTable<T>(table);
  table->enumerationType = nullptr;
  table->isEqual = &Operations::isEqual;
  table->toString = &Operations::toString;
  table->fromString = &Operations::fromString;
  table->write = &Operations::write;
  table->read = &Operations::read;
}

// Fills every entry of an enumeration table but `getRTTIType`; the table gets a new
// enumeration type that references `names` (they must outlive it).
OV_FOUNDATION_API void initializeEnumHolderPtrTableEntries(OvHolderPtrTable* table, const std::type_info& type,
                                                           unsigned int count, const char** names);
// The same, with the enumeration type named `typeName` instead of after the C++ type.
OV_FOUNDATION_API void initializeEnumHolderPtrTableEntries(OvHolderPtrTable* table, const std::string& typeName,
                                                           unsigned int count, const char** names);

// A 4-byte enumeration held in place, converted to and from text by value name.
template <typename E> void initializeEnumHolderPtrTable(OvHolderPtrTable* table, unsigned int count, const char** names)
{
  static_assert(std::is_enum<E>::value && sizeof(E) == 4, "an enumeration field holds a 4-byte enumeration");
  initializeEnumHolderPtrTableEntries(table, typeid(E), count, names);
  table->getRTTIType = &OvHolderOperations<E>::getRTTIType;
}

// The same, with the enumeration type named `typeName`.
template <typename E>
void initializeEnumHolderPtrTable(OvHolderPtrTable* table, const std::string& typeName, unsigned int count,
                                  const char** names)
{
  static_assert(std::is_enum<E>::value && sizeof(E) == 4, "an enumeration field holds a 4-byte enumeration");
  initializeEnumHolderPtrTableEntries(table, typeName, count, names);
  table->getRTTIType = &OvHolderOperations<E>::getRTTIType;
}

// The table of `OvObject*` values: fills `table` with the object-pointer operations.
OV_FOUNDATION_API void initializePointerHolderPtrTable(OvHolderPtrTable* table);
// The library's one object-pointer table; never registered, never deleted.
OV_FOUNDATION_API const OvHolderPtrTable* getPointerHolderPtrTable();

// The table a field of T falls back to when the field manager has none: one per type and
// per library, built on first use.
template <typename T> const OvHolderPtrTable* getFallbackHolderPtrTable()
{
  static const OvHolderPtrTable sTable = [] {
    OvHolderPtrTable table;
    initializeHolderPtrTable<T>(&table);
    return table;
  }();
  return &sTable;
}

template <typename T, typename = void> struct OvIsCompleteType : std::false_type
{
};
template <typename T> struct OvIsCompleteType<T, decltype(void(sizeof(T)))> : std::true_type
{
};

// True for a pointer to `OvObject` or to a (complete) class derived from it.
template <typename T> struct OvIsObjectPointer
{
  typedef typename std::remove_cv<typename std::remove_pointer<T>::type>::type Pointee;
  static constexpr bool value =
      std::is_pointer<T>::value &&
      (std::is_same<Pointee, OvObject>::value ||
       std::conjunction<std::is_class<Pointee>, OvIsCompleteType<Pointee>, std::is_base_of<OvObject, Pointee>>::value);
};

// ---------------------------------------------------------------------------------------
// Templates of OvField. They are declared inline, so that each library and program keeps
// the instances it makes for itself, out of its table of exported symbols (some 500 in the
// scene library alone); their static values stay one copy in a process.

template <typename T>
inline OvField::OvField(const T& value)
  : mHolderPtrTable(nullptr)
{
  static_assert(!std::is_array<T>::value, "construct a field from a std::string, not from a character array");
  clearStorage();
  const OvHolderPtrTable* table = getRegisteredHolderPtrTable<T>();
  if (table) {
    table->constructFromValue(*this, &value);
  } else if constexpr (OvIsObjectPointer<T>::value) {
    table = getPointerHolderPtrTable();
    OvObject* object = const_cast<OvObject*>(static_cast<const OvObject*>(value));
    table->constructFromValue(*this, &object);
  } else {
    table = getFallbackHolderPtrTable<T>();
    table->constructFromValue(*this, &value);
  }
  mHolderPtrTable = table;
}

namespace FieldDetail {

// The table OvField::getRegisteredHolderPtrTable<T> found last and the generation it found it
// in (0, no generation, until the first call). Each library and program keeps its own, which
// the generation keeps in step with the manager: hidden, since a process-wide object of each
// type would be a unique symbol that the loader looks up and enters in its table at every
// start (some 700 of them).
template <typename T> struct OV_FOUNDATION_NO_EXPORT OvHolderPtrTableCache
{
  static std::atomic<unsigned> msGeneration;
  static std::atomic<const OvHolderPtrTable*> msTable;
};
template <typename T> std::atomic<unsigned> OvHolderPtrTableCache<T>::msGeneration{0};
template <typename T> std::atomic<const OvHolderPtrTable*> OvHolderPtrTableCache<T>::msTable{nullptr};

} // namespace FieldDetail

template <typename T> inline const OvHolderPtrTable* OvField::getRegisteredHolderPtrTable()
{
  using Cache = FieldDetail::OvHolderPtrTableCache<T>;
  const unsigned generation = msRegistryGeneration.load(std::memory_order_acquire);
  if (Cache::msGeneration.load(std::memory_order_acquire) == generation)
    return Cache::msTable.load(std::memory_order_relaxed);
  const OvHolderPtrTable* table = getRegisteredHolderPtrTable(typeid(T));
  Cache::msTable.store(table, std::memory_order_relaxed);
  Cache::msGeneration.store(generation, std::memory_order_release);
  return table;
}

template <typename T> inline bool OvField::isOfType() const
{
  // Type names are compared as strings, since each library may hold its own copy of one
  // type's information; one shared copy answers at the pointer.
  const char* name = getRTTIType().name();
  const char* wanted = typeid(T).name();
  return name == wanted || std::strcmp(name, wanted) == 0;
}

template <typename T> inline const T& OvField::getValue() const
{
  if (isOfType<T>()) {
    if (mHolderPtrTable->heapStorage) {
      const T* pointer;
      std::memcpy(&pointer, mStorage, sizeof(pointer));
      if (pointer)
        return *pointer;
    } else if constexpr (sizeof(T) <= cStorageSize)
      return *std::launder(reinterpret_cast<const T*>(mStorage));
  }
  static const T sDefault = T();
  return sDefault;
}

} // namespace OvFoundation
