#pragma once

// Every object-file format, in memory and through files, and a comparison of what was
// written with what was read back: name, class, every attribute (reflected and dynamic, with
// the read-only flag), every component and every object referred to.

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvAttribute.h"
#include "ObjectPackage/OvAttributeContainer.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "ObjectPackage/OvURL.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace OvFoundation {
namespace Testing {

// One way of writing and reading objects: a stream over a memory buffer, or a file of an
// extension through the IO manager (which must be set up by the caller).
struct OvObjectFileFormat
{
  const char* mName;
  // Memory: the stream over a buffer and the header field of the format.
  std::function<std::unique_ptr<OvStream>(std::streambuf*)> mOpen;
  const char* mHeader;
  // Files: the extension; empty for the memory formats.
  const char* mExtension;
};

inline const std::vector<OvObjectFileFormat>& allObjectFileFormats()
{
  static const std::vector<OvObjectFileFormat> formats = {
      {"K3 text in memory", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3TextStream(b)); },
       "K3A_File_1.0", ""},
      {"K3 binary in memory", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3BinaryStream(b)); },
       "KOB_File_1.0", ""},
      {"K4 text in memory", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK4TextStream(b)); }, "", ""},
      {"K3 text file (k3a)", nullptr, "", "k3a"},
      {"K3 text file (koa)", nullptr, "", "koa"},
      {"K3 binary file (k3b)", nullptr, "", "k3b"},
      {"K3 binary file (kob)", nullptr, "", "kob"},
      {"K4 text file (ova)", nullptr, "", "ova"},
      {"K4 binary file (ovb)", nullptr, "", "ovb"},
  };
  return formats;
}

// Writes the roots in the format and reads them back; the caller owns what `read` receives.
// `folder` takes the files of the file formats. False, with the reason in `failure`, when the
// save or the load fails.
inline bool roundTrip(const OvObjectFileFormat& format, const std::vector<const OvObject*>& roots,
                      const std::string& folder, std::vector<OvObject*>& read, std::string& failure)
{
  read.clear();
  if (format.mOpen) {
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> stream = format.mOpen(&output);
      if (!stream->save(format.mHeader, roots)) {
        failure = "the save failed";
        return false;
      }
    }
    std::stringbuf input(output.str(), std::ios_base::in);
    std::unique_ptr<OvStream> stream = format.mOpen(&input);
    if (!stream->load(format.mHeader, read, &OvLoadAttribute::null())) {
      failure = "the load failed";
      return false;
    }
    return true;
  }
  OvURL url;
  url.fromLocalPath(folder + "/objects." + format.mExtension);
  if (!OvIOManager::get().saveObjects(url, roots, OvSaveAttribute::null())) {
    failure = "the save failed";
    return false;
  }
  if (OvIOManager::get().loadObjects(url, read, OvLoadAttribute::null()) == -1) {
    failure = "the load failed";
    return false;
  }
  return true;
}

// Compares written objects with those read back, object by object, and lists every
// difference with the path of attributes and components that leads to it.
class OvObjectComparer
{
public:
  void compareRoots(const std::vector<const OvObject*>& written, const std::vector<OvObject*>& read)
  {
    if (written.size() != read.size()) {
      mDifferences.push_back("roots: " + std::to_string(written.size()) + " written, " + std::to_string(read.size()) +
                             " read");
      return;
    }
    // The roots are known pairs before any reference between them is followed.
    for (size_t i = 0; i < written.size(); ++i)
      mPairs[written[i]] = read[i];
    for (size_t i = 0; i < written.size(); ++i)
      compare(written[i], read[i], "root " + std::to_string(i));
  }

  const std::vector<std::string>& differences() const { return mDifferences; }

  std::string report() const
  {
    std::string text;
    for (size_t i = 0; i < mDifferences.size() && i < 20; ++i)
      text += mDifferences[i] + "\n";
    if (mDifferences.size() > 20)
      text += "... " + std::to_string(mDifferences.size() - 20) + " more\n";
    return text;
  }

private:
  void differ(const std::string& path, const std::string& what) { mDifferences.push_back(path + ": " + what); }

  void compare(const OvObject* written, const OvObject* read, const std::string& path)
  {
    if (!written || !read) {
      if (written != read)
        differ(path, written ? "read back as null" : "null read back as an object");
      return;
    }
    if (!mCompared.insert(written).second)
      return;
    if (written->getObjectType().getName() != read->getObjectType().getName()) {
      differ(path, "class " + written->getObjectType().getName() + " read back as " + read->getObjectType().getName());
      return;
    }
    if (written->getName() != read->getName())
      differ(path, "name \"" + written->getName() + "\" read back as \"" + read->getName() + "\"");
    compareAttributes(written, read, path);
    compareComponents(written, read, path);
  }

  static bool isDynamic(const OvObject* object, const std::string& name)
  {
    const OvDynamicObject* dynamic = dynamic_cast<const OvDynamicObject*>(object);
    return dynamic && dynamic->isDynamicAttribute(name);
  }

  void compareAttributes(const OvObject* written, const OvObject* read, const std::string& path)
  {
    OvObject::OvNamedAttributeVector attributes;
    written->getAllAttributes(attributes, true);
    for (const OvObject::OvNamedAttribute& named : attributes) {
      const OvAttributeInterface* attribute = named.second;
      if (!attribute || attribute->isTransient())
        continue;
      const std::string where = path + " attribute " + named.first;
      const OvAttributeInterface* other = read->getAttribute(named.first);
      if (!other) {
        differ(where, "missing");
        continue;
      }
      if (isDynamic(written, named.first) != isDynamic(read, named.first))
        differ(where, "dynamic flag differs");
      if (isDynamic(written, named.first) && attribute->isReadOnly() != other->isReadOnly())
        differ(where, "read-only flag differs");
      if (const OvAttributeContainer* container = dynamic_cast<const OvAttributeContainer*>(attribute)) {
        const OvAttributeContainer* otherContainer = dynamic_cast<const OvAttributeContainer*>(other);
        if (!otherContainer) {
          differ(where, "not a container when read back");
          continue;
        }
        unsigned count = 0;
        unsigned otherCount = 0;
        container->getNbValues(written, count);
        otherContainer->getNbValues(read, otherCount);
        if (count != otherCount) {
          differ(where, std::to_string(count) + " values read back as " + std::to_string(otherCount));
          continue;
        }
        for (unsigned index = 0; index < count; ++index) {
          OvField value;
          OvField otherValue;
          container->getValue(written, value, index);
          otherContainer->getValue(read, otherValue, index);
          compareValue(value, otherValue, where + "[" + std::to_string(index) + "]");
        }
      } else if (dynamic_cast<const OvAttribute*>(attribute)) {
        OvField value;
        OvField otherValue;
        attribute->getValue(written, value, 0);
        other->getValue(read, otherValue, 0);
        compareValue(value, otherValue, where);
      }
    }
  }

  void compareValue(const OvField& value, const OvField& other, const std::string& path)
  {
    if (value.isEmpty())
      return;
    const std::string& identifier = OvFieldManager::get().getIdentifier(value);
    if (identifier == OvFieldManager::cNonSerializableIdentifier)
      return;
    if (identifier == "OvObjectField") {
      bool ok = false;
      bool otherOk = false;
      const OvObject* target = value.toOvObject(&ok);
      const OvObject* otherTarget = other.toOvObject(&otherOk);
      if (!otherOk) {
        differ(path, "an object read back as another kind of value");
        return;
      }
      const auto pair = mPairs.find(target);
      if (pair != mPairs.end()) {
        if (pair->second != otherTarget)
          differ(path, "refers to another object than the one read back for its target");
        return;
      }
      if (target)
        mPairs[target] = otherTarget;
      compare(target, otherTarget, path);
      return;
    }
    // A float or double stored as it is comes back bit for bit, a NaN as a NaN: -0 is not 0.
    if (value.getRTTIType() == typeid(double) || value.getRTTIType() == typeid(float)) {
      if (other.isEmpty() || other.getRTTIType() != value.getRTTIType() || !sameBits(value, other))
        differ(path, "value " + bitsText(value) + " read back as " + (other.isEmpty() ? "nothing" : bitsText(other)));
      return;
    }
    // Values computed from others (an orientation taken from a frame) may differ in their
    // last bits from one computation to the next: equal to 12 significant digits is equal.
    if (!(value == other) && (other.isEmpty() || value.toString(nullptr, 12) != other.toString(nullptr, 12)))
      differ(path, "value " + value.toString(nullptr, 12) + " read back as " +
                       (other.isEmpty() ? "nothing" : other.toString(nullptr, 12)));
  }

  static bool sameBits(const OvField& value, const OvField& other)
  {
    if (value.getRTTIType() == typeid(float)) {
      const float left = value.getValue<float>();
      const float right = other.getValue<float>();
      return std::isnan(left) ? std::isnan(right) : std::memcmp(&left, &right, sizeof(float)) == 0;
    }
    const double left = value.getValue<double>();
    const double right = other.getValue<double>();
    return std::isnan(left) ? std::isnan(right) : std::memcmp(&left, &right, sizeof(double)) == 0;
  }

  // The value with every digit it needs to be told apart ("-0", "1e-45", "inf", "nan").
  static std::string bitsText(const OvField& value)
  {
    char text[64];
    if (value.getRTTIType() == typeid(float))
      std::snprintf(text, sizeof(text), "%.9g (float)", static_cast<double>(value.getValue<float>()));
    else if (value.getRTTIType() == typeid(double))
      std::snprintf(text, sizeof(text), "%.17g (double)", value.getValue<double>());
    else
      return value.toString(nullptr, 12);
    return text;
  }

  void compareComponents(const OvObject* written, const OvObject* read, const std::string& path)
  {
    std::vector<const OvComponent*> kept;
    for (unsigned index = 0; index < written->getNbComponents(); ++index) {
      const OvComponent* component = written->getComponent(index);
      if (component && !component->isTransient())
        kept.push_back(component);
    }
    if (kept.size() != read->getNbComponents()) {
      differ(path, std::to_string(kept.size()) + " components read back as " + std::to_string(read->getNbComponents()));
      return;
    }
    for (unsigned index = 0; index < kept.size(); ++index) {
      const OvComponent* component = read->getComponent(index);
      if (component && component->getOwner() != read)
        differ(path + " component " + std::to_string(index), "owned by another object");
      mPairs[kept[index]] = component;
      compare(kept[index], component, path + " component " + kept[index]->getName());
    }
  }

  std::map<const OvObject*, const OvObject*> mPairs;
  std::set<const OvObject*> mCompared;
  std::vector<std::string> mDifferences;
};

// Ends the roots a load handed over, each once.
inline void destroyRoots(std::vector<OvObject*>& roots)
{
  std::set<OvObject*> ended;
  for (OvObject* root : roots)
    if (root && ended.insert(root).second)
      root->destroy();
  roots.clear();
}

} // namespace Testing
} // namespace OvFoundation
