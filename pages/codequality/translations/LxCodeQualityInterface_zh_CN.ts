<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LxCodeQualityWidget</name>
    <message>
        <source>LxCodeQualityWidget</source>
        <translation>LxCodeQualityWidget</translation>
    </message>
    <message>
        <source>BarCode</source>
        <translation>条码</translation>
    </message>
    <message>
        <source>QR Code</source>
        <translation>QR码</translation>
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
        <translation>等级 A</translation>
    </message>
    <message>
        <source>Level B</source>
        <translation>等级 B</translation>
    </message>
    <message>
        <source>Level C</source>
        <translation>等级 C</translation>
    </message>
    <message>
        <source>Level D</source>
        <translation>等级 D</translation>
    </message>
    <message>
        <source>Level F</source>
        <translation>等级 F</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>|Level A|</source>
        <translation>|等级 A|</translation>
    </message>
    <message>
        <source>|Level B|</source>
        <translation>|等级 B|</translation>
    </message>
    <message>
        <source>|Level C|</source>
        <translation>|等级 C|</translation>
    </message>
    <message>
        <source>|Level D|</source>
        <translation>|等级 D|</translation>
    </message>
    <message>
        <source>|Level F|</source>
        <translation>|等级 F|</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是默认值</translation>
    </message>
    <message>
        <source>%1 in row %2</source>
        <translation>%1（第 %2 行）</translation>
    </message>
    <message>
        <source>%1 must be below %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 必须低于 %2（%3）：分级标准规定了等级的顺序。</translation>
    </message>
    <message>
        <source>%1 must not be above %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 不得高于 %2（%3）：分级标准规定了等级的顺序。</translation>
    </message>
    <message>
        <source>%1 must be above %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 必须高于 %2（%3）：分级标准规定了等级的顺序。</translation>
    </message>
    <message>
        <source>%1 must not be below %2 (%3): the grading standard orders the levels so.</source>
        <translation>%1 不得低于 %2（%3）：分级标准规定了等级的顺序。</translation>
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
        <translation>评价标准</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不启用</translation>
    </message>
    <message>
        <source>ISO/IEC 15416</source>
        <translation>ISO/IEC 15416</translation>
    </message>
    <message>
        <source>Sub item params</source>
        <translation>子项参数</translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation>全部恢复默认</translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation>子项等级</translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation>等级区间设置</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解码</translation>
    </message>
    <message>
        <source>Edge Determination</source>
        <translation>边缘判定</translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation>符号对比度</translation>
    </message>
    <message>
        <source>Minimal Reflectance</source>
        <translation>最小反射率</translation>
    </message>
    <message>
        <source>Minimal Edge Contrast</source>
        <translation>最小边缘对比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>调制比</translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation>静区</translation>
    </message>
    <message>
        <source>Decodability</source>
        <translation>可解码度</translation>
    </message>
    <message>
        <source>Defects</source>
        <translation>缺陷度</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是默认值</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation>将恢复所有子项等级设置，是否继续？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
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
        <translation>评价标准</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不启用</translation>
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
        <translation>子项参数</translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation>全部恢复默认</translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation>子项等级</translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation>等级区间设置</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解码</translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation>符号对比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>调制比</translation>
    </message>
    <message>
        <source>Fixed Pattern Damage</source>
        <translation>固定图形损伤</translation>
    </message>
    <message>
        <source>Reflectance Margin</source>
        <translation>反射率余量</translation>
    </message>
    <message>
        <source>Unused Error Correction</source>
        <translation>未使用纠错</translation>
    </message>
    <message>
        <source>Axial Nonuniformity</source>
        <translation>轴向不均匀性</translation>
    </message>
    <message>
        <source>Grid Nonuniformity</source>
        <translation>网格不均匀性</translation>
    </message>
    <message>
        <source>Cell Contrast</source>
        <translation>单元对比度</translation>
    </message>
    <message>
        <source>Cell Modulation</source>
        <translation>单元调制比</translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation>静区</translation>
    </message>
    <message>
        <source>Angular Distortion</source>
        <translation>角度畸变</translation>
    </message>
    <message>
        <source>Module Fill</source>
        <translation>模块填充</translation>
    </message>
    <message>
        <source>Print Growth Horizontal</source>
        <translation>水平印刷增长</translation>
    </message>
    <message>
        <source>Print Growth Vertical</source>
        <translation>垂直印刷增长</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是默认值</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation>将恢复所有子项等级设置，是否继续？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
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
        <translation>评价标准</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不启用</translation>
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
        <translation>子项参数</translation>
    </message>
    <message>
        <source>Restore all to default</source>
        <translation>全部恢复默认</translation>
    </message>
    <message>
        <source>Sub item level</source>
        <translation>子项等级</translation>
    </message>
    <message>
        <source>Level interval set</source>
        <translation>等级区间设置</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解码</translation>
    </message>
    <message>
        <source>Symbol Contrast</source>
        <translation>符号对比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>调制比</translation>
    </message>
    <message>
        <source>Fixed Pattern Damage</source>
        <translation>固定图形损伤</translation>
    </message>
    <message>
        <source>Reflectance Margin</source>
        <translation>反射率余量</translation>
    </message>
    <message>
        <source>Unused Error Correction</source>
        <translation>未使用纠错</translation>
    </message>
    <message>
        <source>Axial Nonuniformity</source>
        <translation>轴向不均匀性</translation>
    </message>
    <message>
        <source>Grid Nonuniformity</source>
        <translation>网格不均匀性</translation>
    </message>
    <message>
        <source>Format Information Damage</source>
        <translation>格式信息损伤</translation>
    </message>
    <message>
        <source>Version Information Damage</source>
        <translation>版本信息损伤</translation>
    </message>
    <message>
        <source>Cell Contrast</source>
        <translation>单元对比度</translation>
    </message>
    <message>
        <source>Cell Modulation</source>
        <translation>单元调制比</translation>
    </message>
    <message>
        <source>Already set default</source>
        <translation>已是默认值</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>All sub-item level settings will be restored. Do you want to continue?</source>
        <translation>将恢复所有子项等级设置，是否继续？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
