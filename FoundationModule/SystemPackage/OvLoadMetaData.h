#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

class OvURL;

// Reads a metadata file (.kmd) and attaches its texts to the registered types and to the
// attributes they declare themselves, replacing earlier texts. Lines:
//   Type <registered type name>      selects the type the following lines apply to
//   TypeMetaData <metadata text>     the selected type's metadata
//   <attribute name> <metadata text> metadata of an attribute of the selected type
// Empty lines, lines starting with '#' and lines without a selected type are skipped; a
// text may stand in double quotes. Unknown types and attributes are reported as warnings
// and their lines skipped. A file of more than 16 MiB (16777216 bytes) is no metadata file:
// it is reported and nothing of it is applied. Every library must have registered its
// classes before.
OV_FOUNDATION_API void loadMetaData(const OvURL& url);

} // namespace OvFoundation
