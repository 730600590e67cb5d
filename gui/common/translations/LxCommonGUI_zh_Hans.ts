<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>LxViewer::LxBaseWidget</name>
    <message>
        <source>Restore</source>
        <translation>還原</translation>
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
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>LxViewer::LxDateTimeLineEdit</name>
    <message>
        <source>Enter a date and time as %1.</source>
        <translation>請按 %1 的格式輸入日期和時間。</translation>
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
        <translation>請輸入 %1 到 %2 之間的整數。</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2 with at most %3 decimals.</source>
        <translation>請輸入 %1 到 %2 之間、最多 %3 位小數的數值。</translation>
    </message>
</context>
<context>
    <name>LxIpLineEdit</name>
    <message>
        <source>Each of the four numbers of an address is 0 to 255.</source>
        <translation>位址的四個數字均須在 0 到 255 之間。</translation>
    </message>
</context>
</TS>
