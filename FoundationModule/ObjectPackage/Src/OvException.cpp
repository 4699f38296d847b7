#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvThreadReportCount.h"

#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvQuietReports.h"
#include "ObjectPackage/OvType.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <ctime>
#include <iostream>
#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

using namespace OvFoundation;

std::atomic<uint32_t> OvException::msNextId(1);
bool OvException::msInsertTimestamp = true;
bool OvException::msInsertNumber = false;
OvExceptionHandler* OvException::msDefaultHandler = nullptr;
OvException::OvTypeToHandlerMap* OvException::msTypeToHandlerMap = nullptr;

OvException::OvException(const std::string& label, unsigned id)
  : mLabel(label)
  , mId(id != 0 ? id : msNextId.fetch_add(1))
{
}

OvException::OvException(const OvException& other)
  : mLabel(other.mLabel)
  , mId(other.mId)
{
}

OvException::~OvException() = default;

void OvException::destroy()
{
  delete this;
}

void OvException::create(const std::string& label)
{
  deliverException(new OvException(label));
}

OvException* OvException::clone() const
{
  return new OvException(*this);
}

std::string OvException::buildMessage() const
{
  std::string message;
  if (msInsertTimestamp) {
    const std::time_t now = std::time(nullptr);
    std::tm local;
    char buffer[80];
    if (localtime_r(&now, &local) != nullptr && std::strftime(buffer, sizeof(buffer), "%Y-%m-%d.%X ", &local) != 0)
      message += buffer;
  }
  message += "Exception";
  if (msInsertNumber)
    message += " [" + std::to_string(mId) + "]";
  message += " : ";
  message += mLabel;
  return message;
}

bool OvException::isA(const OvType& type) const
{
  return msType != nullptr && getObjectType().isA(type);
}

bool OvException::isA(const std::string& typeName) const
{
  return msType != nullptr && getObjectType().isA(typeName);
}

namespace {

// Before the class starts and after it stops there are no handlers, not even the default one:
// a report made then (by a module that starts ahead of the foundation, or by code that runs
// outside the engine's start and stop) still reaches the standard error stream, written as the
// default handler writes it. One report at a time, as reports come from any thread. The stream
// is often a pipe: a reader that has gone loses the report, and the process goes on.
void writeUnhandledReport(const OvException& report)
{
  static std::mutex lock;
  const std::string line = report.buildMessage() + '\n';
  std::lock_guard<std::mutex> guard(lock);
  Platform::OvBrokenPipeGuard brokenPipe;
  std::cerr.write(line.data(), std::streamsize(line.size()));
  std::cerr.flush();
  // A lost report leaves the stream as it was, for the next one.
  std::cerr.clear();
}

} // namespace

namespace {
thread_local unsigned long long tThreadReportCount = 0;
} // namespace

unsigned long long OvFoundation::getThreadReportCount()
{
  return tThreadReportCount;
}

void OvException::deliverException(OvException* report)
{
  if (report == nullptr)
    return;
  ++tThreadReportCount;

  // The delivery owns the report and the copy in hand until a handler's accept returns true.
  // A handler that throws has taken nothing: both are destroyed on the way out.
  struct OvInHand
  {
    OvException* report;
    OvException* spare;
    ~OvInHand()
    {
      if (spare != nullptr)
        spare->destroy();
      if (report != nullptr)
        report->destroy();
    }
  } inHand{report, nullptr};
  OvException*& spare = inHand.spare;
  if (areThreadReportsQuiet())
    return;

  bool delivered = false;
  // Without the base type no report class has a type: derived classes fall back on it.
  if (msType != nullptr && msTypeToHandlerMap != nullptr) {
    // The handlers are listed before any is asked: a handler may unregister or destroy itself
    // or another one from inside its accept. Each is asked only while it is still registered
    // for the type it is listed under.
    const auto isRegisteredFor = [](const OvExceptionHandler* handler, const OvType* type) {
      if (msTypeToHandlerMap == nullptr)
        return false;
      const auto range = msTypeToHandlerMap->equal_range(type);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second == handler)
          return true;
      return false;
    };
    std::vector<std::pair<const OvType*, OvExceptionHandler*>> offers;
    for (const OvType* type = &report->getObjectType(); type != nullptr; type = type->getParent()) {
      const auto range = msTypeToHandlerMap->equal_range(type);
      for (auto it = range.first; it != range.second; ++it)
        offers.emplace_back(type, it->second);
    }
    for (const std::pair<const OvType*, OvExceptionHandler*>& offer : offers) {
      if (!isRegisteredFor(offer.second, offer.first))
        continue;
      if (spare == nullptr)
        spare = report->clone();
      if (offer.second->accept(spare)) {
        spare = nullptr;
        delivered = true;
      }
    }
  }

  if (!delivered && msDefaultHandler != nullptr) {
    if (msDefaultHandler->accept(report))
      inHand.report = nullptr;
  } else if (!delivered && msTypeToHandlerMap == nullptr) {
    writeUnhandledReport(*report);
  }
}

void OvException::registerHandler(OvExceptionHandler* handler, const OvType& type)
{
  if (msTypeToHandlerMap == nullptr || handler == nullptr)
    return;
  const auto range = msTypeToHandlerMap->equal_range(&type);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == handler)
      return;
  msTypeToHandlerMap->emplace_hint(range.second, &type, handler);
}

void OvException::unregisterHandler(const OvExceptionHandler* handler)
{
  if (msTypeToHandlerMap == nullptr)
    return;
  for (auto it = msTypeToHandlerMap->begin(); it != msTypeToHandlerMap->end();) {
    if (it->second == handler)
      it = msTypeToHandlerMap->erase(it);
    else
      ++it;
  }
}

void OvException::unregisterHandler(const OvExceptionHandler* handler, const OvType& type)
{
  if (msTypeToHandlerMap == nullptr)
    return;
  const auto range = msTypeToHandlerMap->equal_range(&type);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == handler) {
      msTypeToHandlerMap->erase(it);
      return;
    }
  }
}

void OvException::getRegisteredHandlers(std::list<OvExceptionHandler*>& out, const OvType& type)
{
  if (msTypeToHandlerMap == nullptr)
    return;
  for (const auto& entry : *msTypeToHandlerMap) {
    const OvType* entryType = entry.first;
    if (entryType == &type || (entryType->getParent() != nullptr && entryType->getParent()->isA(type)))
      out.push_back(entry.second);
  }
}

void OvException::setDefaultExceptionHandler(OvExceptionHandler* handler)
{
  // Destroying the handler that is being installed would leave a dangling default.
  if (handler == msDefaultHandler)
    return;
  if (msDefaultHandler != nullptr)
    msDefaultHandler->destroy();
  msDefaultHandler = handler;
}

OvExceptionHandler* OvException::getDefaultExceptionHandler()
{
  return msDefaultHandler;
}

void OvException::setNumberVisible(bool visible)
{
  msInsertNumber = visible;
}

bool OvException::getNumberVisible()
{
  return msInsertNumber;
}

void OvException::setTimestampVisible(bool visible)
{
  msInsertTimestamp = visible;
}

bool OvException::getTimestampVisible()
{
  return msInsertTimestamp;
}

OV_ROOT_CLASS_DEFINITION(OvException, "OvException", 0) {}

void OvException::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
}

void OvException::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeType();
  finalizeStaticMembers();
}

void OvException::initializeStaticMembers()
{
  if (msTypeToHandlerMap == nullptr)
    msTypeToHandlerMap = new OvTypeToHandlerMap();
  if (msDefaultHandler == nullptr)
    msDefaultHandler = OvExceptionHandler::create();
}

void OvException::finalizeStaticMembers()
{
  if (msDefaultHandler != nullptr) {
    OvExceptionHandler* handler = msDefaultHandler;
    msDefaultHandler = nullptr;
    handler->destroy();
  }
  delete msTypeToHandlerMap;
  msTypeToHandlerMap = nullptr;
}

namespace OvFoundation {

std::ostream& operator<<(std::ostream& out, const OvException& report)
{
  out << report.buildMessage() << std::endl;
  return out;
}

} // namespace OvFoundation
