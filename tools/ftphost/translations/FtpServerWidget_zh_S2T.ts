<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>MainWindow</name>
    <message>
        <source>Choose the folder that the server shares.</source>
        <translation>請選擇伺服器共用的資料夾。</translation>
    </message>
    <message>
        <source>Enter a password.</source>
        <translation>請輸入密碼。</translation>
    </message>
    <message>
        <source>Enter a user name.</source>
        <translation>請輸入使用者名稱。</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Access Path:</source>
        <translation>訪問地址：</translation>
    </message>
    <message>
        <source>Are you sure you want to exit the program?</source>
        <translation>確定要退出程序嗎？</translation>
    </message>
    <message>
        <source>Auto Clear Image</source>
        <translation>自動清圖</translation>
    </message>
    <message>
        <source>Auto Run:</source>
        <translation>開機自啓動：</translation>
    </message>
    <message>
        <source>By Number</source>
        <translation>按數目清圖</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>按時間清圖</translation>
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
        <source>Clear Image Mode</source>
        <translation>清圖模式</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Date Saving</source>
        <translation>按日期保存</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>天</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>啓用</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Ftp Host Tool</source>
        <translation>Ftp Host Tool</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Image Save Number</source>
        <translation>圖片保存數目</translation>
    </message>
    <message>
        <source>Image Save Time</source>
        <translation>圖片保存時間</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Not Enabled</source>
        <translation>不啓用</translation>
    </message>
    <message>
        <source>Open window</source>
        <translation>打開窗口</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密碼：</translation>
    </message>
    <message>
        <source>Port already in use!</source>
        <translation>端口已經在使用！</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Some parameter error!</source>
        <translation>輸入參數錯誤！</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>啓動</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>The server is running, sure you want to quit?</source>
        <translation>服務器正在運行，確定要退出嗎？</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用戶：</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>The FTP server could not be started!</source>
        <translation>FTP服務器啓動失敗！</translation>
    </message>
    <message>
        <source>The FTP server could not be reopened; retrying.</source>
        <translation>FTP服務器重新打開失敗，正在重試。</translation>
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
    <message>
        <source>FtpServer</source>
        <translation>FtpServer</translation>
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
