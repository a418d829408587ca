<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ApplyAssignment</name>
    <message>
        <source>The path is too long: it can have at most 255 characters.
</source>
        <translation>路径太长：最多可以有 255 个字符。
</translation>
    </message>
    <message>
        <source>The keyboard holds 32 macros: only the first 32 macros can be given to a key.
</source>
        <translation>键盘只能存储 32 个宏：只有前 32 个宏可以分配给按键。
</translation>
    </message>
</context>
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
    <name>AutostartEntry</name>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>无法删除 %1：%2</translation>
    </message>
    <message>
        <source>the program&apos;s path holds a line break: %1</source>
        <translation>程序的路径含有换行符：%1</translation>
    </message>
    <message>
        <source>cannot make %1: %2</source>
        <translation>无法创建 %1：%2</translation>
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
    <name>ConfigurationCheck</name>
    <message>
        <source>key %1</source>
        <translation>按键 %1</translation>
    </message>
    <message>
        <source>matrix position %1</source>
        <translation>按键矩阵位置 %1</translation>
    </message>
    <message>
        <source>key record %1</source>
        <translation>按键记录 %1</translation>
    </message>
    <message>
        <source>%1 %2 (the program sets %3)</source>
        <translation>%1 %2（程序设置 %3）</translation>
    </message>
    <message>
        <source>the action of %1, macro slot %2 (the keyboard has slots 0 to 31)</source>
        <translation>%1 的动作：宏槽 %2（键盘只有宏槽 0 到 31）</translation>
    </message>
    <message>
        <source>the action of %1, of kind %2 (the program sets kinds 0, 2, 3, 4 and 10)</source>
        <translation>%1 的动作：类型 %2（程序只设置类型 0、2、3、4、10）</translation>
    </message>
    <message>
        <source>This configuration leaves %1 keys without any function (%2 without an action, %3 disabled).</source>
        <translation>此配置会使 %1 个按键没有任何功能（%2 个没有动作，%3 个被禁用）。</translation>
    </message>
    <message>
        <source>the file has %1 bytes, a configuration has %2 or %3</source>
        <translation>文件有 %1 字节，配置文件应有 %2 或 %3 字节</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>The key records of %1 could not be used (an unknown assignment category, too many captured keys or a path without an end) and were cleared.
</source>
        <translation>%1 的按键记录无法使用（未知的分配类别、过多的按键或没有结束符的路径），已被清除。
</translation>
    </message>
    <message>
        <source>%1 It would send the keyboard a value the program&apos;s own controls never set: %2.</source>
        <translation>%1此配置会向键盘发送程序自身的控件从不设置的值：%2。</translation>
    </message>
    <message>
        <source>This configuration would send the keyboard a value the program&apos;s own controls never set: %1.</source>
        <translation>此配置会向键盘发送程序自身的控件从不设置的值：%1。</translation>
    </message>
    <message>
        <source>%1 Use it anyway?
</source>
        <translation>%1仍要使用吗？
</translation>
    </message>
</context>
<context>
    <name>DataFolderLock</name>
    <message>
        <source>%1 (process %2)</source>
        <translation>%1（进程 %2）</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>另一个程序</translation>
    </message>
    <message>
        <source>The data folder %1 is in use by %2; try again when it has finished.</source>
        <translation>数据文件夹 %1 正被 %2 使用，请稍后再试。</translation>
    </message>
    <message>
        <source>The data folder&apos;s lock file %1 cannot be used: %2. Nothing was changed, so that no other program&apos;s change is written over.</source>
        <translation>数据文件夹的锁文件 %1 无法使用：%2。为免覆盖其他程序的更改，没有做任何更改。</translation>
    </message>
    <message>
        <source>The wait for %1 to release the data folder %2 was cancelled. Nothing was saved.</source>
        <translation>已取消等待 %1 释放数据文件夹 %2，没有保存任何内容。</translation>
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
    <name>KeptAsideMessages</name>
    <message>
        <source>the key settings file</source>
        <translation>按键设置文件</translation>
    </message>
    <message>
        <source>the settings shown in the window</source>
        <translation>窗口中显示的设置</translation>
    </message>
    <message>
        <source>the macro library</source>
        <translation>宏文件</translation>
    </message>
    <message>
        <source>the macros shown in the window</source>
        <translation>窗口中显示的宏</translation>
    </message>
    <message>
        <source>the default settings</source>
        <translation>默认设置</translation>
    </message>
    <message>
        <source>no macros</source>
        <translation>空的宏列表</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>无法读取该文件</translation>
    </message>
    <message>
        <source>Cannot use %1 %2 (%3).
It was kept as %4 and the program goes on with %5.
</source>
        <translation>无法使用%1 %2（%3）。
该文件已保留为 %4，程序使用%5继续运行。
</translation>
    </message>
    <message>
        <source>Only the newest %1 damaged copies of it are kept; older ones are removed.
</source>
        <translation>该文件只保留最新的 %1 份损坏副本，更早的会被删除。
</translation>
    </message>
    <message>
        <source>Cannot use %1 %2 (%3), and it cannot be renamed to keep it: it is left as it is and nothing is saved over it.
</source>
        <translation>无法使用%1 %2（%3），也无法将其改名保留：该文件保持原样，不会被覆盖。
</translation>
    </message>
</context>
<context>
    <name>KeyFunctionText</name>
    <message>
        <source>Plays the sound %1</source>
        <translation>播放声音 %1</translation>
    </message>
    <message>
        <source>Starts %1</source>
        <translation>启动 %1</translation>
    </message>
    <message>
        <source>Opens the file %1</source>
        <translation>打开文件 %1</translation>
    </message>
    <message>
        <source>Opens the folder %1</source>
        <translation>打开文件夹 %1</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>已禁用</translation>
    </message>
    <message>
        <source>No function</source>
        <translation>无功能</translation>
    </message>
    <message>
        <source>Key: %1</source>
        <translation>按键：%1</translation>
    </message>
    <message>
        <source>Fn</source>
        <translation>Fn</translation>
    </message>
    <message>
        <source>Macro %1</source>
        <translation>宏 %1</translation>
    </message>
    <message>
        <source>A function of the keyboard&apos;s own (%1)</source>
        <translation>键盘自身的功能（%1）</translation>
    </message>
</context>
<context>
    <name>KeyboardLock</name>
    <message>
        <source>its folder %1 %2; remove it, or set XDG_RUNTIME_DIR to a folder of your own</source>
        <translation>它所在的文件夹 %1 %2，请删除它，或将 XDG_RUNTIME_DIR 设为自己的文件夹</translation>
    </message>
    <message>
        <source>its folder %1 %2; set XDG_RUNTIME_DIR to a folder of your own</source>
        <translation>它所在的文件夹 %1 %2，请将 XDG_RUNTIME_DIR 设为自己的文件夹</translation>
    </message>
</context>
<context>
    <name>KeymapFile</name>
    <message>
        <source>The keyboard took the change, but keymap.bin could not be saved: %1</source>
        <translation>键盘已接受更改，但无法保存 keymap.bin：%1</translation>
    </message>
    <message>
        <source>Cannot save the key settings file %1.
%2</source>
        <translation>无法保存按键设置文件 %1。
%2</translation>
    </message>
    <message>
        <source>Cannot read the key settings file %1.
</source>
        <translation>无法读取按键设置文件 %1。
</translation>
    </message>
    <message>
        <source>The file as it was is kept as %1.
</source>
        <translation>原文件保存为 %1。
</translation>
    </message>
    <message>
        <source>The file there cannot be used (it cannot be read or is not a configuration), so it is not replaced.
</source>
        <translation>现有文件无法使用（无法读取或不是配置文件），因此不会被覆盖。
</translation>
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
        <translation>键盘的锁文件 %1 无法使用：%2。为免与其他程序的操作交错，没有使用键盘。</translation>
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
    <name>LockFile</name>
    <message>
        <source>a symbolic link is in its place; remove the link</source>
        <translation>它的位置上是一个符号链接，请删除该链接</translation>
    </message>
    <message>
        <source>a folder is in its place; remove the folder</source>
        <translation>它的位置上是一个文件夹，请删除该文件夹</translation>
    </message>
    <message>
        <source>something other than a file is in its place; remove it</source>
        <translation>它的位置上不是普通文件，请删除它</translation>
    </message>
    <message>
        <source>it belongs to another user (user id %1); remove it</source>
        <translation>它属于另一个用户（用户 ID %1），请删除它</translation>
    </message>
    <message>
        <source>other users may write to it (mode %1); remove it</source>
        <translation>其他用户可以写入它（权限 %1），请删除它</translation>
    </message>
    <message>
        <source>it has more than one name (a hard link); remove it</source>
        <translation>它有多个名称（硬链接），请删除它</translation>
    </message>
    <message>
        <source>its folder does not exist</source>
        <translation>它所在的文件夹不存在</translation>
    </message>
    <message>
        <source>it cannot be opened or made (%1)</source>
        <translation>无法打开或创建它（%1）</translation>
    </message>
    <message>
        <source>it cannot be locked (%1)</source>
        <translation>无法锁定它（%1）</translation>
    </message>
    <message>
        <source>cannot be used (%1)</source>
        <translation>无法使用（%1）</translation>
    </message>
    <message>
        <source>is a symbolic link</source>
        <translation>是一个符号链接</translation>
    </message>
    <message>
        <source>is not a folder</source>
        <translation>不是文件夹</translation>
    </message>
    <message>
        <source>belongs to another user (user id %1)</source>
        <translation>属于另一个用户（用户 ID %1）</translation>
    </message>
    <message>
        <source>is open to other users (mode %1)</source>
        <translation>对其他用户开放（权限 %1）</translation>
    </message>
</context>
<context>
    <name>MacroLibraryCheck</name>
    <message>
        <source>the file has %1 bytes, a macro library has %2</source>
        <translation>文件有 %1 字节，宏文件应有 %2 字节</translation>
    </message>
    <message>
        <source>record %1 has delay flag %2, it can be 0 or 1</source>
        <translation>第 %1 条记录的延时标志为 %2，只能是 0 或 1</translation>
    </message>
    <message>
        <source>record %1 has a delay of %2 ms, at most 60000 ms fit</source>
        <translation>第 %1 条记录有 %2 毫秒的延时，最长 60000 毫秒</translation>
    </message>
</context>
<context>
    <name>MacroMessages</name>
    <message>
        <source>Please select a Macro file to record 
</source>
        <translation>请选择一个宏指令文件录制
</translation>
    </message>
    <message>
        <source>Confirm to delete?</source>
        <translation>确认删除吗？</translation>
    </message>
    <message>
        <source>Please select a Macro file to delete
</source>
        <translation>请选择一个宏指令文件删除
</translation>
    </message>
    <message>
        <source>Please edit current delay
</source>
        <translation>请编辑当前延时
</translation>
    </message>
    <message>
        <source>The macro is full: there is no room for this change.
</source>
        <translation>宏已满，没有空间进行此更改。
</translation>
    </message>
    <message>
        <source>A macro name must have 1 to 254 characters and no line breaks or other control characters.
</source>
        <translation>宏名称必须为1到254个字符，且不能包含换行等控制字符。
</translation>
    </message>
    <message>
        <source>The macro library MacroDefine.bin cannot be read; no macros are loaded.
</source>
        <translation>无法读取宏文件 MacroDefine.bin，未载入任何宏。
</translation>
    </message>
    <message>
        <source>The macro library MacroDefine.bin cannot be created.
</source>
        <translation>无法创建宏文件 MacroDefine.bin。
</translation>
    </message>
    <message>
        <source>The macro library MacroDefine.bin cannot be saved; the file is unchanged.
</source>
        <translation>无法保存宏文件 MacroDefine.bin，文件未更改。
</translation>
    </message>
    <message>
        <source>Macro Manager</source>
        <translation>宏管理器</translation>
    </message>
</context>
<context>
    <name>MacroMessagesEditing</name>
    <message>
        <source>Macro Manager</source>
        <translation>宏管理</translation>
    </message>
</context>
<context>
    <name>PairedWrite</name>
    <message>
        <source>is damaged</source>
        <translation>已损坏</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>belongs to another user</source>
        <translation>属于另一个用户</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>is incomplete or damaged</source>
        <translation>不完整或已损坏</translation>
    </message>
    <message>
        <source>names files outside its folder or other than the data files</source>
        <translation>指向其文件夹之外或数据文件以外的文件</translation>
    </message>
    <message>
        <source>names a temporary file that is not a regular file of this user</source>
        <translation>所指的临时文件不是当前用户的普通文件</translation>
    </message>
    <message>
        <source>The unfinished-write record %1 %2; nothing was renamed and it was kept as %3.</source>
        <translation>未完成写入的记录 %1 %2；没有重命名任何文件，它已另存为 %3。</translation>
    </message>
    <message>
        <source>The unfinished-write record %1 %2; nothing was renamed, and it could not be moved aside, so it stays where it is.</source>
        <translation>未完成写入的记录 %1 %2；没有重命名任何文件，也无法将它移开，它仍在原处。</translation>
    </message>
    <message>
        <source>The unfinished write recorded in %1 could not be finished: %2; the record and its temporary files are kept, and the next start tries again.</source>
        <translation>记录于 %1 的未完成写入无法完成：%2；该记录及其临时文件已保留，下次启动时再试。</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 不是普通文件</translation>
    </message>
    <message>
        <source>cannot replace %1 (%2)</source>
        <translation>无法替换 %1（%2）</translation>
    </message>
</context>
<context>
    <name>ProfileMessages</name>
    <message>
        <source>Only Create Six Profile mostly
</source>
        <translation>最多可以存储6个配置
</translation>
    </message>
    <message>
        <source>Please select a profile to Save
</source>
        <translation>请选择一个配置存储</translation>
    </message>
    <message>
        <source>Please select a profile to Open
</source>
        <translation>请选择一个配置打开</translation>
    </message>
    <message>
        <source>Please select a profile to copy
</source>
        <translation>请选择一个配置拷贝</translation>
    </message>
    <message>
        <source>Please keep a profile
</source>
        <translation>请至少保留一个配置文件</translation>
    </message>
    <message>
        <source>Please select a profile to delete
</source>
        <translation>请选择一个配置删除</translation>
    </message>
    <message>
        <source>Delete current profile ?</source>
        <translation>删除当前配置文件吗</translation>
    </message>
    <message>
        <source>A profile name cannot contain &quot;/&quot;, &quot;\&quot; or &quot;..&quot;
</source>
        <translation>配置名称不能包含 &quot;/&quot;、&quot;\&quot; 或 &quot;..&quot;
</translation>
    </message>
    <message>
        <source>Please enter a profile name
</source>
        <translation>请输入配置名称
</translation>
    </message>
    <message>
        <source>A profile name cannot contain line breaks or other control characters
</source>
        <translation>配置名称不能包含换行等控制字符
</translation>
    </message>
    <message>
        <source>The profile name is too long: a profile file name has at most 255 bytes
</source>
        <translation>配置名称太长：配置文件名最多255个字节
</translation>
    </message>
    <message>
        <source>A profile file of this name already exists
</source>
        <translation>已经有同名的配置文件
</translation>
    </message>
    <message>
        <source>Cannot save the profile file
</source>
        <translation>无法保存配置文件
</translation>
    </message>
    <message>
        <source>Cannot read the profile file
</source>
        <translation>无法读取配置文件
</translation>
    </message>
    <message>
        <source>Cannot delete the profile file
</source>
        <translation>无法删除配置文件
</translation>
    </message>
    <message>
        <source>Cannot rename the profile file
</source>
        <translation>无法重命名配置文件
</translation>
    </message>
    <message>
        <source>This file is not a keyboard configuration, so nothing was changed
</source>
        <translation>该文件不是键盘配置，未做任何更改
</translation>
    </message>
    <message>
        <source>The profile file there could not be used; it was kept as:
</source>
        <translation>原配置文件无法使用，已改名保留为：
</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>配置管理</translation>
    </message>
</context>
<context>
    <name>ProfileNames</name>
    <message>
        <source>Copy of </source>
        <translation>复制 </translation>
    </message>
</context>
<context>
    <name>ProfileStore</name>
    <message>
        <source>%1
</source>
        <translation>%1
</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>SettableFields</name>
    <message>
        <source>an effect code %1</source>
        <translation>灯效代码 %1</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 到 %2</translation>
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
    <name>Text</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1%2</source>
        <translation>%1%2</translation>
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
    <name>quenlar::DesktopSession</name>
    <message>
        <source>no graphical session here (DISPLAY and WAYLAND_DISPLAY are unset); the window cannot open</source>
        <translation>此处没有图形会话（DISPLAY 和 WAYLAND_DISPLAY 均未设置）；窗口无法打开</translation>
    </message>
    <message>
        <source>X11; starting the window again brings the running one to the front</source>
        <translation>X11；再次启动窗口会把正在运行的窗口带到最前面</translation>
    </message>
    <message>
        <source>Wayland; the desktop decides which window has the focus and where windows open. Starting the window again shows the running one, which comes to the front only where the desktop allows it (window activation). Desktops without a tray (GNOME without an extension) show no tray icon: the window is minimised instead of hidden</source>
        <translation>Wayland；由桌面决定哪个窗口获得焦点以及窗口在哪里打开。再次启动窗口会显示正在运行的窗口，但只有在桌面允许时（窗口激活）它才会来到最前面。没有托盘的桌面（未装扩展的 GNOME）不显示托盘图标：窗口会最小化，而不是隐藏</translation>
    </message>
    <message>
        <source>Wayland, but the window runs on X11 through XWayland, as QT_QPA_PLATFORM asks</source>
        <translation>Wayland，但窗口按 QT_QPA_PLATFORM 的要求通过 XWayland 在 X11 上运行</translation>
    </message>
    <message>
        <source>Wayland, but the window runs on X11 through XWayland: Qt&apos;s Wayland platform is not installed (Debian package qt6-wayland)</source>
        <translation>Wayland，但窗口通过 XWayland 在 X11 上运行：未安装 Qt 的 Wayland 平台（Debian 软件包 qt6-wayland）</translation>
    </message>
    <message>
        <source>none: QT_QPA_PLATFORM asks for %1, which draws the window in memory only</source>
        <translation>无：QT_QPA_PLATFORM 要求使用 %1，它只在内存中绘制窗口</translation>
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
        <source>Your changes have not been sent to the keyboard yet. Save them before closing?</source>
        <translation>您的更改尚未发送到键盘。要在关闭前保存吗？</translation>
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
    <message>
        <source>Written to the keyboard.</source>
        <translation>已写入键盘。</translation>
    </message>
    <message>
        <source>The home page %1 cannot be opened: the desktop has no program for web addresses.</source>
        <translation>无法打开主页 %1：桌面没有打开网址的程序。</translation>
    </message>
    <message>
        <source>No firmware update is offered for this keyboard.</source>
        <translation>此键盘没有可用的固件更新。</translation>
    </message>
    <message>
        <source>The firmware updater is not installed: %1 is missing.</source>
        <translation>未安装固件更新程序：缺少 %1。</translation>
    </message>
    <message>
        <source>The firmware updater %1 cannot be started.</source>
        <translation>无法启动固件更新程序 %1。</translation>
    </message>
</context>
<context>
    <name>quenlar::OpenRgbServerSwitch</name>
    <message>
        <source>Let OpenRGB clients drive the lights</source>
        <translation>允许 OpenRGB 客户端控制灯光</translation>
    </message>
    <message>
        <source>Layer for OpenRGB&apos;s Direct mode</source>
        <translation>OpenRGB 直接模式使用的图层</translation>
    </message>
    <message>
        <source>The OpenRGB server cannot reach this keyboard: the virtual keyboard lives in this window&apos;s memory only. Start the window with --device=virtual:FILE to share it with other programs.</source>
        <translation>OpenRGB 服务器无法访问此键盘：虚拟键盘只存在于本窗口的内存中。请用 --device=virtual:FILE 启动窗口，以便与其他程序共享。</translation>
    </message>
    <message>
        <source>The OpenRGB server choice cannot be remembered: %1</source>
        <translation>无法记住 OpenRGB 服务器的选择：%1</translation>
    </message>
    <message>
        <source>OpenRGB clients can drive the lights: server on %1.</source>
        <translation>OpenRGB 客户端现在可以控制灯光：服务器位于 %1。</translation>
    </message>
    <message>
        <source>it stopped unexpectedly.</source>
        <translation>它意外停止了。</translation>
    </message>
    <message>
        <source>it ended with status %1.</source>
        <translation>它以状态 %1 结束。</translation>
    </message>
    <message>
        <source>The OpenRGB server stopped: %1</source>
        <translation>OpenRGB 服务器已停止：%1</translation>
    </message>
    <message>
        <source>The OpenRGB server cannot be started: %1 is missing or cannot be run.</source>
        <translation>无法启动 OpenRGB 服务器：%1 不存在或无法运行。</translation>
    </message>
    <message>
        <source>Serving on %1</source>
        <translation>正在 %1 上提供服务</translation>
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
    <name>quenlar::PaintingView</name>
    <message>
        <source>PAINT KEYS</source>
        <translation>按键涂色</translation>
    </message>
    <message>
        <source>Click a key to paint it in the brush colour; click it again to make it dark.</source>
        <translation>单击按键将其涂成画笔颜色；再次单击使其熄灭。</translation>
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
    <name>quenlar::WaylandNotice</name>
    <message>
        <source>This window runs on Wayland, where the desktop decides which window has the focus and where windows open. Starting the program again shows this window; it comes to the front only where the desktop allows it.</source>
        <translation>此窗口运行在 Wayland 上，由桌面决定哪个窗口获得焦点以及窗口在哪里打开。再次启动程序会显示此窗口，但只有在桌面允许时它才会来到最前面。</translation>
    </message>
    <message>
        <source>The desktop shows no tray icons, so the window is minimised instead of hidden in the tray; bring it back from the desktop&apos;s window list.</source>
        <translation>桌面不显示托盘图标，因此窗口会最小化，而不是隐藏到托盘；请从桌面的窗口列表中把它找回来。</translation>
    </message>
</context>
<context>
    <name>quenlar::WindowAccessibility</name>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Minimise</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>向左</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>向上</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>向下</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Lit in %1</source>
        <translation>亮起，颜色 %1</translation>
    </message>
    <message>
        <source>Not lit</source>
        <translation>未亮起</translation>
    </message>
    <message>
        <source>Brush: choose a colour</source>
        <translation>画笔：选择颜色</translation>
    </message>
    <message>
        <source>Brush: preset colour %1 (%2)</source>
        <translation>画笔：预设颜色 %1（%2）</translation>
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
    <name>quenlar::dialogs::DialogAccessibility</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Browse: %1</source>
        <translation>浏览：%1</translation>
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
    <message>
        <source>Press a key…</source>
        <translation>请按一个键…</translation>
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
    <message>
        <source>Hold Esc to stop recording</source>
        <translation>按住 Esc 停止录制</translation>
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
    <message>
        <source>Profile saved.</source>
        <translation>配置已保存。</translation>
    </message>
    <message>
        <source>Profile loaded: Save sends it to the keyboard.</source>
        <translation>配置已加载：按“保存”将它发送到键盘。</translation>
    </message>
</context>
</TS>
