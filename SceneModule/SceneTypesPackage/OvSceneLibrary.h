#pragma once

#include "OvSceneExport.h"
#include "PlatformLayer/OvPlatformLibrary.h"

namespace OvFoundation {
class OvStartupTable;
}

namespace OvScene {

class OvNodeInterface;

// The graphics and scene library's module "OvScene/OvScene", registered when the library loads,
// depending on "OvFoundation/OvFoundation". Static members only.
class OV_SCENE_API OvSceneLibrary
{
public:
  // Registers the module once per load; the foundation module is registered first.
  static void registerModule();
  // Removes the module from the registry; msRegistered stays set.
  static void unregisterModule();

  // Module functions, called by the module manager only. initialize brings the sub-libraries
  // up in their fixed order, finalize stops them in reverse (each sub-library is a start-up
  // table, OvFoundation::OvStartupTable); each does nothing when repeated. Without a started
  // foundation initialize reports it and starts nothing; finalize stops only what started.
  static void initialize();
  static void finalize();

  // The command and pipe classes: the commands' types, the command and pipe managers, and
  // the sorter's registry with its fixed units. Called by initialize after the graphics
  // library; finalize stops them in the same order. Repeated calls do nothing.
  static void initializeGraphicsPipe();
  static void finalizeGraphicsPipe();

  // The mesh and image tools' shared state: the text batcher's shared state and the text
  // batcher command's type. Called by initialize after the graphics pipe; finalize stops them
  // in the same order, before the graphics pipe. Repeated calls do nothing.
  static void initializeGraphicsUtilities();
  static void finalizeGraphicsUtilities();

  // The scene graph classes of the scene, passes, lights, shadows and decals, the node
  // decorator's registry first and the visitors' method tables next; then the defaults that
  // stay after the stop (the field type "OvDepthMapSizeField", the intervisibility compose
  // programs, the default level-of-detail switcher), the editors' hiding of the node
  // interface's "Reference" attribute and the resource-visitor callbacks. Called by
  // initialize after the graphics utilities; finalize removes the callbacks, then stops the
  // classes in an order of their own that ends with the decorator and the visitors. Repeated
  // calls do nothing.
  static void initializeScene();
  static void finalizeScene();

  // The sound and video classes, the sound device and the WAV codec. Called by initialize
  // after the scene; finalize stops them in the same order, before the scene. Repeated calls
  // do nothing.
  // The atmosphere: the five retained effect sorting units ("FxStarSortingUnit" -5 to
  // "FxRainSnowSortingUnit" -1, which stay registered after the stop) and the effect classes.
  static void initializeFx();
  static void finalizeFx();

  static void initializeSound();
  static void finalizeSound();

  // The particle classes: the soft-particle programs, which particle-system nodes take when
  // they are made, the particle-system node interface, its instances, the standard and fire
  // nodes, then the light-points node; the stop runs in reverse. Called between the sound and
  // the collision. Repeated calls do nothing.
  static void initializeParticles();
  static void finalizeParticles();

  // The collision manager, then its decorator's class; the stop runs in reverse. Called by
  // initialize last, and stopped first. Repeated calls do nothing.
  static void initializeCollision();
  static void finalizeCollision();

  // The tree classes (tree data, tree and tree-cell commands, tree drawing command, tree
  // node with its visitor handlers), the tree sorting unit (the path "SpeedTreeSortingUnit" at
  // the priority of the default opaque target; inserted once, it stays after the stop) and
  // the tree node's resource-visitor callback. Called among the scene's steps; finalizeTrees
  // removes the callback, then the classes.
  static void initializeTrees();
  static void finalizeTrees();
  // The resource-visitor callback of tree nodes: for each material shader of the tree data,
  // each texture's reference image URL then the texture, handed on with the options.
  static void processSpeedTreeNodeResources(OvNodeInterface* node, unsigned options);

  // True between initialize and finalize.
  static bool isInitialized();

  // The resource-visitor callback of shape nodes: each texture of the shader, its reference
  // image URL then the texture itself, handed to the visitor's processing with the options.
  static void processShapeNodeResources(OvNodeInterface* node, unsigned options);
  // Hands the cache group's URL to OvResourceVisitor::processURL with the options.
  static void processCacheGroupNodeResources(OvNodeInterface* node, unsigned options);
  // The default level-of-detail switcher ("DefaultLODSwitcher", then a tile switcher, which
  // stays) and the field type "OvLODModeField".
  static void installDefaultLODSwitcher();

  static OvFoundation::Platform::OvModuleHandle msHInstance;
  static bool msRegistered;

private:
  OvSceneLibrary() = delete;

  static OvFoundation::OvStartupTable& graphicsUtilitiesTable();
};

} // namespace OvScene
