#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "MeshToolsPackage/OvTootlelizer.h"

#include "OvSceneExport.h"

#include <cstdint>
#include <set>

namespace OvGraphics {
class OvPrimitive;
}

namespace OvScene {

// Turns the triangle lists of the primitives of a sub-graph into strips (NVstripifyPrimitive).
// The walk collects the primitives of the visited shapes (the visited node or the node its
// decorator wraps directly), each once however many shapes hold it; the end step reworks them
// and forgets them, so a later walk never reaches a primitive destroyed in between. Failures
// of the strip generator are its own; the next primitive is processed regardless.
class OV_SCENE_API OvStripifierVisitor : public OvOptimizerVisitor
{
public:
  struct Options
  {
    // Also renumber the vertices for locality after building the strips.
    bool remapIndices = false;
    // The vertex-cache size the strips are built for.
    uint32_t cacheSize = 24;
    // Join the strips into one with degenerate triangles.
    bool stitchStrips = true;
    // Strips shorter than this go back to a list.
    uint32_t minStripSize = 0;
    // Reordered lists instead of strips.
    bool listsOnly = false;
  };

  void applyTo(const OvNodeInterface* node) override;
  ~OvStripifierVisitor() override = default;

  void setOptions(const Options& options) { mOptions = options; }
  const Options& getOptions() const { return mOptions; }
  // The primitives collected by the walk so far.
  unsigned getNbPrimitives() const { return unsigned(mPrimitives.size()); }

private:
  void endActionVirtual(OvNodeInterface* root) override;

  std::set<OvGraphics::OvPrimitive*> mPrimitives;
  // Primitives of shapes of derived classes, which rewrite their vertices in the order they
  // keep (a skinned copy follows its source vertex by vertex): never remapped.
  std::set<OvGraphics::OvPrimitive*> mKeepVertexOrder;
  Options mOptions;
};

// Reorders the triangles of the primitives of a sub-graph for the vertex cache and against
// overdraw (OvTootlelizer with the visitor's settings). Collects and forgets its primitives
// like OvStripifierVisitor; failures are the tootlelizer's own reports.
class OV_SCENE_API OvTootlelizerVisitor : public OvOptimizerVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override;
  ~OvTootlelizerVisitor() override = default;

  void setSettings(const OvGraphics::OvTootlelizer::OvTootleSettings& settings) { mSettings = settings; }
  const OvGraphics::OvTootlelizer::OvTootleSettings& getSettings() const { return mSettings; }
  unsigned getNbPrimitives() const { return unsigned(mPrimitives.size()); }

private:
  void endActionVirtual(OvNodeInterface* root) override;

  std::set<OvGraphics::OvPrimitive*> mPrimitives;
  OvGraphics::OvTootlelizer::OvTootleSettings mSettings;
};

} // namespace OvScene
