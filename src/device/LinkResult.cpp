#include "device/LinkResult.h"

namespace quenlar {

std::string LinkResult::message(Language language) const {
    const bool zh = language == Language::Chinese;
    switch (failure) {
    case LinkFailure::None:
        return zh ? "完成。" : "Done.";
    case LinkFailure::NoKeyboard:
        return zh ? "未找到键盘，请检查键盘是否已连接。" : "No keyboard found. Check that the keyboard is plugged in.";
    case LinkFailure::Disconnected:
        return zh ? "键盘在执行 " + step + " 时断开了连接。" : "The keyboard was disconnected during " + step + ".";
    case LinkFailure::NoAcknowledgement:
        return zh ? "键盘在 3 秒内没有确认 " + step + "，更改可能没有全部写入键盘。"
                  : "The keyboard did not acknowledge " + step +
                        " within 3 seconds. The changes may not all have been written to the keyboard.";
    case LinkFailure::NotTaken: {
        const std::string &held = zh ? holdsChinese : holds;
        if (zh)
            return "键盘在 " + step + " 之后读回的灯光设置与写入的不同：灯光的更改一项也没有生效" +
                   (held.empty() ? std::string() : "，键盘现在的设置：" + held) + "。更改未完整写入键盘，请重新应用。";
        return "After " + step + " the keyboard reads back other lighting settings than were sent: it shows none of " +
               "the lighting change" + (held.empty() ? std::string() : " and holds " + held) +
               ". The changes were not completely written to the keyboard; apply them again.";
    }
    case LinkFailure::NoBlockData:
        return zh ? "键盘在 1 秒内没有发送 " + step + " 的数据。"
                  : "The keyboard sent no data for " + step + " within 1 second.";
    case LinkFailure::KeyboardBusy:
        if (process <= 0) // a holder whose process is unknown or gone: step is "another program"
            return zh ? std::string("键盘正被另一个程序使用。") : "The keyboard is in use by " + step + ".";
        return zh ? "键盘正被 " + step + "（进程 " + std::to_string(process) + "）使用。"
                  : "The keyboard is in use by " + step + " (process " + std::to_string(process) + ").";
    case LinkFailure::KeyboardLockUnusable:
        return zh ? "键盘的锁文件 " + step + " 无法使用：" + holdsChinese + "。为免与其他程序的操作交错，没有使用键盘。"
                  : "The keyboard's lock file " + step + " cannot be used: " + holds +
                        ". The keyboard was left alone rather than used without its lock.";
    }
    return {};
}

} // namespace quenlar
