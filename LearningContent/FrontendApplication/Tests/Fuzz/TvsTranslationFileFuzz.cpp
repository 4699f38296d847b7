// Reads arbitrary bytes as the translation file (.qm) of a module: the language manager loads
// it for a language that is not the default one, the program's texts are looked up through it
// (plain, with a disambiguation and with plural counts), and the default language takes it
// away again. The file is named as the manager finds it, TvsFuzz_French.qm, so that a file
// naming itself among its dependencies reaches itself. Only a crash, a hang or a sanitizer
// report is a failure, plus the laws of the manager: a file it refuses installs nothing, and
// after the default language is set again every text is its source.
//
// Seeds: .qm files built by lrelease, the tool the build makes them with: a few of the
// program's own modules and the test modules (one message each), and files built from small
// .ts files written for this target (disambiguations, plural forms in two languages, a
// context with several messages, an obsolete and an unfinished entry; dependencies on a
// missing file, on the file itself and on a longer name that is cut to it). Besides, a file
// with a source text longer than its block, which Qt's look-up read past the block.

#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace Talvessa;

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

struct OvLookup
{
  const char* context;
  const char* source;
  const char* disambiguation;
  int count;
};

// Texts of the seeds' and the program's contexts.
const OvLookup cLookups[] = {
    {"TvsLanguageTestA", "Hello", nullptr, -1},
    {"TvsLanguageTestB", "Hello", nullptr, -1},
    {"Fuzz", "Open", "menu", -1},
    {"Fuzz", "Open", "state", -1},
    {"Fuzz", "%n file(s)", nullptr, 0},
    {"Fuzz", "%n file(s)", nullptr, 1},
    {"Fuzz", "%n file(s)", nullptr, 2},
    {"Fuzz", "%n file(s)", nullptr, 5},
    {"Fuzz", "%n file(s)", nullptr, 21},
    {"Fuzz", "%n file(s)", nullptr, 111},
    {"Talvessa::TvsQLanguageSelectionWidget", "Language", nullptr, -1},
    {"", "", nullptr, -1},
};

// The text of a lookup that no translator answers: the source, its count put in for "%n".
QString untranslated(const OvLookup& lookup)
{
  QString text = QString::fromUtf8(lookup.source);
  if (lookup.count >= 0)
    text.replace(QLatin1String("%n"), QString::number(lookup.count));
  return text;
}

QString translated(const OvLookup& lookup)
{
  return QCoreApplication::translate(lookup.context, lookup.source, lookup.disambiguation, lookup.count);
}

QTemporaryDir* gFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  // Never deleted: the application lives as long as the process.
  new QCoreApplication(*argc, *argv);
  OvFoundation::Engine::initialize();
  gFolder = OvFuzzing::newFolder();
  OvFuzzing::keepReports(gReports, gHandler);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const QString path = gFolder->filePath(QStringLiteral("TvsFuzz_French.qm"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TvsQFrontendApplicationLanguageManager manager(nullptr, gFolder->path() + QLatin1Char('/'));
  manager.addAvailableLanguage(QLocale::English, QStringLiteral("English"), true);
  manager.addAvailableLanguage(QLocale::French, QStringLiteral("French"), false);
  manager.addModule(QStringLiteral("TvsFuzz"));
  const bool loaded = manager.setLanguage(QLocale::French);
  for (const OvLookup& lookup : cLookups) {
    const QString text = translated(lookup);
    require(loaded || text == untranslated(lookup));
  }
  require(manager.setLanguage(QLocale::English));
  for (const OvLookup& lookup : cLookups)
    require(translated(lookup) == untranslated(lookup));
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
