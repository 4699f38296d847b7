// Object files written and read through the IO manager and through memory, side by side with
// OpenSceneGraph's native serializers on the same object graph when its development package
// is installed (libopenscenegraph-dev; the build finds it and defines OV_BENCHMARK_WITH_OSG).
//
// Both sides: 100,000 nodes in one file, each a named node with a 4x4 double matrix that owns
// a user-data container holding two named value objects, a double "weight" and a text
// "label": four objects a node. Ours are the classes below; OpenSceneGraph's a group of
// osg::MatrixTransforms with their osg::DefaultUserDataContainer and two osg::ValueObjects.
// Both sides check every value they read back, out of the timing. Run with
//   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// to alternate the programs' rounds; the read/write ratios are the medians divided.

#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "FieldPackage/OvFieldStreamForm.h"
#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/OvStream.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/OvURL.h"

#include "OvCountingHandler.h"

#include <benchmark/benchmark.h>

#ifdef OV_BENCHMARK_WITH_OSG
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ValueObject>
#include <osg/UserDataContainer>
#include <osgDB/ReadFile>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#endif

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace OvFoundation;

// Shared by both sides: it sets how many nodes are built, and the OpenSceneGraph check expects
// exactly this many children.
const int cNbObjects = 100000;

// A named value object of one value, as a user-data container holds it.
template <class Value> class OvBenchmarkValue : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  // Each instantiation has its own msType, so the name comes from the caller and must differ
  // between value classes. A second call does nothing. It has to run before getObjectType() or any
  // streaming, which dereference msType.
  static void initializeType(const char* name)
  {
    if (msType)
      return;
    msType = new OvType(name, OvObject::msType, 1);
    // Lets a reader make an empty object from the type it finds in the stream, before read() fills
    // it.
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvBenchmarkValue; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  std::string mName;
  Value mValue = Value();

protected:
  // The order is type version, the part of OvObject, then the own field; read() takes them back in
  // the same order, so a change here needs the same change there.
  OvStream& write(OvStream& stream) const override
  {
    // Static, so that the string is built once and not for each of the 100,000 objects while the
    // clock runs.
    static const std::string value = "value";
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField(value);
    stream << mValue;
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    // When the field is absent, mValue keeps its default.
    if (stream.readField("value")) {
      stream >> mValue;
      stream.endField();
    }
    return stream;
  }
};

using OvBenchmarkDouble = OvBenchmarkValue<double>;
using OvBenchmarkText = OvBenchmarkValue<std::string>;

// The user data of a node: it owns its two values (either may be null).
class OvBenchmarkUserData : public OvObject
{
public:
  // Destroying the container ends its two values with it, so whoever frees a node must not free
  // these separately.
  ~OvBenchmarkUserData() override
  {
    if (mWeight)
      mWeight->destroy();
    if (mLabel)
      mLabel->destroy();
  }
  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("BenchmarkUserData", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvBenchmarkUserData; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  // Held as OvObject because createObject() decides the class while reading; differenceOf() checks
  // it with a dynamic_cast.
  OvObject* mWeight = nullptr;
  OvObject* mLabel = nullptr;

protected:
  OvStream& write(OvStream& stream) const override
  {
    static const std::string weight = "weight";
    static const std::string label = "label";
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField(weight);
    // Writes the value object as a nested object inside the field, through that object's own
    // write().
    stream.writeObject(mWeight);
    stream.endField();
    stream.beginField(label);
    stream.writeObject(mLabel);
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    if (stream.readField("weight")) {
      // The object made here belongs to this container from now on. The pointer is null
      // beforehand, as read() fills an object fresh from the factory, so nothing is overwritten.
      mWeight = stream.createObject(nullptr);
      stream.endField();
    }
    if (stream.readField("label")) {
      mLabel = stream.createObject(nullptr);
      stream.endField();
    }
    return stream;
  }
};

// A name and a matrix, the shape of a transform node, owning its user data (may be null).
class OvBenchmarkNode : public OvObject
{
public:
  // The end of a node passes down to its user data and from there to the weight and label, so
  // destroying the roots frees all four objects of each node.
  ~OvBenchmarkNode() override
  {
    if (mUserData)
      mUserData->destroy();
  }
  const OvType& getObjectType() const override { return *msType; }
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }
  bool hasNameAttribute() const override { return true; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("BenchmarkNode", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvBenchmarkNode; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  std::string mName;
  OvMat4d mMatrix;
  OvObject* mUserData = nullptr;

protected:
  // Writing one root descends through the whole chain: the userData field holds the container,
  // which in turn writes its two values. Field names and order must match read().
  OvStream& write(OvStream& stream) const override
  {
    static const std::string matrix = "matrix";
    static const std::string userData = "userData";
    stream.writeTypeVersion(*msType);
    OvObject::write(stream);
    stream.beginField(matrix);
    stream << mMatrix;
    stream.endField();
    stream.beginField(userData);
    stream.writeObject(mUserData);
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    OvObject::read(stream);
    if (stream.readField("matrix")) {
      stream >> mMatrix;
      stream.endField();
    }
    if (stream.readField("userData")) {
      // Reading recurses the same way: this call returns once the container and its values have
      // been read.
      mUserData = stream.createObject(nullptr);
      stream.endField();
    }
    return stream;
  }
};

using OvFoundation::Testing::OvCountingHandler;

// Gives each element of each matrix a predictable value for both sides: object 3, element 5 gives
// 0.003 + 1.25 = 1.253. No value needs more than three decimals, which a text form with rounded
// numbers can still carry.
double matrixValue(int object, int element)
{
  return 0.001 * object + 0.25 * element;
}

// The library, the objects and a folder for the files, made once for the program.
class OvWorkload
{
public:
  // Built at the first call. The benchmarks call it before their timing loops, so the set-up is
  // not measured.
  static OvWorkload& get()
  {
    static OvWorkload workload;
    return workload;
  }

  std::string path(const std::string& name) const { return mFolder + "/" + name; }

  OvURL url(const std::string& name) const
  {
    OvURL url;
    url.fromLocalPath(path(name));
    return url;
  }

  std::vector<const OvObject*> mRoots;
  // Installed as the default exception handler; the read benchmarks look at its count after
  // loading and fail if anything was reported.
  OvCountingHandler* mHandler = nullptr;

private:
  OvWorkload()
  {
    // The objects of a round are freed between rounds, out of the timing: the allocator keeps
    // that memory rather than give it back to the system, so that the next round times the
    // reader and not the page faults of getting it again (alike for every format).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // 256 << 20 is 256 MiB of extra room each time the heap grows, so that it grows in few steps.
    mallopt(M_TOP_PAD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    // The library greets on the standard output, which carries the benchmark's table.
    std::cout.flush();
    // The redirection works on the file descriptor, so it also catches output that does not go
    // through std::cout. The original descriptor is kept in a duplicate to be put back afterwards.
    const int output = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    OvFoundationLibrary::initialize();
    // Flushed while the output still goes to /dev/null; text left in the buffer would otherwise
    // appear once the descriptor is restored.
    std::cout.flush();
    dup2(output, STDOUT_FILENO);
    close(null);
    close(output);
    // Only after the library is initialized, because these types take OvObject::msType as their
    // parent.
    OvBenchmarkNode::initializeType();
    OvBenchmarkUserData::initializeType();
    OvBenchmarkDouble::initializeType("BenchmarkDoubleValue");
    OvBenchmarkText::initializeType("BenchmarkTextValue");
    mHandler = new OvCountingHandler;
    OvException::setDefaultExceptionHandler(mHandler);
    for (int i = 0; i < cNbObjects; ++i) {
      OvBenchmarkNode* node = new OvBenchmarkNode;
      node->mName = "node" + std::to_string(i);
      // The sixteen elements fill the matrix with the first index running fastest: element 6 goes
      // to (2, 1). makeOsgScene() uses the same mapping.
      for (int element = 0; element < 16; ++element)
        node->mMatrix(element % 4, element / 4) = matrixValue(i, element);
      OvBenchmarkUserData* userData = new OvBenchmarkUserData;
      OvBenchmarkDouble* weight = new OvBenchmarkDouble;
      weight->mName = "weight";
      // Halves of whole numbers are exact in a double, so the check after reading can compare with
      // != and needs no tolerance.
      weight->mValue = 0.5 * i;
      OvBenchmarkText* label = new OvBenchmarkText;
      label->mName = "label";
      label->mValue = "label" + std::to_string(i);
      userData->mWeight = weight;
      userData->mLabel = label;
      node->mUserData = userData;
      mRoots.push_back(node);
    }
    // mkdtemp() replaces the X characters in place, so the pattern has to be a writable string;
    // afterwards it holds the folder's real name.
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-objectfile-benchmark-XXXXXX";
    if (mkdtemp(&pattern[0]))
      mFolder = pattern;
  }
  ~OvWorkload()
  {
    // The overload with an error code does not report failure by throwing, which would end the
    // program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  std::string mFolder;
};

// What differs between the objects written and those read back (class, name, a matrix
// element, the user data, the weight or the label); empty when they are equal. Out of the
// timing.
std::string differenceOf(const std::vector<const OvObject*>& written, const std::vector<OvObject*>& read)
{
  // Compared first, because the loop below uses one index for both vectors.
  if (read.size() != written.size())
    return std::to_string(read.size()) + " objects";
  for (std::size_t i = 0; i < read.size(); ++i) {
    // The written side holds nothing but OvBenchmarkNode, so a static_cast will do; the class of
    // an object read back is itself under test, hence the dynamic_cast.
    const OvBenchmarkNode* expected = static_cast<const OvBenchmarkNode*>(written[i]);
    const OvBenchmarkNode* node = dynamic_cast<const OvBenchmarkNode*>(read[i]);
    const std::string at = "object " + std::to_string(i) + ": ";
    if (!node)
      return at + "class";
    if (node->mName != expected->mName)
      return at + "name \"" + node->mName + "\"";
    const OvBenchmarkUserData* userData = dynamic_cast<const OvBenchmarkUserData*>(node->mUserData);
    if (!userData)
      return at + "user data";
    const OvBenchmarkDouble* weight = dynamic_cast<const OvBenchmarkDouble*>(userData->mWeight);
    const OvBenchmarkText* label = dynamic_cast<const OvBenchmarkText*>(userData->mLabel);
    if (!weight || weight->mName != "weight" || weight->mValue != 0.5 * i)
      return at + "weight";
    if (!label || label->mName != "label" || label->mValue != "label" + std::to_string(i))
      return at + "label";
    // OpenSceneGraph's text form rounds its numbers; the matrix elements here need no more than six decimals.
    for (int element = 0; element < 16; ++element)
      if (std::abs(node->mMatrix(element % 4, element / 4) - expected->mMatrix(element % 4, element / 4)) > 1e-6)
        return at + "matrix element " + std::to_string(element) + " " +
               std::to_string(node->mMatrix(element % 4, element / 4));
  }
  return std::string();
}

// Times whole saves to a file, each round over the same name. The file's size is taken after the
// loop, outside the timing.
void writeOurs(benchmark::State& state, const char* file)
{
  OvWorkload& workload = OvWorkload::get();
  for (auto _ : state) {
    if (!OvIOManager::get().saveObjects(workload.url(file), workload.mRoots, OvSaveAttribute::null()))
      state.SkipWithError("the objects were not saved");
  }
  state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(workload.path(file)));
}

void readOurs(benchmark::State& state, const char* file)
{
  OvWorkload& workload = OvWorkload::get();
  // Writes its own input, so that reading also works when the write benchmark was filtered out or
  // has not run yet.
  OvIOManager::get().saveObjects(workload.url(file), workload.mRoots, OvSaveAttribute::null());
  for (auto _ : state) {
    std::vector<OvObject*> objects;
    OvIOManager::get().loadObjects(workload.url(file), objects, OvLoadAttribute::null());
    // The clock stops before the comparison and the freeing of 400,000 objects, and starts again
    // at the end of the round, so only the load is measured.
    state.PauseTiming();
    const std::string difference =
        workload.mHandler->mCount != 0 ? std::string("a report") : differenceOf(workload.mRoots, objects);
    if (!difference.empty()) {
      state.SkipWithError(("the objects did not load back: " + difference).c_str());
      for (OvObject* object : objects)
        object->destroy();
      // SkipWithError() marks the run as failed but does not leave the loop.
      break;
    }
    for (OvObject* object : objects)
      object->destroy();
    state.ResumeTiming();
  }
}

// The same objects written by the stream itself into a memory buffer, and read back from
// one: the paths through memory against the paths through the IO manager and files.
template <class Stream> void writeMemory(benchmark::State& state, const char* header)
{
  OvWorkload& workload = OvWorkload::get();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::stringbuf buffer;
    {
      // The stream is made and ended inside the round, so both are part of the measured time.
      Stream writer(&buffer);
      if (!writer.save(header, workload.mRoots))
        state.SkipWithError("the objects were not saved");
    }
    // str() copies the whole buffer within the timed round; writeOsgMemory() does the same, so
    // both sides carry this cost.
    bytes = buffer.str().size();
  }
  state.counters["file bytes"] = static_cast<double>(bytes);
}

// Saves the objects once, untimed, with the same header it then loads them with, and reads those
// bytes in each round.
template <class Stream> void readMemory(benchmark::State& state, const char* header)
{
  OvWorkload& workload = OvWorkload::get();
  std::string bytes;
  {
    std::stringbuf buffer;
    Stream writer(&buffer);
    writer.save(header, workload.mRoots);
    bytes = buffer.str();
  }
  for (auto _ : state) {
    // Making the buffer copies the bytes, which is kept out of the timing.
    state.PauseTiming();
    std::stringbuf buffer(bytes, std::ios_base::in);
    state.ResumeTiming();
    std::vector<OvObject*> objects;
    {
      // The block ends the reader before the clock stops, so its destruction counts as part of the
      // read.
      Stream reader(&buffer);
      reader.load(header, objects, &OvLoadAttribute::null());
    }
    state.PauseTiming();
    const std::string difference =
        workload.mHandler->mCount != 0 ? std::string("a report") : differenceOf(workload.mRoots, objects);
    if (!difference.empty()) {
      state.SkipWithError(("the objects did not load back: " + difference).c_str());
      for (OvObject* object : objects)
        object->destroy();
      break;
    }
    for (OvObject* object : objects)
      object->destroy();
    state.ResumeTiming();
  }
}

void writeMemoryK3Binary(benchmark::State& state)
{
  writeMemory<OvK3BinaryStream>(state, "KOB_File_1.0");
}
void readMemoryK3Binary(benchmark::State& state)
{
  readMemory<OvK3BinaryStream>(state, "KOB_File_1.0");
}
void writeMemoryK3Text(benchmark::State& state)
{
  writeMemory<OvK3TextStream>(state, "K3A_File_1.0");
}
void readMemoryK3Text(benchmark::State& state)
{
  readMemory<OvK3TextStream>(state, "K3A_File_1.0");
}

void writeMemoryK4Text(benchmark::State& state)
{
  writeMemory<OvK4TextStream>(state, "");
}
void readMemoryK4Text(benchmark::State& state)
{
  readMemory<OvK4TextStream>(state, "");
}

BENCHMARK(writeMemoryK3Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(writeMemoryK4Text)->Unit(benchmark::kMillisecond);
BENCHMARK(readMemoryK4Text)->Unit(benchmark::kMillisecond);
BENCHMARK(readMemoryK3Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(writeMemoryK3Text)->Unit(benchmark::kMillisecond);
BENCHMARK(readMemoryK3Text)->Unit(benchmark::kMillisecond);
// The captured file name is all that differs between these runs, so the format follows from its
// extension: .k3b, .k3a or .ova. The second argument only labels the run, as in
// writeOurs/K3Binary.
BENCHMARK_CAPTURE(writeOurs, K3Binary, "nodes.k3b")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOurs, K3Binary, "nodes.k3b")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeOurs, K3Text, "nodes.k3a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOurs, K3Text, "nodes.k3a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeOurs, K4Text, "nodes.ova")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOurs, K4Text, "nodes.ova")->Unit(benchmark::kMillisecond);

#ifdef OV_BENCHMARK_WITH_OSG

// Builds the counterpart of OvWorkload's objects with the same names, matrices, weights and
// labels. Values changed on one side must be changed on the other, or the comparison is no longer
// like for like.
osg::ref_ptr<osg::Group> makeOsgScene()
{
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (int i = 0; i < cNbObjects; ++i) {
    osg::ref_ptr<osg::MatrixTransform> node = new osg::MatrixTransform;
    node->setName("node" + std::to_string(i));
    osg::Matrixd matrix;
    for (int element = 0; element < 16; ++element)
      matrix(element % 4, element / 4) = matrixValue(i, element);
    node->setMatrix(matrix);
    // The first setUserValue() creates the node's container and each call adds one value object,
    // which gives the same four objects a node. The argument's type, double or std::string, picks
    // the value class.
    node->setUserValue("weight", 0.5 * i);
    node->setUserValue("label", "label" + std::to_string(i));
    // The group takes its own reference, so the node outlives the local pointer.
    root->addChild(node);
  }
  return root;
}

// What differs between the scene written and the one read back, as differenceOf does for ours.
std::string osgDifferenceOf(const osg::Node* read)
{
  // A failed read arrives as null and a node of another kind gives null from asGroup(); both are
  // reported as "the group".
  const osg::Group* group = read ? read->asGroup() : nullptr;
  if (!group || group->getNumChildren() != static_cast<unsigned>(cNbObjects))
    return "the group";
  for (int i = 0; i < cNbObjects; ++i) {
    // Children are matched by index, so the order of the nodes must survive the round trip as
    // well.
    const osg::MatrixTransform* node = dynamic_cast<const osg::MatrixTransform*>(group->getChild(i));
    const std::string at = "node " + std::to_string(i) + ": ";
    if (!node)
      return at + "class";
    if (node->getName() != "node" + std::to_string(i))
      return at + "name";
    const osg::UserDataContainer* container = node->getUserDataContainer();
    // Exactly the weight and the label; an extra or a lost object counts as a difference.
    if (!container || container->getNumUserObjects() != 2)
      return at + "user data";
    double weight = 0.0;
    std::string label;
    if (!node->getUserValue("weight", weight) || weight != 0.5 * i)
      return at + "weight";
    if (!node->getUserValue("label", label) || label != "label" + std::to_string(i))
      return at + "label";
    for (int element = 0; element < 16; ++element)
      if (std::abs(node->getMatrix()(element % 4, element / 4) - matrixValue(i, element)) > 1e-6)
        return at + "matrix element " + std::to_string(element);
  }
  return std::string();
}

// One scene, kept for the rest of the program and shared by the file and memory benchmarks.
osg::Group& osgScene()
{
  static osg::ref_ptr<osg::Group> scene = makeOsgScene();
  return *scene;
}

// The counterpart of writeOurs(): here too the extension, .osgb or .osgt, selects the form.
void writeOsg(benchmark::State& state, const char* file)
{
  OvWorkload& workload = OvWorkload::get();
  for (auto _ : state) {
    if (!osgDB::writeNodeFile(osgScene(), workload.path(file)))
      state.SkipWithError("OpenSceneGraph did not write the scene");
  }
  state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(workload.path(file)));
}

void readOsg(benchmark::State& state, const char* file)
{
  OvWorkload& workload = OvWorkload::get();
  // As in readOurs(), the input is written first, so this run does not depend on another one.
  osgDB::writeNodeFile(osgScene(), workload.path(file));
  for (auto _ : state) {
    osg::ref_ptr<osg::Node> read = osgDB::readRefNodeFile(workload.path(file));
    state.PauseTiming();
    const std::string difference = osgDifferenceOf(read.get());
    if (!difference.empty()) {
      state.SkipWithError(("OpenSceneGraph did not read the scene back: " + difference).c_str());
      break;
    }
    // Drops the last reference while the clock is stopped. Left to the end of the round, the scene
    // would be freed after ResumeTiming() and its destruction would be measured.
    read = nullptr;
    state.ResumeTiming();
  }
}

// OpenSceneGraph's serializers over a string stream: the binary form, or the text form when
// the plug-in's "fileType" is "Ascii" (its reader tells the two apart by their first bytes).
osg::ref_ptr<osgDB::Options> osgStreamOptions(bool text)
{
  osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
  if (text)
    options->setPluginStringData("fileType", "Ascii");
  return options;
}

void writeOsgMemory(benchmark::State& state, bool text)
{
  // The registry gives null when no plug-in handles the extension. The loop tests for that before
  // each use, so a missing plug-in ends as a failed benchmark and not as a crash.
  osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension(text ? "osgt" : "osgb");
  osg::ref_ptr<osgDB::Options> options = osgStreamOptions(text);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream stream(std::ios::out | std::ios::binary);
    if (!writer || !writer->writeNode(osgScene(), stream, options.get()).success())
      state.SkipWithError("OpenSceneGraph did not write the scene");
    bytes = stream.str().size();
  }
  state.counters["file bytes"] = static_cast<double>(bytes);
}

void readOsgMemory(benchmark::State& state, bool text)
{
  osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension(text ? "osgt" : "osgb");
  osg::ref_ptr<osgDB::Options> options = osgStreamOptions(text);
  std::string bytes;
  {
    std::ostringstream stream(std::ios::out | std::ios::binary);
    // Without a plug-in the bytes stay empty, and the null node in the loop below is then reported
    // as a difference.
    if (rw)
      rw->writeNode(osgScene(), stream, options.get());
    bytes = stream.str();
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::istringstream stream(bytes, std::ios::in | std::ios::binary);
    state.ResumeTiming();
    // The read result is a temporary that holds the node; the ref_ptr takes its own reference
    // before that temporary ends, so the node stays alive.
    osg::ref_ptr<osg::Node> read = rw ? rw->readNode(stream, options.get()).getNode() : nullptr;
    state.PauseTiming();
    const std::string difference = osgDifferenceOf(read.get());
    if (!difference.empty()) {
      state.SkipWithError(("OpenSceneGraph did not read the scene back: " + difference).c_str());
      break;
    }
    // Freed here, before the clock resumes, for the same reason as in readOsg().
    read = nullptr;
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(writeOsg, Osgb, "nodes.osgb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOsg, Osgb, "nodes.osgb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeOsg, Osgt, "nodes.osgt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOsg, Osgt, "nodes.osgt")->Unit(benchmark::kMillisecond);
// The flag chooses both the plug-in's extension and the "Ascii" option, so the two cannot
// disagree: false is the binary form, true the text form.
BENCHMARK_CAPTURE(writeOsgMemory, Osgb, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOsgMemory, Osgb, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(writeOsgMemory, Osgt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOsgMemory, Osgt, true)->Unit(benchmark::kMillisecond);

#endif

} // namespace
