#pragma once

#include "SystemPackage/OvURL.h"

#include <iosfwd>

namespace OvFoundation {

class OvResourceInformation;

// Where the resources hand a URL to the archive browser: entries inside archive files,
// and a current directory inside an archive. No archive browser exists in this build yet,
// so every URL is outside any archive and these answer "not handled". When the archive
// browser manager arrives, these forward to it.
namespace OvArchiveFallback {

inline bool isAnArchive(const OvURL&) { return false; }
inline bool existFile(const OvURL&) { return false; }
inline std::streambuf* openStreamOnFile(const OvURL&) { return nullptr; }
inline bool getInformation(OvResourceInformation&) { return false; }
inline bool storesCurrentDirectory() { return false; }
inline OvURL getCurrentDirectory() { return OvURL(); }
inline void resetCurrentDirectory() {}
inline bool setCurrentDirectory(const OvURL&) { return false; }

} // namespace OvArchiveFallback
} // namespace OvFoundation
