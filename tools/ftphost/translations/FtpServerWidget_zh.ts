<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>Choose the folder that the server shares.</source>
        <translation>请选择服务器共享的文件夹。</translation>
    </message>
    <message>
        <source>Enter a password.</source>
        <translation>请输入密码。</translation>
    </message>
    <message>
        <source>Enter a user name.</source>
        <translation>请输入用户名。</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Access Path:</source>
        <translation>访问地址：</translation>
    </message>
    <message>
        <source>Are you sure you want to exit the program?</source>
        <translation>确定要退出程序吗？</translation>
    </message>
    <message>
        <source>Auto Clear Image</source>
        <translation>自动清图</translation>
    </message>
    <message>
        <source>Auto Run:</source>
        <translation>开机自启动：</translation>
    </message>
    <message>
        <source>By Number</source>
        <translation>按数目清图</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>按时间清图</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文简体</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <translation>中文繁体</translation>
    </message>
    <message>
        <source>Clear Image Mode</source>
        <translation>清图模式</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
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
        <translation>启用</translation>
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
        <translation>图片保存数目</translation>
    </message>
    <message>
        <source>Image Save Time</source>
        <translation>图片保存时间</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Not Enabled</source>
        <translation>不启用</translation>
    </message>
    <message>
        <source>Open window</source>
        <translation>打开窗口</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Port already in use!</source>
        <translation>端口已经在使用！</translation>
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
        <translation>输入参数错误！</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>The server is running, sure you want to quit?</source>
        <translation>服务器正在运行，确定要退出吗？</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用户：</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The FTP server could not be started!</source>
        <translation>FTP服务器启动失败！</translation>
    </message>
    <message>
        <source>The FTP server could not be reopened; retrying.</source>
        <translation>FTP服务器重新打开失败，正在重试。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Program has running!</source>
        <translation>程序已经在运行！</translation>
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
        <translation>请输入 %1 到 %2 之间的整数。</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2 with at most %3 decimals.</source>
        <translation>请输入 %1 到 %2 之间、最多 %3 位小数的数值。</translation>
    </message>
</context>
</TS>
