#pragma once

#include "AnimationPackage/OvMultiLinearKey.h"
#include "MathPackage/OvVec3.h"
#include "OvSceneExport.h"

namespace OvFoundation {
class OvStream;
}

namespace OvScene {

// The record of one key frame of a shape deformation (the element of a controller's
// "keyFrames" arrays): the key, a separator, then an array of vectors, each framed by the
// stream's vector marks, its three floats apart by separators and followed by an element
// separator. No version, no field names: the enclosing array gives it its meaning, and the
// caller writes and reads the element separator after the record.

// Writes the record at the stream's position.
OV_SCENE_API void writeDeformationKey(OvFoundation::OvStream& stream,
                                      const OvFoundation::OvMultiLinearKey<OvFoundation::OvVec3<float>, float>& key);

// Reads one record into key, replacing its key and vectors. False, with a report and key left
// as it was, when the stream fails, gives no value where one is due (a record cut short) or
// stops moving inside the record: reading stops there. A record cut between two whole vectors
// reads as a shorter one where the stream cannot tell (the text form's array simply ends).
OV_SCENE_API bool readDeformationKey(OvFoundation::OvStream& stream,
                                     OvFoundation::OvMultiLinearKey<OvFoundation::OvVec3<float>, float>& key);

} // namespace OvScene
