<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>LxCodeQualityWidget</name>
    <message>
        <source>LxCodeQualityWidget</source>
        <translation>LxCodeQualityWidget</translation>
    </message>
    <message>
        <source>BarCode</source>
        <translation>條碼</translation>
    </message>
    <message>
        <source>QR Code</source>
        <translation>QR碼</translation>
    </message>
    <message>
        <source>DataMatrix</source>
        <translation>DataMatrix</translation>
    </message>
</context>
<context>
    <name>ScoreWidget</name>
    <message>
        <source>ScoreWidget</source>
        <translation>ScoreWidget</translation>
    </message>
    <message>
        <source>Level A</source>
        <translation>等級 A</translation>
    </message>
    <message>
        <source>Level B</source>
        <translation>等級 B</translation>
    </message>
    <message>
        <source>Level C</source>
        <translation>等級 C</translation>
    </message>
    <message>
        <source>Level D</source>
        <translation>等級 D</translation>
    </message>
    <message>
        <source>Level F</source>
        <translation>等級 F</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>恢復預設</translation>
    </message>
    <message>
        <source>|Level A|</source>
        <translation>|等級 A|</translation>
    </message>
    <message>
        <source>|Level B|</source>
        <translation>|等級 B|</translation>
    </message>
    <message>
        <source>|Level C|</source>
        <translation>|等級 C|</translation>
    </message>
    <message>
        <source>|Level D|</source>
        <translation>|等級 D|</translation>
    </message>
    <message>
        <source>|Level F|</source>
        <translation>|等級 F|</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是預設值</translation>
    </message>
    <message>
        <source>%1 in row %2</source>
        <translation>%1（第 %2 行）</translation>
    </message>
    <message>
        <source>%1 must be below %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 必須低於 %2（%3）：分級標準規定了等級的順序。</translation>
    </message>
    <message>
        <source>%1 must not be above %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 不得高於 %2（%3）：分級標準規定了等級的順序。</translation>
    </message>
    <message>
        <source>%1 must be above %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 必須高於 %2（%3）：分級標準規定了等級的順序。</translation>
    </message>
    <message>
        <source>%1 must not be below %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 不得低於 %2（%3）：分級標準規定了等級的順序。</translation>
    </message>
</context>
<context>
    <name>SubBarWidget</name>
    <message>
        <source>SubBarWidget</source>
        <translation>SubBarWidget</translation>
    </message>
    <message>
        <source>Evaluate standard</source>
        <translation>評價標準</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不啟用</translation>
    </message>
    <message>
        <source>ISO/IEC 15416</source>
        <translation>ISO/IEC 15416</translation>
    </message>
    <message>
        <source>Sub item params</source>
        <translation>子項參數</translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation>全部恢復預設</translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation>子項等級</translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation>等級區間設定</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解碼</translation>
    </message>
    <message>
        <source>Edge Determination</source>
        <translation>邊緣判定</translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation>符號對比度</translation>
    </message>
    <message>
        <source>Minimal Reflectance</source>
        <translation>最小反射率</translation>
    </message>
    <message>
        <source>Minimal Edge Contrast</source>
        <translation>最小邊緣對比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>調製比</translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation>靜區</translation>
    </message>
    <message>
        <source>Decodability</source>
        <translation>可解碼度</translation>
    </message>
    <message>
        <source>Defects</source>
        <translation>缺陷度</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是預設值</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation>將恢復所有子項等級設定，是否繼續？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SubDmWidget</name>
    <message>
        <source>SubDmWidget</source>
        <translation>SubDmWidget</translation>
    </message>
    <message>
        <source>Evaluate standard</source>
        <translation>評價標準</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不啟用</translation>
    </message>
    <message>
        <source>ISO/IEC 15415</source>
        <translation>ISO/IEC 15415</translation>
    </message>
    <message>
        <source>ISO/IEC TR 29158</source>
        <translation>ISO/IEC TR 29158</translation>
    </message>
    <message>
        <source>SAE AS 9132</source>
        <translation>SAE AS 9132</translation>
    </message>
    <message>
        <source>ISO/IEC 16022</source>
        <translation>ISO/IEC 16022</translation>
    </message>
    <message>
        <source>SEMI T10-0701</source>
        <translation>SEMI T10-0701</translation>
    </message>
    <message>
        <source>Sub item params</source>
        <translation>子項參數</translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation>全部恢復預設</translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation>子項等級</translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation>等級區間設定</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解碼</translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation>符號對比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>調製比</translation>
    </message>
    <message>
        <source>Fixed Pattern Damage</source>
        <translation>固定圖形損傷</translation>
    </message>
    <message>
        <source>Reflectance Margin</source>
        <translation>反射率餘量</translation>
    </message>
    <message>
        <source>Unused Error Correction</source>
        <translation>未使用糾錯</translation>
    </message>
    <message>
        <source>Axial Nonuniformity</source>
        <translation>軸向不均勻性</translation>
    </message>
    <message>
        <source>Grid Nonuniformity</source>
        <translation>網格不均勻性</translation>
    </message>
    <message>
        <source>Cell Contrast</source>
        <translation>單元對比度</translation>
    </message>
    <message>
        <source>Cell Modulation</source>
        <translation>單元調製比</translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation>靜區</translation>
    </message>
    <message>
        <source>Angular Distortion</source>
        <translation>角度畸變</translation>
    </message>
    <message>
        <source>Module Fill</source>
        <translation>模組填充</translation>
    </message>
    <message>
        <source>Print Growth Horizontal</source>
        <translation>水平印刷增長</translation>
    </message>
    <message>
        <source>Print Growth Vertical</source>
        <translation>垂直印刷增長</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是預設值</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation>將恢復所有子項等級設定，是否繼續？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SubQrWidget</name>
    <message>
        <source>SubQrWidget</source>
        <translation>SubQrWidget</translation>
    </message>
    <message>
        <source>Evaluate standard</source>
        <translation>評價標準</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不啟用</translation>
    </message>
    <message>
        <source>ISO/IEC 15415</source>
        <translation>ISO/IEC 15415</translation>
    </message>
    <message>
        <source>ISO/IEC TR 29158</source>
        <translation>ISO/IEC TR 29158</translation>
    </message>
    <message>
        <source>Sub item params</source>
        <translation>子項參數</translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation>全部恢復預設</translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation>子項等級</translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation>等級區間設定</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解碼</translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation>符號對比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>調製比</translation>
    </message>
    <message>
        <source>Fixed Pattern Damage</source>
        <translation>固定圖形損傷</translation>
    </message>
    <message>
        <source>Reflectance Margin</source>
        <translation>反射率餘量</translation>
    </message>
    <message>
        <source>Unused Error Correction</source>
        <translation>未使用糾錯</translation>
    </message>
    <message>
        <source>Axial Nonuniformity</source>
        <translation>軸向不均勻性</translation>
    </message>
    <message>
        <source>Grid Nonuniformity</source>
        <translation>網格不均勻性</translation>
    </message>
    <message>
        <source>Format Information Damage</source>
        <translation>格式資訊損傷</translation>
    </message>
    <message>
        <source>Version Information Damage</source>
        <translation>版本資訊損傷</translation>
    </message>
    <message>
        <source>Cell Contrast</source>
        <translation>單元對比度</translation>
    </message>
    <message>
        <source>Cell Modulation</source>
        <translation>單元調製比</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是預設值</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation>將恢復所有子項等級設定，是否繼續？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
