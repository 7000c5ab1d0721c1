// The scrollers' built-in texts (the show's greetings), in the scroller
// font's character set.
#pragma once

// EdgeScroller: 767 characters of upper-case letters, the digit 6, spaces and
// "!():./"; 25 spaces before, 7 after; names two spaces apart, some groups of
// names in parentheses.
extern const char kEdgeScrollerText[];

// SplineScroller: 1,647 characters of upper-case letters, the digits 1, 2 and
// 4, spaces and "!./"; 5 spaces before, 51 after; names separated by " . ".
extern const char kSplineScrollerText[];
