// Saves one tree of objects in every object-file format, through memory and through files,
// into the folder given as the first argument: one file per format, named after it. The
// second argument, a small number, moves what the program allocates before and while it
// builds the tree, so that two runs with different numbers hold the same objects and classes
// at other addresses. Exits with 0 when every save succeeded.
//
// The tree: objects of 24 classes of the program's own (chains of parent classes, each
// class with an attribute of its own), named, some of them references to files of their
// own, and a dynamic object with a component that refers to some of them.

#include "StreamPackage/Tests/OvObjectFileFormats.h"

#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

const int cNbClasses = 24;
const int cNbObjects = 60;

// An object of a class made at run time: each class level writes its version and its
// attributes.
class OvProbeObject : public OvObject
{
public:
  explicit OvProbeObject(const OvType& type)
    : mType(type)
  {
  }

  const OvType& getObjectType() const override { return mType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }
  const OvURL& getURL() const override { return mURL; }
  void setURL(const OvURL& url) override { mURL = url; }
  bool hasURLAttribute() const override { return true; }

  int getValue() const { return mValue; }
  void setValue(int value) { mValue = value; }

protected:
  OvStream& write(OvStream& stream) const override
  {
    for (const OvType* type = &mType; type && type != OvObject::msType; type = type->getParent()) {
      stream.writeTypeVersion(*type);
      stream.writeAttributes(*type, this);
    }
    return stream;
  }
  OvStream& read(OvStream& stream) override { return stream; }

private:
  const OvType& mType;
  std::string mName;
  OvURL mURL;
  int mValue = 0;
};

bool save(const Testing::OvObjectFileFormat& format, const std::vector<const OvObject*>& roots,
          const std::string& folder)
{
  const std::string path = folder + "/" + format.mName;
  if (format.mOpen) {
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> stream = format.mOpen(&output);
      if (!stream->save(format.mHeader, roots))
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file << output.str();
    return static_cast<bool>(file);
  }
  OvURL url;
  url.fromLocalPath(path + "." + format.mExtension);
  return OvIOManager::get().saveObjects(url, roots, OvSaveAttribute::null());
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 3)
    return 2;
  const std::string folder = argv[1];
  const int shift = std::atoi(argv[2]);
  std::vector<std::unique_ptr<char[]>> padding;
  padding.emplace_back(new char[static_cast<std::size_t>(1 + shift * 4136)]);
  OvFoundationLibrary::initialize();

  std::vector<OvType*> types;
  for (int i = 0; i < cNbClasses; ++i) {
    padding.emplace_back(new char[static_cast<std::size_t>(1 + (i * shift) % 7 * 56)]);
    OvType* parent = i < 4 ? OvObject::msType : types[static_cast<std::size_t>(i / 2)];
    const std::string name = "OvProbeClass" + std::to_string(i);
    OvType* type = new OvType(name.c_str(), parent, static_cast<uint8_t>(1 + i % 3));
    type->pushMethod("getValue", createMemberMethod<OvProbeObject>(&OvProbeObject::getValue));
    type->pushMethod("setValue", createMemberMethod<OvProbeObject>(&OvProbeObject::setValue));
    type->pushAttribute("Value" + std::to_string(i),
                        new OvClassAttribute(type->getMethod("getValue"), type->getMethod("setValue"), nullptr));
    types.push_back(type);
  }

  std::vector<OvObject*> objects;
  for (int i = 0; i < cNbObjects; ++i) {
    padding.emplace_back(new char[static_cast<std::size_t>(1 + (i * shift) % 5 * 40)]);
    OvProbeObject* object = new OvProbeObject(*types[static_cast<std::size_t>((i * 7) % cNbClasses)]);
    object->setName("object " + std::to_string(i));
    object->setValue(i * 3 - 50);
    // Every tenth one stands for the file of its URL (which is never read): a reference.
    if (i % 10 == 9)
      object->setURL(OvURL("file:///probe/linked-" + std::to_string(i) + ".ova"));
    objects.push_back(object);
  }
  OvDynamicObject* holder = OvDynamicObject::create();
  holder->setName("holder");
  holder->addAttribute(true, "first", OvField(objects[0]), false, false);
  holder->addAttribute(true, "ratio", OvField(0.25), false, false);
  OvComponent* component = new OvComponent("component");
  component->addAttribute(true, "last", OvField(objects.back()), false, false);
  holder->addComponent(component);
  objects.push_back(holder);

  const std::vector<const OvObject*> roots(objects.begin(), objects.end());
  int result = 0;
  for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats())
    if (!save(format, roots, folder))
      result = 1;

  for (OvObject* object : objects)
    object->destroy();
  for (auto type = types.rbegin(); type != types.rend(); ++type)
    delete *type;
  OvFoundationLibrary::finalize();
  return result;
}
