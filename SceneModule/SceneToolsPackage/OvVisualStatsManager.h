#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsCommandPipeline.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvCompositePipeline.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvPipeline.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace OvGraphics {
class OvGeometry;
class OvGraphicsCommand;
class OvGraphicsPipe;
class OvShader;
} // namespace OvGraphics

namespace OvScene {

class OvNodeInterface;
class OvScenePass;
class OvScenePipeline;

// What the visual statistics colour each group of shapes (the shapes of one parent) by.
enum OvVisualStatsDebugModes : int32_t
{
  // A colour derived from the parent's address: one colour per group.
  eVisualStatsGroupColor = 0,
  // The bytes of the texture images of the group's shaders.
  eVisualStatsTextureMemory = 1,
  // The triangles of the group's geometries.
  eVisualStatsTriangles = 2
};

// The values shared by the two stages: which parent each command comes from, the value of
// each parent in the current frame, the triangles of each geometry, the flat statistics
// shader and the colour range. The entries outlive their frame: a frame stamp tells whether
// an entry belongs to the current frame, and entries left unseen for a whole frame are
// dropped at the start of a frame once they outnumber the seen ones. Rendering thread only.
struct OV_SCENE_API OvVisualStatsTable
{
  // The value of one parent; it counts for the frame of its stamp only.
  struct Group
  {
    uint32_t value = 0;
    uint64_t frame = 0;
  };
  // The triangles of one geometry, kept until the geometry's bound-invalid signal (raised by
  // any change of its primitives or of their polygon buffers). Once the geometry ends, its
  // signal lets go of the slot and the count is taken again for whatever geometry comes next
  // at that address.
  struct GeometryCount : OvFoundation::OvHasSlots
  {
    ~GeometryCount() override = default;
    void invalidate() { valid = false; }
    // The geometry's triangles, counted again when changed or first asked.
    uint32_t trianglesOf(const OvGraphics::OvGeometry& geometry);

    uint32_t triangles = 0;
    bool valid = false;
    uint64_t frame = 0;
  };
  // What the node stage mapped a command to, and the count of its shape's geometry.
  struct Command
  {
    const OvGraphics::OvGraphicsCommand* key = nullptr;
    const OvNodeInterface* parent = nullptr;
    Group* group = nullptr;
    const OvGraphics::OvGeometry* geometry = nullptr;
    GeometryCount* count = nullptr;
    uint64_t frame = 0;
  };

  OvVisualStatsTable();
  ~OvVisualStatsTable();

  // A new frame: entries stamped before it no longer count.
  void startFrame();
  // The parent's group, emptied when first reached in the current frame.
  Group& groupOf(const OvNodeInterface* parent);
  // The count entry of a geometry.
  GeometryCount& countOf(const OvGraphics::OvGeometry* geometry);
  // The command's entry, made empty (key set, nothing else) when it has none.
  Command& commandOf(const OvGraphics::OvGraphicsCommand* command);
  // Null when the command has no entry.
  const Command* findCommand(const OvGraphics::OvGraphicsCommand* command) const;
  std::size_t getNbCommands() const { return mNbCommands; }
  // The value of the command's group when the node stage mapped it in the current frame,
  // else 0.
  uint32_t valueOf(const OvGraphics::OvGraphicsCommand* command) const;
  // The parent's value in the current frame, 0 when none of its shapes was seen.
  uint32_t valueOfGroup(const OvNodeInterface* parent) const;

  std::unordered_map<const OvNodeInterface*, Group> groups;
  std::unordered_map<const OvGraphics::OvGeometry*, std::unique_ptr<GeometryCount>> geometries;
  // The current frame, and the commands mapped in it.
  uint64_t frame = 1;
  std::size_t seenCommands = 0;
  // Ambient and diffuse black, emissive set per command.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader;
  uint32_t minimum = 0;
  uint32_t maximum = 2000000;
  bool colorRamp = false;

private:
  OvVisualStatsTable(const OvVisualStatsTable&) = delete;
  OvVisualStatsTable& operator=(const OvVisualStatsTable&) = delete;

  // Drops the entries that the frame which just ended did not reach.
  void dropUnseen(uint64_t ended);
  // The slot of a command, or of the empty slot where it would go.
  std::size_t slotOf(const OvGraphics::OvGraphicsCommand* command) const;
  // Lays the kept entries out again over slots (a power of two, at most half of them used).
  void rehash(std::size_t slots);

  // The command entries by address, open addressing with linear probing: one look-up a
  // command reads one entry in most cases. Empty slots have a null key.
  std::vector<Command> mCommandSlots;
  std::size_t mNbCommands = 0;
};

// The node stage: watches the nodes going to be rendered. A scene node starts a frame (the
// table's values start again from 0); a shape node with a parent adds its statistic to the parent's value and
// maps the command it will push to that parent. Every node is handed on.
class OV_SCENE_API OvSceneVisualStatsPipeline : public OvFoundation::OvPipeline<OvNodeInterface>
{
public:
  explicit OvSceneVisualStatsPipeline(OvVisualStatsTable* table);
  ~OvSceneVisualStatsPipeline() override;
  void push(OvNodeInterface* node) override;

  void setDebugMode(OvVisualStatsDebugModes mode) { mMode = mode; }
  OvVisualStatsDebugModes getDebugMode() const { return mMode; }

private:
  OvNodeRendererContext mContext;
  OvVisualStatsDebugModes mMode = eVisualStatsGroupColor;
  OvVisualStatsTable* mTable;
};

// The command stage: a shape command whose group has a non-zero value is drawn with the
// statistics shader coloured by that value, then gets its own shader back; any other command
// is handed on unchanged.
class OV_SCENE_API OvGraphicsVisualStatsPipeline : public OvGraphics::OvGraphicsCommandPipeline
{
public:
  explicit OvGraphicsVisualStatsPipeline(OvVisualStatsTable* table);
  void push(const OvGraphics::OvGraphicsCommand* command) override;

  // The statistics colour of a value in the table's range, alpha 1.
  static OvFoundation::OvColor colorOf(const OvVisualStatsTable& table, uint32_t value);

private:
  OvVisualStatsTable* mTable;
};

// A debugging aid for host programs: plugged into one scene pass, it colours the pass's shapes
// by a statistic of their group (the node stage appended to the pass's scene pipeline,
// the command stage to its graphics pipe). The pass's pipes must exist when it is set (the
// pass is on a canvas) and must outlive the manager or be unset first. Rendering thread only.
class OV_SCENE_API OvVisualStatsManager : public OvFoundation::OvObject
{
public:
  static OvVisualStatsManager* create();

  // Takes both stages out of the pipes they are in, then, for a pass, appends them to its
  // graphics pipe and scene pipeline. Null only detaches.
  void setScenePass(OvScenePass* pass);
  // The mode, the range from 0 to the mode's maximum and the mode's colour ramp; a value
  // outside the enumeration sets the mode and the minimum only.
  void setDebugMode(OvVisualStatsDebugModes mode);
  void setNumberRange(unsigned minimum, unsigned maximum);

  OvVisualStatsDebugModes getDebugMode() const { return mSceneStage.getDebugMode(); }
  unsigned getNumberRangeMinimum() const { return mTable->minimum; }
  unsigned getNumberRangeMaximum() const { return mTable->maximum; }
  bool isColorRampEnabled() const { return mTable->colorRamp; }
  const OvVisualStatsTable& getTable() const { return *mTable; }

  static OvVisualStatsManager* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvVisualStatsManager*>(object);
  }
  OV_CLASS_REGISTRATION(OvVisualStatsManager)

protected:
  OvVisualStatsManager();
  ~OvVisualStatsManager() override;

private:
  OvVisualStatsManager(const OvVisualStatsManager&) = delete;
  OvVisualStatsManager& operator=(const OvVisualStatsManager&) = delete;

  void detach();

  OvGraphics::OvGraphicsPipe* mGraphicsPipe = nullptr;
  OvScenePipeline* mScenePipeline = nullptr;
  OvVisualStatsTable* mTable;
  OvSceneVisualStatsPipeline mSceneStage;
  OvGraphicsVisualStatsPipeline mGraphicsStage;
};

} // namespace OvScene
