#pragma once

#include "FrontendApplication/TvsQFrontendApplication.h"

namespace Talvessa {
namespace Testing {

// A derived program whose start hook answers what the test asks and counts its calls.
class TvsTestFrontendApplication : public TvsQFrontendApplication
{
public:
  TvsTestFrontendApplication(int& argc, char** argv)
    : TvsQFrontendApplication(argc, argv)
  {
  }

  static TvsTestFrontendApplication* get() { return static_cast<TvsTestFrontendApplication*>(instance()); }

  int postInitializeResult = 0;
  int postInitializeCalls = 0;

protected:
  TvsRetCode postInitialize() override
  {
    ++postInitializeCalls;
    return static_cast<TvsRetCode>(postInitializeResult);
  }
};

} // namespace Testing
} // namespace Talvessa
