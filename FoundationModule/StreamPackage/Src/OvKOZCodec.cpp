/*
 * Loads an archive by finding the file inside that has the archive's own base name and passing its
 * URL to the IO manager, which loads it as it would any other file. Saving is refused.
 * Registration creates one instance and a resource type for each of its two extensions, kept in a
 * file-wide list so that unregistering can withdraw and delete them even if the IO manager has
 * ended meanwhile.
 */
#include "StreamPackage/OvKOZCodec.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceType.h"
#include "ObjectPackage/OvURL.h"

#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// The resource types the codec made at registration. The codec owns them, not the MIME
// manager: the IO manager (and its MIME manager) may end and start again while the codec
// lives, and the types must still go with the codec.
std::vector<OvResourceType*> gResourceTypes;

} // namespace

// Null while unregistered; guards both registerCodec and unregisterCodec against repeated calls.
OvKOZCodec* OvKOZCodec::msInstance = nullptr;

OvKOZCodec::OvKOZCodec()
  : OvCodec("Orvelin Zipped Object Codec", true, true, 1)
{
}

OvKOZCodec::~OvKOZCodec() = default;

OvKOZCodec* OvKOZCodec::cast(OvObject* object)
{
  return dynamic_cast<OvKOZCodec*>(object);
}

// For an archive "box.koz" holding "box.k3b", the base name "box" matches and the inner URL is the
// archive's path, a separator and "box.k3b". Returns false when there is no browser manager, no
// browser for the archive, or no matching file.
bool OvKOZCodec::internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& /*attribute*/)
{
  if (OvArchiveBrowserManager::msInstance == nullptr)
    return false;
  OvArchiveBrowserManager& manager = OvArchiveBrowserManager::get();
  // A relative archive name means the same file here as for the codec of the file inside.
  const OvURL archive = url.getAbsoluteURL(OvResource::getThreadDirectory());
  OvArchiveBrowserManager::OvBrowserPointer browser = manager.getBrowser(archive);
  if (!browser)
    return false;

  const std::string baseName = archive.getFileName(false);
  OvURL root(archive);
  // The separator makes the archive read as a folder, so a listed name can simply be appended to
  // the root text.
  root.appendPathSeparator();
  const std::string localRoot = root.getLocalPath();
  // An empty local path means the archive is not a local file; the full URL text is then used, and
  // the inner URL must be built with the same kind as the root.
  const bool local = !localRoot.empty();
  const std::string rootText = local ? localRoot : root.toString();
  const OvURL rootURL(rootText, local ? OvURL::eLocalPath : OvURL::eURL);

  std::vector<std::string> names;
  manager.listFiles(rootURL, names, "*.*", nullptr);
  bool loaded = false;
  for (const std::string& name : names) {
    // The same base-name rule on both sides.
    if (OvURL(name, OvURL::eLocalPath).getFileName(false) != baseName)
      continue;
    // A listed name is loaded only if the browser's own tree has a node for it.
    if (browser->getRootNode().getNode(name) != nullptr) {
      const OvURL inner(rootText + name, local ? OvURL::eLocalPath : OvURL::eURL);
      // A negative result is a failure; zero objects still counts as loaded. The inner load runs
      // with the shared null attribute, not the caller's.
      loaded = OvIOManager::get().loadObjects(inner, objects, ::OvFoundation::OvLoadAttribute::null()) >= 0;
    }
    // The first name with the right base name settles the matter, whether or not it loaded; later
    // matches are not tried.
    break;
  }
  // The loop is left by break and not by return, so the browser is handed back after a failed load
  // too.
  manager.releaseBrowser(browser.editPointer());
  return loaded;
}

bool OvKOZCodec::internalSave(const OvURL& /*url*/, const std::vector<const OvObject*>& /*objects*/,
                              const OvSaveAttribute& /*attribute*/)
{
  return false;
}

// ---------------------------------------------------------------------------------------
// Registration and reflection

void OvKOZCodec::registerCodec()
{
  if (msInstance != nullptr)
    return;
  msInstance = new OvKOZCodec();
  // With no IO manager the instance exists but no resource types are made, and unregisterCodec
  // then finds an empty list.
  if (OvIOManager::msDefaultInstance == nullptr)
    return;
  OvMIMEManager& mime = OvIOManager::get().editMIMEManager();
  const char* const table[][2] = {{"model/koz", "koz"}, {"model/k3z", "k3z"}};
  for (const auto& row : table) {
    OvResourceType* type = new OvResourceType(row[0], row[1], std::string(), OvRegexp(std::string()));
    gResourceTypes.push_back(type);
    mime.registerCodec(*msInstance, *type);
  }
}

void OvKOZCodec::unregisterCodec()
{
  if (msInstance == nullptr)
    return;
  // Each type is withdrawn from the MIME manager, if there is one, before it is deleted.
  for (OvResourceType* type : gResourceTypes) {
    if (OvIOManager::msDefaultInstance != nullptr)
      OvIOManager::get().editMIMEManager().unregisterResourceType(*msInstance, *type);
    delete type;
  }
  // Leaves no deleted pointers behind for a later registerCodec to add to.
  gResourceTypes.clear();
  msInstance->destroy();
  msInstance = nullptr;
}

OvObject* OvKOZCodec::factory()
{
  return new OvKOZCodec();
}

// The type is set up first and the codec second; finalizeClass goes the other way round.
void OvKOZCodec::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerCodec();
}

void OvKOZCodec::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterCodec();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvKOZCodec, "OvKOZCodec", OvCodec, 0)
{
  msType->setObjectFactoryMethod(&OvKOZCodec::factory);
}
