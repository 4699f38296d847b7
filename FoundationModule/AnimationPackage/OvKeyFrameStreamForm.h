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
// while another record follows. An inner element separator that ends the array ends the
// record there, unread items keeping their values, and the reader answers false; the
// answers of the other marks are not used. A value the stream cannot parse keeps what the
// stream left in it; `whole`, when given, tells whether every item of the record was read.

namespace OvKeyFrameStreamDetail {

// Reads one item and tells whether the stream moved past it: a bad number is reported by
// the stream and left unread, and a cut stream is no longer good.
template <class T> bool readItem(OvStream& stream, T& value)
{
  // A buffer that cannot tell its position leaves the stream's state as the only witness.
  std::streampos before;
  const bool placed = stream.getPosition(before) && before != std::streampos(-1);
  readFieldStreamValue(stream, value);
  std::streampos after;
  return stream.isGood() && (!placed || !stream.getPosition(after) || after != before);
}

// A vector or quaternion in its stream form, item by item, so that a bad component is seen.
template <class T> bool readComponents(OvStream& stream, T* items, unsigned count)
{
  stream.readBeginVectorType();
  bool whole = true;
  for (unsigned i = 0; i < count; ++i) {
    if (i != 0)
      stream.readSeparator();
    whole = readItem(stream, items[i]) && whole;
  }
  stream.readEndVectorType();
  return whole;
}

template <class T> bool readValue(OvStream& stream, T& value)
{
  return readItem(stream, value);
}
template <class T> bool readValue(OvStream& stream, OvVec2<T>& value)
{
  T items[2] = {value.x, value.y};
  const bool whole = readComponents(stream, items, 2);
  value = OvVec2<T>(items[0], items[1]);
  return whole;
}
template <class T> bool readValue(OvStream& stream, OvVec3<T>& value)
{
  T items[3] = {value.x, value.y, value.z};
  const bool whole = readComponents(stream, items, 3);
  value = OvVec3<T>(items[0], items[1], items[2]);
  return whole;
}
template <class T> bool readValue(OvStream& stream, OvQuat<T>& value)
{
  T items[4] = {value.x, value.y, value.z, value.w};
  const bool whole = readComponents(stream, items, 4);
  value.x = items[0];
  value.y = items[1];
  value.z = items[2];
  value.w = items[3];
  return whole;
}

inline void setWhole(bool* whole, bool read)
{
  if (whole != nullptr)
    *whole = read;
}

// A record of several elements whose array ended at one of its inner element separators (a
// binary element count that is not the one written): the record is not whole, no further
// record follows, and nothing after the end of the array is read as part of it.
inline bool endCutRecord(bool* whole)
{
  setWhole(whole, false);
  return false;
}

} // namespace OvKeyFrameStreamDetail

template <class T, class TimeT> void writeKeyFrame(OvStream& stream, const OvBaseKeyFrame<T, TimeT>& key)
{
  stream << key.mTime;
  stream.writeSeparator();
  writeFieldStreamValue(stream, key.mValue);
  stream.writeElementSeparator();
}

template <class T, class TimeT>
bool readKeyFrame(OvStream& stream, OvBaseKeyFrame<T, TimeT>& key, bool* whole = nullptr)
{
  using namespace OvKeyFrameStreamDetail;
  bool read = readItem(stream, key.mTime);
  stream.readSeparator();
  read = readValue(stream, key.mValue) && read;
  const bool more = stream.readElementSeparator();
  setWhole(whole, read);
  return more;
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

template <class T, class TimeT> bool readKeyFrame(OvStream& stream, OvCubicKey<T, TimeT>& key, bool* whole = nullptr)
{
  using namespace OvKeyFrameStreamDetail;
  bool read = readItem(stream, key.mTime);
  stream.readSeparator();
  read = readValue(stream, key.mValue) && read;
  if (!stream.readElementSeparator())
    return endCutRecord(whole);
  read = readValue(stream, key.mTangent) && read;
  const bool more = stream.readElementSeparator();
  setWhole(whole, read);
  return more;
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

template <class T, class TimeT> bool readKeyFrame(OvStream& stream, OvKochanekKey<T, TimeT>& key, bool* whole = nullptr)
{
  using namespace OvKeyFrameStreamDetail;
  bool read = readItem(stream, key.mTime);
  stream.readSeparator();
  read = readValue(stream, key.mValue) && read;
  if (!stream.readElementSeparator())
    return endCutRecord(whole);
  read = readItem(stream, key.mTension) && read;
  if (!stream.readElementSeparator())
    return endCutRecord(whole);
  read = readItem(stream, key.mContinuity) && read;
  if (!stream.readElementSeparator())
    return endCutRecord(whole);
  read = readItem(stream, key.mBias) && read;
  const bool more = stream.readElementSeparator();
  setWhole(whole, read);
  return more;
}

} // namespace OvFoundation
