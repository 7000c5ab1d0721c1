// The effect creators, one static instance each. They are members of one
// object so that they register with the sequencer in this order, which is also
// the lookup order.
#pragma once

#include "Base/System/FlatEngine/FlatWorld.h"
#include "Base/System/effect.h"
#include "effects/Balken1/balken1.h"
#include "effects/Dots2/dots2.h"
#include "effects/Gfx1/gfx1.h"
#include "effects/Gfx2/gfx2.h"
#include "effects/Keftales/keftales.h"
#include "effects/Lines/lines.h"
#include "effects/MusikerListLogo/musiker-list-logo.h"
#include "effects/ParticleStorm/particle-storm.h"
#include "effects/Plasma/plasma.h"
#include "effects/PlasmaBlender/plasma-blender.h"
#include "effects/PlasmaExploder/plasma-exploder.h"
#include "effects/Presents/presents.h"
#include "effects/QorvLogo/qorv-logo.h"
#include "effects/Schriften/schriften.h"
#include "effects/ScreenClearer/screen-clearer.h"
#include "effects/ScreenWriter/screen-writer.h"
#include "effects/Scroller/edge-scroller.h"
#include "effects/Scroller/spline-scroller.h"
#include "effects/Sin3DDots/sin3d-dots.h"
#include "effects/SinPlasma/sin-plasma.h"
#include "effects/Sprites/sprites.h"
#include "effects/WhiteBlend/white-blend.h"

class EffectCatalog {
public:
    EffectCreatorOf<FlatWorld> flatWorld{"FlatWorld", 2};
    EffectCreatorOf<Keftales> keftales{"Keftales", 2};
    EffectCreatorOf<Lines> lines{"Lines", 2};
    EffectCreatorOf<Dots2> dots2{"Dots2", 2};
    EffectCreatorOf<Sin3DDots> sin3dDots{"Sin3DDots", 2};
    EffectCreatorOf<WhiteBlend> whiteBlend{"WhiteBlend", 2};
    EffectCreatorOf<SplineScroller> splineScroller{"SplineScroller", 2};
    EffectCreatorOf<EdgeScroller> edgeScroller{"EdgeScroller", 2};
    EffectCreatorOf<PlasmaBlender> plasmaBlender{"PlasmaBlender", 2};
    EffectCreatorOf<Balken1> balken1{"Balken1", 2};
    EffectCreatorOf<ParticleStorm> particleStorm{"ParticleStorm", 2};
    EffectCreatorOf<ScreenWriter> screenWriter{"ScreenWriter", 2};
    EffectCreatorOf<PlasmaExploder> plasmaExploder{"PlasmaExploder", 2};
    EffectCreatorOf<Plasma> plasma{"Plasma", 2};
    EffectCreatorOf<Presents> presents{"Presents", 2};
    EffectCreatorOf<QorvLogo> qorvLogo{"QorvLogo", 2};
    EffectCreatorOf<MusikerListLogo> musikerListLogo{"MusikerListLogo", 2};
    EffectCreatorOf<Gfx1> gfx1{"Gfx1", 2};
    EffectCreatorOf<Gfx2> gfx2{"Gfx2", 2};
    EffectCreatorOf<Schriften> schriften{"Schriften", 2};
    EffectCreatorOf<Sprites> sprites{"Sprites", 2};
    EffectCreatorOf<SinPlasma> sinPlasma{"SinPlasma", 1};
    EffectCreatorOf<ScreenClearer> screenClearer{"ScreenClearer", 1};
};

extern EffectCatalog gEffectCatalog;
