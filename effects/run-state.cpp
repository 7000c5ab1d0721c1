#include "effects/run-state.h"

#include "Base/System/FlatEngine/GenObjecte/WaterObject/waterobject.h"
#include "effects/Dots2/dots2.h"
#include "effects/Keftales/keftales.h"
#include "effects/PlasmaBlender/plasma-blender.h"
#include "effects/PlasmaExploder/plasma-exploder.h"
#include "effects/Presents/presents.h"
#include "effects/QorvLogo/qorv-logo.h"
#include "effects/Schriften/schriften.h"
#include "effects/ScreenWriter/screen-writer.h"
#include "effects/Scroller/spline-scroller.h"

// Every effect that keeps state for the whole run has a ResetRunState; an
// effect that gains such state belongs in this list.
void ResetEffectRunState() {
    Dots2::ResetRunState();
    Keftales::ResetRunState();
    PlasmaBlender::ResetRunState();
    PlasmaExploder::ResetRunState();
    Presents::ResetRunState();
    QorvLogo::ResetRunState();
    Schriften::ResetRunState();
    ScreenWriter::ResetRunState();
    SplineScroller::ResetRunState();
    WaterObject::ResetRunState();
}
