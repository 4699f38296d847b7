#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvApplicationExport.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal2.h"
#include "SystemPackage/OvMutex.h"
#include "ObjectPackage/OvURL.h"

#include <map>
#include <string>

namespace OvApplication {

// The process-wide, in-memory table of password-protected network locations: credentials
// ("user:password", or a user name alone) registered for a URL's folder are handed to any
// request in that folder, in folders whose path begins like it and, when nothing closer
// matches, in its parent's tree, on the same scheme, host and port only.
//
// Credentials are never held in clear: each entry is sealed with a key made at random for
// this process, and is opened only to hand it to a caller of getUserPassword. Replaced and
// destroyed entries are wiped. Nothing is written to a file or logged.
//
// The table is guarded by a mutex: registration and lookups may run on any thread.
// Exists between initializeClass() and finalizeClass() (the library start-up).
class OV_APPLICATION_API OvNetworkPasswordManager : public OvFoundation::OvObject
{
public:
  typedef OvFoundation::OvSignal2<const OvFoundation::OvURL&, bool&> OvAuthenticationSignal;

  // The singleton; only between initializeClass() and finalizeClass().
  static OvNetworkPasswordManager& get() { return *msInstance; }
  static OvNetworkPasswordManager* cast(OvFoundation::OvObject* object);

  // Registers (or replaces) the credentials of the URL's folder.
  void addProtectedUrl(const OvFoundation::OvURL& url, const std::string& credentials);
  // Whether the URL lies in a registered location; on success credentials points at the
  // entry in its sealed form (not the clear text), valid until that entry is replaced.
  bool isPasswordProtected(const OvFoundation::OvURL& url, std::string*& credentials);
  // The user information written in the URL, else the credentials registered for its
  // location: user receives the text before the first ":" and, when there is one, password
  // the text after it (left untouched otherwise). False, outputs untouched, when there are
  // none.
  bool getUserPassword(const OvFoundation::OvURL& url, std::string& user, std::string& password);

  // Asks whoever is connected to authenticationSignal; slots may set flag.
  void emitAuthenticationSignal(const OvFoundation::OvURL& url, bool& flag) { authenticationSignal(url, flag); }

  OvAuthenticationSignal authenticationSignal;

  static OvNetworkPasswordManager* msInstance;
  OV_CLASS_REGISTRATION(OvNetworkPasswordManager)
  OV_CLASS_SIGNALS(OvNetworkPasswordManager)

protected:
  OvNetworkPasswordManager();
  ~OvNetworkPasswordManager() override;

private:
  typedef std::map<std::string, std::string> OvFolderMap;
  typedef std::map<std::string, OvFolderMap> OvLocationMap;

  // Scheme, host and port of the URL, lower-cased: credentials never cross to another
  // service or to clear text.
  static std::string getLocationKey(const OvFoundation::OvURL& url);
  static std::string getFolderKey(const OvFoundation::OvURL& url);
  std::string seal(const std::string& text) const;
  std::string open(const std::string& sealed) const;
  std::string* findEntry(const OvFoundation::OvURL& url);

  OvLocationMap mLocations;
  std::string mSealKey;
  mutable OvFoundation::OvMutex mMutex;
};

} // namespace OvApplication
