// The effect creators, one static instance each. They are members of one
// object so that they register with the sequencer in this order, which is also
// the lookup order. An effect not built yet is simply absent; the comments
// mark where each later one goes, with its layer type.
#pragma once

#include "Base/System/effect.h"
#include "effects/Keftales/keftales.h"
#include "effects/ParticleStorm/particle-storm.h"
#include "effects/Plasma/plasma.h"
#include "effects/ScreenClearer/screen-clearer.h"
#include "effects/ScreenWriter/screen-writer.h"
#include "effects/WhiteBlend/white-blend.h"

class EffectCatalog {
public:
    // "FlatWorld" 2
    EffectCreatorOf<Keftales> keftales{"Keftales", 2};
    // "Lines" 2, "Dots2" 2, "Sin3DDots" 2
    EffectCreatorOf<WhiteBlend> whiteBlend{"WhiteBlend", 2};
    // "SplineScroller" 2, "EdgeScroller" 2, "PlasmaBlender" 2, "Balken1" 2
    EffectCreatorOf<ParticleStorm> particleStorm{"ParticleStorm", 2};
    EffectCreatorOf<ScreenWriter> screenWriter{"ScreenWriter", 2};
    // "PlasmaExploder" 2
    EffectCreatorOf<Plasma> plasma{"Plasma", 2};
    // "Presents" 2, "QorvLogo" 2, "MusikerListLogo" 2, "Gfx1" 2, "Gfx2" 2,
    // "Schriften" 2, "Sprites" 2, "SinPlasma" 1
    EffectCreatorOf<ScreenClearer> screenClearer{"ScreenClearer", 1};
};

extern EffectCatalog gEffectCatalog;
