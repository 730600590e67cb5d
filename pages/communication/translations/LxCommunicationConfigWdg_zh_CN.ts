<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CSVOutputOptionWdg</name>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="6"/>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="24"/>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="34"/>
        <source>Detection Result</source>
        <translation>检测结果</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="35"/>
        <source>Code String</source>
        <translation>码字符串</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="36"/>
        <source>Code Type</source>
        <translation>码类型</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="37"/>
        <source>Code Length</source>
        <translation>码长度</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="38"/>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="39"/>
        <source>Quality Grade</source>
        <translation>质量等级</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="40"/>
        <source>Detection Time</source>
        <translation>检测时间</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="41"/>
        <source>Trigger Timestamp</source>
        <translation>触发时间戳</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="42"/>
        <source>Trigger Number</source>
        <translation>触发序号</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="43"/>
        <source>Image Number</source>
        <translation>图像序号</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="44"/>
        <source>ROI Number</source>
        <translation>ROI序号</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="45"/>
        <source>Param Group Number</source>
        <translation>参数组序号</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="46"/>
        <source>Acquisition Time</source>
        <translation>采集时间</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="47"/>
        <source>Localization Time</source>
        <translation>定位时间</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="48"/>
        <source>Algorithm Processing Time</source>
        <translation>算法处理时间</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="49"/>
        <source>Decoding Score</source>
        <translation>解码分数</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="63"/>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.ui" line="64"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../CSVOutputOptionWdg.cpp" line="12"/>
        <source>Output option</source>
        <translation>输出选项</translation>
    </message>
</context>
<context>
    <name>CSVSubWdg</name>
    <message>
        <location filename="../CSVSubWdg.cpp" line="44"/>
        <source>VykLxViewer</source>
        <translation>VykLxViewer</translation>
    </message>
    <message>
        <location filename="../CSVSubWdg.cpp" line="86"/>
        <location filename="../CSVSubWdg.cpp" line="156"/>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
</context>
<context>
    <name>CommunicationMethodSwitchWdgImpl</name>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="7"/>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="14"/>
        <source>Communication Method</source>
        <translation>通信方式</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="39"/>
        <source>Ethernet Port</source>
        <translation>网口</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="50"/>
        <source>TCP Server</source>
        <translation>TCP服务器</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="51"/>
        <source>TCP Client</source>
        <translation>TCP客户端</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="52"/>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="53"/>
        <source>Ethernet/IP</source>
        <translation>Ethernet/IP</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="54"/>
        <source>Modbus-TCP</source>
        <translation>Modbus-TCP</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="55"/>
        <source>Profinet</source>
        <translation>Profinet</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="56"/>
        <source>MC</source>
        <translation>MC</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="57"/>
        <source>Fins</source>
        <translation>Fins</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="58"/>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="59"/>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="65"/>
        <source>Serial Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="76"/>
        <source>RS-232</source>
        <translation>RS-232</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.ui" line="77"/>
        <source>Modbus-RTU</source>
        <translation>Modbus-RTU</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.cpp" line="145"/>
        <source>Collapse All</source>
        <translation>全部收起</translation>
    </message>
    <message>
        <location filename="../CommunicationMethodSwitchWdgImpl.cpp" line="145"/>
        <source>Expand All</source>
        <translation>全部展开</translation>
    </message>
</context>
<context>
    <name>FinsSubWdg</name>
    <message>
        <location filename="../ChannelDefinition.cpp" line="22"/>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="22"/>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
</context>
<context>
    <name>FtpNameRule</name>
    <message>
        <location filename="../FtpNameRule.ui" line="7"/>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="29"/>
        <source>Output Options</source>
        <translation>输出选项</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="43"/>
        <source>Current Time</source>
        <translation>当前时间</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="44"/>
        <source>Trigger Time	</source>
        <translation>触发时间	</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="45"/>
        <source>Trigger Count	</source>
        <translation>触发计数	</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="46"/>
        <source>Incremental Index	</source>
        <translation>递增索引	</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="47"/>
        <source>Frame Number	</source>
        <translation>帧号	</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="48"/>
        <source>Parameter Set ID	</source>
        <translation>参数组ID	</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="49"/>
        <source>Detection Result	</source>
        <translation>检测结果	</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="50"/>
        <source>Code String</source>
        <translation>码字符串</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="51"/>
        <source>Code Type	</source>
        <translation>码类型	</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="80"/>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.ui" line="87"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.cpp" line="21"/>
        <source>File Naming Convention</source>
        <translation>文件命名规则</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.cpp" line="104"/>
        <source>The rule holds a line break or another control character.</source>
        <translation>规则中含有换行或其他控制字符。</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.cpp" line="107"/>
        <source>The rule holds &quot;/&quot; or &quot;\&quot;, which would name a folder.</source>
        <translation>规则中含有“/”或“\”，会被当作文件夹。</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.cpp" line="110"/>
        <source>Outside its tokens the rule holds one of &lt; &gt; : &quot; | ? *.</source>
        <translation>规则在标记之外含有 &lt; &gt; : &quot; | ? * 之一。</translation>
    </message>
    <message>
        <location filename="../FtpNameRule.cpp" line="113"/>
        <source>The rule is longer than the reader takes (1023 bytes).</source>
        <translation>规则超出读码器可接受的长度（1023字节）。</translation>
    </message>
</context>
<context>
    <name>FtpSubWdg</name>
    <message>
        <location filename="../FtpSubWdg.cpp" line="155"/>
        <source>ROI</source>
        <translation>ROI</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="251"/>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="252"/>
        <location filename="../FtpSubWdg.cpp" line="403"/>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="252"/>
        <location filename="../FtpSubWdg.cpp" line="403"/>
        <source>Exception</source>
        <translation>异常</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="254"/>
        <source>Excute</source>
        <translation>执行</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="256"/>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="257"/>
        <source>File Name Preview</source>
        <translation>文件名预览</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="258"/>
        <source>(unchanged)</source>
        <translation>（未更改）</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="318"/>
        <source>DeviceID</source>
        <translation>设备ID</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="318"/>
        <source>GenerateTime</source>
        <translation>生成时间</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="318"/>
        <source>TriggerNumber</source>
        <translation>触发序号</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="327"/>
        <source>Device ID</source>
        <translation>设备ID</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="327"/>
        <source>Generate Time</source>
        <translation>生成时间</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="327"/>
        <source>Trigger number</source>
        <translation>触发序号</translation>
    </message>
</context>
<context>
    <name>LxCommunicationConfigWdgImpl</name>
    <message>
        <location filename="../LxCommunicationConfigWdgImpl.ui" line="6"/>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <location filename="../LxCommunicationConfigWdgImpl.ui" line="23"/>
        <source>Communication Input</source>
        <translation>通信输入</translation>
    </message>
    <message>
        <location filename="../LxCommunicationConfigWdgImpl.ui" line="30"/>
        <source>Communication Output</source>
        <translation>通信输出</translation>
    </message>
    <message>
        <location filename="../LxCommunicationConfigWdgImpl.ui" line="51"/>
        <source>Tab 1</source>
        <translation>页1</translation>
    </message>
    <message>
        <location filename="../LxCommunicationConfigWdgImpl.ui" line="64"/>
        <source>Tab 2</source>
        <translation>页2</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="19"/>
        <source>TCP Server</source>
        <translation>TCP服务器</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="21"/>
        <source>TCP Client</source>
        <translation>TCP客户端</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="23"/>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="24"/>
        <source>Ethernet/IP</source>
        <translation>Ethernet/IP</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="26"/>
        <source>Modbus-TCP</source>
        <translation>Modbus-TCP</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="28"/>
        <source>Profinet</source>
        <translation>Profinet</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="30"/>
        <source>Fins</source>
        <translation>Fins</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="31"/>
        <source>MC</source>
        <translation>MC</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="32"/>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="33"/>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="34"/>
        <source>Modbus-RTU</source>
        <translation>Modbus-RTU</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="36"/>
        <source>RS-232</source>
        <translation>RS-232</translation>
    </message>
    <message>
        <location filename="../PageRules.cpp" line="38"/>
        <source>Export to CSV</source>
        <translation>导出CSV</translation>
    </message>
</context>
<context>
    <name>LxCommunicationInputWdg</name>
    <message>
        <location filename="../LxCommunicationInputWdg.ui" line="6"/>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.ui" line="15"/>
        <source>Trigger Configuration</source>
        <translation>触发配置</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.ui" line="20"/>
        <source>Trigger Mode</source>
        <translation>触发模式</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.ui" line="26"/>
        <source>Trigger Source</source>
        <translation>触发源</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.ui" line="32"/>
        <source>Trigger Delay(ms)</source>
        <translation>触发延时(ms)</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.ui" line="38"/>
        <source>Trigger Cache</source>
        <translation>触发缓存</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.cpp" line="36"/>
        <source>Null</source>
        <translation>无</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.cpp" line="37"/>
        <source>Single Trigger</source>
        <translation>单次触发</translation>
    </message>
    <message>
        <location filename="../LxCommunicationInputWdg.cpp" line="39"/>
        <source>Tcp Server</source>
        <translation>TCP服务器</translation>
    </message>
</context>
<context>
    <name>MCSubWdg</name>
    <message>
        <location filename="../ChannelDefinition.cpp" line="24"/>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="24"/>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
</context>
<context>
    <name>ModbusComSubWdg</name>
    <message>
        <location filename="../ChannelDefinition.cpp" line="15"/>
        <source>Master</source>
        <translation>主站</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="16"/>
        <source>Slave</source>
        <translation>从站</translation>
    </message>
</context>
<context>
    <name>ModbusTcpSubWdg</name>
    <message>
        <location filename="../ChannelDefinition.cpp" line="18"/>
        <source>Master</source>
        <translation>主站</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="19"/>
        <source>Slave</source>
        <translation>从站</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Too long: at most %1 bytes, this text has %2.</source>
        <translation>过长：最多 %1 字节，此文本有 %2 字节。</translation>
    </message>
    <message>
        <location filename="../rows/ParamPageWidgetItem.cpp" line="37"/>
        <source>Execute</source>
        <translation>执行</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="14"/>
        <location filename="../ChannelDefinition.cpp" line="17"/>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="21"/>
        <location filename="../ChannelDefinition.cpp" line="23"/>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="35"/>
        <source>TCP Port</source>
        <translation>TCP端口</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="36"/>
        <location filename="../ChannelDefinition.cpp" line="53"/>
        <location filename="../ChannelDefinition.cpp" line="70"/>
        <location filename="../ChannelDefinition.cpp" line="86"/>
        <location filename="../ChannelDefinition.cpp" line="102"/>
        <location filename="../ChannelDefinition.cpp" line="122"/>
        <source>Output data format</source>
        <translation>输出数据格式</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="37"/>
        <source>Command Feedback</source>
        <translation>指令反馈</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="38"/>
        <location filename="../ChannelDefinition.cpp" line="55"/>
        <source>Command Format</source>
        <translation>指令格式</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="39"/>
        <source>Command Character</source>
        <translation>指令字符</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="40"/>
        <source>Response Character</source>
        <translation>响应字符</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="51"/>
        <location filename="../ChannelDefinition.cpp" line="138"/>
        <location filename="../ChannelDefinition.cpp" line="156"/>
        <location filename="../FtpSubWdg.cpp" line="79"/>
        <source>Server IP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="52"/>
        <location filename="../ChannelDefinition.cpp" line="120"/>
        <location filename="../ChannelDefinition.cpp" line="121"/>
        <location filename="../ChannelDefinition.cpp" line="139"/>
        <location filename="../ChannelDefinition.cpp" line="157"/>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="54"/>
        <source>KeepAlive Enable</source>
        <translation>保活使能</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="56"/>
        <source>Heartbeat Command</source>
        <translation>心跳指令</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="57"/>
        <source>KeepAlive Interval(ms)</source>
        <translation>保活间隔(ms)</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="68"/>
        <source>Target IP</source>
        <translation>目标IP</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="69"/>
        <source>Target Port</source>
        <translation>目标端口</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="81"/>
        <location filename="../ChannelDefinition.cpp" line="97"/>
        <source>Baud Rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="82"/>
        <location filename="../ChannelDefinition.cpp" line="98"/>
        <source>Flow Control</source>
        <translation>流控</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="83"/>
        <location filename="../ChannelDefinition.cpp" line="99"/>
        <source>Stop Bit</source>
        <translation>停止位</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="84"/>
        <location filename="../ChannelDefinition.cpp" line="100"/>
        <source>Parity Bit</source>
        <translation>校验位</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="85"/>
        <location filename="../ChannelDefinition.cpp" line="101"/>
        <source>Data Bit</source>
        <translation>数据位</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="103"/>
        <location filename="../ChannelDefinition.cpp" line="123"/>
        <source>Response Time(ms)</source>
        <translation>响应时间(ms)</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="104"/>
        <location filename="../ChannelDefinition.cpp" line="124"/>
        <source>Retry Count</source>
        <translation>重试次数</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="105"/>
        <location filename="../ChannelDefinition.cpp" line="125"/>
        <source>Slave ID</source>
        <translation>从站ID</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="106"/>
        <location filename="../ChannelDefinition.cpp" line="126"/>
        <location filename="../ChannelDefinition.cpp" line="141"/>
        <location filename="../ChannelDefinition.cpp" line="159"/>
        <source>Start Address</source>
        <translation>起始地址</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="107"/>
        <location filename="../ChannelDefinition.cpp" line="127"/>
        <location filename="../ChannelDefinition.cpp" line="143"/>
        <location filename="../ChannelDefinition.cpp" line="161"/>
        <location filename="../ChannelDefinition.cpp" line="175"/>
        <location filename="../ChannelDefinition.cpp" line="190"/>
        <source>Byte Swap the Result</source>
        <translation>结果字节交换</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="119"/>
        <source>ServerIP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="140"/>
        <location filename="../ChannelDefinition.cpp" line="158"/>
        <location filename="../ChannelDefinition.cpp" line="173"/>
        <location filename="../ChannelDefinition.cpp" line="189"/>
        <location filename="../ChannelDefinition.cpp" line="202"/>
        <source>Output Data Format</source>
        <translation>输出数据格式</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="142"/>
        <location filename="../ChannelDefinition.cpp" line="160"/>
        <source>Result Size(Byte)</source>
        <translation>结果大小(字节)</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="154"/>
        <source>Master Station Model</source>
        <translation>主站型号</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="155"/>
        <source>Data Format</source>
        <translation>数据格式</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="172"/>
        <source>Name of Station</source>
        <translation>站名</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="174"/>
        <source>Result Size</source>
        <translation>结果大小</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="176"/>
        <source>Result Module Size</source>
        <translation>结果模块大小</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="187"/>
        <source>Input Data Size(Byte)</source>
        <translation>输入数据大小(字节)</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="188"/>
        <source>Output Data Size(Byte)</source>
        <translation>输出数据大小(字节)</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="201"/>
        <source>HTTP URL</source>
        <translation>HTTP地址</translation>
    </message>
    <message>
        <location filename="../ChannelDefinition.cpp" line="203"/>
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
    <message>
        <location filename="../CSVSubWdg.cpp" line="52"/>
        <source>Enable</source>
        <translation>使能</translation>
    </message>
    <message>
        <location filename="../CSVSubWdg.cpp" line="55"/>
        <source>Save to remote host</source>
        <translation>保存到远程主机</translation>
    </message>
    <message>
        <location filename="../CSVSubWdg.cpp" line="73"/>
        <source>File storage path</source>
        <translation>文件存储路径</translation>
    </message>
    <message>
        <location filename="../CSVSubWdg.cpp" line="78"/>
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <location filename="../CSVSubWdg.cpp" line="80"/>
        <source>Timestamp in filename</source>
        <translation>文件名含时间戳</translation>
    </message>
    <message>
        <location filename="../CSVSubWdg.cpp" line="82"/>
        <source>Output Strategy</source>
        <translation>输出策略</translation>
    </message>
    <message>
        <location filename="../CSVSubWdg.cpp" line="96"/>
        <source>Output option</source>
        <translation>输出选项</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="77"/>
        <source>FTP Server</source>
        <translation>FTP服务器</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="82"/>
        <source>Server Port</source>
        <translation>服务器端口</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="84"/>
        <source>User</source>
        <translation>用户名</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="106"/>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="120"/>
        <source>Communication Test</source>
        <translation>通信测试</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="123"/>
        <source>Image Format</source>
        <translation>图像格式</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="139"/>
        <source>Image Quality</source>
        <translation>图像质量</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="145"/>
        <source>Send Condition</source>
        <translation>发送条件</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="147"/>
        <source>Image storage strategy</source>
        <translation>图像存储策略</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="148"/>
        <source>Specified Frame Number</source>
        <translation>指定帧号</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="149"/>
        <source>Start Frame Number</source>
        <translation>起始帧号</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="150"/>
        <source>Stop Frame Number</source>
        <translation>结束帧号</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="165"/>
        <source>Image rendering</source>
        <translation>图像渲染</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="184"/>
        <source>Folder creation format</source>
        <translation>文件夹创建格式</translation>
    </message>
    <message>
        <location filename="../FtpSubWdg.cpp" line="202"/>
        <source>File Naming Convention</source>
        <translation>文件命名规则</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="18"/>
        <source>Always</source>
        <translation>始终</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="19"/>
        <source>AllFrames</source>
        <translation>所有帧</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="20"/>
        <source>SpecifiedFrame</source>
        <translation>指定帧</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="21"/>
        <source>FrameRange</source>
        <translation>帧范围</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="23"/>
        <source>RtsCts</source>
        <translation>RTS/CTS</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="24"/>
        <source>XonXoff</source>
        <translation>XON/XOFF</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="25"/>
        <source>QSeries</source>
        <translation>Q系列</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="26"/>
        <source>LSeries</source>
        <translation>L系列</translation>
    </message>
    <message>
        <location filename="../ReaderEntryTexts.cpp" line="27"/>
        <source>FXSeries</source>
        <translation>FX系列</translation>
    </message>
</context>
<context>
    <name>TcpClientSubWdg</name>
    <message>
        <location filename="../ChannelDefinition.cpp" line="48"/>
        <source>TCP Client </source>
        <translation>TCP客户端 </translation>
    </message>
</context>
<context>
    <name>TcpServerSubWdg</name>
    <message>
        <location filename="../ChannelDefinition.cpp" line="32"/>
        <source>TCP Server </source>
        <translation>TCP服务器 </translation>
    </message>
</context>
<context>
    <name>TriggerTcpServerConfigWdg</name>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.ui" line="6"/>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.ui" line="14"/>
        <source>Tcp Server</source>
        <translation>TCP服务器</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.ui" line="20"/>
        <source>Tcp Port</source>
        <translation>TCP端口</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.ui" line="26"/>
        <source>Fuzzy Command Matching</source>
        <translation>指令模糊匹配</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.ui" line="49"/>
        <source>Command Format</source>
        <translation>指令格式</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.ui" line="55"/>
        <source>Start Trigger Command</source>
        <translation>开始触发指令</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.ui" line="61"/>
        <source>FTP Storage Command</source>
        <translation>FTP存图指令</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.cpp" line="32"/>
        <source>String</source>
        <translation>字符串</translation>
    </message>
    <message>
        <location filename="../TriggerTcpServerConfigWdg.cpp" line="33"/>
        <source>Hex</source>
        <translation>十六进制</translation>
    </message>
</context>
<context>
    <name>UdpSubWdg</name>
    <message>
        <location filename="../ChannelDefinition.cpp" line="65"/>
        <source>UDP </source>
        <translation>UDP </translation>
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
