/*
 * Selects which children of a group take part, with the children's own ignored flags as the store
 * of the selection: a selected child is one that is not ignored. Single indices, 32-bit masks and
 * presets all end in setIgnored() on the children. A preset is a bit set whose bit i stands for
 * child i. The presets and the current index are kept beside the children and streamed, and the
 * current preset is applied again when the list is replaced or read.
 */
#include "SceneGraphPackage/OvSwitchDecorator.h"

#include "SceneGraphPackage/OvGroupNode.h"

#include "StreamPackage/OvStream.h"

#include <string>

namespace OvScene {

namespace {
const char* const cPresetsField = "presets";
const char* const cCurrentField = "current";

// The bits as characters, the highest index first.
std::string presetText(const OvSwitchDecorator::OvPreset& bits)
{
  const std::size_t n = bits.size();
  std::string text(n, '0');
  // Bits 0 and 1 set out of three give "011": bit 0 lands at text[2] and bit 2 at text[0].
  for (std::size_t i = 0; i < n; ++i)
    if (bits[i])
      text[n - 1 - i] = '1';
  return text;
}

// The leading run of '0' and '1' after any blanks, the first character the highest bit;
// empty when the text holds no such run.
OvSwitchDecorator::OvPreset presetOf(const std::string& text)
{
  std::size_t begin = 0;
  while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\n'))
    ++begin;
  std::size_t end = begin;
  while (end < text.size() && (text[end] == '0' || text[end] == '1'))
    ++end;
  OvSwitchDecorator::OvPreset bits(end - begin);
  // For " 011" begin is 1 and end is 4, so the characters at 2 and 3 set bits 1 and 0, which
  // undoes presetText().
  for (std::size_t i = begin; i < end; ++i)
    if (text[i] == '1')
      bits.set(end - 1 - i);
  return bits;
}
} // namespace

bool OvSwitchDecorator::isSelected(unsigned index) const
{
  const OvNodeInterface* child = index < getNbChildren() ? getChild(index) : nullptr;
  return child != nullptr && !child->isIgnored();
}

void OvSwitchDecorator::setSelected(unsigned index, bool selected)
{
  OvNodeInterface* child = index < getNbChildren() ? editChild(index) : nullptr;
  if (child != nullptr)
    child->setIgnored(!selected);
}

void OvSwitchDecorator::selectExclusive(unsigned index)
{
  const unsigned n = getNbChildren();
  for (unsigned i = 0; i < n; ++i)
    if (OvNodeInterface* child = editChild(i))
      child->setIgnored(true);
  // An index past the last child is skipped by setSelected(), which leaves every child ignored.
  setSelected(index, true);
}

unsigned OvSwitchDecorator::getMaskArraySize() const
{
  const unsigned n = getNbChildren();
  // Rounds up to whole words: 32 children need 1, 33 need 2. Zero is handled apart because n - 1
  // would wrap round in unsigned arithmetic.
  return n == 0 ? 0 : (n - 1) / 32 + 1;
}

// Bits are set here but not cleared, so the caller passes getMaskArraySize() words already at
// zero. Child 33 is bit 1 of mask[1].
void OvSwitchDecorator::getSelectionMask(unsigned int* mask) const
{
  const unsigned n = getNbChildren();
  for (unsigned i = 0; i < n; ++i)
    if (isSelected(i))
      mask[i / 32] |= 1u << (i % 32);
}

// Reads one bit for each child, so the array must hold at least getMaskArraySize() words; a clear
// bit deselects its child.
void OvSwitchDecorator::setSelectionMask(const unsigned int* mask)
{
  const unsigned n = getNbChildren();
  for (unsigned i = 0; i < n; ++i)
    setSelected(i, (mask[i / 32] >> (i % 32)) & 1u);
}

void OvSwitchDecorator::setPresets(const OvPresets& presets)
{
  mPresets = presets;
  // The index may have been chosen before its preset was there, and takes effect now. Out of
  // range, the children keep their state.
  if (mCurrentPreset < mPresets.size())
    usePreset(mPresets[mCurrentPreset]);
}

void OvSwitchDecorator::usePreset(unsigned index)
{
  if (index < mPresets.size())
    usePreset(mPresets[index]);
  // Kept even when no preset has this index, so that a later setPresets() can apply it; until then
  // getPreset() answers 0.
  mCurrentPreset = index;
}

void OvSwitchDecorator::usePreset(const OvPreset& bits)
{
  const unsigned n = getNbChildren();
  // Children beyond the preset's bits are ignored: with "01" and three children, child 0 is
  // selected, 1 and 2 are not.
  for (unsigned i = 0; i < n; ++i)
    if (OvNodeInterface* child = editChild(i))
      child->setIgnored(i < bits.size() ? !bits[i] : true);
}

unsigned OvSwitchDecorator::getPreset() const
{
  return mCurrentPreset < mPresets.size() ? mCurrentPreset : 0;
}

OvFoundation::OvStream& OvSwitchDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField(cPresetsField);
  stream.beginArray();
  for (const OvPreset& preset : mPresets) {
    stream.writeQuotedString(presetText(preset));
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  stream.beginField(cCurrentField);
  stream << mCurrentPreset;
  stream.endField();
  OvNodeDecorator::write(stream);
  return stream;
}

OvFoundation::OvStream& OvSwitchDecorator::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  // The record's presets are the switch's presets: a second read does not add to them.
  mPresets.clear();
  // For a version 0 record the list stays empty and mCurrentPreset keeps its value.
  if (version >= 1) {
    if (stream.readField(cPresetsField)) {
      if (stream.readArray()) {
        // An element that is no string ends the array, so that a damaged one cannot keep
        // the loop turning.
        do {
          std::string text;
          if (!stream.readQuotedString(text))
            break;
          mPresets.push_back(presetOf(text));
        } while (stream.readElementSeparator());
        stream.endArray();
      }
      stream.endField();
    }
    if (stream.readField(cCurrentField)) {
      stream >> mCurrentPreset;
      stream.endField();
    }
  }
  OvNodeDecorator::read(stream);
  // Applied after the base record is read, so that the preset has the last word on the ignored
  // flags.
  if (mCurrentPreset < mPresets.size())
    usePreset(mPresets[mCurrentPreset]);
  return stream;
}

void OvSwitchDecorator::registerDecorator()
{
  OvNodeDecorator::initializeClass();
  OvGroupNode::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvGroupNode::getType());
}

void OvSwitchDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvSwitchDecorator, "OvSwitchDecorator", OvNodeDecorator, 1)
{
  OvNodeDecorator::initializeClass();
  typedef OvSwitchDecorator C;
  block.setFactory();
  // usePreset is overloaded; the typed pointer picks the version that takes an index.
  void (C::*useIndex)(unsigned) = &C::usePreset;
  const auto* usePreset = block.method("usePreset", useIndex);
  const auto* getPreset = block.method("getPreset", &C::getPreset);
  block.attribute("Preset", getPreset, usePreset);
}

void OvSwitchDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerDecorator();
}

void OvSwitchDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undone in the reverse order of initializeClass(), as the call uses *msType and so comes before
  // finalizeType().
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
