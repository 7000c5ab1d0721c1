// The keyboard: key events, key states and the listeners effects register.
#pragma once

class Keyboard {
public:
};

extern Keyboard gKeyboard;
