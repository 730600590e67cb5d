<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FinsSubWdg</name>
    <message>
        <location filename="../ChannelSpec.cpp" line="22"/>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="22"/>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
</context>
<context>
    <name>MCSubWdg</name>
    <message>
        <location filename="../ChannelSpec.cpp" line="24"/>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="24"/>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
</context>
<context>
    <name>ModbusComSubWdg</name>
    <message>
        <location filename="../ChannelSpec.cpp" line="15"/>
        <source>Master</source>
        <translation>主站</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="16"/>
        <source>Slave</source>
        <translation>从站</translation>
    </message>
</context>
<context>
    <name>ModbusTcpSubWdg</name>
    <message>
        <location filename="../ChannelSpec.cpp" line="18"/>
        <source>Master</source>
        <translation>主站</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="19"/>
        <source>Slave</source>
        <translation>从站</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <location filename="../rows/ParamPageWidgetItem.cpp" line="37"/>
        <source>Execute</source>
        <translation>执行</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="14"/>
        <location filename="../ChannelSpec.cpp" line="17"/>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="21"/>
        <location filename="../ChannelSpec.cpp" line="23"/>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="35"/>
        <source>TCP Port</source>
        <translation>TCP端口</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="36"/>
        <location filename="../ChannelSpec.cpp" line="53"/>
        <location filename="../ChannelSpec.cpp" line="70"/>
        <location filename="../ChannelSpec.cpp" line="86"/>
        <location filename="../ChannelSpec.cpp" line="102"/>
        <location filename="../ChannelSpec.cpp" line="122"/>
        <source>Output data format</source>
        <translation>输出数据格式</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="37"/>
        <source>Command Feedback</source>
        <translation>指令反馈</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="38"/>
        <location filename="../ChannelSpec.cpp" line="55"/>
        <source>Command Format</source>
        <translation>指令格式</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="39"/>
        <source>Command Character</source>
        <translation>指令字符</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="40"/>
        <source>Response Character</source>
        <translation>响应字符</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="51"/>
        <location filename="../ChannelSpec.cpp" line="138"/>
        <location filename="../ChannelSpec.cpp" line="156"/>
        <source>Server IP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="52"/>
        <location filename="../ChannelSpec.cpp" line="120"/>
        <location filename="../ChannelSpec.cpp" line="121"/>
        <location filename="../ChannelSpec.cpp" line="139"/>
        <location filename="../ChannelSpec.cpp" line="157"/>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="54"/>
        <source>KeepAlive Enable</source>
        <translation>保活使能</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="56"/>
        <source>Heartbeat Command</source>
        <translation>心跳指令</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="57"/>
        <source>KeepAlive Interval(ms)</source>
        <translation>保活间隔(ms)</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="68"/>
        <source>Target IP</source>
        <translation>目标IP</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="69"/>
        <source>Target Port</source>
        <translation>目标端口</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="81"/>
        <location filename="../ChannelSpec.cpp" line="97"/>
        <source>Baud Rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="82"/>
        <location filename="../ChannelSpec.cpp" line="98"/>
        <source>Flow Control</source>
        <translation>流控</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="83"/>
        <location filename="../ChannelSpec.cpp" line="99"/>
        <source>Stop Bit</source>
        <translation>停止位</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="84"/>
        <location filename="../ChannelSpec.cpp" line="100"/>
        <source>Parity Bit</source>
        <translation>校验位</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="85"/>
        <location filename="../ChannelSpec.cpp" line="101"/>
        <source>Data Bit</source>
        <translation>数据位</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="103"/>
        <location filename="../ChannelSpec.cpp" line="123"/>
        <source>Response Time(ms)</source>
        <translation>响应时间(ms)</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="104"/>
        <location filename="../ChannelSpec.cpp" line="124"/>
        <source>Retry Count</source>
        <translation>重试次数</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="105"/>
        <location filename="../ChannelSpec.cpp" line="125"/>
        <source>Slave ID</source>
        <translation>从站ID</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="106"/>
        <location filename="../ChannelSpec.cpp" line="126"/>
        <location filename="../ChannelSpec.cpp" line="141"/>
        <location filename="../ChannelSpec.cpp" line="159"/>
        <source>Start Address</source>
        <translation>起始地址</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="107"/>
        <location filename="../ChannelSpec.cpp" line="127"/>
        <location filename="../ChannelSpec.cpp" line="143"/>
        <location filename="../ChannelSpec.cpp" line="161"/>
        <location filename="../ChannelSpec.cpp" line="175"/>
        <location filename="../ChannelSpec.cpp" line="190"/>
        <source>Byte Swap the Result</source>
        <translation>结果字节交换</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="119"/>
        <source>ServerIP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="140"/>
        <location filename="../ChannelSpec.cpp" line="158"/>
        <location filename="../ChannelSpec.cpp" line="173"/>
        <location filename="../ChannelSpec.cpp" line="189"/>
        <location filename="../ChannelSpec.cpp" line="202"/>
        <source>Output Data Format</source>
        <translation>输出数据格式</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="142"/>
        <location filename="../ChannelSpec.cpp" line="160"/>
        <source>Result Size(Byte)</source>
        <translation>结果大小(字节)</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="154"/>
        <source>Master Station Model</source>
        <translation>主站型号</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="155"/>
        <source>Data Format</source>
        <translation>数据格式</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="172"/>
        <source>Name of Station</source>
        <translation>站名</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="174"/>
        <source>Result Size</source>
        <translation>结果大小</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="176"/>
        <source>Result Module Size</source>
        <translation>结果模块大小</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="187"/>
        <source>Input Data Size(Byte)</source>
        <translation>输入数据大小(字节)</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="188"/>
        <source>Output Data Size(Byte)</source>
        <translation>输出数据大小(字节)</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="201"/>
        <source>HTTP URL</source>
        <translation>HTTP地址</translation>
    </message>
    <message>
        <location filename="../ChannelSpec.cpp" line="203"/>
        <source>Content Type</source>
        <translation>内容类型</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="9"/>
        <source>Format 1</source>
        <translation>格式1</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="9"/>
        <source>Format 2</source>
        <translation>格式2</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="10"/>
        <source>Format 3</source>
        <translation>格式3</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="10"/>
        <source>Format 4</source>
        <translation>格式4</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="11"/>
        <source>Format 5</source>
        <translation>格式5</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="11"/>
        <source>Format 6</source>
        <translation>格式6</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="12"/>
        <source>Format 7</source>
        <translation>格式7</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="12"/>
        <source>Format 8</source>
        <translation>格式8</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="13"/>
        <source>String</source>
        <translation>字符串</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="13"/>
        <source>Hex</source>
        <translation>十六进制</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="14"/>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="14"/>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="15"/>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="15"/>
        <source>Binary</source>
        <translation>二进制</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="16"/>
        <source>Master</source>
        <translation>主站</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="16"/>
        <source>Slave</source>
        <translation>从站</translation>
    </message>
</context>
<context>
    <name>TcpClientSubWdg</name>
    <message>
        <location filename="../ChannelSpec.cpp" line="48"/>
        <source>TCP Client </source>
        <translation>TCP客户端 </translation>
    </message>
</context>
<context>
    <name>TcpServerSubWdg</name>
    <message>
        <location filename="../ChannelSpec.cpp" line="32"/>
        <source>TCP Server </source>
        <translation>TCP服务器 </translation>
    </message>
</context>
<context>
    <name>UdpSubWdg</name>
    <message>
        <location filename="../ChannelSpec.cpp" line="65"/>
        <source>UDP </source>
        <translation>UDP </translation>
    </message>
</context>
</TS>
