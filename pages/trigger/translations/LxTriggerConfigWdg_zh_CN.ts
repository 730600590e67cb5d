<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LxTriggerConfigWidgetImpl</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Trigger Config</source>
        <translation>触发配置</translation>
    </message>
    <message>
        <source>Trigger Stop Config</source>
        <translation>触发停止配置</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Too long: at most %1 bytes, this text has %2.</source>
        <translation>过长：最多 %1 字节，此文本有 %2 字节。</translation>
    </message>
    <message>
        <source>Trigger Mode</source>
        <translation>触发模式</translation>
    </message>
    <message>
        <source>Trigger Source</source>
        <translation>触发源</translation>
    </message>
    <message>
        <source>Software Trigger</source>
        <translation>软触发</translation>
    </message>
    <message>
        <source>Trigger Delay(ms)</source>
        <translation>触发延时(ms)</translation>
    </message>
    <message>
        <source>Follow IO level signal</source>
        <translation>跟随IO电平信号</translation>
    </message>
    <message>
        <source>Trigger Cache</source>
        <translation>触发缓存</translation>
    </message>
    <message>
        <source>Key Trigger</source>
        <translation>按键触发</translation>
    </message>
    <message>
        <source>TCP Port</source>
        <translation>TCP端口</translation>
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
        <translation>开始触发指令</translation>
    </message>
    <message>
        <source>FTP Save Image Command</source>
        <translation>FTP存图指令</translation>
    </message>
    <message>
        <source>Auto Trigger Interval(ms)</source>
        <translation>自动触发间隔(ms)</translation>
    </message>
    <message>
        <source>Sensing Sensitivity</source>
        <translation>感应灵敏度</translation>
    </message>
    <message>
        <source>Sensing Wait Period(ms)</source>
        <translation>感应等待时间(ms)</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>服务器端口</translation>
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
        <translation>心跳间隔(ms)</translation>
    </message>
    <message>
        <source>UDP Port</source>
        <translation>UDP端口</translation>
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
        <translation>校验位</translation>
    </message>
    <message>
        <source>Data Bit</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Stop Condition</source>
        <translation>停止条件</translation>
    </message>
    <message>
        <source>Triggered Frame Count</source>
        <translation>触发帧数</translation>
    </message>
    <message>
        <source>Trigger Duration(ms)</source>
        <translation>触发时长(ms)</translation>
    </message>
    <message>
        <source>Decoding Count</source>
        <translation>解码数量</translation>
    </message>
    <message>
        <source>Code Counting Enable</source>
        <translation>码计数使能</translation>
    </message>
    <message>
        <source>Stop Trigger Command</source>
        <translation>停止触发指令</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单次</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>保持</translation>
    </message>
    <message>
        <source>TcpServer</source>
        <translation>TCP服务器</translation>
    </message>
    <message>
        <source>AutoTrigger</source>
        <translation>自动触发</translation>
    </message>
    <message>
        <source>SensingTrigger</source>
        <translation>感应触发</translation>
    </message>
    <message>
        <source>TcpClient</source>
        <translation>TCP客户端</translation>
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
        <translation>IO触发</translation>
    </message>
    <message>
        <source>SoftwareTrigger</source>
        <translation>软触发</translation>
    </message>
    <message>
        <source>Master-Slave</source>
        <translation>主从</translation>
    </message>
    <message>
        <source>String</source>
        <translation>字符串</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <source>FrameCount</source>
        <translation>帧数</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>DecodeCount</source>
        <translation>解码数量</translation>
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
        <translation>奇校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>执行</translation>
    </message>
</context>
<context>
    <name>TriggerConfigWdgImpl</name>
    <message>
        <source>TCP Server</source>
        <translation>TCP服务器</translation>
    </message>
    <message>
        <source>Auto Trigger</source>
        <translation>自动触发</translation>
    </message>
    <message>
        <source>Sensing Trigger</source>
        <translation>感应触发</translation>
    </message>
    <message>
        <source>TCP Client</source>
        <translation>TCP客户端</translation>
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
        <translation>请输入 IPv4 地址：四个 0 到 255 之间的数字，以点分隔。</translation>
    </message>
</context>
</TS>
