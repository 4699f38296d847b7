// Loads arbitrary bytes as the XML text of a settings-like document and opens them as its file,
// then reads every typed attribute form from every element and saves the document. Any outcome
// but a crash, a hang or a sanitizer report is acceptable, as long as the contracts below hold.

#include "QtIntegration/OvQDomDocument.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

// Parse errors are reported: their text goes to a buffer that is dropped after each input.
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;
// The files the inputs are written to, opened from and saved to.
QTemporaryDir* gFolder = nullptr;

void dropReports()
{
  gHandler->clear();
  gReports->str(std::string());
}

// The input as the document's file: open() takes it whole or leaves the document as it was,
// and what it took saves to a file that opens again.
void openAndSave(const uint8_t* data, size_t size)
{
  const QString input = gFolder->filePath(QStringLiteral("input.xml"));
  {
    QFile file(input);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
  }
  OvQDomDocument document(input);
  require(document.load(QStringLiteral("<before a='1'/>")));
  if (!document.open()) {
    require(!document.isOpened() && document.documentElement().tagName() == QStringLiteral("before"));
    return;
  }
  require(document.isOpened() && document.getFilePath() == input);
  const QString output = gFolder->filePath(QStringLiteral("saved.xml"));
  QFile::remove(output);
  document.setFilePath(output);
  if (!document.save()) {
    require(!QFile::exists(output));
    return;
  }
  OvQDomDocument reopened(output);
  require(reopened.open());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication* application = new QCoreApplication(*argc, *argv);
  (void)application;
  OvFoundation::Engine::initialize();
  gReports = new std::stringbuf();
  gHandler = OvFoundation::OvExceptionHandler::create();
  gHandler->setOutputStream(gReports);
  gHandler->setMaxNbExceptionsStored(1);
  OvFoundation::OvException::registerHandler(gHandler, OvFoundation::OvException::getType());
  static QTemporaryDir folder;
  require(folder.isValid());
  gFolder = &folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  openAndSave(data, size);
  dropReports();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  OvQDomDocument document(QStringLiteral("unused.xml"));
  require(document.load(QStringLiteral("<before a='1'/>")));
  const bool loaded = document.load(text);
  gHandler->clear();
  gReports->str(std::string());
  // A path and the opened mark never change; text that does not parse leaves the content.
  require(document.getFilePath() == QStringLiteral("unused.xml") && !document.isOpened());
  if (!loaded) {
    require(document.documentElement().tagName() == QStringLiteral("before"));
    return 0;
  }

  int visited = 0;
  for (const QDomElement& element : document.listElementsByTagName(QStringLiteral("*"))) {
    if (++visited > 256)
      break;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.size() && i < 16; ++i) {
      const QString name = attributes.item(i).nodeName();
      (void)OvQDomDocument::getAttribute(element, name, 7);
      (void)OvQDomDocument::getAttribute(element, name, 7u);
      (void)OvQDomDocument::getAttribute(element, name, 0.5f);
      (void)OvQDomDocument::getAttribute(element, name, 0.5);
      (void)OvQDomDocument::getAttribute(element, name, true);
      const OvFoundation::OvColor color =
          OvQDomDocument::getAttribute(element, name, OvFoundation::OvColor(0.5f, 0.5f, 0.5f, 0.5f));
      for (int c = 0; c < 4; ++c)
        require(color.getValue()[c] >= 0.0f && color.getValue()[c] <= 1.0f);
      (void)OvQDomDocument::getAttribute(element, name, OvFoundation::OvVec2<int>());
      (void)OvQDomDocument::getAttribute(element, name, OvFoundation::OvVec3<int>());
      (void)OvQDomDocument::getAttribute(element, name, OvFoundation::OvVec3<double>());
      (void)OvQDomDocument::findParentElement(element, element.tagName(), name, element.attribute(name));
    }
    (void)document.getAttribute(element.tagName(), QStringLiteral("url"), 3);
  }
  document.updateUrl(QDir(QStringLiteral("/base/old")), QDir(QStringLiteral("/base/new")));
  (void)document.toByteArray(4);
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
