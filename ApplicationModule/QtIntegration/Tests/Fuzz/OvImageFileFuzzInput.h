#pragma once

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "SystemPackage/OvModuleManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// The start and the input files of the targets that show image files in Qt: the input's first
// byte chooses the file's extension (and with it the codec: the image codec pack's formats or
// the engine's object files; 0 to 8 name the first nine, which older seeds chose from), the rest
// is the file, written to a folder of the process's own.
namespace OvFuzzing {

// The offscreen Qt application, the engine, image files of 4 MB of pixels at most (a header of
// a few bytes can declare the largest image, which the converters then walk pixel by pixel),
// and the reports kept in a buffer that each input empties.
class OvImageFileInput
{
public:
  static OvImageFileInput& start(int* argc, char*** argv)
  {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    static OvImageFileInput input;
    return input;
  }

  // The file of this input, or an empty path for an input without a file byte or that could not
  // be written.
  std::string write(const uint8_t* data, std::size_t size)
  {
    mHandler->clear();
    mReports.str(std::string());
    if (size == 0)
      return std::string();
    // The engine's object files, then one extension of every other format the image pack reads
    // (or refuses by its extension).
    static const char* const extensions[] = {"png", "bmp", "tif", "jpg", "dds", "k3b", "k3t", "kob", "koa",
                                             "gif", "ras", "tga", "pcx", "sgi", "xbm", "xpm", "ppm", "pgm",
                                             "pbm", "pnm", "ico", "psd", "cut", "hdr", "exr", "pfm", "webp",
                                             "jxr", "jng", "pcd", "nef", "j2k", "jp2", "wbmp"};
    const std::size_t count = sizeof(extensions) / sizeof(extensions[0]);
    const QString path = mFolder.filePath(QStringLiteral("input.") + QString::fromLatin1(extensions[data[0] % count]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return std::string();
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    return path.toStdString();
  }

private:
  OvImageFileInput()
  {
    OvFoundation::Engine::initialize();
    OvGraphics::Codecs::OvImageCodecs::setMaxPixelBytes(uint64_t(4) << 20);
    mHandler = OvFoundation::OvExceptionHandler::create();
    mHandler->setOutputStream(&mReports);
    mHandler->setMaxNbExceptionsStored(1);
    OvFoundation::OvException::registerHandler(mHandler, OvFoundation::OvException::getType());
  }

  QTemporaryDir mFolder;
  std::stringbuf mReports;
  OvFoundation::OvExceptionHandler* mHandler = nullptr;
};

} // namespace OvFuzzing
