// The resource manager: named images loaded once, at first access, and shared.
#pragma once

#include "Base/System/utils.h"

class ResourceManager {
public:
};

extern ResourceManager gResourceManager;
