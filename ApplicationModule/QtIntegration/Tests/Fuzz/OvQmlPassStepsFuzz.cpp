// Drives a QML pass's own work with a fuzzed run of steps, not fuzzed documents: the documents
// are a few fixed ones that Qt compiles once an engine (an item, an object that is not an item,
// one that fails, a file that is not there), and each input is read as up to two dozen steps
// on one pass: a document set (watched or not), a frame-buffer size (any sign, up to beyond
// what a frame buffer takes), a frame, the reload the error page asks for and the one a
// changed file gives, the error page's "open" request with an address of any kind, the error
// report switched off and on or set to another document, the graphics or the model objects
// handed away (now or through the event loop), a pixel read back, a point mapped, the pass
// copied. So every input reaches the pass's state machine: loading, the error page and its
// data, the item made and sized, the clean-ups and their rebuilding.
// The laws checked, beside the sanitizers: only a local file that exists is handed to the
// desktop, and every other address is refused with a report; after two frames a document that
// is an item shows that item, sized to the frame buffer (a size no frame buffer takes leaves
// the size a frame last ran at), and one that fails has its errors
// (and with the report on, the error page is shown with one entry an error); a pixel outside
// a frame buffer is opaque white; a point maps to itself.
// The engine is the passes' shared one, made anew for each input (as the document target
// makes it), on the offscreen platform: without an X server the pass has no OpenGL context
// and reports it; the documents are still compiled and their items made.
//
// Seeds: runs of bytes (rising, falling, repeated, all low or all high), from which every
// choice of the input is reached within seconds; also the run that found a law written too
// strictly (a failing document with the report off after an item).

#include "QtIntegration/OvQmlPass.h"
#include "QtIntegration/Tests/Fuzz/OvQmlPassFuzzSupport.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using OvFuzzing::require;

namespace {

QTemporaryDir* gFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

// What the desktop is asked to open: nothing leaves the process.
class OvOpenedUrls : public QObject
{
  Q_OBJECT

public:
  QList<QUrl> mUrls;

public slots:
  void open(const QUrl& url) { mUrls.append(url); }
};

OvOpenedUrls* gOpened = nullptr;

enum Document
{
  eItem,
  eNotAnItem,
  eFailing,
  eMissing,
  eDocuments
};

QString documentPath(int document)
{
  static const char* const names[] = {"item.qml", "object.qml", "failing.qml", "missing.qml"};
  return gFolder->filePath(QLatin1String(names[document]));
}

void writeDocuments()
{
  const char* const texts[] = {("import QtQuick 2.0\nRectangle { width: 10; height: 10; color: \"red\"\n"
                                "  Text { text: \"item\" }\n  property int clicks: 0\n}\n"),
                               "import QtQml 2.0\nQtObject { property string name: \"object\" }\n",
                               "import QtQuick 2.0\nItem { unknownProperty: 1\n  Rectangle { color: }\n}\n"};
  for (int document = eItem; document < eMissing; ++document) {
    QFile file(documentPath(document));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(texts[document]);
  }
}

void frame(OvApplication::OvQmlPass& pass)
{
  pass.preRender();
  pass.doRender();
  pass.postRender();
  QCoreApplication::processEvents();
}

QVariant openRequest(FuzzedDataProvider& input, bool& mayOpen)
{
  mayOpen = false;
  QUrl url;
  switch (input.ConsumeIntegralInRange(0, 6)) {
  case 0:
    url = QUrl::fromLocalFile(documentPath(eItem));
    mayOpen = true;
    break;
  case 1:
    url = QUrl::fromLocalFile(documentPath(eMissing));
    break;
  case 2:
    url = QUrl::fromLocalFile(gFolder->path());
    break;
  case 3:
    url = QUrl(QStringLiteral("http://127.0.0.1:1/page.qml"));
    break;
  case 4:
    url = QUrl(QStringLiteral("qrc:///qml/QMLErrorsReport"));
    break;
  case 5:
    return QVariant(QStringLiteral("not a map"));
  default:
    url = QUrl::fromLocalFile(documentPath(eFailing) + QStringLiteral("/../failing.qml"));
    break;
  }
  QVariantMap map;
  map.insert(QStringLiteral("url"), url);
  map.insert(QStringLiteral("line"), input.ConsumeIntegralInRange(-1, 9));
  return map;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gFolder = OvFuzzing::startQmlPass(argc, argv);
  writeDocuments();
  gOpened = new OvOpenedUrls;
  for (const char* scheme : {"file", "http", "https", "qrc"})
    QDesktopServices::setUrlHandler(QLatin1String(scheme), gOpened, "open");
  OvFuzzing::keepReports(gReports, gHandler);
  OvFuzzing::discardQtMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  FuzzedDataProvider input(data, size);
  // An engine of the input's own, deleted with everything it made before the input ends.
  delete OvApplication::OvQmlPass::getQmlEngine(false);
  QQmlEngine* engine = OvApplication::OvQmlPass::getQmlEngine(true);
  OvApplication::OvQmlPass* pass = OvApplication::OvQmlPass::create();
  // The document last set, and whether frames have run since.
  int document = -1;
  int frames = 0;
  QSize fboSize(32, 32);
  pass->setFboSize(fboSize);
  // The last size a frame ran at that a frame buffer takes: a size none takes leaves the
  // frame buffer shown so far, and the item's size with it.
  QSize made = fboSize;
  const auto takes = [](const QSize& size) { return size.width() > 0 && size.height() > 0 && size.width() <= 300; };
  for (int steps = input.ConsumeIntegralInRange(1, 24); steps > 0 && input.remaining_bytes() > 0; --steps) {
    switch (input.ConsumeIntegralInRange(0, 11)) {
    case 0:
    case 1:
      document = input.ConsumeIntegralInRange(0, eDocuments - 1);
      if (input.ConsumeBool())
        pass->setQml(documentPath(document));
      else
        pass->setQml(QUrl::fromLocalFile(documentPath(document)), input.ConsumeBool());
      frames = 0;
      break;
    case 2:
      fboSize = QSize(input.ConsumeIntegralInRange(-4, 300), input.ConsumeIntegralInRange(-4, 300));
      if (input.ConsumeIntegralInRange(0, 15) == 0)
        fboSize = QSize(1 << 20, input.ConsumeIntegralInRange(1, 1 << 20));
      pass->setFboSize(fboSize);
      frames = 0;
      break;
    case 3:
    case 4:
      frame(*pass);
      ++frames;
      if (takes(fboSize))
        made = fboSize;
      break;
    case 5:
      // The reload loads the watched document, which need not be the one set last.
      QMetaObject::invokeMethod(pass, input.ConsumeBool() ? "onReloadCurrentQml" : "requestUpdate");
      document = -1;
      break;
    case 6: {
      bool mayOpen = false;
      const QVariant request = openRequest(input, mayOpen);
      gOpened->mUrls.clear();
      gReports->str(std::string());
      QMetaObject::invokeMethod(pass, "onOpenError", Q_ARG(QVariant, request));
      if (mayOpen)
        require(gOpened->mUrls.size() == 1 && gOpened->mUrls[0].isLocalFile() &&
                QFileInfo(gOpened->mUrls[0].toLocalFile()).isFile());
      else
        require(gOpened->mUrls.isEmpty() && gReports->str().find("Refused to open") != std::string::npos);
      break;
    }
    case 7:
      pass->setEnableErrorsReport(input.ConsumeBool());
      break;
    case 8:
      pass->setErrorsReport(input.ConsumeBool()
                                ? QUrl(QStringLiteral("qrc:///qml/QMLErrorsReport"))
                                : QUrl::fromLocalFile(documentPath(input.ConsumeIntegralInRange(0, eDocuments - 1))));
      break;
    case 9:
      if (input.ConsumeBool())
        pass->cleanupGraphicsRessources(input.ConsumeBool());
      else
        pass->cleanupModelRessources(input.ConsumeBool());
      frames = 0;
      break;
    case 10: {
      const unsigned x = input.ConsumeIntegral<unsigned>();
      const unsigned y = input.ConsumeIntegral<unsigned>();
      const OvFoundation::OvColor color = pass->getPixelColor(nullptr, x, y);
      // Outside the frame buffer the pass reads white. Its frame buffer has the size a frame
      // last made, or the size set since when something made it anew at once.
      if (x >= unsigned(std::max({0, fboSize.width(), made.width()})) ||
          y >= unsigned(std::max({0, fboSize.height(), made.height()})))
        require(color == OvFoundation::OvColor::white);
      const OvFoundation::OvVec2<float> point =
          pass->getScenePosition(nullptr, OvFoundation::OvVec2<int>(int(x % 4096), int(y % 4096)));
      require(point.x == float(x % 4096) && point.y == float(y % 4096));
      break;
    }
    default: {
      OvGraphics::OvGraphicsObject* copy = pass->clone();
      OvApplication::OvQmlPass* copied = OvApplication::OvQmlPass::cast(copy);
      require(copied != nullptr && copied->getQuickItem() == nullptr && copied->getQmlComponent() == nullptr);
      copied->destroy(true);
      break;
    }
    }
    // Two frames after a document was set, it shows.
    if (frames >= 2 && document >= 0 && pass->getErrorsReport() == QUrl(QStringLiteral("qrc:///qml/QMLErrorsReport"))) {
      if (document == eItem) {
        require(pass->getQuickItem() != nullptr);
        const QSize shown(int(pass->getQuickItem()->width()), int(pass->getQuickItem()->height()));
        if (fboSize.width() > 0 && fboSize.height() > 0)
          require(shown == fboSize || (!takes(fboSize) && shown == made));
      } else if (document == eFailing || document == eMissing) {
        require(!pass->getErrors().isEmpty());
        // The error page, once shown, has an entry for each error. (With the report off a
        // failing document leaves the item shown before it.)
        if (pass->getQuickItem() != nullptr && pass->getQmlComponent() != nullptr &&
            pass->getQmlComponent()->url() == pass->getErrorsReport()) {
          const QVariantList entries = pass->getQmlContext()->contextProperty(QStringLiteral("qmlPathErrors")).toList();
          require(entries.size() == pass->getErrors().size());
        }
      } else {
        require(pass->getQuickItem() == nullptr);
      }
    }
  }
  pass->destroy(true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete engine;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}

#include "OvQmlPassStepsFuzz.moc"
