/*
 * Builds the factory KeyboardState by setting each listed field explicitly; every field not set
 * here, such as the macro slots and custom layers, keeps KeyboardState's own default.
 */
#include "model/FactoryConfiguration.h"

#include "model/KeyTable.h"

namespace quenlar {

KeyboardState factoryKeyboardState() {
    KeyboardState s;
    s.reportRate = 3;
    s.responseTime = 1;
    s.lightEffect = 3;
    s.lightSpeed = 5;
    s.lightBrightness = 50;
    s.lightColour = 8;
    s.lightDirection = 2;
    s.gameMode = 0;
    s.winLock = 0;
    s.presetColours = {0xFF, 0, 0,    0,    0xFF, 0, 0,    0,    0xFF, 0xFF, 0xFF,
                       0,    0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    s.keyEnableMask.fill(0xFF);
    s.keyMatrix = defaultKeyMatrix();
    return s;
}

} // namespace quenlar
