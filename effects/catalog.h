// The effect creators, one static instance each. They are members of one
// object so that they register with the sequencer in this order, which is also
// the lookup order. An effect not built yet is simply absent.
#pragma once

#include "Base/System/effect.h"

class EffectCatalog {
public:
};

extern EffectCatalog gEffectCatalog;
