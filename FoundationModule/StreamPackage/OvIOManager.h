#pragma once

#include "OvFoundationExport.h"
#include "ObjectPackage/OvDestroyingPointer.h"

#include <list>
#include <string>
#include <vector>

namespace OvFoundation {

class OvCodec;
class OvLoadAttribute;
class OvMIMEManager;
class OvObject;
class OvProtocolManager;
class OvSaveAttribute;
class OvType;
class OvURL;

// The single entry point for loading objects from and saving them to URLs: it finds the
// codecs that claim a file, orders them by version and the caller's preferences and tries
// them in turn. It owns its MIME and protocol managers, not the codecs registered there.
class OV_FOUNDATION_API OvIOManager
{
public:
  static OvIOManager* create();
  void destroy();

  static OvIOManager& get() { return *msDefaultInstance; }

  const OvMIMEManager& getMIMEManager() const { return *mMIMEManager; }
  OvMIMEManager& editMIMEManager() { return *mMIMEManager; }
  const OvProtocolManager& getProtocolManager() const { return *mProtocolManager; }
  OvProtocolManager& editProtocolManager() { return *mProtocolManager; }

  // Appends the loading codecs that claim url and can deliver type (null: any), then sorts
  // the whole list by decreasing version; returns its size.
  unsigned getCompliantCodecs(const OvURL& url, const OvType* type, std::vector<OvCodec*>& codecs);

  // The loading identifier of the successful codec load, or -1. The objects belong to the
  // caller, also those a failed codec left in the list.
  int loadObjects(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute);
  bool saveObject(const OvURL& url, const OvObject* object, const OvSaveAttribute& attribute);
  bool saveObjects(const OvURL& url, const std::vector<const OvObject*>& objects, const OvSaveAttribute& attribute);

  static void initializeClass();
  static void finalizeClass();

  // Null before initializeClass and after finalizeClass.
  static OvIOManager* msDefaultInstance;

protected:
  OvIOManager();
  ~OvIOManager();

  // The codecs of the named classes first, in the order of the names, then (unless only
  // the named are wanted) the others in their order.
  void filterCodecs(const std::list<std::string>& names, bool onlyNamed, std::vector<OvCodec*>& codecs);
  void getCandidateURLs(const OvURL& url, std::vector<OvURL>& candidates) const;

  OvDestroyingPointer<OvMIMEManager> mMIMEManager;
  OvDestroyingPointer<OvProtocolManager> mProtocolManager;

  static bool msIsClassInitialized;

private:
  OvIOManager(const OvIOManager&) = delete;
  OvIOManager& operator=(const OvIOManager&) = delete;

  static void initializeStaticMembers();
  static void finalizeStaticMembers();
};

} // namespace OvFoundation
