<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LxTriggerConfigWidgetImpl</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>Trigger Config</source>
        <translation>觸發配置</translation>
    </message>
    <message>
        <source>Trigger Stop Config</source>
        <translation>觸發停止配置</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Too long: at most %1 bytes, this text has %2.</source>
        <translation>過長：最多 %1 位元組，此文字有 %2 位元組。</translation>
    </message>
    <message>
        <source>Trigger Mode</source>
        <translation>觸發模式</translation>
    </message>
    <message>
        <source>Trigger Source</source>
        <translation>觸發源</translation>
    </message>
    <message>
        <source>Software Trigger</source>
        <translation>軟觸發</translation>
    </message>
    <message>
        <source>Trigger Delay(ms)</source>
        <translation>觸發延時(ms)</translation>
    </message>
    <message>
        <source>Follow IO level signal</source>
        <translation>跟隨IO電平訊號</translation>
    </message>
    <message>
        <source>Trigger Cache</source>
        <translation>觸發快取</translation>
    </message>
    <message>
        <source>Key Trigger</source>
        <translation>按鍵觸發</translation>
    </message>
    <message>
        <source>TCP Port</source>
        <translation>TCP埠</translation>
    </message>
    <message>
        <source>Fuzzy Command Matching</source>
        <translation>指令模糊匹配</translation>
    </message>
    <message>
        <source>Command Format</source>
        <translation>指令格式</translation>
    </message>
    <message>
        <source>Start Trigger Command</source>
        <translation>開始觸發指令</translation>
    </message>
    <message>
        <source>FTP Save Image Command</source>
        <translation>FTP存圖指令</translation>
    </message>
    <message>
        <source>Auto Trigger Interval(ms)</source>
        <translation>自動觸發間隔(ms)</translation>
    </message>
    <message>
        <source>Sensing Sensitivity</source>
        <translation>感應靈敏度</translation>
    </message>
    <message>
        <source>Sensing Wait Period(ms)</source>
        <translation>感應等待時間(ms)</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>伺服器IP</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>伺服器埠</translation>
    </message>
    <message>
        <source>Heartbeat Enable</source>
        <translation>心跳使能</translation>
    </message>
    <message>
        <source>Heartbeat Command</source>
        <translation>心跳指令</translation>
    </message>
    <message>
        <source>Heartbeat Interval(ms)</source>
        <translation>心跳間隔(ms)</translation>
    </message>
    <message>
        <source>UDP Port</source>
        <translation>UDP埠</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Flow Control</source>
        <translation>流控</translation>
    </message>
    <message>
        <source>Stop Bit</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>Parity Bit</source>
        <translation>校驗位</translation>
    </message>
    <message>
        <source>Data Bit</source>
        <translation>資料位</translation>
    </message>
    <message>
        <source>Stop Condition</source>
        <translation>停止條件</translation>
    </message>
    <message>
        <source>Triggered Frame Count</source>
        <translation>觸發幀數</translation>
    </message>
    <message>
        <source>Trigger Duration(ms)</source>
        <translation>觸發時長(ms)</translation>
    </message>
    <message>
        <source>Decoding Count</source>
        <translation>解碼數量</translation>
    </message>
    <message>
        <source>Code Counting Enable</source>
        <translation>碼計數使能</translation>
    </message>
    <message>
        <source>Stop Trigger Command</source>
        <translation>停止觸發指令</translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>單次</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>保持</translation>
    </message>
    <message>
        <source>TcpServer</source>
        <translation>TCP伺服器</translation>
    </message>
    <message>
        <source>AutoTrigger</source>
        <translation>自動觸發</translation>
    </message>
    <message>
        <source>SensingTrigger</source>
        <translation>感應觸發</translation>
    </message>
    <message>
        <source>TcpClient</source>
        <translation>TCP客戶端</translation>
    </message>
    <message>
        <source>Udp</source>
        <translation>UDP</translation>
    </message>
    <message>
        <source>RS-232</source>
        <translation>RS-232</translation>
    </message>
    <message>
        <source>IOTrigger</source>
        <translation>IO觸發</translation>
    </message>
    <message>
        <source>SoftwareTrigger</source>
        <translation>軟觸發</translation>
    </message>
    <message>
        <source>Master-Slave</source>
        <translation>主從</translation>
    </message>
    <message>
        <source>String</source>
        <translation>字串</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>十六進位</translation>
    </message>
    <message>
        <source>FrameCount</source>
        <translation>幀數</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>時長</translation>
    </message>
    <message>
        <source>DecodeCount</source>
        <translation>解碼數量</translation>
    </message>
    <message>
        <source>StopCommand</source>
        <translation>停止指令</translation>
    </message>
    <message>
        <source>RtsCts</source>
        <translation>RTS/CTS</translation>
    </message>
    <message>
        <source>XonXoff</source>
        <translation>XON/XOFF</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校驗</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校驗</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>執行</translation>
    </message>
</context>
<context>
    <name>TriggerConfigWdgImpl</name>
    <message>
        <source>TCP Server</source>
        <translation>TCP伺服器</translation>
    </message>
    <message>
        <source>Auto Trigger</source>
        <translation>自動觸發</translation>
    </message>
    <message>
        <source>Sensing Trigger</source>
        <translation>感應觸發</translation>
    </message>
    <message>
        <source>TCP Client</source>
        <translation>TCP客戶端</translation>
    </message>
    <message>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <source>RS-232</source>
        <translation>RS-232</translation>
    </message>
</context>
<context>
    <name>TriggerStopConfigWdg</name>
    <message>
        <source>Config </source>
        <translation>配置 </translation>
    </message>
</context>
<context>
    <name>IpValidator</name>
    <message>
        <source>Enter an IPv4 address: four numbers from 0 to 255 joined by dots.</source>
        <translation>請輸入 IPv4 位址：四個 0 到 255 之間的數字，以點分隔。</translation>
    </message>
</context>
</TS>
