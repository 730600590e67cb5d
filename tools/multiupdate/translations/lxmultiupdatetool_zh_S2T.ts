<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>IPConfig</name>
    <message>
        <source>Enter the host number, or a whole address in the network %1.x.</source>
        <translation>請輸入主機號，或網路 %1.x 中的完整位址。</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Geteway</source>
        <translation>網關</translation>
    </message>
    <message>
        <source>Lx MultiUpdate Tool</source>
        <translation>Lx MultiUpdate Tool</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>IP conflict detected.</source>
        <translation>檢測到IP衝突</translation>
    </message>
    <message>
        <source>IPConfig</source>
        <translation>IPConfig</translation>
    </message>
    <message>
        <source>Invalid IP address!</source>
        <translation>非法IP地址！</translation>
    </message>
    <message>
        <source>StaticIP</source>
        <translation>靜態IP</translation>
    </message>
    <message>
        <source>SubnetMask</source>
        <translation>子網掩碼</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>All Devices</source>
        <translation>所有設備</translation>
    </message>
    <message>
        <source>Bin file detection error</source>
        <translation>Bin文件檢測錯誤</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文簡體</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <translation>中文繁體</translation>
    </message>
    <message>
        <source>Connectable Devices</source>
        <translation>可連接設備</translation>
    </message>
    <message>
        <source>Device Display</source>
        <translation>設備顯示</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>設備IP</translation>
    </message>
    <message>
        <source>Device IP address conflict</source>
        <translation>設備IP地址衝突</translation>
    </message>
    <message>
        <source>Device SN</source>
        <translation>設備SN</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>設備型號</translation>
    </message>
    <message>
        <source>Device connection failed</source>
        <translation>設備連接失敗</translation>
    </message>
    <message>
        <source>Root password of the readers:</source>
        <translation>讀碼器的 root 密碼：</translation>
    </message>
    <message>
        <source>Device upgrade successful</source>
        <translation>設備升級成功</translation>
    </message>
    <message>
        <source>Same device as above</source>
        <translation>與上方所列為同一設備</translation>
    </message>
    <message>
        <source>Same device as above: %1</source>
        <translation>與上方所列為同一設備：%1</translation>
    </message>
    <message>
        <source>Do you want to close the current window</source>
        <translation>你確定關閉當前窗口嗎?</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Extract the bin file...</source>
        <translation>解壓縮bin文件...</translation>
    </message>
    <message>
        <source>Failed to upgrade hardware firmware</source>
        <translation>升級硬件固件失敗</translation>
    </message>
    <message>
        <source>Failed to upgrade hardware firmware(MCU)</source>
        <translation>升級硬件固件（MCU）失敗</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>文件路徑:</translation>
    </message>
    <message>
        <source>File name exception</source>
        <translation>文件名異常</translation>
    </message>
    <message>
        <source>Lx MultiUpdate Tool</source>
        <translation>Lx MultiUpdate Tool</translation>
    </message>
    <message>
        <source>It is not a bin file.</source>
        <translation>非bin文件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Please select a bin file.</source>
        <translation>請選擇一個bin文件</translation>
    </message>
    <message>
        <source>Please select device.</source>
        <translation>請選擇設備</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進度</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>掃描</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選擇</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>Status Description</source>
        <translation>狀態說明</translation>
    </message>
    <message>
        <source>The Bin file does not match your device model</source>
        <translation>Bin文件與您的設備型號不匹配</translation>
    </message>
    <message>
        <source>The Device is in use</source>
        <translation>設備已被佔用</translation>
    </message>
    <message>
        <source>The file is not exists.</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>類型</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升級</translation>
    </message>
    <message>
        <source>Upgrade failed, failed to extract the bin file</source>
        <translation>升級失敗，無法提取bin文件</translation>
    </message>
    <message>
        <source>Upgrade failed, software verification unsuccessful</source>
        <translation>升級失敗，軟件驗證不成功</translation>
    </message>
    <message>
        <source>Upgrading hardware...</source>
        <translation>正在升級硬件...</translation>
    </message>
    <message>
        <source>Upload Bin file failed</source>
        <translation>上傳bin文件失敗</translation>
    </message>
    <message>
        <source>Upload the bin file...</source>
        <translation>上傳bin文件...</translation>
    </message>
    <message>
        <source>Verifying software upgrade...</source>
        <translation>正在驗證軟件升級...</translation>
    </message>
    <message>
        <source>Verifying the bin file...</source>
        <translation>正在驗證bin文件...</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Program has running!</source>
        <translation>程序已經在運行！</translation>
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
</TS>
