// Reads arbitrary bytes as an object file of 2D scenes, the version-3 binary form or the
// version-4 text form, and flushes every node read into its Qt item: the node, shape, text and
// image attributes, the nested styles and children and the path commands all go through the
// readers; pictures are not loaded. Only a crash, a hang or a sanitizer report is a failure.
//
// Layout of an input: one byte choosing the form (bit 0 set: binary), then the file.

#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DNode.h"
#include "Graphics2DPackage/Ov2DStyle.h"
#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

template <class Stream> void load(const std::string& bytes, std::vector<OvFoundation::OvObject*>& objects)
{
  std::stringbuf input(bytes, std::ios_base::in);
  Stream stream(&input);
  stream.load("", objects, nullptr);
}

// Pictures named by the file are not fetched: an address could name anything on the machine
// or the network. The rest of each image node is flushed.
void forgetPictures(Ov2DNode* node, int depth)
{
  if (node == nullptr || depth > 64)
    return;
  if (Ov2DImage* image = Ov2DImage::cast(node))
    image->setImageURL(OvFoundation::OvURL());
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    forgetPictures(node->editChild(i), depth + 1);
}

// What a node holds and ends with itself: its style, its children and theirs.
void collectHeld(const Ov2DNode* node, std::vector<const OvFoundation::OvObject*>& held, int depth)
{
  if (node == nullptr || depth > 64)
    return;
  held.push_back(node->getStyle());
  for (unsigned i = 0; i < node->getNbChildren(); ++i) {
    held.push_back(node->getChild(i));
    collectHeld(node->getChild(i), held, depth + 1);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never deleted: a destroyed application would leave Qt's font caches unreachable at exit.
  new QApplication(*argc, *argv);
  OvFoundation::Engine::initialize();
  Ov2DSvgImage::initializeClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<OvFoundation::OvObject*> objects;
  if ((data[0] & 1) != 0)
    load<OvFoundation::OvK3BinaryStream>(bytes, objects);
  else
    load<OvFoundation::OvK4TextStream>(bytes, objects);
  for (OvFoundation::OvObject* object : objects)
    forgetPictures(Ov2DNode::cast(object), 0);
  Ov2DNode::applyModification();
  // Chosen before any is ended: a root may also be another's child or style, which ends with
  // its holder, and a file may name the same root twice.
  std::vector<const OvFoundation::OvObject*> held;
  for (OvFoundation::OvObject* object : objects)
    collectHeld(Ov2DNode::cast(object), held, 0);
  std::vector<OvFoundation::OvObject*> free;
  for (OvFoundation::OvObject* object : objects) {
    if (object == nullptr || std::find(free.begin(), free.end(), object) != free.end() ||
        std::find(held.begin(), held.end(), object) != held.end())
      continue;
    free.push_back(object);
  }
  for (OvFoundation::OvObject* object : free)
    object->destroy();
  return 0;
}
