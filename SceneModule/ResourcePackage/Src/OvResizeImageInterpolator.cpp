#include "ResourcePackage/OvResizeImageInterpolator.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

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

// Mirrored about the edges (-1 is 0, n is n - 1), then held to them for positions the
// mirror leaves outside.
uint32_t sourceIndex(int64_t j, uint32_t n)
{
  if (j < 0)
    j = -j - 1;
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

template <typename T, typename Sum> T limited(Sum sum)
{
  // An arithmetic shift: the rounding goes toward minus infinity.
  const Sum value = sum >> cFractionBits;
  const Sum maximum = static_cast<Sum>(static_cast<T>(~T(0)));
  return static_cast<T>(value < 0 ? 0 : value > maximum ? maximum : value);
}

// True when every partial sum of T values times the table's weights fits 32 bits: the sums
// of the positive and of the negative weights of a position bound it.
template <typename T> bool fitsIn32Bits(const OvResizeImageInterpolator::OvContributionTable& table)
{
  const int64_t largest = static_cast<int64_t>(static_cast<T>(~T(0)));
  for (size_t i = 0; i + 1u < table.offsets.size(); ++i) {
    int64_t positive = 0;
    int64_t negative = 0;
    for (uint32_t e = table.offsets[i]; e < table.offsets[i + 1u]; ++e)
      (table.entries[e].weight > 0 ? positive : negative) += table.entries[e].weight;
    if (positive * largest > INT32_MAX || negative * largest < INT32_MIN)
      return false;
  }
  return true;
}

template <typename T> T load(const unsigned char* p)
{
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

template <typename T> void store(unsigned char* p, T value)
{
  std::memcpy(p, &value, sizeof(T));
}

// Every output line computed from its input line with the table.
template <typename T, typename Sum, unsigned Channels>
void horizontalPass(const std::vector<const unsigned char*>& in, const std::vector<unsigned char*>& out,
                    const OvResizeImageInterpolator::OvContributionTable& table)
{
  const size_t width = table.offsets.size() - 1u;
  for (size_t y = 0; y < in.size(); ++y) {
    const unsigned char* source = in[y];
    unsigned char* destination = out[y];
    for (size_t x = 0; x < width; ++x) {
      // Four named sums rather than an array: they stay in registers.
      Sum s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      for (uint32_t e = table.offsets[x]; e < table.offsets[x + 1u]; ++e) {
        const OvResizeImageInterpolator::OvContribution& contribution = table.entries[e];
        const unsigned char* pixel = source + static_cast<size_t>(contribution.index) * Channels * sizeof(T);
        const Sum weight = contribution.weight;
        s0 += static_cast<Sum>(load<T>(pixel)) * weight;
        if (Channels > 1) {
          s1 += static_cast<Sum>(load<T>(pixel + sizeof(T))) * weight;
          s2 += static_cast<Sum>(load<T>(pixel + 2 * sizeof(T))) * weight;
        }
        if (Channels > 3)
          s3 += static_cast<Sum>(load<T>(pixel + 3 * sizeof(T))) * weight;
      }
      unsigned char* pixel = destination + x * Channels * sizeof(T);
      store<T>(pixel, limited<T, Sum>(s0));
      if (Channels > 1) {
        store<T>(pixel + sizeof(T), limited<T, Sum>(s1));
        store<T>(pixel + 2 * sizeof(T), limited<T, Sum>(s2));
      }
      if (Channels > 3)
        store<T>(pixel + 3 * sizeof(T), limited<T, Sum>(s3));
    }
  }
}

template <typename T, typename Sum>
void horizontalPass(const std::vector<const unsigned char*>& in, const std::vector<unsigned char*>& out,
                    unsigned channels, const OvResizeImageInterpolator::OvContributionTable& table)
{
  switch (channels) {
  case 1:
    horizontalPass<T, Sum, 1>(in, out, table);
    break;
  case 3:
    horizontalPass<T, Sum, 3>(in, out, table);
    break;
  default:
    horizontalPass<T, Sum, 4>(in, out, table);
    break;
  }
}

// GCC's default cost model at -O2 leaves the line loops below scalar; they are plain
// multiply-adds over whole lines, which the cheap model vectorises.
#if defined(__GNUC__) && !defined(__clang__)
#define OV_VECTORISED_LOOPS __attribute__((optimize("vect-cost-model=cheap")))
#else
#define OV_VECTORISED_LOOPS
#endif

template <typename T, typename Sum>
OV_VECTORISED_LOOPS void accumulateLine(Sum* __restrict sums, const T* __restrict line, size_t count, Sum weight)
{
  for (size_t v = 0; v < count; ++v)
    sums[v] += static_cast<Sum>(line[v]) * weight;
}

template <typename T, typename Sum>
OV_VECTORISED_LOOPS void storeLine(T* __restrict out, const Sum* __restrict sums, size_t count)
{
  const Sum maximum = static_cast<Sum>(static_cast<T>(~T(0)));
  for (size_t v = 0; v < count; ++v) {
    const Sum value = sums[v] >> cFractionBits;
    out[v] = static_cast<T>(value < 0 ? 0 : value > maximum ? maximum : value);
  }
}

// Every output line computed from the table's input lines. The intermediate lines and the
// line of results are the pass's own, aligned for T; the destination line may not be.
template <typename T, typename Sum>
void verticalPass(const std::vector<const unsigned char*>& in, const std::vector<unsigned char*>& out,
                  size_t valuesPerLine, const OvResizeImageInterpolator::OvContributionTable& table)
{
  std::vector<Sum> sums(valuesPerLine);
  std::vector<T> results(valuesPerLine);
  for (size_t y = 0; y + 1u < table.offsets.size(); ++y) {
    std::fill(sums.begin(), sums.end(), Sum(0));
    for (uint32_t e = table.offsets[y]; e < table.offsets[y + 1u]; ++e)
      accumulateLine<T, Sum>(sums.data(), reinterpret_cast<const T*>(in[table.entries[e].index]), valuesPerLine,
                             table.entries[e].weight);
    storeLine<T, Sum>(results.data(), sums.data(), valuesPerLine);
    std::memcpy(out[y], results.data(), valuesPerLine * sizeof(T));
  }
}

#if defined(__SSE2__)
// Byte channels filtered with 16-bit multiply-adds. Each weight w is split into
// w = high * 1024 + low with low in [0, 1023], so that both halves and every byte value fit
// 16 bits; a pair of contributions goes through one multiply-add per half, and the sum
// (high sum * 1024 + low sum) is the exact 32-bit sum of value times weight. The results
// are those of the plain passes, value for value.
const int cLowBits = 10;

// The contributions of every position, two by two: a position with an odd count ends with
// its last source index again under a zero weight. Weight vectors repeat (low a, low b) or
// (high a, high b) over the register.
struct OvPairTable
{
  std::vector<uint32_t> offsets;
  // Per position: every pair reads two neighbouring source pixels, the second after the first.
  std::vector<uint8_t> adjacent;
  std::vector<uint32_t> first;
  std::vector<uint32_t> second;
  // The vector type is wrapped so that the containers keep its 16-byte alignment.
  struct Weights
  {
    __m128i value;
  };
  std::vector<Weights> low;
  std::vector<Weights> high;
};

// False when some weight or sum would not fit the halves: the plain passes then apply.
bool makePairs(const OvResizeImageInterpolator::OvContributionTable& table, uint32_t sourceLength, bool fillGaps,
               OvPairTable& pairs)
{
  pairs.offsets.assign(1, 0u);
  pairs.adjacent.clear();
  pairs.first.clear();
  pairs.second.clear();
  pairs.low.clear();
  pairs.high.clear();
  std::vector<OvResizeImageInterpolator::OvContribution> window;
  for (size_t i = 0; i + 1u < table.offsets.size(); ++i) {
    // The source pixels that a kernel's zeros leave out between two contributions come back
    // under a zero weight, so that the pairs read neighbouring pixels.
    window.clear();
    for (uint32_t e = table.offsets[i]; e < table.offsets[i + 1u]; ++e) {
      const OvResizeImageInterpolator::OvContribution& entry = table.entries[e];
      if (fillGaps && !window.empty() && entry.index > window.back().index && entry.index - window.back().index <= 3u)
        for (uint32_t missing = window.back().index + 1u; missing < entry.index; ++missing)
          window.push_back(OvResizeImageInterpolator::OvContribution{missing, 0});
      window.push_back(entry);
    }
    int64_t magnitude = 0;
    bool adjacent = true;
    for (size_t e = 0; e < window.size(); e += 2u) {
      const OvResizeImageInterpolator::OvContribution& a = window[e];
      const bool single = e + 1u == window.size();
      // A lone last contribution is paired with a neighbour under a zero weight.
      const uint32_t neighbour = a.index + 1u < sourceLength ? a.index + 1u : a.index;
      const OvResizeImageInterpolator::OvContribution b =
          single ? OvResizeImageInterpolator::OvContribution{neighbour, 0} : window[e + 1u];
      adjacent = adjacent && b.index == a.index + 1u;
      const int32_t highA = a.weight >> cLowBits;
      const int32_t highB = b.weight >> cLowBits;
      if (highA < INT16_MIN || highA > INT16_MAX || highB < INT16_MIN || highB > INT16_MAX)
        return false;
      magnitude += std::abs(int64_t(a.weight)) + std::abs(int64_t(b.weight));
      const int32_t lowA = a.weight & ((1 << cLowBits) - 1);
      const int32_t lowB = b.weight & ((1 << cLowBits) - 1);
      pairs.first.push_back(a.index);
      pairs.second.push_back(b.index);
      pairs.low.push_back({_mm_set1_epi32(int32_t(uint32_t(uint16_t(lowA)) | uint32_t(uint16_t(lowB)) << 16))});
      pairs.high.push_back({_mm_set1_epi32(int32_t(uint32_t(uint16_t(highA)) | uint32_t(uint16_t(highB)) << 16))});
    }
    // Byte values times the weights, and the high sum times 1024, stay well inside 32 bits.
    if (magnitude * 255 > (int64_t(1) << 30))
      return false;
    pairs.offsets.push_back(static_cast<uint32_t>(pairs.first.size()));
    pairs.adjacent.push_back(adjacent ? 1u : 0u);
  }
  return true;
}

inline __m128i combine(__m128i high, __m128i low)
{
  return _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(high, cLowBits), low), int(cFractionBits));
}

inline uint32_t load32(const unsigned char* p)
{
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

// The four channels of one pixel as 16-bit values, in the order (a0, b0, a1, b1, ...) of a
// pair of source pixels.
inline __m128i pairOfPixels(const unsigned char* source, const OvPairTable& pairs, uint32_t p, __m128i zero)
{
  const __m128i a = _mm_cvtsi32_si128(int(load32(source + size_t(pairs.first[p]) * 4u)));
  const __m128i b = _mm_cvtsi32_si128(int(load32(source + size_t(pairs.second[p]) * 4u)));
  return _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);
}

inline void onePixel(const unsigned char* source, unsigned char* destination, const OvPairTable& pairs, size_t x,
                     __m128i zero)
{
  __m128i low = zero;
  __m128i high = zero;
  for (uint32_t p = pairs.offsets[x]; p < pairs.offsets[x + 1u]; ++p) {
    const __m128i values = pairOfPixels(source, pairs, p, zero);
    low = _mm_add_epi32(low, _mm_madd_epi16(values, pairs.low[p].value));
    high = _mm_add_epi32(high, _mm_madd_epi16(values, pairs.high[p].value));
  }
  const __m128i sums = combine(high, low);
  const __m128i words = _mm_packs_epi32(sums, sums);
  const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  std::memcpy(destination + x * 4u, &bytes, 4);
}

// Four byte channels per pixel; two neighbouring pixels with as many pairs go together.
void horizontalPassPairs4(const std::vector<const unsigned char*>& in, const std::vector<unsigned char*>& out,
                          const OvPairTable& pairs)
{
  const size_t width = pairs.offsets.size() - 1u;
  const __m128i zero = _mm_setzero_si128();
  for (size_t y = 0; y < in.size(); ++y) {
    const unsigned char* source = in[y];
    unsigned char* destination = out[y];
    size_t x = 0;
    while (x + 1u < width) {
      const uint32_t first = pairs.offsets[x];
      const uint32_t second = pairs.offsets[x + 1u];
      const uint32_t count = second - first;
      if (pairs.offsets[x + 2u] - second != count) {
        onePixel(source, destination, pairs, x, zero);
        ++x;
        continue;
      }
      __m128i lowA = zero, highA = zero, lowB = zero, highB = zero;
      for (uint32_t k = 0; k < count; ++k) {
        const __m128i valuesA = pairOfPixels(source, pairs, first + k, zero);
        const __m128i valuesB = pairOfPixels(source, pairs, second + k, zero);
        lowA = _mm_add_epi32(lowA, _mm_madd_epi16(valuesA, pairs.low[first + k].value));
        highA = _mm_add_epi32(highA, _mm_madd_epi16(valuesA, pairs.high[first + k].value));
        lowB = _mm_add_epi32(lowB, _mm_madd_epi16(valuesB, pairs.low[second + k].value));
        highB = _mm_add_epi32(highB, _mm_madd_epi16(valuesB, pairs.high[second + k].value));
      }
      const __m128i words = _mm_packs_epi32(combine(highA, lowA), combine(highB, lowB));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + x * 4u), _mm_packus_epi16(words, words));
      x += 2u;
    }
    for (; x < width; ++x)
      onePixel(source, destination, pairs, x, zero);
  }
}

// As horizontalPassPairs4; a position whose pairs read neighbouring pixels loads each pair at
// once and spreads it with one byte shuffle.
__attribute__((target("ssse3"))) inline __m128i adjacentPair(const unsigned char* source, const OvPairTable& pairs,
                                                             uint32_t p)
{
  // (a0, b0, a1, b1, a2, b2, a3, b3) as 16-bit values from the bytes a0 a1 a2 a3 b0 b1 b2 b3.
  const __m128i order = _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
  return _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + size_t(pairs.first[p]) * 4u)),
                          order);
}

__attribute__((target("ssse3"))) void horizontalPassPairs4Shuffled(const std::vector<const unsigned char*>& in,
                                                                   const std::vector<unsigned char*>& out,
                                                                   const OvPairTable& pairs)
{
  const size_t width = pairs.offsets.size() - 1u;
  const __m128i zero = _mm_setzero_si128();
  for (size_t y = 0; y < in.size(); ++y) {
    const unsigned char* source = in[y];
    unsigned char* destination = out[y];
    size_t x = 0;
    while (x + 1u < width) {
      const uint32_t first = pairs.offsets[x];
      const uint32_t second = pairs.offsets[x + 1u];
      const uint32_t count = second - first;
      if (pairs.offsets[x + 2u] - second != count || !pairs.adjacent[x] || !pairs.adjacent[x + 1u]) {
        onePixel(source, destination, pairs, x, zero);
        ++x;
        continue;
      }
      __m128i lowA = zero, highA = zero, lowB = zero, highB = zero;
      for (uint32_t k = 0; k < count; ++k) {
        const __m128i valuesA = adjacentPair(source, pairs, first + k);
        const __m128i valuesB = adjacentPair(source, pairs, second + k);
        lowA = _mm_add_epi32(lowA, _mm_madd_epi16(valuesA, pairs.low[first + k].value));
        highA = _mm_add_epi32(highA, _mm_madd_epi16(valuesA, pairs.high[first + k].value));
        lowB = _mm_add_epi32(lowB, _mm_madd_epi16(valuesB, pairs.low[second + k].value));
        highB = _mm_add_epi32(highB, _mm_madd_epi16(valuesB, pairs.high[second + k].value));
      }
      const __m128i words = _mm_packs_epi32(combine(highA, lowA), combine(highB, lowB));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + x * 4u), _mm_packus_epi16(words, words));
      x += 2u;
    }
    for (; x < width; ++x)
      onePixel(source, destination, pairs, x, zero);
  }
}

// Every byte of a line at once, sixteen at a time; the last bytes of a line one by one.
void verticalPassPairs(const std::vector<const unsigned char*>& in, const std::vector<unsigned char*>& out,
                       size_t bytesPerLine, const OvPairTable& pairs,
                       const OvResizeImageInterpolator::OvContributionTable& table)
{
  const __m128i zero = _mm_setzero_si128();
  const size_t blocks = bytesPerLine / 16u * 16u;
  for (size_t y = 0; y + 1u < pairs.offsets.size(); ++y) {
    unsigned char* destination = out[y];
    const uint32_t begin = pairs.offsets[y];
    const uint32_t end = pairs.offsets[y + 1u];
    for (size_t k = 0; k < blocks; k += 16u) {
      __m128i low0 = zero, low1 = zero, low2 = zero, low3 = zero;
      __m128i high0 = zero, high1 = zero, high2 = zero, high3 = zero;
      for (uint32_t p = begin; p < end; ++p) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[pairs.first[p]] + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[pairs.second[p]] + k));
        const __m128i first = _mm_unpacklo_epi8(a, b);
        const __m128i second = _mm_unpackhi_epi8(a, b);
        const __m128i v0 = _mm_unpacklo_epi8(first, zero);
        const __m128i v1 = _mm_unpackhi_epi8(first, zero);
        const __m128i v2 = _mm_unpacklo_epi8(second, zero);
        const __m128i v3 = _mm_unpackhi_epi8(second, zero);
        const __m128i weightLow = pairs.low[p].value;
        const __m128i weightHigh = pairs.high[p].value;
        low0 = _mm_add_epi32(low0, _mm_madd_epi16(v0, weightLow));
        low1 = _mm_add_epi32(low1, _mm_madd_epi16(v1, weightLow));
        low2 = _mm_add_epi32(low2, _mm_madd_epi16(v2, weightLow));
        low3 = _mm_add_epi32(low3, _mm_madd_epi16(v3, weightLow));
        high0 = _mm_add_epi32(high0, _mm_madd_epi16(v0, weightHigh));
        high1 = _mm_add_epi32(high1, _mm_madd_epi16(v1, weightHigh));
        high2 = _mm_add_epi32(high2, _mm_madd_epi16(v2, weightHigh));
        high3 = _mm_add_epi32(high3, _mm_madd_epi16(v3, weightHigh));
      }
      const __m128i words0 = _mm_packs_epi32(combine(high0, low0), combine(high1, low1));
      const __m128i words1 = _mm_packs_epi32(combine(high2, low2), combine(high3, low3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k), _mm_packus_epi16(words0, words1));
    }
    for (size_t k = blocks; k < bytesPerLine; ++k) {
      int64_t sum = 0;
      for (uint32_t e = table.offsets[y]; e < table.offsets[y + 1u]; ++e)
        sum += int64_t(in[table.entries[e].index][k]) * table.entries[e].weight;
      destination[k] = limited<uint8_t, int64_t>(sum);
    }
  }
}
#endif

template <typename T>
void runPasses(const std::vector<const unsigned char*>& sourceLines, const std::vector<unsigned char*>& middleLines,
               const std::vector<const unsigned char*>& middleInput,
               const std::vector<unsigned char*>& destinationLines, unsigned channels, size_t valuesPerLine,
               OvResizeImageInterpolator::OvResizeFilter filter, uint32_t sourceWidth, uint32_t sourceHeight,
               uint32_t width, uint32_t height)
{
  OvResizeImageInterpolator::OvContributionTable table;
  OvResizeImageInterpolator::computeContributions(filter, sourceWidth, width, table);
#if defined(__SSE2__)
  OvPairTable pairs;
  if (sizeof(T) == 1 && channels == 4 && makePairs(table, sourceWidth, true, pairs)) {
    if (__builtin_cpu_supports("ssse3"))
      horizontalPassPairs4Shuffled(sourceLines, middleLines, pairs);
    else
      horizontalPassPairs4(sourceLines, middleLines, pairs);
  } else
#endif
      if (fitsIn32Bits<T>(table))
    horizontalPass<T, int32_t>(sourceLines, middleLines, channels, table);
  else
    horizontalPass<T, int64_t>(sourceLines, middleLines, channels, table);
  OvResizeImageInterpolator::computeContributions(filter, sourceHeight, height, table);
#if defined(__SSE2__)
  if (sizeof(T) == 1 && makePairs(table, sourceHeight, false, pairs))
    verticalPassPairs(middleInput, destinationLines, valuesPerLine, pairs, table);
  else
#endif
      if (fitsIn32Bits<T>(table))
    verticalPass<T, int32_t>(middleInput, destinationLines, valuesPerLine, table);
  else
    verticalPass<T, int64_t>(middleInput, destinationLines, valuesPerLine, table);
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
  // The centre of position i is (i + 0.5) / scale - 0.5, and its distance to source position
  // j is ((2i + 1) n - m - 2jm) / 2m for n source and m destination positions: computed from
  // that whole numerator, the distances of a position and of its mirror are exact opposites.
  const int64_t n = sourceLength;
  const int64_t m = destinationLength;
  const double denominator = 2.0 * static_cast<double>(m);
  table.offsets.reserve(static_cast<size_t>(destinationLength) + 1u);
  // The second half of the positions mirrors the first, so that a mirrored source gives the
  // exactly mirrored result.
  const uint32_t computed = (destinationLength + 1u) / 2u;
  for (uint32_t i = 0; i < computed; ++i) {
    const int64_t numerator = (2 * static_cast<int64_t>(i) + 1) * n - m;
    const double centre = static_cast<double>(numerator) / denominator;
    const int64_t first = static_cast<int64_t>(std::ceil(centre - static_cast<double>(window)));
    const int64_t last = static_cast<int64_t>(std::floor(centre + static_cast<double>(window)));
    const size_t begin = table.entries.size();
    int64_t total = 0;
    for (int64_t j = first; j <= last; ++j) {
      const float distance = static_cast<float>(static_cast<double>(numerator - 2 * j * m) / denominator);
      const float weight = evaluateKernel(filter, distance * factor) * static_cast<float>(cOne) * factor;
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
      const double nearest = std::floor(centre + 0.5);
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
      const int32_t rest = static_cast<int32_t>(cOne - sum);
      // The middle position of an odd count is its own mirror: a largest weight that has a
      // mirrored twin shares the rest with it.
      const size_t twin = begin + (table.entries.size() - 1u - largest);
      if (2u * i + 1u == destinationLength && twin != largest &&
          table.entries[twin].weight == table.entries[largest].weight) {
        table.entries[largest].weight += rest - rest / 2;
        table.entries[twin].weight += rest / 2;
      } else {
        table.entries[largest].weight += rest;
      }
    }
    table.offsets.push_back(static_cast<uint32_t>(table.entries.size()));
  }
  for (uint32_t i = computed; i < destinationLength; ++i) {
    const uint32_t mirror = destinationLength - 1u - i;
    for (uint32_t e = table.offsets[mirror + 1u]; e > table.offsets[mirror]; --e) {
      const OvContribution entry = table.entries[e - 1u];
      table.entries.push_back(OvContribution{sourceLength - 1u - entry.index, entry.weight});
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
  // Every byte is written by the first pass before the second reads it.
  std::unique_ptr<unsigned char[]> intermediate(new unsigned char[lineBytes * sourceHeight]);
  std::vector<unsigned char*> middleLines(sourceHeight);
  std::vector<const unsigned char*> middleInput(sourceHeight);
  for (uint32_t y = 0; y < sourceHeight; ++y)
    middleInput[y] = middleLines[y] = intermediate.get() + lineBytes * y;

  const size_t valuesPerLine = static_cast<size_t>(width) * layout.channels;
  if (layout.wide)
    runPasses<uint16_t>(sourceLines, middleLines, middleInput, destinationLines, 1, valuesPerLine, mFilter, sourceWidth,
                        sourceHeight, width, height);
  else
    runPasses<uint8_t>(sourceLines, middleLines, middleInput, destinationLines, layout.channels, valuesPerLine, mFilter,
                       sourceWidth, sourceHeight, width, height);
  // The destination is complete: process() has nothing left to do for any pixel.
  skipPixelProcessing();
  return true;
}
