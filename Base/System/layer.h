// The display: the window, the frame buffer and its presentation.
#pragma once

class Display {
public:
};

extern Display gDisplay;
