#include "virtual/VirtualKeyboardMemory.h"

#include "device/CommandReport.h"
#include "model/FactoryConfiguration.h"

namespace quenlar {

VirtualKeyboardMemory factoryMemory() {
    const KeyboardState s = factoryKeyboardState();
    VirtualKeyboardMemory m;
    m.reportRate = s.reportRate;
    m.responseTime = s.responseTime;
    m.lightEffect = s.lightEffect;
    m.lightWireSpeed = lightSpeedOnWire(s.lightSpeed);
    m.lightBrightness = s.lightBrightness;
    m.lightColour = s.lightColour;
    m.lightDirection = s.lightDirection;
    m.gameMode = s.gameMode;
    m.version = {1, 4, 0, 0, 0, 0};
    m.presetColours = s.presetColours;
    m.keyEnableMask = s.keyEnableMask;
    m.keyMatrix = s.keyMatrix;
    return m;
}

} // namespace quenlar
