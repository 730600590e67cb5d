<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>IPConfig</name>
    <message>
        <source>Enter the host number, or a whole address in the network %1.x.</source>
        <translation>请输入主机号，或网络 %1.x 中的完整地址。</translation>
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
        <translation>网关</translation>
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
        <translation>检测到IP冲突</translation>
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
        <translation>静态IP</translation>
    </message>
    <message>
        <source>SubnetMask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>All Devices</source>
        <translation>所有设备</translation>
    </message>
    <message>
        <source>Bin file detection error</source>
        <translation>Bin文件检测错误</translation>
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
        <source>Connectable Devices</source>
        <translation>可连接设备</translation>
    </message>
    <message>
        <source>Device Display</source>
        <translation>设备显示</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>设备IP</translation>
    </message>
    <message>
        <source>Device IP address conflict</source>
        <translation>设备IP地址冲突</translation>
    </message>
    <message>
        <source>Device SN</source>
        <translation>设备SN</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>设备型号</translation>
    </message>
    <message>
        <source>Device connection failed</source>
        <translation>设备连接失败</translation>
    </message>
    <message>
        <source>Root password of the readers:</source>
        <translation>读码器的 root 密码：</translation>
    </message>
    <message>
        <source>Device upgrade successful</source>
        <translation>设备升级成功</translation>
    </message>
    <message>
        <source>Same device as above</source>
        <translation>与上方所列为同一设备</translation>
    </message>
    <message>
        <source>Same device as above: %1</source>
        <translation>与上方所列为同一设备：%1</translation>
    </message>
    <message>
        <source>Do you want to close the current window</source>
        <translation>你确定关闭当前窗口吗?</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Extract the bin file...</source>
        <translation>解压缩bin文件...</translation>
    </message>
    <message>
        <source>Failed to upgrade hardware firmware</source>
        <translation>升级硬件固件失败</translation>
    </message>
    <message>
        <source>Failed to upgrade hardware firmware(MCU)</source>
        <translation>升级硬件固件（MCU）失败</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>文件路径:</translation>
    </message>
    <message>
        <source>File name exception</source>
        <translation>文件名异常</translation>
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
        <translation>确定</translation>
    </message>
    <message>
        <source>Please select a bin file.</source>
        <translation>请选择一个bin文件</translation>
    </message>
    <message>
        <source>Please select device.</source>
        <translation>请选择设备</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Status Description</source>
        <translation>状态说明</translation>
    </message>
    <message>
        <source>The Bin file does not match your device model</source>
        <translation>Bin文件与您的设备型号不匹配</translation>
    </message>
    <message>
        <source>The Device is in use</source>
        <translation>设备已被占用</translation>
    </message>
    <message>
        <source>The file is not exists.</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Upgrade failed, failed to extract the bin file</source>
        <translation>升级失败，无法提取bin文件</translation>
    </message>
    <message>
        <source>Upgrade failed, software verification unsuccessful</source>
        <translation>升级失败，软件验证不成功</translation>
    </message>
    <message>
        <source>Upgrading hardware...</source>
        <translation>正在升级硬件...</translation>
    </message>
    <message>
        <source>Upload Bin file failed</source>
        <translation>上传bin文件失败</translation>
    </message>
    <message>
        <source>Upload the bin file...</source>
        <translation>上传bin文件...</translation>
    </message>
    <message>
        <source>Verifying software upgrade...</source>
        <translation>正在验证软件升级...</translation>
    </message>
    <message>
        <source>Verifying the bin file...</source>
        <translation>正在验证bin文件...</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>确定</translation>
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
