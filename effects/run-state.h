// Run-wide effect state. Some effects keep part of their state in one struct
// shared by every instance of the effect for the whole run (Keftales' loop,
// the Presents sequence, QorvLogo's rise, the clocks of Dots2, Schriften,
// PlasmaBlender and PlasmaExploder, ScreenWriter's space key, SplineScroller's
// wipe, the ripple clock of FlatWorld's water objects): a later instance goes on where an earlier one stopped. A run of the
// show ends with that state wherever the show left it.
#pragma once

// Puts every effect's run-wide state back to its start values, as if the
// program had just started, so that the show can be played again from its
// beginning in the same process (the live preview does this on every reload
// and seek). Running effects are not touched: end them first. Main thread
// only, between frames.
void ResetEffectRunState();
