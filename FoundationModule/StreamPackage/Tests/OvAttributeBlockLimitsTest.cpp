// Attribute and component blocks at their limits, in every object-file format: blocks far
// larger than any buffer or window of the readers, names and metadata texts of any text, and
// components nested in components.
#include "OvStartedFoundationTest.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvLinkedObject.h"
#include "OvLiveObjects.h"
#include "OvObjectFileFormats.h"
#include "OvObjectFileRoundTrips.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "SystemPackage/OvTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace OvFoundation {
namespace OvAttributeBlockLimitsTests {

using Testing::OvLiveObjects;
using Testing::OvObjectComparer;
using Testing::OvObjectFileFormat;

// An object whose blocks hold every kind of record: dynamic singles of several value types
// (one read-only), a container, a proxy to another of its attributes with metadata of its own,
// and components with components of their own.
void fillEveryKindOfRecord(OvDynamicObject* holder)
{
  holder->setName("holder");
  holder->addAttribute(true, "count", OvField(int32_t(-3)), true, false);
  holder->addAttribute(false, "ratio", OvField(0.25), false, false);
  holder->addAttribute(true, "label", OvField(std::string("a \"b\"\nc")), false, false);
  OvDynamicAttributeContainerWithSignal* container =
      new OvDynamicAttributeContainerWithSignal(holder, "list", OvField(int32_t(0)), false, false);
  holder->addAttribute(container);
  for (unsigned index = 0; index < 4; ++index)
    container->addValue(holder, OvField(int32_t(index * 11)), index);
  container->setMetaData("min=0;max=99");
  OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
  holder->addAttribute(proxy);
  proxy->setTarget(holder, "count");
  proxy->setMetadataSynchronized(false);
  proxy->setMetaData("unit=cm");
  OvComponent* outer = new OvComponent("outer");
  outer->addAttribute(true, "depth", OvField(int32_t(1)), false, false);
  OvComponent* inner = new OvComponent("inner");
  inner->addAttribute(true, "depth", OvField(int32_t(2)), false, false);
  outer->addComponent(inner);
  holder->addComponent(outer);
}

class OvAttributeBlockLimitsTest : public Testing::OvStartedFoundationTest
{
protected:
  void SetUp() override
  {
    OvStartedFoundationTest::SetUp();
    std::string pattern = Testing::temporaryBase() + "/ov-blocks-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mFolder = pattern;
  }

  void TearDown() override
  {
    for (OvObject* object : mWritten)
      object->destroy();
    OvStartedFoundationTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  template <class T> T* keep(T* object)
  {
    mWritten.push_back(object);
    return object;
  }

  // The metadata text of every dynamic attribute of `written`, on `read` and on every
  // component below them, pair by pair.
  static void expectSameMetaData(const OvObject* written, const OvObject* read, const std::string& path)
  {
    const OvDynamicObject* dynamic = dynamic_cast<const OvDynamicObject*>(written);
    if (!dynamic || !read)
      return;
    OvObject::OvNamedAttributeVector attributes;
    written->getAllAttributes(attributes, false);
    for (const OvObject::OvNamedAttribute& named : attributes) {
      if (!dynamic->isDynamicAttribute(named.first))
        continue;
      const OvAttributeInterface* other = read->getAttribute(named.first);
      ASSERT_NE(other, nullptr) << path << "/" << named.first;
      EXPECT_EQ(named.second->getMetaData(), other->getMetaData()) << path << "/" << named.first;
    }
    ASSERT_EQ(written->getNbComponents(), read->getNbComponents()) << path;
    for (unsigned index = 0; index < written->getNbComponents(); ++index)
      expectSameMetaData(written->getComponent(index), read->getComponent(index),
                         path + "/" + written->getComponent(index)->getName());
  }

  void expectEveryFormatGivesBack(const std::vector<const OvObject*>& roots)
  {
    Testing::forEveryObjectFileFormat(roots, mFolder, mReports, [&](std::vector<OvObject*>& read) {
      OvObjectComparer comparer;
      comparer.compareRoots(roots, read);
      EXPECT_TRUE(comparer.differences().empty()) << comparer.report();
      ASSERT_EQ(read.size(), roots.size());
      for (std::size_t i = 0; i < roots.size(); ++i)
        expectSameMetaData(roots[i], read[i], "root " + std::to_string(i));
    });
  }

  std::string mFolder;
  std::vector<OvObject*> mWritten;
};

// Blocks far past the sizes a reader takes in at once: thousands of attributes, a string and a
// metadata text of hundreds of kilobytes, a container of seventy thousand values (past a 16-bit
// count), and, beside them, an object whose blocks are all empty.
TEST_F(OvAttributeBlockLimitsTest, largeAndEmptyBlocksComeBackWholeInEveryFormat)
{
  OvDynamicObject* empty = keep(OvDynamicObject::create());
  empty->setName("");
  OvDynamicObject* large = keep(OvDynamicObject::create());
  large->setName("large");
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "attribute \xce\xb1" + std::to_string(i);
    OvField value;
    switch (i % 4) {
    case 0:
      value = OvField(int32_t(i * 7919));
      break;
    case 1:
      value = OvField(double(i) / 7.0);
      break;
    case 2:
      value = OvField(std::string(std::size_t(i % 97), char('a' + i % 26)));
      break;
    default:
      value = OvField(bool(i % 8 == 3));
      break;
    }
    ASSERT_TRUE(large->addAttribute(i % 2 == 0, name, value, i % 5 == 0, false)) << name;
  }
  std::string longText;
  for (int i = 0; longText.size() < 300000; ++i)
    longText += "line " + std::to_string(i) + " \"quoted\" \xe6\x97\xa5\xe6\x9c\xac <b> & \\ \n";
  ASSERT_TRUE(large->addAttribute(true, "long text", OvField(longText), false, false));
  OvDynamicAttributeWithSignal* described = new OvDynamicAttributeWithSignal(large, "described", false, false);
  ASSERT_TRUE(large->addAttribute(described));
  ASSERT_TRUE(described->setValue(large, OvField(int32_t(5)), 0));
  described->setMetaData("label=" + std::string(70000, 'm'));
  OvDynamicAttributeContainerWithSignal* many =
      new OvDynamicAttributeContainerWithSignal(large, "many", OvField(int32_t(-1)), false, false);
  ASSERT_TRUE(large->addAttribute(many));
  for (unsigned index = 0; index < 70000; ++index)
    ASSERT_TRUE(many->addValue(large, OvField(int32_t(index * 3 - 100000)), index));
  for (int i = 0; i < 200; ++i) {
    OvComponent* component = new OvComponent("component " + std::to_string(i));
    ASSERT_TRUE(component->addAttribute(true, "index", OvField(int32_t(i)), false, false));
    ASSERT_TRUE(large->addComponent(component));
  }
  expectEveryFormatGivesBack({empty, large});
}

// Names, metadata texts and proxy target names of any text: the delimiters of every
// encoding, quotes, line ends, letters outside Latin and the words of the records themselves.
TEST_F(OvAttributeBlockLimitsTest, textsOfEveryPartOfARecordComeBackInEveryFormat)
{
  const std::vector<std::string> texts = {
      "",
      "a \"quoted\" text",
      "'single' quotes",
      "back\\slash at the end\\",
      "two\nlines\r\nand a return\r",
      "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80",
      "</FieldValue></Attribute>",
      "\",:{}[]()<>&;=",
      "Attribute",
      "DynamicAttributes",
      "Proxy",
      "Components",
      "-1",
      "&quot;&amp;&#10;",
      "\t leading and trailing \t",
  };
  OvDynamicObject* target = keep(OvDynamicObject::create());
  target->setName("target");
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  holder->setName("holder");
  std::vector<const OvProxyAttribute*> proxies;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const std::string suffix = "#" + std::to_string(i);
    OvDynamicAttributeWithSignal* single =
        new OvDynamicAttributeWithSignal(holder, texts[i] + suffix + "s", i % 2 == 1, false);
    ASSERT_TRUE(holder->addAttribute(single));
    ASSERT_TRUE(single->setValue(holder, OvField(texts[i]), 0));
    // Metadata texts are "key=value" lists once parsed: the text stands as a value.
    single->setMetaData("label=" + texts[i]);
    OvDynamicAttributeContainerWithSignal* container =
        new OvDynamicAttributeContainerWithSignal(holder, texts[i] + suffix + "c", OvField(texts[i]), false, false);
    ASSERT_TRUE(holder->addAttribute(container));
    ASSERT_TRUE(container->addValue(holder, OvField(texts[i]), 0));
    ASSERT_TRUE(container->addValue(holder, OvField(texts[i] + texts[i]), 1));
    container->setMetaData("label=" + texts[i]);
    const std::string targetName = texts[i] + suffix + "t";
    ASSERT_TRUE(target->addAttribute(true, targetName, OvField(int32_t(i)), false, false));
    OvProxyAttribute* proxy = new OvProxyAttribute(holder, texts[i] + suffix + "p", false);
    ASSERT_TRUE(holder->addAttribute(proxy));
    proxy->setTarget(target, targetName);
    proxy->setMetadataSynchronized(false);
    proxy->setMetaData("label=" + texts[i]);
    proxies.push_back(proxy);
  }
  Testing::forEveryObjectFileFormat({target, holder}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 2u);
    OvObjectComparer comparer;
    comparer.compareRoots({target, holder}, read);
    EXPECT_TRUE(comparer.differences().empty()) << comparer.report();
    expectSameMetaData(holder, read[1], "holder");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(texts[i]);
      const std::string suffix = "#" + std::to_string(i);
      const OvProxyAttribute* link =
          dynamic_cast<const OvProxyAttribute*>(read[1]->getAttribute(texts[i] + suffix + "p"));
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(link->getTargetObject(), read[0]);
      EXPECT_EQ(link->getTargetAttributeName(), texts[i] + suffix + "t");
      EXPECT_FALSE(link->isMetadataSynchronized());
      EXPECT_EQ(link->getMetaData(), proxies[i]->getMetaData());
      const OvDynamicAttributeContainer* container =
          dynamic_cast<const OvDynamicAttributeContainer*>(read[1]->getAttribute(texts[i] + suffix + "c"));
      ASSERT_NE(container, nullptr);
      EXPECT_EQ(container->getDefaultValue().toString(), texts[i]);
    }
  });
}

// Components of components, three levels deep, each with attributes of its own; a transient
// component at the middle level is left out with everything below it, and the levels keep
// their order.
TEST_F(OvAttributeBlockLimitsTest, componentsOfComponentsComeBackAtTheirLevelsInEveryFormat)
{
  OvDynamicObject* root = keep(OvDynamicObject::create());
  root->setName("root");
  ASSERT_TRUE(root->addAttribute(true, "level", OvField(std::string("top")), false, false));
  struct Level
  {
    const char* name;
    int parent; // index in this table, -1 for the root
    bool transient;
  };
  const Level levels[] = {
      {"a", -1, false},  {"b", -1, false},    {"a.1", 0, false},   {"a.2", 0, true},
      {"a.3", 0, false}, {"a.1.x", 2, false}, {"a.2.y", 3, false}, {"b.1", 1, false},
  };
  std::vector<OvComponent*> made;
  for (const Level& level : levels) {
    OvComponent* component = new OvComponent(level.name);
    ASSERT_TRUE(component->addAttribute(true, "level", OvField(std::string(level.name)), false, false));
    if (level.transient) {
      ASSERT_TRUE(component->setTransient(true));
    }
    OvObject* owner = level.parent < 0 ? static_cast<OvObject*>(root) : made[std::size_t(level.parent)];
    ASSERT_TRUE(owner->addComponent(component)) << level.name;
    made.push_back(component);
  }
  Testing::forEveryObjectFileFormat({root}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 1u);
    // The tree read back, as "name(children)" texts.
    std::function<std::string(const OvObject*)> shape = [&](const OvObject* object) {
      std::string text = object->getName() + "=" + object->getAttributeValue("level").toString() + "(";
      for (unsigned index = 0; index < object->getNbComponents(); ++index)
        text += shape(object->getComponent(index)) + " ";
      return text + ")";
    };
    EXPECT_EQ(shape(read[0]), "root=top(a=a(a.1=a.1(a.1.x=a.1.x() ) a.3=a.3() ) b=b(b.1=b.1() ) )");
    const OvComponent* deepest = OvComponent::cast(read[0]->getComponent(0)->getComponent(0)->getComponent(0));
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->getOwner(), read[0]->getComponent(0)->getComponent(0));
  });
}

// Times at their limits come back bit for bit in every format, as single values and in a
// container: zero of either sign, the smallest fractions, a leap second, durations past a day,
// times below midnight and the last seconds a time holds either way.
TEST_F(OvAttributeBlockLimitsTest, timesAtTheirLimitsComeBackBitForBitInEveryFormat)
{
  const double lastHeld = 15461882265599.998; // just below 2^32 hours
  const struct
  {
    const char* name;
    double seconds;
  } cases[] = {
      {"midnight", 0.0},
      {"minus zero", -0.0},
      {"the smallest positive", std::numeric_limits<double>::denorm_min()},
      {"a millisecond", 0.001},
      {"a sum of tenths", 0.1 + 0.2},
      {"a leap second", OvTime(23, 59, 60, 500).getTime()},
      {"a day and a millisecond", 86400.001},
      {"a thousand days", 86400000.25},
      {"below midnight", -3661.5},
      {"the last seconds held", lastHeld},
      {"the last seconds held below midnight", -lastHeld},
  };
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  holder->setName("times");
  OvDynamicAttributeContainerWithSignal* list =
      new OvDynamicAttributeContainerWithSignal(holder, "list", OvField(OvTime(-1.0)), false, false);
  ASSERT_TRUE(holder->addAttribute(list));
  unsigned index = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(holder->addAttribute(true, c.name, OvField(OvTime(c.seconds)), false, false)) << c.name;
    ASSERT_TRUE(list->addValue(holder, OvField(OvTime(c.seconds)), index++)) << c.name;
  }
  const auto bits = [](double value) {
    uint64_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    return pattern;
  };
  Testing::forEveryObjectFileFormat({holder}, mFolder, mReports, [&](std::vector<OvObject*>& read) {
    ASSERT_EQ(read.size(), 1u);
    index = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const OvField single = read[0]->getAttributeValue(c.name);
      ASSERT_TRUE(single.isOfType<OvTime>());
      EXPECT_EQ(bits(single.getValue<OvTime>().getTime()), bits(c.seconds));
      OvField element;
      ASSERT_TRUE(read[0]->getAttributeContainerValue("list", element, index++));
      ASSERT_TRUE(element.isOfType<OvTime>());
      EXPECT_EQ(bits(element.getValue<OvTime>().getTime()), bits(c.seconds));
    }
  });
}

// The object that value `index` of the attribute "link" of `holder` names; null for none.
const OvObject* linkedValue(const OvObject* holder, unsigned index)
{
  OvField value;
  const OvAttributeInterface* attribute = holder->getAttribute("link");
  if (!attribute || !attribute->getValue(holder, value, index))
    return nullptr;
  bool ok = false;
  const OvObject* object = value.toOvObject(&ok);
  return ok ? object : nullptr;
}

// An object that no root and no component holds, that only a link of a root points to (a
// proxy's target, an object value of a single attribute or of a container), comes back to
// the caller after the roots in every format, with the link pointing to it: it is neither
// lost nor left to nobody.
TEST_F(OvAttributeBlockLimitsTest, anObjectOnlyALinkHoldsGoesToTheCallerInEveryFormat)
{
  struct Case
  {
    const char* name;
    void (*link)(OvDynamicObject* holder, OvDynamicObject* target);
    const OvObject* (*linked)(const OvObject* holder);
  };
  const Case cases[] = {
      {"a proxy's target",
       [](OvDynamicObject* holder, OvDynamicObject* target) {
         OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
         holder->addAttribute(proxy);
         proxy->setTarget(target, "count");
       },
       [](const OvObject* holder) -> const OvObject* {
         const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(holder->getAttribute("link"));
         return proxy ? proxy->getTargetObject() : nullptr;
       }},
      {"a single attribute's value",
       [](OvDynamicObject* holder, OvDynamicObject* target) {
         holder->addAttribute(true, "link", OvField(static_cast<OvObject*>(target)), false, false);
       },
       [](const OvObject* holder) { return linkedValue(holder, 0); }},
      {"a container's value",
       [](OvDynamicObject* holder, OvDynamicObject* target) {
         OvDynamicAttributeContainerWithSignal* container = new OvDynamicAttributeContainerWithSignal(
             holder, "link", OvField(static_cast<OvObject*>(nullptr)), false, false);
         holder->addAttribute(container);
         container->addValue(holder, OvField(static_cast<OvObject*>(nullptr)), 0);
         container->addValue(holder, OvField(static_cast<OvObject*>(target)), 1);
       },
       [](const OvObject* holder) { return linkedValue(holder, 1); }},
  };
  OvLiveObjects live;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDynamicObject* holder = keep(OvDynamicObject::create());
    holder->setName("holder");
    OvDynamicObject* target = keep(OvDynamicObject::create());
    target->setName("target");
    target->addAttribute(true, "count", OvField(int32_t(7)), false, false);
    c.link(holder, target);
    ASSERT_EQ(c.linked(holder), target);
    live.takeLeft();
    Testing::forEveryObjectFileFormat(
        {holder}, mFolder, mReports,
        [&](std::vector<OvObject*>& read) {
          ASSERT_EQ(read.size(), 2u);
          ASSERT_NE(read[0], nullptr);
          ASSERT_NE(read[1], nullptr);
          EXPECT_EQ(read[0]->getName(), "holder");
          EXPECT_EQ(read[1]->getName(), "target");
          EXPECT_EQ(c.linked(read[0]), read[1]);
          OvField count;
          const OvAttributeInterface* attribute = read[1]->getAttribute("count");
          ASSERT_NE(attribute, nullptr);
          attribute->getValue(read[1], count, 0);
          EXPECT_EQ(count, OvField(int32_t(7)));
        },
        [&] { EXPECT_EQ(live.takeLeft(), std::vector<std::string>{}); });
  }
}

// A K4 document whose root entry names no object (a damaged identifier) leaves the object
// that entry named to the proxy of the other root that links to it: the caller gets it after
// the roots, and a null root in place of the damaged entry.
TEST_F(OvAttributeBlockLimitsTest, aK4RootEntryThatNamesNothingLeavesItsObjectToTheCaller)
{
  OvDynamicObject* target = keep(OvDynamicObject::create());
  target->setName("target");
  target->addAttribute(true, "count", OvField(int32_t(7)), false, false);
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  holder->setName("holder");
  OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
  holder->addAttribute(proxy);
  proxy->setTarget(target, "count");
  OvLiveObjects live;
  std::stringbuf output;
  {
    OvK4TextStream stream(&output);
    ASSERT_TRUE(stream.save("", {target, holder}));
  }
  std::string text = output.str();
  const std::size_t section = text.find("\"RootObjects\"");
  ASSERT_NE(section, std::string::npos);
  const std::size_t first = text.find('0', section);
  ASSERT_NE(first, std::string::npos);
  text[first] = '9';
  std::stringbuf input(text, std::ios_base::in);
  OvK4TextStream stream(&input);
  std::vector<OvObject*> read;
  EXPECT_TRUE(stream.load("", read, &OvLoadAttribute::null()));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], nullptr);
  ASSERT_NE(read[1], nullptr);
  ASSERT_NE(read[2], nullptr);
  EXPECT_EQ(read[1]->getName(), "holder");
  EXPECT_EQ(read[2]->getName(), "target");
  const OvProxyAttribute* linked = dynamic_cast<const OvProxyAttribute*>(read[1]->getAttribute("link"));
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->getTargetObject(), read[2]);
  Testing::destroyRoots(read);
  EXPECT_EQ(live.takeLeft(), std::vector<std::string>{});
}

// A value that names an object of a K4 document where no attribute takes it (the document
// gives the attribute another type, or names one the class does not have) leaves the object to
// the load, which ends it with the objects nobody holds.
TEST_F(OvAttributeBlockLimitsTest, aK4ObjectNamedByAValueNoAttributeTakesIsEnded)
{
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  holder->setName("holder");
  holder->addComponent(new OvComponent("part"));
  std::stringbuf output;
  {
    OvK4TextStream stream(&output);
    ASSERT_TRUE(stream.save("", {holder}));
  }
  const std::string written = output.str();
  struct Edit
  {
    std::string from;
    std::string to;
  };
  struct Case
  {
    const char* name;
    std::vector<Edit> edits;
  };
  // The holder no longer takes its component, and a value of it names the component instead.
  const Edit notAComponent{"\"Components\":[\t\t\t\t1,\n]", "\"Components\":[]"};
  const Case cases[] = {
      {"a value of another type",
       {notAComponent,
        {"\"Name\":[\"Single\",\"OvStringField\"]", "\"Name\":[\"Single\",\"OvObjectField\"]"},
        {"\"Name\":\"part\"", "\"Name\":-1"},
        {"\"Name\":\"holder\"", "\"Name\":1"}}},
      {"a value of an attribute the class does not have",
       {notAComponent,
        {"\"Name\":[\"Single\",\"OvStringField\"]",
         "\"Name\":[\"Single\",\"OvStringField\"],\"Title\":[\"Single\",\"OvObjectField\"]"},
        {"\"Name\":\"holder\",", "\"Name\":\"holder\",\"Title\":1,"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = written;
    for (const Edit& edit : c.edits) {
      const std::size_t at = text.find(edit.from);
      ASSERT_NE(at, std::string::npos) << edit.from;
      text.replace(at, edit.from.size(), edit.to);
    }
    OvLiveObjects live;
    std::stringbuf input(text, std::ios_base::in);
    std::vector<OvObject*> read;
    {
      OvK4TextStream stream(&input);
      EXPECT_TRUE(stream.load("", read, &OvLoadAttribute::null())) << text;
    }
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(read[0], nullptr);
    EXPECT_EQ(read[0]->getName(), "holder");
    EXPECT_EQ(read[0]->getNbComponents(), 0u);
    Testing::destroyRoots(read);
    EXPECT_EQ(live.takeLeft(), std::vector<std::string>{});
    mReports.take();
  }
}

// An external reference of a K4 document whose class has no loading function of its own is
// loaded by the IO manager, which gives a new object: the load answers for it as for the
// objects of the document. One that only a proxy points to goes to the caller after the roots;
// one that nothing names (its root entry is damaged) is ended.
TEST_F(OvAttributeBlockLimitsTest, aK4ReferenceTheIOManagerLoadsIsTheCallersOrEnded)
{
  Testing::OvLinkedObject::initializeType();
  OvLiveObjects live;
  OvDynamicObject* part = keep(OvDynamicObject::create());
  part->setName("part");
  OvURL partURL;
  partURL.fromLocalPath(mFolder + "/part.ova");
  ASSERT_TRUE(OvIOManager::get().saveObjects(partURL, {part}, OvSaveAttribute::null()));
  Testing::OvLinkedObject* linked = keep(new Testing::OvLinkedObject);
  linked->setURL(partURL);
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  holder->setName("holder");
  OvDynamicObject* plain = keep(OvDynamicObject::create());
  plain->setName("plain");
  OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
  holder->addAttribute(proxy);
  proxy->setTarget(linked, "value");
  struct Case
  {
    const char* name;
    std::vector<const OvObject*> roots;
    bool damageFirstRoot;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {"only a proxy points to it", {holder}, false, {"holder", "part"}},
      {"its root entry names nothing", {linked, plain}, true, {"null", "plain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::stringbuf output;
    {
      OvK4TextStream stream(&output);
      ASSERT_TRUE(stream.save("", c.roots));
    }
    std::string text = output.str();
    if (c.damageFirstRoot) {
      const std::size_t section = text.find("\"RootObjects\"");
      ASSERT_NE(section, std::string::npos);
      const std::size_t first = text.find_first_of("0123456789", section);
      ASSERT_NE(first, std::string::npos);
      text.insert(first, "9");
    }
    live.takeLeft();
    std::stringbuf input(text, std::ios_base::in);
    OvK4TextStream stream(&input);
    std::vector<OvObject*> read;
    EXPECT_TRUE(stream.load("", read, &OvLoadAttribute::null()));
    std::vector<std::string> names;
    for (const OvObject* object : read)
      names.push_back(object ? object->getName() : "null");
    EXPECT_EQ(names, c.read);
    if (read.size() == 2 && read[0] != nullptr && read[1] != nullptr) {
      const OvProxyAttribute* readProxy = dynamic_cast<const OvProxyAttribute*>(read[0]->getAttribute("link"));
      ASSERT_NE(readProxy, nullptr);
      EXPECT_EQ(readProxy->getTargetObject(), read[1]);
    }
    Testing::destroyRoots(read);
    EXPECT_EQ(live.takeLeft(), std::vector<std::string>{});
    mReports.take();
  }
  Testing::OvLinkedObject::finalizeType();
}

// Every cut of a file holding every kind of record, and every byte of it replaced by bytes
// that mean something to the readers (a zero, a maximal byte, the text encodings' quotes,
// brackets and separators), loads without harm in the in-memory formats: the load ends, what
// it gives is whole enough to be compared and destroyed, no object it made is left to
// nobody, and a cut file never reads as the file written without a word.
TEST_F(OvAttributeBlockLimitsTest, damagedBlocksLoadWithoutHarmInEveryFormat)
{
  OvDynamicObject* holder = keep(OvDynamicObject::create());
  fillEveryKindOfRecord(holder);
  const std::vector<const OvObject*> roots = {holder};
  OvLiveObjects live;
  const char replacements[] = {'\0', '\xff', '"', '<', ']', '9', ','};
  for (const OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
    if (!format.mOpen)
      continue;
    SCOPED_TRACE(format.mName);
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> stream = format.mOpen(&output);
      ASSERT_TRUE(stream->save(format.mHeader, roots));
    }
    const std::string written = output.str();
    auto load = [&](const std::string& data, bool& sameAsWritten) {
      std::stringbuf input(data, std::ios_base::in);
      std::unique_ptr<OvStream> stream = format.mOpen(&input);
      std::vector<OvObject*> read;
      const bool loaded = stream->load(format.mHeader, read, &OvLoadAttribute::null());
      OvObjectComparer comparer;
      comparer.compareRoots(roots, read);
      sameAsWritten = loaded && comparer.differences().empty();
      Testing::destroyRoots(read);
      // Every object the load made went with the roots or was ended by the load.
      EXPECT_EQ(live.takeLeft(), std::vector<std::string>{});
    };
    // Cuts: the load of a file cut before the end of its data fails, or is reported, or is
    // visibly short of the file written. What follows the data (the closing of the K3 text
    // document, the names of the K4 document, which its objects also carry) may go.
    std::size_t dataEnd = written.size();
    if (written.compare(0, 5, "<?xml") == 0)
      dataEnd = written.rfind("</array>");
    else if (written.find("\"Names\"") != std::string::npos)
      dataEnd = written.rfind(']', written.rfind("\"Names\"")) + 1;
    ASSERT_NE(dataEnd, std::string::npos);
    const std::size_t step = written.size() > 4000 ? 3 : 1;
    for (std::size_t cut = 0; cut < dataEnd; cut += step) {
      mReports.take();
      bool same = false;
      load(written.substr(0, cut), same);
      EXPECT_TRUE(!same || !mReports.take().empty()) << "cut at " << cut << " of " << written.size();
    }
    // Replaced bytes: the load ends without harm whatever it makes of them.
    // Two of them at each byte, in turn, so that every byte meets each of them in a few
    // neighbours.
    const std::size_t nbReplacements = sizeof replacements;
    for (std::size_t position = 0; position < written.size(); ++position)
      for (std::size_t turn : {position % nbReplacements, (position + 3) % nbReplacements}) {
        if (written[position] == replacements[turn])
          continue;
        std::string damaged = written;
        damaged[position] = replacements[turn];
        bool same = false;
        load(damaged, same);
      }
    mReports.take();
  }
}

} // namespace OvAttributeBlockLimitsTests
} // namespace OvFoundation
