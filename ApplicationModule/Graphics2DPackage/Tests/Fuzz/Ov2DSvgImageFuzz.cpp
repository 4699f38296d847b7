// Shows arbitrary bytes as the SVG file of an SVG image node: Qt's renderer reads the file,
// the node renders it at its declared size (scaled down beyond 8192 pixels on a side or 1024 x 1024 in all), tints it
// and fits its scale to a 48 x 24 node, with and without the aspect kept. Only a crash, a hang
// or a sanitizer report is a failure.

#include "Graphics2DPackage/Ov2DSvgImage.h"
#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include "SystemPackage/OvModuleManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

QTemporaryDir* gFolder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  OvFuzzing::startGuiApplication(argc, argv);
  OvFoundation::Engine::initialize();
  OvApplication::Ov2DSvgImage::initializeClass();
  gFolder = OvFuzzing::newFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString path = gFolder->filePath("input.svg");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  for (bool keepAspect : {false, true}) {
    Ov2DSvgImage* node = Ov2DSvgImage::create();
    node->setColor(QColor(200, 40, 0, 255));
    node->setWidth(48);
    node->setHeight(24);
    node->setPreserveAspectRatio(keepAspect);
    node->setFileLocalPath(path.toStdString());
    Ov2DNode::applyModification();
    node->destroy();
  }
  return 0;
}
