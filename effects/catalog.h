// The catalog of effects: one creator per effect kind, each registering the
// facts its class states (name, layer type, parameter names). They are members
// of one object so that they register with the sequencer in this order, which
// is also the lookup order. The one catalog, gEffectCatalog, is built in
// catalog.cpp right after the engine's services.
#pragma once

#include "Base/System/FlatEngine/FlatWorld.h"
#include "Base/System/effect.h"
#include "effects/Balken1/balken1.h"
#include "effects/Dots2/dots2.h"
#include "effects/Fade/fade.h"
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
    EffectCreatorOf<FlatWorld> flatWorld;
    EffectCreatorOf<Keftales> keftales;
    EffectCreatorOf<Lines> lines;
    EffectCreatorOf<Dots2> dots2;
    EffectCreatorOf<Sin3DDots> sin3dDots;
    EffectCreatorOf<WhiteBlend> whiteBlend;
    EffectCreatorOf<SplineScroller> splineScroller;
    EffectCreatorOf<EdgeScroller> edgeScroller;
    EffectCreatorOf<PlasmaBlender> plasmaBlender;
    EffectCreatorOf<Balken1> balken1;
    EffectCreatorOf<ParticleStorm> particleStorm;
    EffectCreatorOf<ScreenWriter> screenWriter;
    EffectCreatorOf<PlasmaExploder> plasmaExploder;
    EffectCreatorOf<Plasma> plasma;
    EffectCreatorOf<Presents> presents;
    EffectCreatorOf<QorvLogo> qorvLogo;
    EffectCreatorOf<MusikerListLogo> musikerListLogo;
    EffectCreatorOf<Gfx1> gfx1;
    EffectCreatorOf<Gfx2> gfx2;
    EffectCreatorOf<Schriften> schriften;
    EffectCreatorOf<Sprites> sprites;
    EffectCreatorOf<SinPlasma> sinPlasma;
    EffectCreatorOf<ScreenClearer> screenClearer;
    // After the show's own effects: a new name, so no lookup of theirs changes.
    EffectCreatorOf<Fade> fade;
};

extern EffectCatalog gEffectCatalog;
