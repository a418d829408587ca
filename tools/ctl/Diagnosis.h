#pragma once
// What doctor prints and report includes: the keyboard's interfaces, whether each opens (with
// the system's reason when not), the udev rule, the tray, the skins and the data folder.

#include "CtlSupport.h"

#include <string>

namespace quenlar::ctl {

struct Diagnosis {
    std::string text;
    bool keyboardUsable = false;
};

Diagnosis diagnose(const Context &context, HidTransport &transport);

} // namespace quenlar::ctl
