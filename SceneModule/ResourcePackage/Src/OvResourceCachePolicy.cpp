#include "ResourcePackage/OvResourceCachePolicy.h"

using namespace OvGraphics;

OvResourceCachePolicy* OvResourceCachePolicy::msDefaultCachePolicy = nullptr;
OvResourceCachePolicy* OvResourceCachePolicy::msNoLimitCachePolicy = nullptr;
