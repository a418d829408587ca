#include "device/FactoryResetResult.h"

namespace quenlar {

std::string FactoryResetResult::message(Language language) const {
    const bool zh = language == Language::Chinese;
    if (!sent.ok())
        return sent.message(language) + (zh ? "键盘可能没有恢复出厂设置。" : " The keyboard may not have been reset.");
    if (!readBack.ok())
        return zh ? "键盘已恢复出厂设置，但读回设置失败：" + readBack.message(language)
                  : "The keyboard was reset, but reading it back failed: " + readBack.message(language);
    if (notTaken())
        return zh ? "键盘没有执行恢复出厂设置：它没有确认任何步骤，读回的设置与之前完全相同。"
                  : "The keyboard did not take the factory reset: it acknowledged none of its steps and still holds "
                    "the settings it had before.";
    return zh ? "已恢复出厂设置。" : "Factory settings restored.";
}

} // namespace quenlar
