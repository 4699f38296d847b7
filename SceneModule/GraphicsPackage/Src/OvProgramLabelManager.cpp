/*
 * Keeps the table that gives each program label name an integer id, in one shared instance.
 * initializeClass sets up the type and then creates the instance with its built-in labels;
 * finalizeClass undoes both in reverse order.
 */
#include "GraphicsPackage/OvProgramLabelState.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"

#include <string>
#include <utility>
#include <vector>

using namespace OvGraphics;

const char* const OvProgramLabelManager::cDefaultLabelName = "Default";
const char* const OvProgramLabelManager::cShadowLabelName = "Shadow";
const char* const OvProgramLabelManager::cParticleLabelName = "Particle";
const char* const OvProgramLabelManager::cLinearDepthLabelName = "LinearDepth";
OvProgramLabelManager* OvProgramLabelManager::msSingleton = nullptr;

namespace {
const std::string& emptyLabelName()
{
  static const std::string sEmpty;
  return sEmpty;
}
} // namespace

void OvProgramLabelManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvProgramLabelManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvProgramLabelManager, "OvProgramLabelManager", OvFoundation::OvObject, 0)
{
  // The manager is the single instance: no factory, no constructor.
}

void OvProgramLabelManager::staticInitialize()
{
  if (msSingleton != nullptr)
    return;
  msSingleton = new OvProgramLabelManager;
  // The order fixes the ids: Default gets 0, Shadow 1, Particle 2 and LinearDepth 3.
  for (const char* name : {cDefaultLabelName, cShadowLabelName, cParticleLabelName, cLinearDepthLabelName})
    msSingleton->addLabel(name);
}

void OvProgramLabelManager::staticFinalize()
{
  delete msSingleton;
  msSingleton = nullptr;
}

int OvProgramLabelManager::addLabel(const std::string& name)
{
  auto found = mLabels.find(name);
  if (found != mLabels.end())
    return found->second;
  // The table size serves as the next free id, which stays unique as long as no entry is removed:
  // after the four built-in labels, a new name gets 4.
  const int id = static_cast<int>(mLabels.size());
  mLabels.emplace(name, id);
  return id;
}

int OvProgramLabelManager::getId(const std::string& name) const
{
  auto found = mLabels.find(name);
  return found == mLabels.end() ? cInvalidLabelId : found->second;
}

const std::string& OvProgramLabelManager::getLabel(int id) const
{
  // The table is searched by name, so finding an id takes a scan; an id without a label, such as
  // -1, yields the shared empty string.
  for (const auto& entry : mLabels)
    if (entry.second == id)
      return entry.first;
  return emptyLabelName();
}

void OvProgramLabelManager::getAllLabel(std::vector<std::pair<std::string, int>>& labels) const
{
  // Appends to whatever the caller's vector already holds.
  for (const auto& entry : mLabels)
    labels.emplace_back(entry.first, entry.second);
}
