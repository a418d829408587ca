<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AssignmentCategory</name>
    <message>
        <source>Single</source>
        <translation>单键</translation>
    </message>
    <message>
        <source>Combine</source>
        <translation>组合键</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本功能</translation>
    </message>
    <message>
        <source>Play Sound</source>
        <translation>播放声音</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>启动程序</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开目录</translation>
    </message>
    <message>
        <source>Single/Combine</source>
        <translation>单键/组合键</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>高级功能</translation>
    </message>
</context>
<context>
    <name>BasicFunction</name>
    <message>
        <source>Media</source>
        <translation>多媒体</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>快捷健</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Media Player</source>
        <translation>多媒体播放器</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>上一曲</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一曲</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Vol+</source>
        <translation>音量+</translation>
    </message>
    <message>
        <source>Vol-</source>
        <translation>音量-</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>我的电脑</translation>
    </message>
    <message>
        <source>Task Management</source>
        <translation>任务管理器</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>浏览器-主页</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭窗口</translation>
    </message>
</context>
<context>
    <name>FactoryResetResult</name>
    <message>
        <source>%1 The keyboard may not have been reset.</source>
        <translation>%1键盘可能没有恢复出厂设置。</translation>
    </message>
    <message>
        <source>The keyboard was reset, but reading it back failed: %1</source>
        <translation>键盘已恢复出厂设置，但读回设置失败：%1</translation>
    </message>
    <message>
        <source>Reset sent; the keyboard now holds %1.</source>
        <translation>已发送恢复出厂设置；键盘现在的设置：%1。</translation>
    </message>
</context>
<context>
    <name>KeymapFile</name>
    <message>
        <source>The keyboard took the change, but keymap.bin could not be saved: %1</source>
        <translation>键盘已接受更改，但无法保存 keymap.bin：%1</translation>
    </message>
</context>
<context>
    <name>LightingEffect</name>
    <message>
        <source>Static</source>
        <translation>全亮</translation>
    </message>
    <message>
        <source>Breathing</source>
        <translation>呼吸</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>波浪</translation>
    </message>
    <message>
        <source>Reactive</source>
        <translation>随按渐灭</translation>
    </message>
    <message>
        <source>Sidewinder</source>
        <translation>蛇形跑马</translation>
    </message>
    <message>
        <source>Ripple</source>
        <translation>涟漪</translation>
    </message>
    <message>
        <source>Raindrop</source>
        <translation>雨滴</translation>
    </message>
    <message>
        <source>Vortex</source>
        <translation>环形跑马</translation>
    </message>
    <message>
        <source>Spotlight</source>
        <translation>对冲</translation>
    </message>
    <message>
        <source>Radar</source>
        <translation>雷达</translation>
    </message>
    <message>
        <source>Running water run mode</source>
        <translation>流水跑马</translation>
    </message>
    <message>
        <source>Running mold</source>
        <translation>奔跑模式</translation>
    </message>
    <message>
        <source>Shade mold</source>
        <translation>渐变模式</translation>
    </message>
    <message>
        <source>DIY1</source>
        <translation>DIY1</translation>
    </message>
    <message>
        <source>DIY2</source>
        <translation>DIY2</translation>
    </message>
    <message>
        <source>DIY3</source>
        <translation>DIY3</translation>
    </message>
    <message>
        <source>DIY4</source>
        <translation>DIY4</translation>
    </message>
    <message>
        <source>DIY5</source>
        <translation>DIY5</translation>
    </message>
</context>
<context>
    <name>LinkResult</name>
    <message>
        <source>Done.</source>
        <translation>完成。</translation>
    </message>
    <message>
        <source>No keyboard found. Check that the keyboard is plugged in.</source>
        <translation>未找到键盘，请检查键盘是否已连接。</translation>
    </message>
    <message>
        <source>The keyboard was disconnected during %1.</source>
        <translation>键盘在执行 %1 时断开了连接。</translation>
    </message>
    <message>
        <source>The keyboard did not acknowledge %1 within 3 seconds. The changes may not all have been written to the keyboard.</source>
        <translation>键盘在 3 秒内没有确认 %1，更改可能没有全部写入键盘。</translation>
    </message>
    <message>
        <source>After %1 the keyboard reads back other lighting settings than were sent: it shows none of the lighting change. The changes were not completely written to the keyboard; apply them again.</source>
        <translation>键盘在 %1 之后读回的灯光设置与写入的不同：灯光的更改一项也没有生效。更改未完整写入键盘，请重新应用。</translation>
    </message>
    <message>
        <source>After %1 the keyboard reads back other lighting settings than were sent: it shows none of the lighting change and holds %2. The changes were not completely written to the keyboard; apply them again.</source>
        <translation>键盘在 %1 之后读回的灯光设置与写入的不同：灯光的更改一项也没有生效，键盘现在的设置：%2。更改未完整写入键盘，请重新应用。</translation>
    </message>
    <message>
        <source>The keyboard sent no data for %1 within 1 second.</source>
        <translation>键盘在 1 秒内没有发送 %1 的数据。</translation>
    </message>
    <message>
        <source>The keyboard is in use by %1.</source>
        <translation>键盘正被另一个程序使用。</translation>
    </message>
    <message>
        <source>The keyboard is in use by %1 (process %2).</source>
        <translation>键盘正被 %1（进程 %2）使用。</translation>
    </message>
    <message>
        <source>The keyboard&apos;s lock file %1 cannot be used: %2. The keyboard was left alone rather than used without its lock.</source>
        <translation>键盘的锁文件 %1 无法使用：%3。为免与其他程序的操作交错，没有使用键盘。</translation>
    </message>
    <message>
        <source>The wait for %1 to release the keyboard was cancelled. Nothing was sent.</source>
        <translation>已取消等待 %1 释放键盘，没有发送任何内容。</translation>
    </message>
    <message>
        <source>The wait for %1 (process %2) to release the keyboard was cancelled. Nothing was sent.</source>
        <translation>已取消等待 %1（进程 %2）释放键盘，没有发送任何内容。</translation>
    </message>
    <message>
        <source>The wait for the keyboard to acknowledge %1 was cancelled. The changes may not all have been written to the keyboard.</source>
        <translation>已取消等待键盘确认 %1，更改可能没有全部写入键盘。</translation>
    </message>
</context>
<context>
    <name>SkinImages</name>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Record  ·  Edit  ·  Loop</source>
        <translation>录制  ·  编辑  ·  循环</translation>
    </message>
    <message>
        <source>MECHANICAL RGB</source>
        <translation>机械 RGB</translation>
    </message>
    <message>
        <source>QUENLAR  ·  Keyboard Configuration</source>
        <translation>QUENLAR  ·  键盘设置</translation>
    </message>
    <message>
        <source>KEY ASSIGNMENT</source>
        <translation>按键设置</translation>
    </message>
    <message>
        <source>Click a key to give it a new function. Lit keys have been changed.</source>
        <translation>单击按键为其设置新功能。亮起的按键已被更改。</translation>
    </message>
    <message>
        <source>Default function</source>
        <translation>默认功能</translation>
    </message>
    <message>
        <source>Changed function (sent to the keyboard with Save)</source>
        <translation>已更改的功能（点击“保存”后写入键盘）</translation>
    </message>
    <message>
        <source>RGB GAMING KEYBOARD</source>
        <translation>RGB 游戏键盘</translation>
    </message>
</context>
<context>
    <name>StateSummary</name>
    <message>
        <source>unknown (code %1)</source>
        <translation>未知（代码 %1）</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>up</source>
        <translation>上</translation>
    </message>
    <message>
        <source>down</source>
        <translation>下</translation>
    </message>
    <message>
        <source>effect %1, speed %2, brightness %3, colour %4, direction %5, report rate step %6, response time %7 ms</source>
        <translation>灯效 %1，速度 %2，亮度 %3，颜色 %4，方向 %5，回报率档位 %6，响应时间 %7 毫秒</translation>
    </message>
</context>
<context>
    <name>quenlar-ctl</name>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Reading the keyboard back failed too (%1), so what it holds now is not known; keymap.bin is unchanged.</source>
        <translation>读回键盘也失败了（%1），因此不知道它现在的设置；keymap.bin 未改变。</translation>
    </message>
    <message>
        <source>Read back, the keyboard took none of the change (%1); keymap.bin is unchanged.</source>
        <translation>读回后，键盘没有接受任何更改（%1）；keymap.bin 未改变。</translation>
    </message>
    <message>
        <source>Read back, the keyboard took %1.</source>
        <translation>读回后，键盘接受了 %1。</translation>
    </message>
    <message>
        <source>Read back, the keyboard took %1 but not %2.</source>
        <translation>读回后，键盘接受了 %1，但没有接受 %2。</translation>
    </message>
    <message>
        <source> keymap.bin records what it took.</source>
        <translation> keymap.bin 记录了它接受的内容。</translation>
    </message>
    <message>
        <source>the path &quot;%1&quot; is not UTF-8 text; quenlar-ctl takes only paths written in UTF-8</source>
        <translation>路径“%1”不是 UTF-8 文本；quenlar-ctl 只接受以 UTF-8 书写的路径</translation>
    </message>
</context>
<context>
    <name>quenlar::HelpPanel</name>
    <message>
        <source>Update Firmware</source>
        <translation>驱动更新</translation>
    </message>
    <message>
        <source>Ver: %1</source>
        <translation>Ver: %1</translation>
    </message>
</context>
<context>
    <name>quenlar::LightingPanel</name>
    <message>
        <source>Light</source>
        <translation>灯光</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>效果</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>慢</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>黑</translation>
    </message>
    <message>
        <source>Bright</source>
        <translation>亮</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Keymap</source>
        <translation>Keymap</translation>
    </message>
    <message>
        <source>DIY</source>
        <translation>DIY</translation>
    </message>
</context>
<context>
    <name>quenlar::LowerBar</name>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>quenlar::MainWindow</name>
    <message>
        <source>No Quenlar DE Keyboard Detected!</source>
        <translation>未检测到 Quenlar DE 键盘！</translation>
    </message>
    <message>
        <source>No keyboard is connected, so nothing was sent. Your changes are kept; apply them again once the keyboard is plugged in.</source>
        <translation>未连接键盘，没有发送任何设置。您的更改已保留，请在连接键盘后再次保存。</translation>
    </message>
    <message>
        <source>Confirm to return Factory Setting?</source>
        <translation>确认恢复至出厂设置吗？</translation>
    </message>
    <message>
        <source>Factory Setting</source>
        <translation>出厂设置</translation>
    </message>
    <message>
        <source>About Pellidor UK</source>
        <translation>关于 Pellidor UK</translation>
    </message>
    <message>
        <source>Pellidor UK, Version %1</source>
        <translation>Pellidor UK, Version %1</translation>
    </message>
    <message>
        <source>About Velkor(&amp;A)...</source>
        <translation>About Velkor(&amp;A)...</translation>
    </message>
    <message>
        <source>Quenlar Keyboard</source>
        <translation>Quenlar Keyboard</translation>
    </message>
    <message>
        <source>Update new firmware？</source>
        <translation>更新到新的固件吗？</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>固件更新</translation>
    </message>
    <message>
        <source>virtual keyboard</source>
        <translation>虚拟键盘</translation>
    </message>
    <message>
        <source>Writing to the keyboard…</source>
        <translation>正在写入键盘…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>正在保存…</translation>
    </message>
    <message>
        <source>Restoring the keyboard&apos;s factory settings…</source>
        <translation>正在恢复键盘的出厂设置…</translation>
    </message>
    <message>
        <source>Saving the macros…</source>
        <translation>正在保存宏…</translation>
    </message>
    <message>
        <source>Reading the key settings…</source>
        <translation>正在读取按键设置…</translation>
    </message>
    <message>
        <source>Reading the keyboard…</source>
        <translation>正在读取键盘…</translation>
    </message>
    <message>
        <source>Reading the changed files…</source>
        <translation>正在读取已更改的文件…</translation>
    </message>
    <message>
        <source>Start with the desktop session</source>
        <translation>随桌面会话启动</translation>
    </message>
    <message>
        <source>The start with the desktop session cannot be changed: %1</source>
        <translation>无法更改随桌面会话启动的设置：%1</translation>
    </message>
    <message>
        <source>Keys that open files, folders and programs do nothing: the lock file %1 cannot be used: %2.</source>
        <translation>打开文件、文件夹和程序的按键不起作用：无法使用锁文件 %1：%2。</translation>
    </message>
</context>
<context>
    <name>quenlar::OptionsPanel</name>
    <message>
        <source>Macro Management</source>
        <translation>宏管理器</translation>
    </message>
    <message>
        <source>Game Mode</source>
        <translation>游戏模式</translation>
    </message>
    <message>
        <source>Win Lock</source>
        <translation>Win Lock模式</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Response Time</source>
        <translation>按键响应时间</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>USB Report Rate</source>
        <translation>USB报告率</translation>
    </message>
    <message>
        <source>%1ms</source>
        <translation>%1ms</translation>
    </message>
</context>
<context>
    <name>quenlar::SecondStart</name>
    <message>
        <source>The program was started again with other options. This window keeps its own:</source>
        <translation>程序再次启动时使用了不同的选项。此窗口保留自己的选项：</translation>
    </message>
    <message>
        <source>here</source>
        <translation>此处</translation>
    </message>
    <message>
        <source>asked for</source>
        <translation>请求</translation>
    </message>
    <message>
        <source>Exit this window first to start with the other options.</source>
        <translation>请先退出此窗口，再以其他选项启动。</translation>
    </message>
</context>
<context>
    <name>quenlar::SharedDataFiles</name>
    <message>
        <source>Another program changed 1 setting in %1 that you changed here too.

OK keeps the settings made here; Cancel takes the other program&apos;s.</source>
        <translation>另一个程序更改了 %1 中的 1 项设置，您在此处也更改了这些设置。

选“确定”保留此处的设置；选“取消”采用另一个程序的设置。</translation>
    </message>
    <message>
        <source>Another program changed %2 settings in %1 that you changed here too.

OK keeps the settings made here; Cancel takes the other program&apos;s.</source>
        <translation>另一个程序更改了 %1 中的 %2 项设置，您在此处也更改了这些设置。

选“确定”保留此处的设置；选“取消”采用另一个程序的设置。</translation>
    </message>
</context>
<context>
    <name>quenlar::TrayIcon</name>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>No Quenlar DE Keyboard Detected!</source>
        <translation>No Quenlar DE Keyboard Detected!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Start with the desktop session</source>
        <translation>随桌面会话启动</translation>
    </message>
</context>
<context>
    <name>quenlar::controls::BackgroundWork</name>
    <message>
        <source>Waiting for %1 (process %2) to release the keyboard…</source>
        <translation>正在等待 %1（进程 %2）释放键盘…</translation>
    </message>
    <message>
        <source>Waiting for another program to release the keyboard…</source>
        <translation>正在等待另一个程序释放键盘…</translation>
    </message>
    <message>
        <source>Waiting for %1 (process %2) to release the data folder…</source>
        <translation>正在等待 %1（进程 %2）释放数据文件夹…</translation>
    </message>
    <message>
        <source>Waiting for another program to release the data folder…</source>
        <translation>正在等待另一个程序释放数据文件夹…</translation>
    </message>
</context>
<context>
    <name>quenlar::controls::BusyBar</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>quenlar::dialogs::KeyAssignmentDialog</name>
    <message>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Current Key:</source>
        <translation>当前按键:</translation>
    </message>
    <message>
        <source>Play Sound</source>
        <translation>播放声音</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>启动程序</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开目录</translation>
    </message>
    <message>
        <source>Please select a folder
</source>
        <translation>请选择文件夹
</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单键</translation>
    </message>
    <message>
        <source>Combine</source>
        <translation>组合键</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用按钮</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初始值</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Please select Sub item</source>
        <translation>请选择子项</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>音频文件</translation>
    </message>
    <message>
        <source>Programs and desktop entries (*)</source>
        <translation>程序和桌面启动项 (*)</translation>
    </message>
    <message>
        <source>Please choose a program or a desktop entry (.desktop)
</source>
        <translation>请选择程序或桌面启动项 (.desktop)
</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>quenlar::dialogs::MacroManagerDialog</name>
    <message>
        <source>Macro Manager</source>
        <translation>宏管理器</translation>
    </message>
    <message>
        <source>Select Macro</source>
        <translation>选择宏</translation>
    </message>
    <message>
        <source>Keystrobe Sequence</source>
        <translation>按键系列</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>录制选项</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <source>Record Delay
between
keystrokes</source>
        <translation>记录按键动作
间的延迟</translation>
    </message>
    <message>
        <source>Number of Loops</source>
        <translation>循环次数</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>压下</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>释放</translation>
    </message>
    <message>
        <source>Click</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>Insert Before</source>
        <translation>在之前开始录入</translation>
    </message>
    <message>
        <source>Insert After</source>
        <translation>在之后开始录入</translation>
    </message>
    <message>
        <source>Insert Mouse Key</source>
        <translation>插入鼠标按键</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左键</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右键</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中健</translation>
    </message>
    <message>
        <source>Insert Delay</source>
        <translation>插入延迟</translation>
    </message>
</context>
<context>
    <name>quenlar::dialogs::ProfileManagerDialog</name>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>加载</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Waiting for the data folder…</source>
        <translation>正在等待数据文件夹…</translation>
    </message>
</context>
</TS>
