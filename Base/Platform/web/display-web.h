// The browser's display back end (canvas) and key source (page keys).
#pragma once

class DisplayBackend;

// The caller (the display) owns the result. The page's keys go to the newest.
DisplayBackend* CreateWebDisplay();

// Puts the last shown picture on the canvas; called once per display refresh
// and at the end of the test hook.
void FlushToCanvas();
