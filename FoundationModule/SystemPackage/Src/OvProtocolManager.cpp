#include "SystemPackage/OvProtocolManager.h"

#include "ObjectPackage/OvURL.h"

using namespace OvFoundation;

OvProtocolManager::OvProtocolManager() {}

OvProtocolManager::OvProtocolManager(const OvProtocolManager& other)
  : mCodecs(other.mCodecs)
{
}

OvProtocolManager& OvProtocolManager::operator=(const OvProtocolManager& other)
{
  if (this != &other)
    mCodecs = other.mCodecs;
  return *this;
}

OvProtocolManager::~OvProtocolManager()
{
  mCodecs.clear();
}

OvProtocolManager* OvProtocolManager::create()
{
  return new OvProtocolManager();
}

void OvProtocolManager::destroy()
{
  delete this;
}

void OvProtocolManager::registerCodecByProtocol(const std::string& protocol, OvCodec& codec)
{
  // A multimap inserts after the equal keys, which keeps the registration order.
  mCodecs.emplace(protocol, &codec);
}

std::vector<OvCodec*> OvProtocolManager::getCompliantCodecsByProtocol(const std::string& protocol) const
{
  std::vector<OvCodec*> codecs;
  const auto range = mCodecs.equal_range(protocol);
  for (auto it = range.first; it != range.second; ++it)
    codecs.push_back(it->second);
  if (!codecs.empty())
    return codecs;
  // A URL may write its scheme in any case ("HTTP" for "http"): without a protocol registered
  // as written, the codecs of the protocols of the same name in another case answer.
  for (const auto& entry : mCodecs)
    if (OvURL::isSameScheme(entry.first, protocol))
      codecs.push_back(entry.second);
  return codecs;
}

void OvProtocolManager::unregisterCodec(const OvCodec& codec)
{
  for (auto it = mCodecs.begin(); it != mCodecs.end();) {
    if (it->second == &codec)
      it = mCodecs.erase(it);
    else
      ++it;
  }
}
