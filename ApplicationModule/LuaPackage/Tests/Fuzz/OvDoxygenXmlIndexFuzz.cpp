// Reads arbitrary bytes as a documentation repository: the input up to its first NUL byte is
// "index.xml", the rest is the compound file of both "a" and "b" (so that bases may loop).
// Class and member look-ups then walk whatever the files describe. Only a crash, a hang or
// a sanitizer report is a failure; the repository lives in a private temporary folder.

#include "LuaPackage/OvDoxygenXmlDocMgr.h"

#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

using namespace OvApplication;

namespace {

// Removed again when the program ends.
QTemporaryDir& fuzzRepository()
{
  static QTemporaryDir sRepository;
  return sRepository;
}

void writeFuzzFile(const QString& name, const char* data, size_t size)
{
  QFile file(fuzzRepository().path() + "/" + name);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(data, static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication application(*argc, *argv);
  OvFoundation::Engine::initialize();
  fuzzRepository();
  // The "Loaded: " lines of merged bases are not wanted in the fuzzer's log.
  std::cout.setstate(std::ios_base::badbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const char* bytes = reinterpret_cast<const char*>(data);
  size_t split = 0;
  while (split < size && bytes[split] != '\0')
    ++split;
  writeFuzzFile("index.xml", bytes, split);
  const size_t rest = split < size ? split + 1 : size;
  writeFuzzFile("a.xml", bytes + rest, size - rest);
  writeFuzzFile("b.xml", bytes + rest, size - rest);

  OvDoxygenXmlDocReader* reader = OvDoxygenXmlDocReader::create(fuzzRepository().path().toStdString());
  std::string text;
  for (const char* name : {"A", "N::A", "B", "A"}) {
    reader->getCompoundDoc(name, text);
    reader->getMemberDoc(name, "m", text);
  }
  reader->destroy();
  return 0;
}
