/*
 * Registers the animation enumerations as field types with the manager it is given, pairing each
 * with its value count and name table.
 */
#include "AnimationPackage/OvEnumerationFieldTypes.h"

#include "AnimationPackage/OvActivationState.h"
#include "AnimationPackage/OvEasingEnums.h"
#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvFieldManager.h"

namespace OvFoundation {

void initializeEnumerationFieldTypes(OvFieldManager& manager)
{
  // The count bounds the table: both must describe the same enumeration in the same order, or a
  // value would be given another value's name.
  manager.addEnumerationType<OvActivationState>("OvActivationStateField", eNbActivationStates, gActivationStateNames);
  manager.addEnumerationType<OvSequence::OvMode>("OvSequenceModeField", OvSequence::eNbModes, gSequenceModeNames);
  manager.addEnumerationType<OvEasingEnums::OvEasingFunction>("OvEasingFunctionField",
                                                              OvEasingEnums::eNbEasingFunctions, gEasingFunctionNames);
  manager.addEnumerationType<OvEasingEnums::OvEasingMode>("OvEasingModeField", OvEasingEnums::eNbEasingModes,
                                                          gEasingModeNames);
}

} // namespace OvFoundation
