/*
 * Defines the gesture destructor, which only destroys the members.
 */
#include "ObjectPackage/OvGesture.h"

using namespace OvFoundation;

OvGesture::~OvGesture() = default;
