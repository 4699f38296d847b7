#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvClassRegistration.h"

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <string>

namespace OvFoundation {

class OvType;
class OvExceptionHandler;

// A report of a failure. Nothing throws or catches these: a failing operation calls
// create(), which hands the report to the handlers registered for its type (or for one of
// its ancestor types), else to the default handler, and then goes on with its own
// failure value.
class OV_FOUNDATION_API OvException
{
public:
  // Ordered by the identity of the type object; entries of one type keep registration order.
  typedef std::multimap<const OvType*, OvExceptionHandler*> OvTypeToHandlerMap;

  static void create(const std::string& label);

  unsigned getId() const { return mId; }
  const std::string& getLabel() const { return mLabel; }

  // A copy keeps the identifier, so every handler sees the same number for one report.
  virtual OvException* clone() const;
  virtual std::string buildMessage() const;

  OV_ROOT_CLASS_REGISTRATION(OvException)

  bool isA(const OvType& type) const;
  bool isA(const std::string& typeName) const;

  static void registerHandler(OvExceptionHandler* handler, const OvType& type);
  static void unregisterHandler(const OvExceptionHandler* handler);
  static void unregisterHandler(const OvExceptionHandler* handler, const OvType& type);
  static void getRegisteredHandlers(std::list<OvExceptionHandler*>& out, const OvType& type);

  // Destroys the current default handler; a null one drops unaccepted reports (none at all: standard error).
  static void setDefaultExceptionHandler(OvExceptionHandler* handler);
  static OvExceptionHandler* getDefaultExceptionHandler();

  static void setNumberVisible(bool visible);
  static bool getNumberVisible();
  static void setTimestampVisible(bool visible);
  static bool getTimestampVisible();

protected:
  // An id of 0 draws the next running number.
  explicit OvException(const std::string& label = std::string(), unsigned id = 0);
  OvException(const OvException& other);
  virtual ~OvException();
  virtual void destroy();

  void setLabel(const std::string& label) { mLabel = label; }

  // Takes ownership of the report: on return it is owned by a handler or destroyed.
  static void deliverException(OvException* report);

  static void initializeStaticMembers();
  static void finalizeStaticMembers();

  // Reports can be made on loader threads, so the running number is drawn atomically.
  static std::atomic<uint32_t> msNextId;
  static bool msInsertTimestamp;
  static bool msInsertNumber;
  static OvExceptionHandler* msDefaultHandler;
  static OvTypeToHandlerMap* msTypeToHandlerMap;

private:
  OvException& operator=(const OvException&) = delete;

  friend class OvExceptionHandler;

  std::string mLabel;
  unsigned mId;
};

// The report's message, a line end, and a flush.
OV_FOUNDATION_API std::ostream& operator<<(std::ostream& out, const OvException& report);

} // namespace OvFoundation
