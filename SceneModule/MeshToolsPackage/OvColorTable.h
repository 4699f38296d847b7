#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <unordered_map>

namespace OvGraphics {

class OvImage;

// Colour key (one pixel's bytes packed for comparison) to colour index.
typedef std::unordered_map<uint32_t, uint32_t> OvColorMap;

// The image as palette indices ("P8", "P16" or "P32", the narrowest that holds the count of
// distinct colours) into a new one-row colour table in the image's pixel format, indices in
// order of first appearance. No colours are merged: more distinct colours than the maximum is
// refused with a report. Null for paletted or compressed images (no report) and for elements
// wider than 4 bytes. The caller owns the result (and through its format the table). Any
// thread, while the image is not changed.
OV_SCENE_API OvImage* createColorTable(const OvImage& image, unsigned int maxNbColors);

// The true-colour image of a paletted image: its table's format, one table entry a pixel.
// Null when the image has no colour table. The caller owns the result.
OV_SCENE_API OvImage* applyColorTable(const OvImage& image);

// The paletted image remapped onto another colour table, keeping its index width. Null when
// the image is not paletted, the table is compressed or paletted, the table has more entries
// than the index width addresses, or a colour of the image is missing from the table. The
// caller owns the result.
OV_SCENE_API OvImage* useColorTable(const OvImage& image, OvImage& colorTable);

// Fills the map with the colour key of every table entry; false with a report for elements
// that are not 1 to 4 bytes wide.
OV_SCENE_API bool createColorMap(const OvImage& colorTable, OvColorMap& map);
// True when every colour the paletted image uses is in the map; false with a report for table
// elements that are not 1 to 4 bytes wide.
OV_SCENE_API bool checkPixelsPresence(const OvImage& image, const OvColorMap& map);

} // namespace OvGraphics
