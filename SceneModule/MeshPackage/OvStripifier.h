#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace OvGraphics {

// Turns an indexed triangle list into triangle strips that keep every triangle's winding, growing
// one strip at a time from the first triangle not yet used towards the neighbour with the fewest
// remaining neighbours. Strips not longer than the minimum strip size come back as triangles.
// The minimum strip size is shared by every stripifier and not guarded: one thread at a time.
class OV_SCENE_API OvStripifier
{
public:
  struct OvTriangle
  {
    uint32_t mIndices[3];

    const uint32_t* getArray() const { return mIndices; }
    bool operator==(const OvTriangle& o) const
    {
      return mIndices[0] == o.mIndices[0] && mIndices[1] == o.mIndices[1] && mIndices[2] == o.mIndices[2];
    }
  };

  OvStripifier();
  explicit OvStripifier(const std::vector<OvTriangle>& triangles);
  OvStripifier(const OvStripifier&) = default;
  OvStripifier& operator=(const OvStripifier&) = default;

  void setTriangles(const std::vector<OvTriangle>& triangles);
  // Builds the strips from the triangles and returns those left out of every strip.
  const std::vector<OvTriangle>& strip();
  // The strips, the most recently built first.
  const std::deque<std::vector<unsigned int>>& getTriangleStrips() const { return mTriangleStrips; }
  const std::vector<OvTriangle>& getUnstripedTriangles() const { return mUnstripedTriangles; }

  // Replaces triangles by the strip's triangles, every odd one with its last two corners swapped.
  // The strip holds at least 3 indices.
  static void restoreFromStrip(std::vector<OvTriangle>& triangles, const std::vector<unsigned int>& strip);
  static unsigned int getNbTriangles(unsigned int n) { return n > 2 ? n - 2 : 0; }
  static unsigned int getMinimumStripSize() { return msMinimumStripSize; }
  static void setMinimumStripSize(unsigned int size) { msMinimumStripSize = size; }

protected:
  struct OvTriangleInfo;
  typedef std::vector<OvTriangleInfo*> OvEdgeTriangles;
  struct OvTriangleInfo
  {
    std::vector<OvTriangleInfo*> mNeighbours;
    OvTriangle mTriangle;
    OvEdgeTriangles* mEdgeTriangles[3];
  };
  struct OvVertexInfo
  {
    std::vector<unsigned int> mNeighbourVertices;
    std::vector<unsigned int> mEdgeNumbers;
    uint32_t mNbNeighbours = 0;
  };

  void initialize();
  void buildVerticesInfo();
  void buildTrianglesInfo();
  void addEdge(OvTriangleInfo& info, unsigned int a, unsigned int b, unsigned int k);
  void buildStrips();
  OvTriangleInfo* chooseFirstTriangle() const;
  void buildNextStrip(OvTriangleInfo& first);
  void chooseNextTriangle(std::vector<OvTriangleInfo*>& out, OvTriangleInfo& t);
  std::vector<OvTriangleInfo*> getBestConnectedTriangle(const std::vector<OvTriangleInfo*>& candidates,
                                                        unsigned int threshold);
  unsigned int getNbNeighborsConnection(const OvTriangleInfo& t) const;
  unsigned int findCommonEdge(const OvTriangleInfo& t, const OvTriangleInfo& n) const;
  unsigned int hasEdge(const OvTriangleInfo& t, unsigned int a, unsigned int b, unsigned char reversed) const;
  void unvalidateTriangle(OvTriangleInfo& t);
  void removeConnectivityInformation(OvTriangleInfo& t) const;
  void removeTriangleConnection(OvTriangleInfo& t, OvTriangleInfo& u) const;
  void validateStrip(const std::vector<unsigned int>& strip);
  void clearInformations();
  unsigned int computeNbVertices() const;

  std::deque<std::vector<unsigned int>> mTriangleStrips;
  std::vector<OvTriangleInfo*> mTrianglesInfo;
  std::vector<OvVertexInfo*> mVerticesInfo;
  std::vector<OvEdgeTriangles*> mEdges;
  std::vector<OvTriangle> mUnstripedTriangles;
  std::vector<OvTriangle> mTriangles;
  uint32_t mNbVertices;

  static uint32_t msMinimumStripSize;
};

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::OvStripifier;
} // namespace OvFoundation
