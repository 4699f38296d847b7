#include "OvFuzzHarness.h"

#include "ObjectPackage/OvFieldManager.h"
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

// Loads the input as a K3 binary file through memory. Two small classes of its own ("Outer"
// with a name, numbers, a child object and a field set; "Inner" with its version only) give
// the input objects, nested objects, references and fields of every type to reach, beside
// the classes of the library. Every object the factories make is tracked: once the objects
// the load gave back are ended, none may be left, whatever the references in the input did.

namespace OvFoundation {
namespace {

// The input as a read-only, seekable buffer, without a copy.
class OvMemoryInputBuffer : public std::streambuf
{
public:
  OvMemoryInputBuffer(const uint8_t* data, std::size_t size)
  {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }

protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override
  {
    if (!(which & std::ios_base::in))
      return pos_type(off_type(-1));
    const off_type size = egptr() - eback();
    const off_type base = direction == std::ios_base::beg   ? 0
                          : direction == std::ios_base::cur ? gptr() - eback()
                                                            : size;
    const off_type target = base + offset;
    if (target < 0 || target > size)
      return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode which) override
  {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }
};

class OvFuzzInner : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  static OvObject* factory() { return new OvFuzzInner; }
  inline static OvType* msType = nullptr;

protected:
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    return stream;
  }
};

class OvFuzzOuter : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }
  static OvObject* factory() { return new OvFuzzOuter; }
  inline static OvType* msType = nullptr;

protected:
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    if (stream.readField("count")) {
      stream >> mCount;
      stream.endField();
    }
    if (stream.readField("scale")) {
      stream >> mScale;
      stream.endField();
    }
    // Not owned: the input may make it a reference to any object read before. One that
    // nothing else holds goes to the caller of the load.
    if (stream.readField("child")) {
      OvK3Stream* k3 = dynamic_cast<OvK3Stream*>(&stream);
      mChild = k3 != nullptr ? k3->createReferencedObject() : stream.createObject(nullptr);
      stream.endField();
    }
    if (stream.readField("options")) {
      stream >> mOptions;
      stream.endField();
    }
    return stream;
  }

private:
  std::string mName;
  int mCount = 0;
  float mScale = 0.0f;
  OvObject* mChild = nullptr;
  OvFieldSet mOptions;
};

void registerTestClasses()
{
  OvFuzzInner::msType = new OvType("Inner", OvObject::msType, 1);
  OvFuzzInner::msType->setObjectFactoryMethod(&OvFuzzInner::factory);
  OvFuzzOuter::msType = new OvType("Outer", OvObject::msType, 2);
  OvFuzzOuter::msType->setObjectFactoryMethod(&OvFuzzOuter::factory);
}

} // namespace
} // namespace OvFoundation

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace OvFoundation;
  static const bool sStarted = (OvFuzzHarness::startFoundation(&registerTestClasses), true);
  (void)sStarted;

  OvMemoryInputBuffer buffer(data, size);
  std::vector<OvObject*> objects;
  {
    OvK3BinaryStream stream(&buffer);
    stream.load("KOB_File_1.0", objects, &OvLoadAttribute::null());
  }
  OvFuzzHarness::gTracker->destroyGivenBack(objects);
  return 0;
}
