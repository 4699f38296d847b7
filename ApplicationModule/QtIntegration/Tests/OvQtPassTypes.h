#pragma once

#include "QtIntegration/OvQtPass.h"
#include "QtIntegration/OvQtPassEventHandler.h"

namespace OvApplication {
namespace Testing {

// The Qt pass types exist for the cases; a library start-up that registered them keeps them.
struct OvQtPassTypes
{
  OvQtPassTypes()
    : mRegistered(OvQtPass::msType == nullptr)
  {
    OvQtPass::initializeClass();
    OvQtPassEventHandler::initializeClass();
  }
  ~OvQtPassTypes()
  {
    if (mRegistered) {
      OvQtPassEventHandler::finalizeClass();
      OvQtPass::finalizeClass();
    }
  }
  OvQtPassTypes(const OvQtPassTypes&) = delete;
  OvQtPassTypes& operator=(const OvQtPassTypes&) = delete;

  bool mRegistered;
};

} // namespace Testing
} // namespace OvApplication
