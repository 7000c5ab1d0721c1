// Maths routines whose results must not depend on the C library. The native
// build links glibc's libm, the browser build musl's; where the two round a
// result differently and a pixel changes, the engine calls one of these
// instead: plain IEEE arithmetic in a fixed order (no long double, no fused
// multiply-add), so both builds compute the same bits.
#pragma once

// The hyperbolic cosine of a float, in glibc's way: below 0.5 ln 2 as
// 1 + t^2 / (2 (1 + t)) with t = e^|x| - 1, up to 22 as (e^|x| + e^-|x|) / 2
// from t = e^|x|, then e^|x| / 2, each step rounded to float as glibc rounds
// it, with e^|x| and e^|x| - 1 rounded correctly from double. musl takes
// other formulas between 0.5 ln 2 and ln 2, one float step apart; the water
// objects' ripple phases come from it.
float PortableCoshf(float x);
