#include "ResourcePackage/OvResizeImageInterpolator.h"

#include "GraphicsPackage/OvPixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace OvGraphics;

namespace {

const int64_t cOne = 1048576;
const unsigned cFractionBits = 20;

float sinc(float u)
{
  if (u == 0.0f)
    return 1.0f;
  const float a = 3.14159265358979f * u;
  return std::sin(a) / a;
}

// Mirrored at the edges, then held to them for positions the mirror leaves outside.
uint32_t sourceIndex(int64_t j, uint32_t n)
{
  if (j < 0)
    j = -j;
  else if (j >= static_cast<int64_t>(n))
    j = 2 * static_cast<int64_t>(n) - j - 1;
  if (j < 0)
    return 0;
  if (j >= static_cast<int64_t>(n))
    return n - 1u;
  return static_cast<uint32_t>(j);
}

// Pixel layouts a resize handles: channels of one byte, or one channel of two bytes.
struct OvPixelLayout
{
  unsigned channels = 0;
  bool wide = false;
  unsigned bytes() const { return wide ? 2u : channels; }
};

bool takeLayout(const OvPixelFormat& format, OvPixelLayout& layout)
{
  const unsigned components = format.getNbComponents();
  bool all8 = components > 0;
  for (unsigned c = 0; c < components; ++c)
    all8 = all8 && format.getComponentSize(c) == 8u;
  if (all8 && (components == 1 || components == 3 || components == 4) && format.getBlockSize() == 8u * components) {
    layout.channels = components;
    layout.wide = false;
    return true;
  }
  if (components == 1 && format.getComponentSize(0) == 16u && format.getBlockSize() == 16u) {
    layout.channels = 1;
    layout.wide = true;
    return true;
  }
  return false;
}

template <typename T> T limited(int64_t sum)
{
  // An arithmetic shift: the rounding goes toward minus infinity.
  const int64_t value = sum >> cFractionBits;
  const int64_t maximum = static_cast<int64_t>(static_cast<T>(~T(0)));
  return static_cast<T>(value < 0 ? 0 : value > maximum ? maximum : value);
}

// One pass over lines of T values: every output line is computed from its input line with the
// table (horizontal), or every output line from the table's input lines (vertical).
template <typename T>
void horizontalPass(const std::vector<const unsigned char*>& in, const std::vector<unsigned char*>& out,
                    unsigned channels, const OvResizeImageInterpolator::OvContributionTable& table)
{
  const size_t width = table.offsets.size() - 1u;
  for (size_t y = 0; y < in.size(); ++y) {
    const unsigned char* source = in[y];
    unsigned char* destination = out[y];
    for (size_t x = 0; x < width; ++x) {
      int64_t sums[4] = {0, 0, 0, 0};
      for (uint32_t e = table.offsets[x]; e < table.offsets[x + 1u]; ++e) {
        const OvResizeImageInterpolator::OvContribution& contribution = table.entries[e];
        const unsigned char* pixel = source + static_cast<size_t>(contribution.index) * channels * sizeof(T);
        for (unsigned c = 0; c < channels; ++c) {
          T value;
          std::memcpy(&value, pixel + c * sizeof(T), sizeof(T));
          sums[c] += static_cast<int64_t>(value) * contribution.weight;
        }
      }
      for (unsigned c = 0; c < channels; ++c) {
        const T value = limited<T>(sums[c]);
        std::memcpy(destination + (x * channels + c) * sizeof(T), &value, sizeof(T));
      }
    }
  }
}

template <typename T>
void verticalPass(const std::vector<const unsigned char*>& in, const std::vector<unsigned char*>& out,
                  size_t valuesPerLine, const OvResizeImageInterpolator::OvContributionTable& table)
{
  std::vector<int64_t> sums(valuesPerLine);
  for (size_t y = 0; y + 1u < table.offsets.size(); ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (uint32_t e = table.offsets[y]; e < table.offsets[y + 1u]; ++e) {
      const OvResizeImageInterpolator::OvContribution& contribution = table.entries[e];
      const unsigned char* line = in[contribution.index];
      const int64_t weight = contribution.weight;
      if (sizeof(T) == 1) {
        for (size_t v = 0; v < valuesPerLine; ++v)
          sums[v] += static_cast<int64_t>(line[v]) * weight;
      } else {
        for (size_t v = 0; v < valuesPerLine; ++v) {
          T value;
          std::memcpy(&value, line + v * sizeof(T), sizeof(T));
          sums[v] += static_cast<int64_t>(value) * weight;
        }
      }
    }
    unsigned char* destination = out[y];
    for (size_t v = 0; v < valuesPerLine; ++v) {
      const T value = limited<T>(sums[v]);
      std::memcpy(destination + v * sizeof(T), &value, sizeof(T));
    }
  }
}

} // namespace

float OvResizeImageInterpolator::getSupport(OvResizeFilter filter)
{
  switch (filter) {
  case eTriangle:
    return 1.0f;
  case eQuadratic:
    return 1.5f;
  case eBSpline:
    return 2.0f;
  case eHermite:
    return 1.0f;
  case eLanczos3:
    return 3.0f;
  case eMitchell:
    return 2.0f;
  case eBox:
  default:
    return 0.5f;
  }
}

float OvResizeImageInterpolator::evaluateKernel(OvResizeFilter filter, float x)
{
  const float t = std::fabs(x);
  switch (filter) {
  case eTriangle:
    return t < 1.0f ? 1.0f - t : 0.0f;
  case eQuadratic:
    if (t < 0.5f)
      return 0.75f - t * t;
    if (t < 1.5f)
      return 0.5f * (t - 1.5f) * (t - 1.5f);
    return 0.0f;
  case eBSpline:
    if (t < 1.0f)
      return 0.5f * t * t * t - t * t + 2.0f / 3.0f;
    if (t < 2.0f)
      return (2.0f - t) * (2.0f - t) * (2.0f - t) / 6.0f;
    return 0.0f;
  case eHermite:
    return t < 1.0f ? (2.0f * t - 3.0f) * t * t + 1.0f : 0.0f;
  case eLanczos3:
    return t < 3.0f ? sinc(t) * sinc(t / 3.0f) : 0.0f;
  case eMitchell:
    if (t < 1.0f)
      return (7.0f * t * t * t - 12.0f * t * t + 16.0f / 3.0f) / 6.0f;
    if (t < 2.0f)
      return (-(7.0f / 3.0f) * t * t * t + 12.0f * t * t - 20.0f * t + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
  case eBox:
  default:
    return x > -0.5f && x <= 0.5f ? 1.0f : 0.0f;
  }
}

void OvResizeImageInterpolator::computeContributions(OvResizeFilter filter, uint32_t sourceLength,
                                                     uint32_t destinationLength, OvContributionTable& table)
{
  table.offsets.assign(1, 0u);
  table.entries.clear();
  if (sourceLength == 0)
    return;
  const float scale = static_cast<float>(destinationLength) / static_cast<float>(sourceLength);
  const float support = getSupport(filter);
  const float window = scale < 1.0f ? support / scale : support;
  const float factor = scale < 1.0f ? scale : 1.0f;
  table.offsets.reserve(static_cast<size_t>(destinationLength) + 1u);
  for (uint32_t i = 0; i < destinationLength; ++i) {
    const float centre = static_cast<float>(i) / scale;
    const int64_t first = static_cast<int64_t>(std::ceil(centre - window));
    const int64_t last = static_cast<int64_t>(std::floor(centre + window));
    const size_t begin = table.entries.size();
    int64_t total = 0;
    for (int64_t j = first; j <= last; ++j) {
      const float weight =
          evaluateKernel(filter, (centre - static_cast<float>(j)) * factor) * static_cast<float>(cOne) * factor;
      const int32_t fixed = static_cast<int32_t>(weight);
      if (fixed == 0)
        continue;
      table.entries.push_back(OvContribution{sourceIndex(j, sourceLength), fixed});
      total += fixed;
    }
    // The truncated kernel samples rarely add up to 1.0 (Lanczos never does at fractional
    // positions): they are scaled to add up to exactly 1.0, the rest going to the largest.
    // A window whose samples nearly cancel (no kernel here does) takes the nearest pixel.
    if (total < cOne / 4) {
      table.entries.resize(begin);
      const float nearest = std::floor(centre + 0.5f);
      table.entries.push_back(
          OvContribution{sourceIndex(static_cast<int64_t>(nearest), sourceLength), static_cast<int32_t>(cOne)});
    } else if (total != cOne) {
      int64_t sum = 0;
      size_t largest = begin;
      for (size_t e = begin; e < table.entries.size(); ++e) {
        OvContribution& entry = table.entries[e];
        entry.weight = static_cast<int32_t>((static_cast<int64_t>(entry.weight) * cOne) / total);
        sum += entry.weight;
        if (entry.weight > table.entries[largest].weight)
          largest = e;
      }
      table.entries[largest].weight += static_cast<int32_t>(cOne - sum);
    }
    table.offsets.push_back(static_cast<uint32_t>(table.entries.size()));
  }
}

bool OvResizeImageInterpolator::begin()
{
  const OvImageInterface& source = *getSource();
  OvImageInterface& destination = *editDestination();
  const OvPixelFormat& format = source.getPixelFormat();
  if (&format != &destination.getPixelFormat() || format.isCompressed())
    return false;
  if (source.getImageType() != OvImageInterface::eImage2D || destination.getImageType() != OvImageInterface::eImage2D)
    return false;
  const uint32_t sourceWidth = source.getWidth();
  const uint32_t sourceHeight = source.getHeight();
  const uint32_t width = destination.getWidth();
  const uint32_t height = destination.getHeight();
  if (sourceWidth == 0 || sourceHeight == 0 || width == 0 || height == 0)
    return false;
  OvPixelLayout layout;
  if (!takeLayout(format, layout))
    return false;

  std::vector<const unsigned char*> sourceLines(sourceHeight);
  for (uint32_t y = 0; y < sourceHeight; ++y)
    if ((sourceLines[y] = source.getLine(y, 0)) == nullptr)
      return false;
  std::vector<unsigned char*> destinationLines(height);
  for (uint32_t y = 0; y < height; ++y)
    if ((destinationLines[y] = destination.editLine(y, 0)) == nullptr)
      return false;

  // The intermediate picture: destination width x source height, in the source format.
  const size_t lineBytes = static_cast<size_t>(width) * layout.bytes();
  std::vector<unsigned char> intermediate(lineBytes * sourceHeight);
  std::vector<unsigned char*> middleLines(sourceHeight);
  std::vector<const unsigned char*> middleInput(sourceHeight);
  for (uint32_t y = 0; y < sourceHeight; ++y)
    middleInput[y] = middleLines[y] = intermediate.data() + lineBytes * y;

  OvContributionTable table;
  computeContributions(mFilter, sourceWidth, width, table);
  if (layout.wide)
    horizontalPass<uint16_t>(sourceLines, middleLines, 1, table);
  else
    horizontalPass<uint8_t>(sourceLines, middleLines, layout.channels, table);

  computeContributions(mFilter, sourceHeight, height, table);
  const size_t valuesPerLine = static_cast<size_t>(width) * layout.channels;
  if (layout.wide)
    verticalPass<uint16_t>(middleInput, destinationLines, valuesPerLine, table);
  else
    verticalPass<uint8_t>(middleInput, destinationLines, valuesPerLine, table);
  return true;
}
