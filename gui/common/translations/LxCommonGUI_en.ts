<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>LxViewer::LxBaseWidget</name>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>LxViewer::LxDateTimeLineEdit</name>
    <message>
        <source>Enter a date and time as %1.</source>
        <translation>Enter a date and time as %1.</translation>
    </message>
</context>
<context>
    <name>LxViewer::LxDateTimeWidget</name>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Month</translation>
    </message>
</context>
<context>
    <name>LxInputRefusal</name>
    <message>
        <source>Enter a whole number from %1 to %2.</source>
        <translation>Enter a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2 with at most %3 decimals.</source>
        <translation>Enter a number from %1 to %2 with at most %3 decimals.</translation>
    </message>
</context>
<context>
    <name>LxIpLineEdit</name>
    <message>
        <source>Each of the four numbers of an address is 0 to 255.</source>
        <translation>Each of the four numbers of an address is 0 to 255.</translation>
    </message>
</context>
</TS>
