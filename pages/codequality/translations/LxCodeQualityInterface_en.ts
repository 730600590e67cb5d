<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>LxCodeQualityWidget</name>
    <message>
        <source>LxCodeQualityWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BarCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QR Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataMatrix</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScoreWidget</name>
    <message>
        <source>ScoreWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|Level A|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|Level B|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|Level C|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|Level D|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>|Level F|</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 in row %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be below %2 (%3): the grading standard orders the levels so.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must not be above %2 (%3): the grading standard orders the levels so.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be above %2 (%3): the grading standard orders the levels so.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must not be below %2 (%3): the grading standard orders the levels so.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubBarWidget</name>
    <message>
        <source>SubBarWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluate standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO/IEC 15416</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub item params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Determination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimal Reflectance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimal Edge Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decodability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubDmWidget</name>
    <message>
        <source>SubDmWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluate standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO/IEC 15415</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO/IEC TR 29158</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SAE AS 9132</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO/IEC 16022</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEMI T10-0701</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub item params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed Pattern Damage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reflectance Margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unused Error Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Axial Nonuniformity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid Nonuniformity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell Modulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angular Distortion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Module Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Growth Horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Growth Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubQrWidget</name>
    <message>
        <source>SubQrWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Evaluate standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO/IEC 15415</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO/IEC TR 29158</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub item params</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed Pattern Damage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reflectance Margin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unused Error Correction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Axial Nonuniformity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid Nonuniformity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format Information Damage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version Information Damage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cell Modulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
