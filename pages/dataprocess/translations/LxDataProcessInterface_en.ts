<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AsciiTableInterface</name>
    <message>
        <source>ASCII table</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AsciiTableWidget</name>
    <message>
        <source>AsciiTableWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to add characters and code values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>char</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>value</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormatEditInterface</name>
    <message>
        <source>Format Edit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FormatEditWidget</name>
    <message>
        <source>FormatEditWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ASCII table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carriage Return</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect Cost Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Cost Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognize Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Feed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code String</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm Cost time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Code Score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Param Group SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Center Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text insert format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>String</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End insert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Insert Enter Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Insert Line feed Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Empty Result Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solution Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Char score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The content format exceeds the limit, saving failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LxDataProcessWidget</name>
    <message>
        <source>LxDataProcessWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The reader refused the value of %1 (code %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read code success config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat data filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>String Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data output format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegularExpressInterface</name>
    <message>
        <source>Regular Express</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegularExpressWidget</name>
    <message>
        <source>RegularExpressWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regex match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regex syntax errors ! please enter the correct regular expression.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regex express check ok.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing to the reader failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The regular expression was not checked: LxRegexCheck was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The regular expression was not checked: LxRegexCheck does not start.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
