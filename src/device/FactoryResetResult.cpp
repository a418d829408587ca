#include "device/FactoryResetResult.h"

namespace quenlar {

std::string FactoryResetResult::message(Language language) const {
    const bool zh = language == Language::Chinese;
    if (!sent.ok())
        return sent.message(language) + (zh ? "键盘可能没有恢复出厂设置。" : " The keyboard may not have been reset.");
    if (!readBack.ok())
        return zh ? "键盘已恢复出厂设置，但读回设置失败：" + readBack.message(language)
                  : "The keyboard was reset, but reading it back failed: " + readBack.message(language);
    return zh ? "已发送恢复出厂设置；键盘现在的设置：" + holdsChinese + "。"
              : "Reset sent; the keyboard now holds " + holds + ".";
}

} // namespace quenlar
