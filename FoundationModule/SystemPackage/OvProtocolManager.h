#pragma once

#include "OvFoundationExport.h"

#include <map>
#include <string>
#include <vector>

namespace OvFoundation {

class OvCodec;

// Codecs by URL scheme; the codecs are not owned. Protocols are registered as written; a
// lookup finds the protocol of exactly that name, and only without one the protocols of the
// same name in another ASCII case, as URL schemes are.
class OV_FOUNDATION_API OvProtocolManager
{
public:
  static OvProtocolManager* create();
  void destroy();

  // Codecs are shared by the copy, not copied.
  OvProtocolManager(const OvProtocolManager& other);
  OvProtocolManager& operator=(const OvProtocolManager& other);
  ~OvProtocolManager();

  // After the codecs already under that protocol; a codec may be registered several times.
  void registerCodecByProtocol(const std::string& protocol, OvCodec& codec);
  // In registration order (by protocol name, then registration, for another case).
  std::vector<OvCodec*> getCompliantCodecsByProtocol(const std::string& protocol) const;
  // Every entry of codec, under any protocol.
  void unregisterCodec(const OvCodec& codec);

protected:
  OvProtocolManager();

private:
  std::multimap<std::string, OvCodec*> mCodecs;
};

} // namespace OvFoundation
