#include "ObjectPackage/OvExceptionHandler.h"

#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <iostream>
#include <iterator>

using namespace OvFoundation;

OvExceptionHandler::OvExceptionHandler()
  : mMaxNbExceptionsStored(0)
{
}

OvExceptionHandler::~OvExceptionHandler()
{
  OvException::unregisterHandler(this);
  {
    std::lock_guard<std::mutex> lock(mStoreLock);
    for (OvException* report : mStoredExceptions)
      destroyException(report);
    mStoredExceptions.clear();
  }
}

OvExceptionHandler* OvExceptionHandler::create()
{
  return new OvExceptionHandler();
}

void OvExceptionHandler::destroy()
{
  delete this;
}

bool OvExceptionHandler::accept(OvException* report)
{
  if (report == nullptr)
    return false;
  {
    // Reports come from any thread: one writes into the stream at a time.
    std::lock_guard<std::mutex> lock(mStoreLock);
    if (mOutputStream != nullptr && !mOutputStream->good())
      return false;
    if (mOutputStream != nullptr) {
      // A write that fails has not handled the report: it goes on to the next handler.
      *mOutputStream << *report;
      if (!mOutputStream->good())
        return false;
    } else {
      // The standard error stream is often a pipe whose reader may have gone: the text is
      // lost, the process goes on, and the stream is left as it was for the next report.
      Platform::OvBrokenPipeGuard brokenPipe;
      std::cerr << *report;
      std::cerr.clear();
    }
  }
  storeException(report);
  return true;
}

void OvExceptionHandler::setOutputStream(std::streambuf* buffer)
{
  std::lock_guard<std::mutex> lock(mStoreLock);
  mOutputStream = std::make_unique<std::ostream>(buffer);
}

void OvExceptionHandler::setMaxNbExceptionsStored(unsigned maximum)
{
  {
    std::lock_guard<std::mutex> lock(mStoreLock);
    mMaxNbExceptionsStored = maximum;
  }
  storeException(nullptr);
}

unsigned OvExceptionHandler::getMaxNbExceptionsStored() const
{
  std::lock_guard<std::mutex> lock(mStoreLock);
  return mMaxNbExceptionsStored;
}

unsigned OvExceptionHandler::getNbExceptionStored() const
{
  std::lock_guard<std::mutex> lock(mStoreLock);
  return static_cast<unsigned>(mStoredExceptions.size());
}

OvException* OvExceptionHandler::getException(unsigned index) const
{
  std::lock_guard<std::mutex> lock(mStoreLock);
  if (index >= mStoredExceptions.size())
    return nullptr;
  auto it = mStoredExceptions.rbegin();
  std::advance(it, index);
  return *it;
}

void OvExceptionHandler::releaseException(unsigned index)
{
  std::lock_guard<std::mutex> lock(mStoreLock);
  if (index >= mStoredExceptions.size())
    return;
  auto it = mStoredExceptions.rbegin();
  std::advance(it, index);
  destroyException(*it);
  mStoredExceptions.erase(std::next(it).base());
}

void OvExceptionHandler::clear()
{
  std::lock_guard<std::mutex> lock(mStoreLock);
  for (OvException* report : mStoredExceptions)
    destroyException(report);
  mStoredExceptions.clear();
}

void OvExceptionHandler::storeException(OvException* report)
{
  std::lock_guard<std::mutex> lock(mStoreLock);
  if (report != nullptr)
    mStoredExceptions.push_back(report);
  while (mStoredExceptions.size() > mMaxNbExceptionsStored) {
    destroyException(mStoredExceptions.front());
    mStoredExceptions.pop_front();
  }
}

void OvExceptionHandler::destroyException(OvException* report)
{
  if (report != nullptr)
    report->destroy();
}
