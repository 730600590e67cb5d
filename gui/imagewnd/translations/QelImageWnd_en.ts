<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CMainWindow</name>
    <message>
        <location filename="../window/CMainWindow.cpp" line="0"/>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <location filename="../window/CMainWindow.cpp" line="0"/>
        <source>Image (*.png *.bmp *.jpg)</source>
        <translation>Image (*.png *.bmp *.jpg)</translation>
    </message>
</context>
<context>
    <name>FloatAreaWidget</name>
    <message>
        <location filename="../window/FloatAreaWidget.ui" line="0"/>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
</TS>
