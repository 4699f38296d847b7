#pragma once

#include "AnimationPackage/OvBaseKeyFrame.h"
#include "AnimationPackage/OvCubicKey.h"
#include "AnimationPackage/OvKochanekKey.h"
#include "FieldPackage/OvFieldStreamForm.h"
#include "StreamPackage/OvStream.h"

namespace OvFoundation {

// The records in which the key-frame controllers store their keys, one record per key in
// the array of their "keyFrames" field. A record fixes only the order of stream items, so a
// key has the same shape in every encoding:
//
//   time SEP value ELEM [tangent ELEM | tension ELEM continuity ELEM bias ELEM]
//
// The time, tension, continuity and bias are float items. A value travels in the object
// stream form of its type: scalars and colours through the stream's own operator of exactly
// their type, vectors and quaternions as one vector type (components in index order,
// quaternions x, y, z, w). Every ELEM closes one array element, so a key takes one, two
// (cubic) or four (Kochanek-Bartels) elements.
//
// A reader fills the key in record order and answers the last element separator: true
// while another record follows. The answers of the other marks are not used, and a value
// the stream cannot parse keeps what the stream left in it.

template <class T, class TimeT> void writeKeyFrame(OvStream& stream, const OvBaseKeyFrame<T, TimeT>& key)
{
  stream << key.mTime;
  stream.writeSeparator();
  writeFieldStreamValue(stream, key.mValue);
  stream.writeElementSeparator();
}

template <class T, class TimeT> bool readKeyFrame(OvStream& stream, OvBaseKeyFrame<T, TimeT>& key)
{
  stream >> key.mTime;
  stream.readSeparator();
  readFieldStreamValue(stream, key.mValue);
  return stream.readElementSeparator();
}

template <class T, class TimeT> void writeKeyFrame(OvStream& stream, const OvCubicKey<T, TimeT>& key)
{
  stream << key.mTime;
  stream.writeSeparator();
  writeFieldStreamValue(stream, key.mValue);
  stream.writeElementSeparator();
  writeFieldStreamValue(stream, key.mTangent);
  stream.writeElementSeparator();
}

template <class T, class TimeT> bool readKeyFrame(OvStream& stream, OvCubicKey<T, TimeT>& key)
{
  stream >> key.mTime;
  stream.readSeparator();
  readFieldStreamValue(stream, key.mValue);
  stream.readElementSeparator();
  readFieldStreamValue(stream, key.mTangent);
  return stream.readElementSeparator();
}

template <class T, class TimeT> void writeKeyFrame(OvStream& stream, const OvKochanekKey<T, TimeT>& key)
{
  stream << key.mTime;
  stream.writeSeparator();
  writeFieldStreamValue(stream, key.mValue);
  stream.writeElementSeparator();
  stream << key.mTension;
  stream.writeElementSeparator();
  stream << key.mContinuity;
  stream.writeElementSeparator();
  stream << key.mBias;
  stream.writeElementSeparator();
}

template <class T, class TimeT> bool readKeyFrame(OvStream& stream, OvKochanekKey<T, TimeT>& key)
{
  stream >> key.mTime;
  stream.readSeparator();
  readFieldStreamValue(stream, key.mValue);
  stream.readElementSeparator();
  stream >> key.mTension;
  stream.readElementSeparator();
  stream >> key.mContinuity;
  stream.readElementSeparator();
  stream >> key.mBias;
  return stream.readElementSeparator();
}

} // namespace OvFoundation
