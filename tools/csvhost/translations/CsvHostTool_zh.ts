<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>Network Settings</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>Local Host Address :</source>
        <translation>本地主机地址：</translation>
    </message>
    <message>
        <source>Start automatically upon startup</source>
        <translation>开机自启动</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>清除日志</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>Create Server</source>
        <translation>创建服务</translation>
    </message>
    <message>
        <source>Connected device:</source>
        <translation>已连接设备：</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文简体</translation>
    </message>
    <message>
        <source>Chinese Traditional </source>
        <translation>中文繁体 </translation>
    </message>
    <message>
        <source>Log Information:</source>
        <translation>日志信息：</translation>
    </message>
    <message>
        <source>Close Server</source>
        <translation>关闭服务</translation>
    </message>
    <message>
        <source>Csv Host Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open window</source>
        <translation>打开窗口</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Are you sure you want to exit the program?</source>
        <translation>确认退出程序？</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>DectionResult</source>
        <translation>识别结果</translation>
    </message>
    <message>
        <source>CodeString</source>
        <translation>条码内容</translation>
    </message>
    <message>
        <source>CodeType</source>
        <translation>码类型</translation>
    </message>
    <message>
        <source>CodeLength</source>
        <translation>码长度</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QualityGrade</source>
        <translation>码质量总等级</translation>
    </message>
    <message>
        <source>DectionTimestamp</source>
        <translation>识别时间</translation>
    </message>
    <message>
        <source>TriggerTimestamp</source>
        <translation>触发时间</translation>
    </message>
    <message>
        <source>TriggerNumber</source>
        <translation>触发号</translation>
    </message>
    <message>
        <source>ImageNumber</source>
        <translation>图像号</translation>
    </message>
    <message>
        <source>ROINumber</source>
        <translation>ROI号</translation>
    </message>
    <message>
        <source>ParamGroupNumber</source>
        <translation>参数组编号</translation>
    </message>
    <message>
        <source>AcquisitionElapsedTime</source>
        <translation>采集耗时</translation>
    </message>
    <message>
        <source>DetectElapsedTime</source>
        <translation>定位耗时</translation>
    </message>
    <message>
        <source>DecodingElapsedTime</source>
        <translation>算法耗时</translation>
    </message>
    <message>
        <source>DecodingScore</source>
        <translation>读码评分</translation>
    </message>
    <message>
        <source>Port already in use!</source>
        <translation>端口已经被使用！</translation>
    </message>
    <message>
        <source>ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service was created successfully.</source>
        <translation>服务器创建成功。</translation>
    </message>
    <message>
        <source>The service was shut down successfully.</source>
        <translation>服务器关闭成功。</translation>
    </message>
    <message>
        <source>There are new client connections.</source>
        <translation>有新的客户端连接。</translation>
    </message>
    <message>
        <source>Client disconnects.</source>
        <translation>客户端断开连接。</translation>
    </message>
    <message>
        <source>The target file failed to open, please check whether the file is occupied by other programs.</source>
        <translation>目标文件打开失败，请检查文件是否被其他程序占用。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: it does not come from a local network.</source>
        <translation>已拒绝来自 %1 的连接：它不在本地网络中。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: %2 readers are connected already.</source>
        <translation>已拒绝来自 %1 的连接：已有 %2 台读码器连接。</translation>
    </message>
    <message>
        <source>A reader sent more than 1 MiB without completing an element and was disconnected.</source>
        <translation>读码器发送了超过 1 MiB 的数据却未完成一个元素，已断开连接。</translation>
    </message>
    <message>
        <source>The CSV folder &quot;%1&quot; lies outside %2; the rows go to %3.</source>
        <translation>CSV 文件夹“%1”不在 %2 之内；数据行写入 %3。</translation>
    </message>
    <message>
        <source>The CSV folder &quot;%1&quot; has more than %2 levels or %3 bytes; the rows go to %4.</source>
        <translation>CSV 文件夹“%1”超过 %2 层或 %3 字节；数据行写入 %4。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: %2 connections from that address are open already.</source>
        <translation>已拒绝来自 %1 的连接：该地址已有 %2 个连接。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: the system has no thread left to serve it.</source>
        <translation>已拒绝来自 %1 的连接：系统已无可用线程为其服务。</translation>
    </message>
    <message>
        <source>A connection from %1 completed no element within %2 s and was closed.</source>
        <translation>来自 %1 的连接在 %2 秒内未发送完整的元素，已关闭。</translation>
    </message>
    <message>
        <source>A connection from %1 stayed in the middle of an element for %2 s and was closed.</source>
        <translation>来自 %1 的连接持续 %2 秒处于元素发送中途，已关闭。</translation>
    </message>
    <message>
        <source>A connection from %1 was refused: with %2 of the %3 places taken, one address may hold %4.</source>
        <translation>已拒绝来自 %1 的连接：%3 个位置已占用 %2 个，每个地址最多可占 %4 个。</translation>
    </message>
    <message>
        <source>A connection from %1, silent for %2 s, was closed to make room for a connection from %3.</source>
        <translation>来自 %1 的连接已静默 %2 秒，为给来自 %3 的连接腾出位置而关闭。</translation>
    </message>
    <message>
        <source>A connection from %1, one of %2 from that address, was closed in the middle of an element to make room for a connection from %3.</source>
        <translation>来自 %1 的连接（该地址的 %2 个连接之一）在元素发送中途被关闭，为来自 %3 的连接腾出位置。</translation>
    </message>
    <message>
        <source>Results that could not be read were not written: %1.</source>
        <translation>无法读取的结果未写入：%1。</translation>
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
        <translation>序列号</translation>
    </message>
    <message>
        <source>CSV file path</source>
        <translation>CSV文件路径</translation>
    </message>
    <message>
        <source>Program has running!</source>
        <translation>程序已经在运行！</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
</TS>
