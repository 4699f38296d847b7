// Starts the engine with the installed application framework and converts texts between the
// engine and Qt; prints one line and returns 0 when the round trip holds.
#include "QtIntegration/OvQtConversions.h"
#include "SystemPackage/OvModuleManager.h"

#include <QString>

#include <iostream>

int main()
{
  using namespace OvFoundation;
  if (OvModuleManager::get().getModule("OvApplication/OvApplication") == nullptr) {
    std::cerr << "the application module is not registered\n";
    return 1;
  }
  const std::string text = "caf\xc3\xa9";
  const QString converted = OvApplication::toQString(text);
  const bool ok = converted.size() == 4 && OvApplication::toOvString(converted) == text;
  std::cout << (ok ? "a text went to Qt and back" : "the conversion answered wrong") << '\n';
  return ok ? 0 : 1;
}
