// Who holds each object a load makes when a record that names an object is damaged: the
// identifier of a "use" finds nothing, finds an object of another class, comes before its
// "def", or the record stands for an attribute that its class lacks. Whatever the damage,
// once the caller ends what the load gave back, no object the load made is left, and none
// is ended twice.

#include "OvLiveObjects.h"
#include "OvStartedFoundationTest.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvFieldSet.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/OvLoadAttribute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace OvReadObjectOwnershipTests {

// A dynamic object whose own class level is a reflected attribute "part" that owns the
// component it is given (a node's child), and a field set of options that names objects
// without holding them.
class OvPartHolder : public OvDynamicObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  ~OvPartHolder() override
  {
    if (mPart != nullptr)
      mPart->destroy();
  }

  OvComponent* getPart() const { return mPart; }
  void setPart(OvComponent* part)
  {
    if (part == mPart)
      return;
    if (mPart != nullptr)
      mPart->destroy();
    mPart = part;
  }

  static void initializeType()
  {
    msType = new OvType("PartHolder", OvDynamicObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvPartHolder; });
    msType->pushMethod("getPart", createMemberMethod<OvPartHolder>(&OvPartHolder::getPart));
    msType->pushMethod("setPart", createMemberMethod<OvPartHolder>(&OvPartHolder::setPart));
    msType->pushAttribute("part",
                          new OvClassAttribute(msType->getMethod("getPart"), msType->getMethod("setPart"), nullptr));
  }

  inline static OvType* msType = nullptr;
  OvFieldSet mOptions;

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    OvDynamicObject::write(stream);
    stream.writeAttributes(*msType, this);
    stream.beginField("options");
    stream << mOptions;
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvDynamicObject::read(stream);
    stream.readAttributes(*msType, this);
    if (stream.readField("options")) {
      stream >> mOptions;
      stream.endField();
    }
    return stream;
  }

private:
  OvComponent* mPart = nullptr;
};

struct OvEncoding
{
  const char* mName;
  std::function<std::unique_ptr<OvStream>(std::streambuf*)> mOpen;
  const char* mHeader;
};

const std::vector<OvEncoding>& encodings()
{
  static const std::vector<OvEncoding> all = {
      {"K3 text", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3TextStream(b)); }, "K3A_File_1.0"},
      {"K3 binary", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3BinaryStream(b)); },
       "KOB_File_1.0"},
      {"K4 text", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK4TextStream(b)); }, ""},
  };
  return all;
}

class OvReadObjectOwnershipTest : public Testing::OvStartedFoundationTest
{
protected:
  void SetUp() override
  {
    OvStartedFoundationTest::SetUp();
    OvPartHolder::initializeType();
  }

  // The roots: "other", a dynamic object, then "holder", whose part is the component "piece",
  // whose dynamic attribute "link" and option "target" name "other".
  static std::string write(const OvEncoding& encoding)
  {
    OvDynamicObject* other = OvDynamicObject::create();
    other->setName("other");
    OvPartHolder* holder = new OvPartHolder;
    holder->setName("holder");
    OvComponent* part = new OvComponent("piece");
    holder->setPart(part);
    holder->addAttribute(false, "link", OvField(static_cast<OvObject*>(other)), false, false);
    holder->mOptions.pushParameter("target", OvField(static_cast<OvObject*>(other)));
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> stream = encoding.mOpen(&output);
      EXPECT_TRUE(stream->save(encoding.mHeader, {other, holder}));
    }
    holder->destroy();
    other->destroy();
    return output.str();
  }

  static std::vector<OvObject*> load(const OvEncoding& encoding, const std::string& bytes)
  {
    std::stringbuf input(bytes);
    std::vector<OvObject*> read;
    std::unique_ptr<OvStream> stream = encoding.mOpen(&input);
    stream->load(encoding.mHeader, read, &OvLoadAttribute::null());
    return read;
  }
};

// The bytes each encoding gives a record's attribute name and an object's identifier.
enum class OvForm
{
  K3Text,
  K3Binary,
  K4Text
};

std::string nameBytes(OvForm form, const std::string& name)
{
  if (form == OvForm::K3Binary)
    return name + std::string(1, '\0');
  return "\"" + name + "\"";
}

std::string recordBytes(OvForm form, const std::string& kind, int id)
{
  if (form == OvForm::K3Binary)
    return kind + std::string(1, '\0') + std::to_string(id) + std::string(1, '\0');
  return kind + "=\" " + std::to_string(id) + " \"";
}

// One change of the written bytes: the next `find` after the `anchor` (from the start when
// empty), or every one of them.
struct OvEdit
{
  std::string mAnchor;
  std::string mFind;
  std::string mReplace;
  bool mEvery = false;
};

bool applyEdit(std::string& bytes, const OvEdit& edit)
{
  std::size_t at = 0;
  if (!edit.mAnchor.empty()) {
    at = bytes.find(edit.mAnchor);
    if (at == std::string::npos)
      return false;
  }
  bool changed = false;
  while ((at = bytes.find(edit.mFind, at)) != std::string::npos) {
    bytes.replace(at, edit.mFind.size(), edit.mReplace);
    at += edit.mReplace.size();
    changed = true;
    if (!edit.mEvery)
      break;
  }
  return changed;
}

struct OvDamage
{
  const char* mName;
  // The edits in each form; none where the damage has no counterpart in the form (K4 stores
  // its objects flat, by number: no "def" to turn into a "use", nothing read before its
  // definition).
  std::function<std::vector<OvEdit>(OvForm)> mEdits;
  bool mAppliesToK4;
  // Whether the holder still has its part.
  bool mKeepsPart;
};

const std::vector<OvDamage>& damages()
{
  static const std::vector<OvDamage> all = {
      {"as written", [](OvForm) { return std::vector<OvEdit>(); }, true, true},
      {"the static field names an attribute its class lacks: its new object is taken by nobody",
       [](OvForm form) {
         return std::vector<OvEdit>{{"", nameBytes(form, "part"), nameBytes(form, "pard"), true}};
       },
       true, false},
      {"that field's def becomes a use of an unknown identifier",
       [](OvForm form) {
         return std::vector<OvEdit>{{"", nameBytes(form, "part"), nameBytes(form, "pard"), true},
                                    {"", recordBytes(form, "def", 3), recordBytes(form, "use", 9)}};
       },
       false, false},
      {"the static field's def becomes a use of an unknown identifier",
       [](OvForm form) {
         return std::vector<OvEdit>{{"", recordBytes(form, "def", 3), recordBytes(form, "use", 9)}};
       },
       false, true},
      {"the static field uses an object of another class, held by the caller",
       [](OvForm form) {
         if (form == OvForm::K4Text)
           return std::vector<OvEdit>{{"", "\"part\":2", "\"part\":0"}};
         return std::vector<OvEdit>{{"", recordBytes(form, "def", 3), recordBytes(form, "use", 1)}};
       },
       true, false},
      {"the dynamic holder's field uses an unknown identifier",
       [](OvForm form) {
         if (form == OvForm::K4Text)
           return std::vector<OvEdit>{{nameBytes(form, "link"), "0,", "7,"}};
         return std::vector<OvEdit>{
             {nameBytes(form, "link"), recordBytes(form, "use", 1), recordBytes(form, "use", 9)}};
       },
       true, true},
      {"the dynamic holder's field uses an identifier before its def",
       [](OvForm form) {
         return std::vector<OvEdit>{
             {nameBytes(form, "link"), recordBytes(form, "use", 1), recordBytes(form, "use", 3)}};
       },
       false, true},
      {"the field set's parameter uses an unknown identifier",
       [](OvForm form) {
         if (form == OvForm::K4Text)
           return std::vector<OvEdit>{{nameBytes(form, "target"), "0,", "7,"}};
         return std::vector<OvEdit>{
             {nameBytes(form, "target"), recordBytes(form, "use", 1), recordBytes(form, "use", 9)}};
       },
       true, true},
      {"the field set's parameter names the part, which the static field no longer takes",
       [](OvForm form) {
         if (form == OvForm::K4Text)
           return std::vector<OvEdit>{{"", "\"part\":2", "\"part\":0"}, {nameBytes(form, "target"), "0,", "2,"}};
         return std::vector<OvEdit>{
             {"", nameBytes(form, "part"), nameBytes(form, "pard"), true},
             {nameBytes(form, "target"), recordBytes(form, "use", 1), recordBytes(form, "use", 3)}};
       },
       true, false},
  };
  return all;
}

TEST_F(OvReadObjectOwnershipTest, EveryObjectTheLoadMakesIsHeldOnceWhateverItsRecordsSay)
{
  const OvForm forms[] = {OvForm::K3Text, OvForm::K3Binary, OvForm::K4Text};
  Testing::OvLiveObjects live;
  for (std::size_t e = 0; e < encodings().size(); ++e) {
    const OvEncoding& encoding = encodings()[e];
    const OvForm form = forms[e];
    const std::string written = write(encoding);
    live.takeLeft();
    for (const OvDamage& damage : damages()) {
      if (form == OvForm::K4Text && !damage.mAppliesToK4)
        continue;
      SCOPED_TRACE(std::string(encoding.mName) + ": " + damage.mName);
      std::string bytes = written;
      for (const OvEdit& edit : damage.mEdits(form))
        ASSERT_TRUE(applyEdit(bytes, edit)) << "no " << edit.mFind << " to damage";
      std::vector<OvObject*> read = load(encoding, bytes);
      const std::vector<std::string> reports = mReports.take();
      // (A K4 number that finds no object reads as null without a word.)
      const bool intact = std::string(damage.mName) == "as written";
      if (intact) {
        EXPECT_EQ(reports, std::vector<std::string>{});
      } else if (form != OvForm::K4Text) {
        EXPECT_FALSE(reports.empty());
      }

      // The two roots come back, alive, each once; anything else given back is alive too.
      OvDynamicObject* other = nullptr;
      OvPartHolder* holder = nullptr;
      for (OvObject* object : read) {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(std::count(read.begin(), read.end(), object), 1);
        if (OvPartHolder* asHolder = dynamic_cast<OvPartHolder*>(object))
          holder = asHolder;
        else if (object->getName() == "other")
          other = dynamic_cast<OvDynamicObject*>(object);
        if (dynamic_cast<OvPartHolder*>(object) == nullptr) {
          EXPECT_TRUE(live.isAlive(object)) << object->getName();
        }
      }
      ASSERT_NE(other, nullptr);
      ASSERT_NE(holder, nullptr);
      EXPECT_TRUE(live.isAlive(other));
      if (damage.mKeepsPart) {
        ASSERT_NE(holder->getPart(), nullptr);
        EXPECT_EQ(holder->getPart()->getName(), "piece");
        EXPECT_TRUE(live.isAlive(holder->getPart()));
      } else {
        EXPECT_EQ(holder->getPart(), nullptr);
      }
      if (intact) {
        EXPECT_EQ(read.size(), 2u);
        OvField link;
        ASSERT_TRUE(holder->getAttributeValue("link", link));
        EXPECT_EQ(link.toOvObject(), other);
        // K4 does not read an object a class streams as a member of its own.
        if (form != OvForm::K4Text) {
          const OvField* target = holder->mOptions.getValue("target");
          ASSERT_NE(target, nullptr);
          EXPECT_EQ(target->toOvObject(), other);
        }
      }

      // What the caller ends takes every object the load made with it.
      for (OvObject* object : read)
        object->destroy();
      EXPECT_EQ(live.takeLeft(), std::vector<std::string>{});
    }
  }
}

} // namespace OvReadObjectOwnershipTests
} // namespace OvFoundation
