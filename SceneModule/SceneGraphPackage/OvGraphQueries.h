#pragma once

#include "OvSceneExport.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace OvFoundation {
class OvRegexp;
class OvType;
} // namespace OvFoundation

namespace OvGraphics {
class OvGraphicsObject;
}

namespace OvScene {

class OvNodeInterface;

// Questions about a sub-graph, walked in pre-order from a root. The forms with an end node
// stop before it; for the node searches, the size estimate and the printout a null end lets
// the walk run on past the root's sub-graph to the nodes that follow it. The forms without
// an end cover exactly the root's sub-graph. The node searches, the size and the printout
// visit ignored nodes; the graphics-object searches skip them (not their children).
//
// Searches append to the caller's vector (findGraphicsObjects replaces its content) and
// answer its size; a null root answers 0 and leaves the vector as it was. Nothing found is
// owned. Caller's thread; nothing is locked.

// Nodes whose name is exactly the name, or whose whole name the expression matches.
OV_SCENE_API unsigned findNodesByName(OvNodeInterface* root, OvNodeInterface* end, const std::string& name,
                                      std::vector<OvNodeInterface*>& results);
OV_SCENE_API unsigned findNodesByName(OvNodeInterface* root, const std::string& name,
                                      std::vector<OvNodeInterface*>& results);
OV_SCENE_API unsigned findNodesByName(OvNodeInterface* root, OvNodeInterface* end,
                                      const OvFoundation::OvRegexp& expression, std::vector<OvNodeInterface*>& results);
OV_SCENE_API unsigned findNodesByName(OvNodeInterface* root, const OvFoundation::OvRegexp& expression,
                                      std::vector<OvNodeInterface*>& results);
// Decorators and reference nodes of exactly the type, or of the type or a derived one: a
// decorated node yields its matching decorators, outermost first, then its reference node.
OV_SCENE_API unsigned findNodesByType(OvNodeInterface* root, OvNodeInterface* end, const OvFoundation::OvType& type,
                                      std::vector<OvNodeInterface*>& results);
OV_SCENE_API unsigned findNodesByType(OvNodeInterface* root, const OvFoundation::OvType& type,
                                      std::vector<OvNodeInterface*>& results);
OV_SCENE_API unsigned findNodesByInheritance(OvNodeInterface* root, OvNodeInterface* end,
                                             const OvFoundation::OvType& type, std::vector<OvNodeInterface*>& results);
OV_SCENE_API unsigned findNodesByInheritance(OvNodeInterface* root, const OvFoundation::OvType& type,
                                             std::vector<OvNodeInterface*>& results);

// The graphics objects the nodes use, then their sub-objects at every level, each once.
OV_SCENE_API unsigned findGraphicsObjects(OvNodeInterface* root, OvNodeInterface* end,
                                          std::vector<OvGraphics::OvGraphicsObject*>& results);
OV_SCENE_API unsigned findGraphicsObjects(OvNodeInterface* root, std::vector<OvGraphics::OvGraphicsObject*>& results);
OV_SCENE_API unsigned findGraphicsObjectsByName(OvNodeInterface* root, OvNodeInterface* end, const std::string& name,
                                                std::vector<OvGraphics::OvGraphicsObject*>& results);
OV_SCENE_API unsigned findGraphicsObjectsByName(OvNodeInterface* root, const std::string& name,
                                                std::vector<OvGraphics::OvGraphicsObject*>& results);
OV_SCENE_API unsigned findGraphicsObjectsByType(OvNodeInterface* root, OvNodeInterface* end,
                                                const OvFoundation::OvType& type,
                                                std::vector<OvGraphics::OvGraphicsObject*>& results);
OV_SCENE_API unsigned findGraphicsObjectsByType(OvNodeInterface* root, const OvFoundation::OvType& type,
                                                std::vector<OvGraphics::OvGraphicsObject*>& results);
OV_SCENE_API unsigned findGraphicsObjectsByInheritance(OvNodeInterface* root, OvNodeInterface* end,
                                                       const OvFoundation::OvType& type,
                                                       std::vector<OvGraphics::OvGraphicsObject*>& results);
OV_SCENE_API unsigned findGraphicsObjectsByInheritance(OvNodeInterface* root, const OvFoundation::OvType& type,
                                                       std::vector<OvGraphics::OvGraphicsObject*>& results);

// Of the found objects of exactly the listed types (all with an empty list) that have a URL:
// the URL is removed, or its file extension changed. Answers how many were changed.
OV_SCENE_API unsigned removeGraphicsObjectURL(OvNodeInterface* root, OvNodeInterface* end,
                                              const std::vector<const OvFoundation::OvType*>& types);
OV_SCENE_API unsigned removeGraphicsObjectURL(OvNodeInterface* root,
                                              const std::vector<const OvFoundation::OvType*>& types);
OV_SCENE_API unsigned changeGraphicsObjectFileExtension(OvNodeInterface* root, OvNodeInterface* end,
                                                        const std::string& extension,
                                                        const std::vector<const OvFoundation::OvType*>& types);
OV_SCENE_API unsigned changeGraphicsObjectFileExtension(OvNodeInterface* root, const std::string& extension,
                                                        const std::vector<const OvFoundation::OvType*>& types);

// An estimate in bytes of the memory the nodes and their shape resources take; a shader,
// texture, vertex or index buffer shared by several shapes counts once per call. It reads
// the sizes the objects hold and loads nothing.
OV_SCENE_API uint64_t getGraphSize(OvNodeInterface* root, OvNodeInterface* end);
// The same, leaving out the sub-graphs whose data the resource cache holds.
OV_SCENE_API uint64_t getGraphSizeInCache(OvNodeInterface* root, OvNodeInterface* end);

// One line per node, "+-" and its name ("NoName" when it has none), indented by two blanks
// per level below the root's children.
OV_SCENE_API void printGraph(OvNodeInterface* root, OvNodeInterface* end, std::ostream& stream);

} // namespace OvScene
