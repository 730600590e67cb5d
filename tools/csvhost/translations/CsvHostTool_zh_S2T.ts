<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>MainWindow</name>
    <message>
        <source>Network Settings</source>
        <translation>網絡設置</translation>
    </message>
    <message>
        <source>Local Host Address :</source>
        <translation>本地主機地址：</translation>
    </message>
    <message>
        <source>Start automatically upon startup</source>
        <translation>開機自啓動</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>清除日誌</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>狀態：</translation>
    </message>
    <message>
        <source>Create Server</source>
        <translation>創建服務</translation>
    </message>
    <message>
        <source>Connected device:</source>
        <translation>已連接設備：</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文簡體</translation>
    </message>
    <message>
        <source>Chinese Traditional </source>
        <translation>中文繁體 </translation>
    </message>
    <message>
        <source>Log Information:</source>
        <translation>日誌信息：</translation>
    </message>
    <message>
        <source>Close Server</source>
        <translation>關閉服務</translation>
    </message>
    <message>
        <source>Csv Host Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open window</source>
        <translation>打開窗口</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Are you sure you want to exit the program?</source>
        <translation>確認退出程序？</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>DectionResult</source>
        <translation>識別結果</translation>
    </message>
    <message>
        <source>CodeString</source>
        <translation>條碼內容</translation>
    </message>
    <message>
        <source>CodeType</source>
        <translation>碼類型</translation>
    </message>
    <message>
        <source>CodeLength</source>
        <translation>碼長度</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QualityGrade</source>
        <translation>碼質量總等級</translation>
    </message>
    <message>
        <source>DectionTimestamp</source>
        <translation>識別時間</translation>
    </message>
    <message>
        <source>TriggerTimestamp</source>
        <translation>觸發時間</translation>
    </message>
    <message>
        <source>TriggerNumber</source>
        <translation>觸發號</translation>
    </message>
    <message>
        <source>ImageNumber</source>
        <translation>圖像號</translation>
    </message>
    <message>
        <source>ROINumber</source>
        <translation>ROI號</translation>
    </message>
    <message>
        <source>ParamGroupNumber</source>
        <translation>參數組編號</translation>
    </message>
    <message>
        <source>AcquisitionElapsedTime</source>
        <translation>採集耗時</translation>
    </message>
    <message>
        <source>DetectElapsedTime</source>
        <translation>定位耗時</translation>
    </message>
    <message>
        <source>DecodingElapsedTime</source>
        <translation>算法耗時</translation>
    </message>
    <message>
        <source>DecodingScore</source>
        <translation>讀碼評分</translation>
    </message>
    <message>
        <source>Port already in use!</source>
        <translation>端口已經被使用！</translation>
    </message>
    <message>
        <source>ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service was created successfully.</source>
        <translation>服務器創建成功。</translation>
    </message>
    <message>
        <source>The service was shut down successfully.</source>
        <translation>服務器關閉成功。</translation>
    </message>
    <message>
        <source>There are new client connections.</source>
        <translation>有新的客戶端連接。</translation>
    </message>
    <message>
        <source>Client disconnects.</source>
        <translation>客戶端斷開連接。</translation>
    </message>
    <message>
        <source>The target file failed to open, please check whether the file is occupied by other programs.</source>
        <translation>目標文件打開失敗，請檢查文件是否被其他程序佔用。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: it does not come from a local network.</source>
        <translation>已拒絕來自 %1 的連接：它不在本地網絡中。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: %2 readers are connected already.</source>
        <translation>已拒絕來自 %1 的連接：已有 %2 台讀碼器連接。</translation>
    </message>
    <message>
        <source>A reader sent more than 1 MiB without completing an element and was disconnected.</source>
        <translation>讀碼器發送了超過 1 MiB 的數據卻未完成一個元素，已斷開連接。</translation>
    </message>
    <message>
        <source>The CSV folder &quot;%1&quot; lies outside %2; the rows go to %3.</source>
        <translation>CSV 文件夾「%1」不在 %2 之內；數據行寫入 %3。</translation>
    </message>
    <message>
        <source>The CSV folder &quot;%1&quot; has more than %2 levels or %3 bytes; the rows go to %4.</source>
        <translation>CSV 文件夾「%1」超過 %2 層或 %3 字節；數據行寫入 %4。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: %2 connections from that address are open already.</source>
        <translation>已拒絕來自 %1 的連接：該地址已有 %2 個連接。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: the system has no thread left to serve it.</source>
        <translation>已拒絕來自 %1 的連接：系統已無可用線程為其服務。</translation>
    </message>
    <message>
        <source>A connection from %1 completed no element within %2 s and was closed.</source>
        <translation>來自 %1 的連接在 %2 秒內未發送完整的元素，已關閉。</translation>
    </message>
    <message>
        <source>A connection from %1 stayed in the middle of an element for %2 s and was closed.</source>
        <translation>來自 %1 的連接持續 %2 秒處於元素發送中途，已關閉。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: with %2 of the %3 places taken, one address may hold %4.</source>
        <translation>已拒絕來自 %1 的連接：%3 個位置已佔用 %2 個，每個地址最多可佔 %4 個。</translation>
    </message>
    <message>
        <source>A connection from %1, silent for %2 s, was closed to make room for a connection from %3.</source>
        <translation>來自 %1 的連接已靜默 %2 秒，為給來自 %3 的連接騰出位置而關閉。</translation>
    </message>
    <message>
        <source>A connection from %1, one of %2 from that address, was closed in the middle of an element to make room for a connection from %3.</source>
        <translation>來自 %1 的連接（該地址的 %2 個連接之一）在元素發送中途被關閉，為來自 %3 的連接騰出位置。</translation>
    </message>
    <message>
        <source>Results that could not be read were not written: %1.</source>
        <translation>無法讀取的結果未寫入：%1。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列號</translation>
    </message>
    <message>
        <source>CSV file path</source>
        <translation>CSV文件路徑</translation>
    </message>
    <message>
        <source>Program has running!</source>
        <translation>程序已經在運行！</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
</TS>
