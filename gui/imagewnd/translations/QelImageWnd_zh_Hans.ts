<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>CMainWindow</name>
    <message>
        <location filename="../window/CMainWindow.cpp" line="0"/>
        <source>Open File</source>
        <translation>打開檔案</translation>
    </message>
    <message>
        <location filename="../window/CMainWindow.cpp" line="0"/>
        <source>Image (*.png *.bmp *.jpg)</source>
        <translation>圖像 (*.png *.bmp *.jpg)</translation>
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
