/*
 * Keeps the load attribute for a step run on loaded objects: null at first, replaced by
 * setLoadAttribute, and carried over by copy and assignment, while the reference count stays with
 * its own object.
 */
#include "StreamPackage/OvCodecPostProcess.h"

using namespace OvFoundation;

OvCodecPostProcess::OvCodecPostProcess()
  : OvReferenceCounted()
  , mLoadAttribute(nullptr)
{
}

OvCodecPostProcess::OvCodecPostProcess(const OvCodecPostProcess& other)
  : OvReferenceCounted()
  , mLoadAttribute(other.mLoadAttribute)
{
}

OvCodecPostProcess::~OvCodecPostProcess() = default;

OvCodecPostProcess& OvCodecPostProcess::operator=(const OvCodecPostProcess& other)
{
  mLoadAttribute = other.mLoadAttribute;
  return *this;
}

void OvCodecPostProcess::setLoadAttribute(OvLoadAttribute* attribute)
{
  mLoadAttribute = attribute;
}
