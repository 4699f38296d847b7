#pragma once

#include "OvFoundationExport.h"

namespace OvFoundation {

class OvFieldManager;

// Registers the field types of the foundation's streamed enumerations, in this order:
// "OvActivationStateField", "OvSequenceModeField", "OvEasingFunctionField",
// "OvEasingModeField". A field of one of these types prints, parses and streams the
// enumerator's name. The registrations stay until the field manager is destroyed.
OV_FOUNDATION_API void initializeEnumerationFieldTypes(OvFieldManager& manager);

} // namespace OvFoundation
