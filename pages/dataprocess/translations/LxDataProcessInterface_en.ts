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
        <source>char</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double-click to add characters and code values</source>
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
    <message>
        <source>The regular expression is too costly to check: the check gave up at its time or memory limit. Please simplify the expression.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubDataFormatWidget</name>
    <message>
        <source>SubDataFormatWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Server 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Server 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Server 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Server 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Server 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Client 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Client 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Client 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Client 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP Client 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus-TCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modbus-RTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profinet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RS-232</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ethernet/IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The space is full and cannot add more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>format </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has been communication </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>used. After deletion, the format of this communication will revert to Format 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubFirstWidget</name>
    <message>
        <source>SubFirstWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read count threshold</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubOutputWidget</name>
    <message>
        <source>SubOutputWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI Asending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI Descending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Point X Asending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Point X Descending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Point Y Asending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center Point Y Descending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Result Value Asending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Result Value Descending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unread completion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI unread completion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DecodeCount completion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DecodeCount NG completion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unread completion mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unread completion content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instant output enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One by one enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One by one Period</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubRepeatWidget</name>
    <message>
        <source>SubRepeatWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mult frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove repeated code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History frame filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prevent repeated reading time(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orientation filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Init orientation(Degree)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow orientation offset(Degree)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubStringFilterWidget</name>
    <message>
        <source>SubStringFilterWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regular express filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only letter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specified String</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>c:letter, d:digit, s:symbol  a:any, -:only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Barcode length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start with the specified string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End with the specified string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains the specified string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No contains the specified string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
