/*
 * Writes small object graphs to a readable token text and reads them back, to pin down how the
 * object layer treats identity, URLs, class versions and types that cannot create. A call to
 * writeObject or createObject on the stream goes to the hook of the object's type, and the hook's
 * calls to the stream's begin, read and end methods meet in a stack of records, one for each
 * object that is open. Nested objects come from the node's own write and read, which call the
 * stream again. The fixture sets up the types before each test, and it owns both the nodes made by
 * hand and those adopted from a load, so that shared and cyclic graphs are destroyed once.
 */
#include "OvTokenStream.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/OvURL.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

// The token stream with an object layer: objects go through their type's hooks and are
// laid out as "<obj q:Type uc:version q:def|use i:id" header fields "q:body" body ">".
class OvObjectTokenStream : public OvTokenStream
{
public:
  // Null has no type to ask for a hook, so it is written here as a token of its own. For other
  // objects the type's hook does the writing.
  bool writeObject(const OvObject* object) override
  {
    if (object == nullptr) {
      writeNull();
      return true;
    }
    return object->getObjectType().getWriteObjectMethod()(*this, object);
  }

  void beginObject(const OvObject* object) override
  {
    OvObjectRecord record;
    int id = -1;
    // The identifier is given before the body is written. A child that refers back to this object
    // therefore finds it known and becomes a reference, which ends the recursion on a cycle. In
    // the first test the leaf gets identifier 2 with a body, then identifier 2 again without one.
    record.mNeedBody = getPersistentId(object, id);
    record.mPersistentId = id;
    record.mType = &object->getObjectType();
    record.mTypeVersion = record.mType->getVersion();
    record.mObject = object;
    // The record has to be on the stack before the header is written, because beginHeader takes
    // the identifier and the kind from its top.
    mObjectStack.push_back(record);
    OvTokenStream::beginField("obj");
    writeQuotedString(record.mType->getName());
    *this << record.mTypeVersion;
  }

  void beginHeader() override
  {
    writeQuotedString(mObjectStack.back().mNeedBody ? "def" : "use");
    *this << mObjectStack.back().mPersistentId;
  }

  void beginBody() override { writeQuotedString("body"); }

  // Shared by writing and reading: each record pushed by beginObject or internalReadObject is
  // popped here, so that the enclosing object's record is on top again.
  void endObject() override
  {
    OvTokenStream::endField();
    if (!mObjectStack.empty())
      mObjectStack.pop_back();
  }

  bool readHeader() override
  {
    // The token is only peeked at, so on a false result it is still there for the next reader. The
    // stack is tested first because the values read below go into its top record.
    if (mObjectStack.empty() || (peek() != "q:def" && peek() != "q:use"))
      return false;
    std::string kind;
    readQuotedString(kind);
    int id = -1;
    *this >> id;
    mObjectStack.back().mPersistentId = id;
    // "def" introduces an object that is described here, "use" one that the stream has already met
    // under the same identifier.
    mObjectStack.back().mNeedBody = kind == "def";
    return true;
  }

  // The peek comes first, so an object without a body, such as one with a URL, gives false and
  // leaves its next token unread.
  bool readBody() override
  {
    std::string body;
    return peek() == "q:body" && readQuotedString(body);
  }

  // Null can mean a written null, no object at this place, or an object that could not be created.
  // In the first two cases no record was pushed, so the return comes before endObject.
  OvObject* createObject(const OvType* expectedType) override
  {
    if (readNull())
      return nullptr;
    const OvType* type = nullptr;
    std::string typeName;
    if (!internalReadObject(type, typeName))
      return nullptr;
    // A class name without a registered type still has its field open, so both branches come back
    // to the same endObject.
    OvObject* object =
        type != nullptr ? type->getCreateObjectMethod()(*this, expectedType) : readUnknownObject(typeName);
    endObject();
    return object;
  }

  bool readObject(OvObject* object) override
  {
    const OvType* type = nullptr;
    std::string typeName;
    if (object == nullptr || readNull() || !internalReadObject(type, typeName) || type == nullptr)
      return false;
    // The result is kept while the object is closed, so a false result also leaves the stream
    // behind the object. A reference is such a case: it gives false, and yet the next token is the
    // one after it.
    const bool result = type->getReadObjectMethod()(*this, *object);
    endObject();
    return result;
  }

protected:
  // Reads the class name and version that beginObject wrote and pushes the record that readHeader
  // completes. True says that an object was opened, not that its type is known: type can be null
  // then, and typeName is what remains to identify the class.
  bool internalReadObject(const OvType*& type, std::string& typeName) override
  {
    if (!readField("obj"))
      return false;
    readQuotedString(typeName);
    // The variable must be an unsigned char, since the version was written as one and the token
    // carries that kind, as in "uc:0".
    unsigned char version = 0;
    *this >> version;
    OvObjectRecord record;
    record.mType = OvType::getType(typeName);
    record.mTypeVersion = version;
    mObjectStack.push_back(record);
    type = record.mType;
    return true;
  }
};

// A node with a name, a URL, a value and child objects, which its body writes as object
// references.
class OvTestNode : public OvObject
{
public:
  OvTestNode() = default;
  ~OvTestNode() override = default;

  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }
  const OvURL& getURL() const override { return mURL; }
  void setURL(const OvURL& url) override { mURL = url; }
  bool hasURLAttribute() const override { return true; }

  // The count goes before the children because read needs it to know how many objects to create.
  // Children pass through writeObject, so a repeated one becomes a reference: for {leaf, leaf} the
  // field holds "u:2", one "def" and one "use".
  OvStream& write(OvStream& stream) const override
  {
    stream.beginField("Value");
    stream << mValue;
    stream.endField();
    stream.beginField("Children");
    stream << static_cast<unsigned>(mChildren.size());
    for (const OvObject* child : mChildren)
      stream.writeObject(child);
    stream.endField();
    return stream;
  }

  // A field that is not found leaves its member as it was. Children are appended to those already
  // present, and a child that could not be created keeps its place as null.
  OvStream& read(OvStream& stream) override
  {
    if (stream.readField("Value")) {
      stream >> mValue;
      stream.endField();
    }
    if (stream.readField("Children")) {
      unsigned count = 0;
      stream >> count;
      // A child may be this very node, still being read, when the text refers back to its
      // identifier. Nothing here may rely on a child being complete.
      for (unsigned i = 0; i < count; ++i)
        mChildren.push_back(stream.createObject(nullptr));
      stream.endField();
    }
    return stream;
  }

  // Loads stand-ins that say where they came from.
  static OvObject* loadFromURL(const OvURL& url)
  {
    msLoadedURLs.push_back(url);
    OvTestNode* node = new OvTestNode;
    // The value 42 marks a node that came from a URL, while the factory's node has 0. Name and URL
    // are left unset, so what a test finds in them came from the header.
    node->mValue = 42;
    return node;
  }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    // The base type must exist first, because its pointer is passed to the new type.
    OvObject::initializeClass();
    msType = new OvType("OvTestNode", OvObject::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvTestNode; });
    msType->setLoadObjectFromURLMethod(&OvTestNode::loadFromURL);
  }

  static void finalizeType()
  {
    delete msType;
    // Resetting the pointer lets the next test's initializeType build a new type. A loader that
    // one test has removed from the type is thus back for the next.
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  inline static std::vector<OvURL> msLoadedURLs;

  std::string mName;
  OvURL mURL;
  int mValue = 0;
  // Not owned: the same node can appear twice, or be the parent itself, so destroying the children
  // from here would destroy some more than once. The fixture's set does it.
  std::vector<OvObject*> mChildren;
};

// A node class whose type has no factory: it can be written but not created.
class OvTestSealedNode : public OvTestNode
{
public:
  // Needed although the text matches the base's: msType here is this class's own static, which
  // hides the one of OvTestNode.
  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType != nullptr)
      return;
    // Sets up the base node type too, which is why the fixture calls only this one.
    OvTestNode::initializeType();
    msType = new OvType("OvTestSealedNode", OvTestNode::msType, 0);
  }

  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
};

const char* const cCreateVersionReport =
    "OvObject::createObject(OvStream& pStream) : The file version is higher than the Orvelin version - skipping the "
    "object.";
// Differs from the report above in the method it names, so a test also sees whether the creating
// or the filling path skipped the object.
const char* const cReadVersionReport = "OvObject::readObject(OvStream& pStream, OvObject& pObject) : The file version "
                                       "is higher than the Orvelin version - skipping the object.";

class OvObjectPersistenceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvTestSealedNode::initializeType();
    OvTestNode::msLoadedURLs.clear();
  }

  void TearDown() override
  {
    // Objects go before the types, since getObjectType dereferences the static type pointer that
    // finalizeType clears. The rest is taken down in the reverse order of SetUp, derived type
    // before base type.
    for (OvObject* object : mObjects)
      object->destroy();
    OvTestSealedNode::finalizeType();
    OvTestNode::finalizeType();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  // Made for the test and destroyed after it, each once.
  OvTestNode* node(const std::string& name, int value)
  {
    OvTestNode* result = new OvTestNode;
    result->mName = name;
    result->mValue = value;
    mObjects.insert(result);
    return result;
  }

  // Keeps what was read, with its children, for destruction.
  OvTestNode* adopt(OvObject* object)
  {
    OvTestNode* result = dynamic_cast<OvTestNode*>(object);
    // The failed insertion ends the recursion for a node that contains itself, and keeps shared
    // children from being walked again. The node is still returned, so a root that was already
    // adopted as a child is not lost to the caller.
    if (object == nullptr || !mObjects.insert(object).second)
      return result;
    if (result != nullptr)
      for (OvObject* child : result->mChildren)
        adopt(child);
    return result;
  }

  // Writes the objects as roots into a new stream and returns its text.
  static std::string writeAll(const std::vector<const OvObject*>& roots)
  {
    // One stream serves all roots, so identifiers run across them, and a root already written as a
    // child comes out as a reference.
    OvObjectTokenStream stream;
    for (const OvObject* root : roots)
      EXPECT_TRUE(stream.writeObject(root));
    return stream.getText();
  }

  std::vector<OvTestNode*> readAll(const std::string& text, unsigned count)
  {
    OvObjectTokenStream stream;
    stream.setText(text);
    std::vector<OvTestNode*> roots;
    for (unsigned i = 0; i < count; ++i)
      roots.push_back(adopt(stream.createObject(nullptr)));
    // An empty peek shows that the given number of objects used up the whole text. Roots can be
    // null here, so callers check them before use.
    EXPECT_EQ("", stream.peek()) << text;
    EXPECT_EQ(0u, stream.mMismatches) << text;
    return roots;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  // A set, because one object can be reached as a root and as a child, and must be destroyed once.
  std::set<OvObject*> mObjects;
};

} // namespace

TEST_F(OvObjectPersistenceTest, AnObjectWrittenTwiceIsWrittenOnceAndReadsBackAsOneObject)
{
  OvTestNode* leaf = node("leaf", 7);
  OvTestNode* root = node("root", 1);
  root->mChildren = {leaf, leaf};

  const std::string text = writeAll({root, leaf});
  EXPECT_EQ("<obj q:OvTestNode uc:0 q:def i:1 <name str:root > q:body <Value i:1 > <Children u:2 "
            "<obj q:OvTestNode uc:0 q:def i:2 <name str:leaf > q:body <Value i:7 > <Children u:0 > > "
            "<obj q:OvTestNode uc:0 q:use i:2 > > > "
            "<obj q:OvTestNode uc:0 q:use i:2 >",
            text);

  OvObjectTokenStream direct;
  EXPECT_TRUE(OvObject::writeObject(direct, nullptr));
  EXPECT_EQ("null", direct.getText());

  const std::vector<OvTestNode*> roots = readAll(text, 2);
  ASSERT_NE(nullptr, roots[0]);
  EXPECT_EQ("root", roots[0]->mName);
  EXPECT_EQ(1, roots[0]->mValue);
  ASSERT_EQ(2u, roots[0]->mChildren.size());
  OvTestNode* readLeaf = dynamic_cast<OvTestNode*>(roots[0]->mChildren[0]);
  ASSERT_NE(nullptr, readLeaf);
  EXPECT_NE(leaf, readLeaf);
  EXPECT_EQ(readLeaf, roots[0]->mChildren[1]);
  // The second root is only a reference in the text, so it must give the leaf created inside the
  // first root.
  EXPECT_EQ(readLeaf, roots[1]);
  EXPECT_EQ("leaf", readLeaf->mName);
  EXPECT_EQ(7, readLeaf->mValue);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectPersistenceTest, AReferenceInsideTheOwnBodyResolvesToTheObjectBeingRead)
{
  OvTestNode* loop = node("loop", 3);
  loop->mChildren = {loop};
  const std::vector<OvTestNode*> roots = readAll(writeAll({loop}), 1);
  ASSERT_NE(nullptr, roots[0]);
  ASSERT_EQ(1u, roots[0]->mChildren.size());
  EXPECT_EQ(roots[0], roots[0]->mChildren[0]);
}

TEST_F(OvObjectPersistenceTest, AnObjectWithAURLIsWrittenWithoutBodyAndLoadedFromTheURL)
{
  OvTestNode* linked = node("linked", 5);
  linked->mURL = OvURL("file:///data/model.koa");
  const std::string text = writeAll({linked});
  // With a URL the object ends after its header: neither the value 5 nor the children are in the
  // text.
  EXPECT_EQ("<obj q:OvTestNode uc:0 q:def i:1 <name str:linked > <url str:" + linked->mURL.toString() + " > >", text);

  std::vector<OvTestNode*> roots = readAll(text, 1);
  ASSERT_NE(nullptr, roots[0]);
  EXPECT_EQ(42, roots[0]->mValue);
  EXPECT_EQ("linked", roots[0]->mName);
  EXPECT_EQ(linked->mURL, roots[0]->mURL);
  ASSERT_EQ(1u, OvTestNode::msLoadedURLs.size());
  EXPECT_EQ(linked->mURL, OvTestNode::msLoadedURLs[0]);

  // Nothing to load it with: the factory's object takes the URL.
  OvTestNode::msType->setLoadObjectFromURLMethod(nullptr);
  roots = readAll(text, 1);
  ASSERT_NE(nullptr, roots[0]);
  // The value 0 shows that no loader ran: neither 42 from the loader nor 5 from the source, which
  // was not written.
  EXPECT_EQ(0, roots[0]->mValue);
  EXPECT_EQ(linked->mURL, roots[0]->mURL);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectPersistenceTest, URLTextsAreReadWithForwardSlashes)
{
  struct Case
  {
    std::string stored;
    std::string scheme;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"file:///C:\\models\\a.koa", "file", "/C:/models/a.koa"},
      {"models\\sub\\a.koa", "", "models/sub/a.koa"},
      {"http://host/models/a.koa", "http", "/models/a.koa"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that entry 0 below belongs to this case's text.
    OvTestNode::msLoadedURLs.clear();
    readAll("<obj q:OvTestNode uc:0 q:def i:0 <url str:" + c.stored + " > >", 1);
    ASSERT_EQ(1u, OvTestNode::msLoadedURLs.size()) << c.stored;
    EXPECT_EQ(c.scheme, OvTestNode::msLoadedURLs[0].getScheme()) << c.stored;
    EXPECT_EQ(c.path, OvTestNode::msLoadedURLs[0].getPath()) << c.stored;
  }
  EXPECT_TRUE(takeReports().empty());
}

// The file an object is loaded from is found again whatever characters its name holds:
// the '#' and '?' of a file's name do not end its path, in any encoding.
TEST_F(OvObjectPersistenceTest, AnObjectsFileOfAnyNameIsTheOneLoadedInEveryEncoding)
{
  // Names such as "a%23b%3F%25" hold percent sequences as plain characters. They must come back
  // unchanged, not turned into '#', '?' and '%'.
  const char* const paths[] = {
      "/data/model.koa", "/data/track #1.koa",           "/data/why?.koa", "/data/50%.koa", "/data/a%23b%3F%25.koa",
      "/data/#?%/x.koa", "/data/a b/caf\xc3\xa9 #2?.koa"};
  typedef std::unique_ptr<OvStream> (*Open)(std::streambuf*);
  const std::pair<const char*, Open> encodings[] = {
      {"K3 text", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3TextStream(b)); }},
      {"K3 binary", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK3BinaryStream(b)); }},
      {"K4 text", [](std::streambuf* b) { return std::unique_ptr<OvStream>(new OvK4TextStream(b)); }}};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    OvTestNode* linked = node("linked", 5);
    linked->mURL = OvURL("file:///", OvURL::eURL);
    // The path is set on its own rather than as part of the URL text above, so that '#' and '?'
    // are given as characters of the path.
    linked->mURL.setPath(path);
    for (const auto& encoding : encodings) {
      SCOPED_TRACE(encoding.first);
      OvTestNode::msLoadedURLs.clear();
      std::stringbuf output;
      // The stream is a temporary that is gone at the end of this statement, before the buffer's
      // bytes are taken for the load.
      ASSERT_TRUE(encoding.second(&output)->save("K3A_File_1.0", {linked}));
      std::stringbuf input(output.str(), std::ios_base::in);
      std::vector<OvObject*> read;
      ASSERT_TRUE(encoding.second(&input)->load("K3A_File_1.0", read, nullptr));
      ASSERT_EQ(read.size(), 1u);
      OvTestNode* root = adopt(read[0]);
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->mValue, 42);
      ASSERT_EQ(OvTestNode::msLoadedURLs.size(), 1u);
      EXPECT_EQ(OvTestNode::msLoadedURLs[0].getPath(), path);
      EXPECT_TRUE(OvTestNode::msLoadedURLs[0] == linked->mURL) << OvTestNode::msLoadedURLs[0].toString();
    }
  }
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectPersistenceTest, AURLWithoutFileNameIsReportedAndTheFactoryIsUsed)
{
  // The path ends in a slash, so there is no file to load. The loader is not called, but the name
  // and URL of the header still reach the factory's node.
  const std::vector<OvTestNode*> roots =
      readAll("<obj q:OvTestNode uc:0 q:def i:0 <name str:n > <url str:file:///models/ > <export str:yes > >", 1);
  ASSERT_NE(nullptr, roots[0]);
  EXPECT_EQ(0, roots[0]->mValue);
  EXPECT_EQ("n", roots[0]->mName);
  EXPECT_EQ("/models/", roots[0]->mURL.getPath());
  EXPECT_TRUE(OvTestNode::msLoadedURLs.empty());
  EXPECT_EQ(std::vector<std::string>{"OvObject::createObject(OvStream& pStream) : Trying to load an empty url file."},
            takeReports());
}

TEST_F(OvObjectPersistenceTest, ANewerClassVersionIsSkippedAndTheObjectKeepsItsCreatedValues)
{
  OvTestNode* newer = node("newer", 9);
  std::string text = writeAll({newer, node("next", 4)});
  // Changes only the first match, the version of the first root. The type is registered with
  // version 0, so 1 counts as newer, while the second root stays readable and shows that the skip
  // ended at the right place.
  text.replace(text.find("uc:0"), 4, "uc:1");

  const std::vector<OvTestNode*> roots = readAll(text, 2);
  ASSERT_NE(nullptr, roots[0]);
  // The header is read before the version decides about the body.
  EXPECT_EQ("newer", roots[0]->mName);
  EXPECT_EQ(0, roots[0]->mValue);
  ASSERT_NE(nullptr, roots[1]);
  EXPECT_EQ(4, roots[1]->mValue);
  EXPECT_EQ(std::vector<std::string>{cCreateVersionReport}, takeReports());
}

TEST_F(OvObjectPersistenceTest, AClassWithoutFactoryGivesNullAndTheNextObjectStillReads)
{
  // Made by hand because node() creates the base class. It goes into the set at once, so it is
  // destroyed even if a later check fails.
  OvTestSealedNode* sealed = new OvTestSealedNode;
  mObjects.insert(sealed);
  sealed->mValue = 8;
  sealed->mChildren = {node("inner", 2)};

  // The stream is kept here instead of using readAll, because its table of identifiers is examined
  // after the failed creation.
  OvObjectTokenStream stream;
  stream.setText(writeAll({sealed, node("next", 4)}));
  EXPECT_EQ(nullptr, stream.createObject(nullptr));
  // The identifier is taken, by nothing.
  EXPECT_EQ(nullptr, stream.editMemoryPointer(1));
  OvTestNode* next = adopt(stream.createObject(nullptr));
  ASSERT_NE(nullptr, next);
  EXPECT_EQ("next", next->mName);
  EXPECT_EQ(4, next->mValue);
  EXPECT_EQ("", stream.peek());
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectPersistenceTest, ReadingIntoAnExistingObject)
{
  OvTestNode* source = node("source", 6);
  // The same root twice gives one object with a body and then one reference, which are the two
  // cases read below.
  const std::string text = writeAll({source, source});

  OvObjectTokenStream stream;
  stream.setText(text);
  OvTestNode* target = node("", 0);
  EXPECT_TRUE(stream.readObject(target));
  EXPECT_EQ("source", target->mName);
  EXPECT_EQ(6, target->mValue);
  // A reference carries nothing to read.
  EXPECT_FALSE(stream.readObject(target));
  EXPECT_EQ("", stream.peek());

  std::string newer = text;
  newer.replace(newer.find("uc:0"), 4, "uc:1");
  stream.setText(newer);
  OvTestNode* skipped = node("", 0);
  // Skipping a newer body still counts as success: the name arrives with the header and the value
  // stays 0.
  EXPECT_TRUE(stream.readObject(skipped));
  EXPECT_EQ("source", skipped->mName);
  EXPECT_EQ(0, skipped->mValue);
  EXPECT_EQ(std::vector<std::string>{cReadVersionReport}, takeReports());

  // A URL in the header means there is no body.
  stream.setText("<obj q:OvTestNode uc:0 q:def i:0 <url str:file:///data/b.koa > >");
  OvTestNode* linked = node("", 0);
  // Reading into an existing object stores the URL but does not load from it. The result is false
  // because no body was read.
  EXPECT_FALSE(stream.readObject(linked));
  EXPECT_EQ("/data/b.koa", linked->mURL.getPath());
  EXPECT_TRUE(OvTestNode::msLoadedURLs.empty());
}

} // namespace OvFoundation
