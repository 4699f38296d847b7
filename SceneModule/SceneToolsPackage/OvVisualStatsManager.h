#pragma once

#include "GraphicsPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsCommandPipeline.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvCompositePipeline.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvPipeline.h"

#include <cstdint>
#include <map>

namespace OvGraphics {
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

// The values of one frame shared by the two stages: which parent each command comes from, the
// value of each parent, the flat statistics shader and the colour range.
struct OvVisualStatsTable
{
  OvVisualStatsTable();
  ~OvVisualStatsTable();

  std::map<const OvGraphics::OvGraphicsCommand*, const OvNodeInterface*> commands;
  std::map<const OvNodeInterface*, uint32_t> groups;
  // Ambient and diffuse black, emissive set per command.
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader;
  uint32_t minimum = 0;
  uint32_t maximum = 2000000;
  bool colorRamp = false;

private:
  OvVisualStatsTable(const OvVisualStatsTable&) = delete;
  OvVisualStatsTable& operator=(const OvVisualStatsTable&) = delete;
};

// The node stage: watches the nodes going to be rendered. A scene node starts a frame (the
// table is emptied); a shape node with a parent adds its statistic to the parent's value and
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
