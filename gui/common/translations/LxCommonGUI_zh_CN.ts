<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LxViewer::LxBaseWidget</name>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>LxViewer::LxDateTimeLineEdit</name>
    <message>
        <source>Enter a date and time as %1.</source>
        <translation>请按 %1 的格式输入日期和时间。</translation>
    </message>
</context>
<context>
    <name>LxViewer::LxDateTimeWidget</name>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
</context>
<context>
    <name>LxInputRefusal</name>
    <message>
        <source>Enter a whole number from %1 to %2.</source>
        <translation>请输入 %1 到 %2 之间的整数。</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2 with at most %3 decimals.</source>
        <translation>请输入 %1 到 %2 之间、最多 %3 位小数的数值。</translation>
    </message>
</context>
<context>
    <name>LxIpLineEdit</name>
    <message>
        <source>Each of the four numbers of an address is 0 to 255.</source>
        <translation>地址的四个数字均须在 0 到 255 之间。</translation>
    </message>
</context>
</TS>
