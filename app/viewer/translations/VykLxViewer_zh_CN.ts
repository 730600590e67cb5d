<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>软件版本：</translation>
    </message>
    <message>
        <source>Software Enterprise: Vyk Vision Systems</source>
        <translation>软件企业：Vyk Vision Systems</translation>
    </message>
    <message>
        <source>Website: &lt;a style=&apos;color: rgb(75, 210, 149);&apos; href=&apos;https://www.example.com/vyk&apos;&gt;https://www.example.com/vyk&lt;/a&gt;</source>
        <translation>网站：&lt;a style=&apos;color: rgb(75, 210, 149);&apos; href=&apos;https://www.example.com/vyk&apos;&gt;https://www.example.com/vyk&lt;/a&gt;</translation>
    </message>
    <message>
        <source>*All referenced licenses may be stored in the License directory under the software root directory.</source>
        <translation>*所有引用的许可证均存放在软件根目录下的 License 目录中。</translation>
    </message>
</context>
<context>
    <name>AcquisitionCfgWidget</name>
    <message>
        <source>Image Configuration</source>
        <translation>图像配置</translation>
    </message>
    <message>
        <source>Focus Configuration</source>
        <translation>对焦配置</translation>
    </message>
    <message>
        <source>Light Control</source>
        <translation>光源控制</translation>
    </message>
    <message>
        <source>Preprocessing</source>
        <translation>预处理</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
</context>
<context>
    <name>AcquisitionCfgWidgetClass</name>
    <message>
        <source>AcquisitionCfgWidget</source>
        <translation>AcquisitionCfgWidget</translation>
    </message>
    <message>
        <source>Current Group</source>
        <translation>当前参数组</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>轮询</translation>
    </message>
</context>
<context>
    <name>AutoTuneProcessWidget</name>
    <message>
        <source>Automatic tune</source>
        <translation>自动调参</translation>
    </message>
</context>
<context>
    <name>AutoTuneProcessWidgetClass</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>AutoTuneResultExWidget</name>
    <message>
        <source>Exposure(us)</source>
        <translation>曝光(us)</translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation>增益(dB)</translation>
    </message>
    <message>
        <source>Gama</source>
        <translation>伽马</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>焦距</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Parameter saving will overwrite the existing parameters in the database. Please confirm the save location.</source>
        <translation>保存参数将覆盖数据库中已有的参数，请确认保存位置。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>AutoTuneResult</source>
        <translation>自动调参结果</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>丢弃</translation>
    </message>
</context>
<context>
    <name>AutoTuneResultWidget</name>
    <message>
        <source>AutoTuneResult</source>
        <translation>自动调参结果</translation>
    </message>
    <message>
        <source>BarLight:</source>
        <translation>条形光:</translation>
    </message>
    <message>
        <source>CoaxialLight:</source>
        <translation>同轴光:</translation>
    </message>
</context>
<context>
    <name>AutoTuneResultWidgetClass</name>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Optimal Light</source>
        <translation>最佳光源</translation>
    </message>
    <message>
        <source>Optimal ExposureTime</source>
        <translation>最佳曝光时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CommandTool</name>
    <message>
        <source>Common</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>保存图像</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>BatchUpgradeTool</source>
        <translation>批量升级工具</translation>
    </message>
    <message>
        <source>ManagerTool</source>
        <translation>管理工具</translation>
    </message>
    <message>
        <source>CSV Sever</source>
        <translation>CSV 服务器</translation>
    </message>
    <message>
        <source>FTP Server</source>
        <translation>FTP 服务器</translation>
    </message>
    <message>
        <source>System Monitor</source>
        <translation>系统监控</translation>
    </message>
    <message>
        <source>Jump To Tab</source>
        <translation>跳转到标签页</translation>
    </message>
    <message>
        <source>All Attribute</source>
        <translation>全部属性</translation>
    </message>
</context>
<context>
    <name>CommonSettingWidget</name>
    <message>
        <source>Common</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Auto run after connection</source>
        <translation>连接后自动运行</translation>
    </message>
    <message>
        <source>Device heart interval(ms)</source>
        <translation>设备心跳间隔(ms)</translation>
    </message>
    <message>
        <source>Max decode results to show</source>
        <translation>最多显示的解码结果数</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CToolPage</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
</context>
<context>
    <name>DeviceWidget</name>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Code Type</source>
        <translation>码制</translation>
    </message>
    <message>
        <source>Code Length</source>
        <translation>码长</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>Quality Level</source>
        <translation>质量等级</translation>
    </message>
    <message>
        <source>Recognition Time</source>
        <translation>识别时间</translation>
    </message>
    <message>
        <source>Trigger Time</source>
        <translation>触发时间</translation>
    </message>
    <message>
        <source>Trigger No.</source>
        <translation>触发序号</translation>
    </message>
    <message>
        <source>Image No.</source>
        <translation>图像序号</translation>
    </message>
    <message>
        <source>ROI No.</source>
        <translation>ROI序号</translation>
    </message>
    <message>
        <source>Group No.</source>
        <translation>参数组号</translation>
    </message>
    <message>
        <source>Grab Elapsed(ms)</source>
        <translation>采集耗时(ms)</translation>
    </message>
    <message>
        <source>Detect Elapsed(ms)</source>
        <translation>检测耗时(ms)</translation>
    </message>
    <message>
        <source>Algorithm Elapsed(ms)</source>
        <translation>算法耗时(ms)</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>分数</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存方案</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Open file failed!</source>
        <translation>打开文件失败！</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>正在导出...</translation>
    </message>
    <message>
        <source>Writing the results to %1 failed: %2</source>
        <translation>写入结果到 %1 失败：%2</translation>
    </message>
    <message>
        <source>Write file failed!</source>
        <translation>写入文件失败！</translation>
    </message>
    <message>
        <source>Result saved.</source>
        <translation>结果已保存。</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Decode Count</source>
        <translation>解码次数</translation>
    </message>
    <message>
        <source>Decode rate</source>
        <translation>解码率</translation>
    </message>
    <message>
        <source>Decode number</source>
        <translation>解码次数</translation>
    </message>
    <message>
        <source>Trigger OK number</source>
        <translation>触发成功数</translation>
    </message>
    <message>
        <source>Decoded number</source>
        <translation>解码成功数</translation>
    </message>
    <message>
        <source>Trigger NG number</source>
        <translation>触发失败数</translation>
    </message>
    <message>
        <source>Undecode number</source>
        <translation>解码失败数</translation>
    </message>
    <message>
        <source>Start grab...</source>
        <translation>正在开始采集...</translation>
    </message>
    <message>
        <source>Stop grab...</source>
        <translation>正在停止采集...</translation>
    </message>
    <message>
        <source>Writing StartMode after the stop failed</source>
        <translation>停止后写入 StartMode 失败</translation>
    </message>
    <message>
        <source>Single Grabbing...</source>
        <translation>正在单次采集...</translation>
    </message>
    <message>
        <source>Trigger OK Num</source>
        <translation>触发成功数</translation>
    </message>
    <message>
        <source>Decoded Image Num</source>
        <translation>解码成功图像数</translation>
    </message>
    <message>
        <source>Trigger NG Num</source>
        <translation>触发失败数</translation>
    </message>
    <message>
        <source>Undecoded Image Num</source>
        <translation>解码失败图像数</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载...</translation>
    </message>
    <message>
        <source>The parameter group change did not finish within %1 s</source>
        <translation>参数组切换未在 %1 秒内完成</translation>
    </message>
    <message>
        <source>Parameter group change timed out!</source>
        <translation>参数组切换超时！</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Would you like to save the project to the reader immediately?</source>
        <translation>是否立即将方案保存到读码器？</translation>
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
        <source>Save project success!</source>
        <translation>方案保存成功！</translation>
    </message>
    <message>
        <source>Save project failed!</source>
        <translation>方案保存失败！</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Clear all records?</source>
        <translation>是否清空所有记录？</translation>
    </message>
    <message>
        <source>Starting automatic tuning...</source>
        <translation>正在开始自动调参...</translation>
    </message>
    <message>
        <source>Stage 1: Brightness adjustment...</source>
        <translation>阶段1：亮度调整...</translation>
    </message>
    <message>
        <source>Auto focusing...</source>
        <translation>正在自动对焦...</translation>
    </message>
    <message>
        <source>Stage 2: Brightness adjustment...</source>
        <translation>阶段2：亮度调整...</translation>
    </message>
    <message>
        <source>Automatic recognition...</source>
        <translation>正在自动识别...</translation>
    </message>
    <message>
        <source>Searching for codes...</source>
        <translation>正在搜索条码...</translation>
    </message>
    <message>
        <source>Parameter adjustment...</source>
        <translation>正在调整参数...</translation>
    </message>
    <message>
        <source>Auto tune failed.</source>
        <translation>自动调参失败。</translation>
    </message>
    <message>
        <source>Group%1</source>
        <translation>参数组%1</translation>
    </message>
</context>
<context>
    <name>DeviceWidgetClass</name>
    <message>
        <source>DeviceWidget</source>
        <translation>设备页</translation>
    </message>
    <message>
        <source>Solution</source>
        <translation>方案</translation>
    </message>
    <message>
        <source>QuickConfig</source>
        <translation>快速配置</translation>
    </message>
    <message>
        <source>AcquistionCfg</source>
        <translation>采集配置</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>算法</translation>
    </message>
    <message>
        <source>TriggerCfg</source>
        <translation>触发配置</translation>
    </message>
    <message>
        <source>DataProcess</source>
        <translation>数据处理</translation>
    </message>
    <message>
        <source>CommConfig</source>
        <translation>通信配置</translation>
    </message>
    <message>
        <source>Verification</source>
        <translation>质量验证</translation>
    </message>
    <message>
        <source>All Attribute</source>
        <translation>全部属性</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>Image Cache</source>
        <translation>图像缓存</translation>
    </message>
    <message>
        <source>Cache Number</source>
        <translation>缓存数量</translation>
    </message>
    <message>
        <source>IO</source>
        <translation>IO</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>方案管理</translation>
    </message>
</context>
<context>
    <name>ErrorCode</name>
    <message>
        <source>100100001</source>
        <translation>初始化对象错误</translation>
    </message>
    <message>
        <source>100100002</source>
        <translation>参数无效</translation>
    </message>
    <message>
        <source>100100003</source>
        <translation>SDK 版本不匹配</translation>
    </message>
    <message>
        <source>100100004</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>100100005</source>
        <translation>搜索相机失败</translation>
    </message>
    <message>
        <source>100100006</source>
        <translation>函数或接口调用冲突</translation>
    </message>
    <message>
        <source>100100007</source>
        <translation>修改相机 IP 地址失败</translation>
    </message>
    <message>
        <source>100100008</source>
        <translation>修改相机持久 IP 地址失败</translation>
    </message>
    <message>
        <source>100100009</source>
        <translation>创建相机对象失败</translation>
    </message>
    <message>
        <source>100100010</source>
        <translation>相机操作异常</translation>
    </message>
    <message>
        <source>100100011</source>
        <translation>找不到相机</translation>
    </message>
    <message>
        <source>100100012</source>
        <translation>相机已离线</translation>
    </message>
    <message>
        <source>100100013</source>
        <translation>打开相机失败</translation>
    </message>
    <message>
        <source>100100014</source>
        <translation>相机与采集卡不匹配</translation>
    </message>
    <message>
        <source>100100015</source>
        <translation>相机不支持</translation>
    </message>
    <message>
        <source>100100016</source>
        <translation>相机未打开</translation>
    </message>
    <message>
        <source>100100017</source>
        <translation>相机已打开</translation>
    </message>
    <message>
        <source>100100018</source>
        <translation>相机被其他设备占用</translation>
    </message>
    <message>
        <source>100100019</source>
        <translation>相机已被移除</translation>
    </message>
    <message>
        <source>100100020</source>
        <translation>开始采集失败</translation>
    </message>
    <message>
        <source>100100021</source>
        <translation>相机未在采集</translation>
    </message>
    <message>
        <source>100100022</source>
        <translation>相机正在采集</translation>
    </message>
    <message>
        <source>100100023</source>
        <translation>相机采集失败</translation>
    </message>
    <message>
        <source>100100024</source>
        <translation>采集图像超时</translation>
    </message>
    <message>
        <source>100100025</source>
        <translation>等待触发失败</translation>
    </message>
    <message>
        <source>100100026</source>
        <translation>设置软触发失败</translation>
    </message>
    <message>
        <source>100100027</source>
        <translation>相机采集图像异常</translation>
    </message>
    <message>
        <source>100100028</source>
        <translation>采集被中断</translation>
    </message>
    <message>
        <source>100100029</source>
        <translation>采集缓冲区不足</translation>
    </message>
    <message>
        <source>100100030</source>
        <translation>设置参数值失败</translation>
    </message>
    <message>
        <source>100100031</source>
        <translation>获取参数值失败</translation>
    </message>
    <message>
        <source>100100032</source>
        <translation>发送命令失败</translation>
    </message>
    <message>
        <source>100100033</source>
        <translation>获取应答失败，可能是 IP 错误</translation>
    </message>
    <message>
        <source>100100034</source>
        <translation>打开相机配置文件出错</translation>
    </message>
    <message>
        <source>100100040</source>
        <translation>XML 类型错误</translation>
    </message>
    <message>
        <source>100100041</source>
        <translation>节点名称无效</translation>
    </message>
    <message>
        <source>100100042</source>
        <translation>节点禁止读取</translation>
    </message>
    <message>
        <source>100100043</source>
        <translation>节点禁止写入</translation>
    </message>
    <message>
        <source>100100044</source>
        <translation>节点类型无效</translation>
    </message>
    <message>
        <source>100100045</source>
        <translation>节点类型不匹配</translation>
    </message>
    <message>
        <source>100100046</source>
        <translation>节点值错误</translation>
    </message>
    <message>
        <source>100100047</source>
        <translation>访问节点表失败</translation>
    </message>
    <message>
        <source>100100048</source>
        <translation>获取根节点失败</translation>
    </message>
    <message>
        <source>100100049</source>
        <translation>遍历节点失败</translation>
    </message>
    <message>
        <source>100100050</source>
        <translation>图像数据无效</translation>
    </message>
    <message>
        <source>100100051</source>
        <translation>创建图像文件失败</translation>
    </message>
    <message>
        <source>100100052</source>
        <translation>不支持的图像类型</translation>
    </message>
    <message>
        <source>100100053</source>
        <translation>采集的图像不完整</translation>
    </message>
    <message>
        <source>100100054</source>
        <translation>转换图像失败</translation>
    </message>
    <message>
        <source>100100055</source>
        <translation>图像格式错误</translation>
    </message>
    <message>
        <source>100100056</source>
        <translation>获取图像属性失败</translation>
    </message>
    <message>
        <source>100100057</source>
        <translation>图像数据越界</translation>
    </message>
    <message>
        <source>100100060</source>
        <translation>块数据为空</translation>
    </message>
    <message>
        <source>100100061</source>
        <translation>块数据长度异常</translation>
    </message>
    <message>
        <source>100100062</source>
        <translation>块数据解析异常</translation>
    </message>
    <message>
        <source>100100070</source>
        <translation>内存分配失败</translation>
    </message>
    <message>
        <source>100100071</source>
        <translation>追加缓冲区失败</translation>
    </message>
    <message>
        <source>100100072</source>
        <translation>系统资源耗尽</translation>
    </message>
    <message>
        <source>100100073</source>
        <translation>目标地址内存长度不足</translation>
    </message>
    <message>
        <source>100120001</source>
        <translation>获取 CTI 对象失败</translation>
    </message>
    <message>
        <source>100120002</source>
        <translation>获取端口失败（为空）</translation>
    </message>
    <message>
        <source>100120003</source>
        <translation>获取接口端口失败</translation>
    </message>
    <message>
        <source>100120004</source>
        <translation>获取设备端口失败</translation>
    </message>
    <message>
        <source>100120005</source>
        <translation>获取设备数据流端口失败</translation>
    </message>
    <message>
        <source>100120006</source>
        <translation>获取设备数据流失败</translation>
    </message>
    <message>
        <source>100120007</source>
        <translation>设备数据流数量为零</translation>
    </message>
    <message>
        <source>100120008</source>
        <translation>获取设备数据流 ID 失败</translation>
    </message>
    <message>
        <source>100120009</source>
        <translation>打开数据流失败</translation>
    </message>
    <message>
        <source>100120010</source>
        <translation>设备节点表为空</translation>
    </message>
    <message>
        <source>100120011</source>
        <translation>无效的负载大小</translation>
    </message>
    <message>
        <source>100120012</source>
        <translation>注册图像事件失败</translation>
    </message>
    <message>
        <source>100120013</source>
        <translation>CTI 错误</translation>
    </message>
    <message>
        <source>100120014</source>
        <translation>数据流错误</translation>
    </message>
    <message>
        <source>100120015</source>
        <translation>GenTL 事件错误</translation>
    </message>
    <message>
        <source>100120016</source>
        <translation>缓冲区错误</translation>
    </message>
</context>
<context>
    <name>FeatureEditDelegate</name>
    <message>
        <source>False</source>
        <translation>否</translation>
    </message>
    <message>
        <source>True</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>FeatureListWidget</name>
    <message>
        <source>Feature</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>折叠</translation>
    </message>
</context>
<context>
    <name>FeatureListWidgetClass</name>
    <message>
        <source>FeatureListWidget</source>
        <translation>属性列表</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展开</translation>
    </message>
    <message>
        <source>Please input paramter name</source>
        <translation>请输入参数名称</translation>
    </message>
    <message>
        <source>User Level</source>
        <translation>用户级别</translation>
    </message>
    <message>
        <source>Beginner</source>
        <translation>初级</translation>
    </message>
    <message>
        <source>Expert</source>
        <translation>专家</translation>
    </message>
    <message>
        <source>Guru</source>
        <translation>大师</translation>
    </message>
</context>
<context>
    <name>FocusCfgWidget</name>
    <message>
        <source>Execute</source>
        <translation>执行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>LogPage</source>
        <translation>日志页</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>级别：</translation>
    </message>
    <message>
        <source>Deadly</source>
        <translation>致命</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Save Log</source>
        <translation>保存日志</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>清空日志</translation>
    </message>
</context>
<context>
    <name>Image2DWnd</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Debug Mode</source>
        <translation>调试模式</translation>
    </message>
    <message>
        <source>Start Grab</source>
        <translation>开始采集</translation>
    </message>
    <message>
        <source>Stop Grab</source>
        <translation>停止采集</translation>
    </message>
    <message>
        <source>Single Save</source>
        <translation>单张保存</translation>
    </message>
    <message>
        <source>Multiframe Save</source>
        <translation>连续保存</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Quit Full Screen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>Trigger Mode</source>
        <translation>触发模式</translation>
    </message>
    <message>
        <source>ImageROI</source>
        <translation>图像ROI</translation>
    </message>
    <message>
        <source>ShowROI</source>
        <translation>显示ROI</translation>
    </message>
    <message>
        <source>Result Show Setting</source>
        <translation>结果显示设置</translation>
    </message>
    <message>
        <source>Decode rate:0 Decode number:0 Decoded number: 0 Undecode number:0</source>
        <translation>解码率:0 解码次数:0 解码成功数:0 解码失败数:0</translation>
    </message>
    <message>
        <source>Image Size:</source>
        <translation>图像尺寸：</translation>
    </message>
    <message>
        <source>Run Mode</source>
        <translation>运行模式</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Select a folder</source>
        <translation>选择文件夹</translation>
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
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Dir is not exist</source>
        <translation>目录不存在</translation>
    </message>
    <message>
        <source>Create dir failed!</source>
        <translation>创建目录失败！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Save image failed. (Error cause: no valid data)</source>
        <translation>保存图像失败。（原因：无有效数据）</translation>
    </message>
    <message>
        <source>Save image failed. (Error cause: not start grab)</source>
        <translation>保存图像失败。（原因：未开始采集）</translation>
    </message>
    <message>
        <source>I know</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>Picture saved.</source>
        <translation>图像已保存。</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Picture saving failure!</source>
        <translation>图像保存失败！</translation>
    </message>
    <message>
        <source>Acquire Rate:</source>
        <translation>采集帧率：</translation>
    </message>
    <message>
        <source>BandWidth:</source>
        <translation>带宽：</translation>
    </message>
    <message>
        <source>Image Number:</source>
        <translation>图像数量：</translation>
    </message>
    <message>
        <source>fps</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>Mbps</source>
        <translation>Mbps</translation>
    </message>
    <message>
        <source>Bitmap (*.bmp);;Jpg (*.jpg)</source>
        <translation>位图 (*.bmp);;Jpg (*.jpg)</translation>
    </message>
</context>
<context>
    <name>ImageMultiSaveInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>0 Images</source>
        <translation>0 张图像</translation>
    </message>
    <message>
        <source>Cache usage rate 0%</source>
        <translation>缓存使用率 0%</translation>
    </message>
    <message>
        <source>Processed 0</source>
        <translation>已处理 0</translation>
    </message>
    <message>
        <source>Discard 0</source>
        <translation>已丢弃 0</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>张图像</translation>
    </message>
    <message>
        <source>Cache usage rate</source>
        <translation>缓存使用率</translation>
    </message>
    <message>
        <source>Processed</source>
        <translation>已处理</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>已丢弃</translation>
    </message>
</context>
<context>
    <name>ImportImageWidget</name>
    <message>
        <source>Import Image</source>
        <translation>导入图像</translation>
    </message>
    <message>
        <source>Import Mode</source>
        <translation>导入模式</translation>
    </message>
    <message>
        <source>Append</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Select Path</source>
        <translation>选择路径</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Importing file %1 of %2...</source>
        <translation>正在导入第 %1 个文件，共 %2 个...</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>正在导入...</translation>
    </message>
</context>
<context>
    <name>InputPasswordWidget</name>
    <message>
        <source>Input Password</source>
        <translation>输入密码</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Wrong password, try again!</source>
        <translation>密码错误，请重试！</translation>
    </message>
</context>
<context>
    <name>LightCfgWidget</name>
    <message>
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Red(Outer)</source>
        <translation>红色(外圈)</translation>
    </message>
    <message>
        <source>Red(Inner)</source>
        <translation>红色(内圈)</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>LeftTop</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>LeftBottom</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>RightBottom</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>RightTop</source>
        <translation>右上</translation>
    </message>
</context>
<context>
    <name>LoggerWidget</name>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>No Data</source>
        <translation>暂无数据</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>级别</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>信息</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Wrong password, try again!</source>
        <translation>密码错误，请重试！</translation>
    </message>
</context>
<context>
    <name>LxIOConfiguration</name>
    <message>
        <source>This reader offers no IO settings.</source>
        <translation>此读码器没有可设置的 IO 参数。</translation>
    </message>
</context>
<context>
    <name>LxParamPollingInterface</name>
    <message>
        <source>Parameter Polling</source>
        <translation>参数轮询</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Parameter groups: %1
Current group: %2</source>
        <translation>参数组：%1
当前组：%2</translation>
    </message>
</context>
<context>
    <name>LxSystemMonitoring</name>
    <message>
        <source>System Monitor</source>
        <translation>系统监控</translation>
    </message>
    <message>
        <source>No reader chosen</source>
        <translation>未选择读码器</translation>
    </message>
</context>
<context>
    <name>ModifyPasswordWidget</name>
    <message>
        <source>Modify Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Too long: at most %1 bytes, this text has %2.</source>
        <translation>过长：最多 %1 字节，此文本有 %2 字节。</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>External</source>
        <translation>外部</translation>
    </message>
    <message>
        <source>AlwaysOn</source>
        <translation>常亮</translation>
    </message>
    <message>
        <source>Strobe</source>
        <translation>频闪</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Light Type</source>
        <translation>光源类型</translation>
    </message>
    <message>
        <source>Light Channel</source>
        <translation>光源通道</translation>
    </message>
    <message>
        <source>Bar Light</source>
        <translation>条形光</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Coaxial Light</source>
        <translation>同轴光</translation>
    </message>
    <message>
        <source>Light Model</source>
        <translation>光源模式</translation>
    </message>
    <message>
        <source>Aiming Light</source>
        <translation>瞄准光</translation>
    </message>
    <message>
        <source>X Mirror</source>
        <translation>X镜像</translation>
    </message>
    <message>
        <source>Y Mirror</source>
        <translation>Y镜像</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>自动曝光</translation>
    </message>
    <message>
        <source>Auto Gain</source>
        <translation>自动增益</translation>
    </message>
    <message>
        <source>Exposure Time(us)</source>
        <translation>曝光时间(us)</translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation>增益(dB)</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>伽马</translation>
    </message>
    <message>
        <source>Acquisition Rate Enable</source>
        <translation>采集帧率使能</translation>
    </message>
    <message>
        <source>Acquisition Rate</source>
        <translation>采集帧率</translation>
    </message>
    <message>
        <source>Dilate</source>
        <translation>膨胀</translation>
    </message>
    <message>
        <source>Erode</source>
        <translation>腐蚀</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开运算</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>闭运算</translation>
    </message>
    <message>
        <source>Median</source>
        <translation>中值滤波</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation>锐化</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>算法</translation>
    </message>
    <message>
        <source>Kernel Size</source>
        <translation>核大小</translation>
    </message>
    <message>
        <source>Iteration Count</source>
        <translation>迭代次数</translation>
    </message>
    <message>
        <source>Focus Position</source>
        <translation>对焦位置</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>自动对焦</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>执行</translation>
    </message>
    <message>
        <source>Barcode Number</source>
        <translation>一维码数量</translation>
    </message>
    <message>
        <source>QRCode Number</source>
        <translation>QR码数量</translation>
    </message>
    <message>
        <source>MicroQR Number</source>
        <translation>MicroQR码数量</translation>
    </message>
    <message>
        <source>DataMatrix Number</source>
        <translation>DM码数量</translation>
    </message>
    <message>
        <source>Stacked Barcode Number</source>
        <translation>堆叠码数量</translation>
    </message>
    <message>
        <source>Decode Start Position</source>
        <translation>解码起始位置</translation>
    </message>
    <message>
        <source>Deep Learning Sample</source>
        <translation>深度学习采样</translation>
    </message>
    <message>
        <source>Algorithm Type</source>
        <translation>算法类型</translation>
    </message>
    <message>
        <source>Decode Mode</source>
        <translation>解码模式</translation>
    </message>
    <message>
        <source>Decode Direction</source>
        <translation>解码方向</translation>
    </message>
    <message>
        <source>Polarity</source>
        <translation>极性</translation>
    </message>
    <message>
        <source>Decode Threshold</source>
        <translation>解码阈值</translation>
    </message>
    <message>
        <source>Extension Type</source>
        <translation>扩展类型</translation>
    </message>
    <message>
        <source>ITF Check</source>
        <translation>ITF校验</translation>
    </message>
    <message>
        <source>Industrial 2Of5 Check</source>
        <translation>工业25码校验</translation>
    </message>
    <message>
        <source>CodaBar Check</source>
        <translation>CodaBar校验</translation>
    </message>
    <message>
        <source>Send Start End</source>
        <translation>发送起止符</translation>
    </message>
    <message>
        <source>MSI Check</source>
        <translation>MSI校验</translation>
    </message>
    <message>
        <source>MSI Send Check</source>
        <translation>MSI发送校验位</translation>
    </message>
    <message>
        <source>Code39 Check</source>
        <translation>Code39校验</translation>
    </message>
    <message>
        <source>Enable Code32</source>
        <translation>启用Code32</translation>
    </message>
    <message>
        <source>Enable Code39 Full Ascii</source>
        <translation>启用Code39全ASCII</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>超时时间</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>ECC Type</source>
        <translation>ECC类型</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>采样</translation>
    </message>
</context>
<context>
    <name>PermissionWidget</name>
    <message>
        <source>Permission</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>Enable Password</source>
        <translation>启用密码</translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
</context>
<context>
    <name>PreProcessWidget</name>
    <message>
        <source>PreProcess</source>
        <translation>预处理</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Vyk Lx Viewer</source>
        <translation>Vyk Lx Viewer</translation>
    </message>
    <message>
        <source>Runtime error, please submit *.txt file in directory &quot;ErrorLog&quot; to developers, thank you!</source>
        <translation>运行出错，请将 &quot;ErrorLog&quot; 目录中的 *.txt 文件提交给开发人员，谢谢！</translation>
    </message>
    <message>
        <source>Parameter Description</source>
        <translation>参数描述</translation>
    </message>
</context>
<context>
    <name>QuickCfgWidget</name>
    <message>
        <source>Trigger OK Num</source>
        <translation>触发成功数</translation>
    </message>
    <message>
        <source>Decoded Image Num</source>
        <translation>解码成功图像数</translation>
    </message>
    <message>
        <source>Trigger NG Num</source>
        <translation>触发失败数</translation>
    </message>
    <message>
        <source>Undecoded Image Num</source>
        <translation>解码失败图像数</translation>
    </message>
    <message>
        <source>EvaluationCriteria</source>
        <translation>评估标准</translation>
    </message>
    <message>
        <source>OverallQuality</source>
        <translation>综合等级</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解码</translation>
    </message>
    <message>
        <source>EdgeDetermination</source>
        <translation>边缘判定</translation>
    </message>
    <message>
        <source>SymbolContrast</source>
        <translation>符号对比度</translation>
    </message>
    <message>
        <source>MinReflectance</source>
        <translation>最小反射率</translation>
    </message>
    <message>
        <source>MinEdgeContrast</source>
        <translation>最小边缘对比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>调制度</translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation>静区</translation>
    </message>
    <message>
        <source>Decodability</source>
        <translation>可解码度</translation>
    </message>
    <message>
        <source>Defects</source>
        <translation>缺陷</translation>
    </message>
    <message>
        <source>FixedPatternDamage</source>
        <translation>固定图形损坏</translation>
    </message>
    <message>
        <source>ReflectanceMargin</source>
        <translation>反射余量</translation>
    </message>
    <message>
        <source>UnusedErrorCorrection</source>
        <translation>未使用纠错</translation>
    </message>
    <message>
        <source>AxialNonuniformity</source>
        <translation>轴向不均匀性</translation>
    </message>
    <message>
        <source>GridNonuniformity</source>
        <translation>网格不均匀性</translation>
    </message>
    <message>
        <source>FormatInformation</source>
        <translation>格式信息</translation>
    </message>
    <message>
        <source>VersionInformation</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <source>CellContrast</source>
        <translation>单元对比度</translation>
    </message>
    <message>
        <source>CellModulation</source>
        <translation>单元调制度</translation>
    </message>
    <message>
        <source>AngularDistortion</source>
        <translation>角度畸变</translation>
    </message>
    <message>
        <source>ModuleFill</source>
        <translation>模块填充</translation>
    </message>
    <message>
        <source>PrintGrowthVertical</source>
        <translation>垂直印刷增长</translation>
    </message>
    <message>
        <source>PrintGrowthHorizontal</source>
        <translation>水平印刷增长</translation>
    </message>
    <message>
        <source>FixPattern</source>
        <translation>固定图形</translation>
    </message>
    <message>
        <source>StartStopPattern</source>
        <translation>起止图形</translation>
    </message>
    <message>
        <source>CodewordYield</source>
        <translation>码字产出率</translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation>孔径</translation>
    </message>
    <message>
        <source>SignalToNoiseRatio</source>
        <translation>信噪比</translation>
    </message>
    <message>
        <source>HorizontalMarkGrowth</source>
        <translation>水平标记增长</translation>
    </message>
    <message>
        <source>VerticalMarkGrowth</source>
        <translation>垂直标记增长</translation>
    </message>
    <message>
        <source>CellWidth</source>
        <translation>单元宽度</translation>
    </message>
    <message>
        <source>CellHeight</source>
        <translation>单元高度</translation>
    </message>
    <message>
        <source>HorizontalMarkMove</source>
        <translation>水平标记偏移</translation>
    </message>
    <message>
        <source>VerticalMarkMove</source>
        <translation>垂直标记偏移</translation>
    </message>
    <message>
        <source>CellDefects</source>
        <translation>单元缺陷</translation>
    </message>
    <message>
        <source>FinderPatternDefects</source>
        <translation>寻像图形缺陷</translation>
    </message>
</context>
<context>
    <name>QuickCfgWidgetClass</name>
    <message>
        <source>Recognition Result</source>
        <translation>识别结果</translation>
    </message>
    <message>
        <source>Result Type</source>
        <translation>结果类型</translation>
    </message>
    <message>
        <source>Recognition Time</source>
        <translation>识别时间</translation>
    </message>
    <message>
        <source>Algorithm Runtime</source>
        <translation>算法耗时</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>Current Group</source>
        <translation>当前参数组</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>轮询</translation>
    </message>
    <message>
        <source>Start Grab</source>
        <translation>开始采集</translation>
    </message>
    <message>
        <source>Stop Grab</source>
        <translation>停止采集</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>自动对焦</translation>
    </message>
    <message>
        <source>Stop Focus</source>
        <translation>停止对焦</translation>
    </message>
    <message>
        <source>Input compare character</source>
        <translation>输入比对字符</translation>
    </message>
    <message>
        <source>Input compare score</source>
        <translation>输入比对分数</translation>
    </message>
    <message>
        <source>Self-tuning</source>
        <translation>自动调参</translation>
    </message>
    <message>
        <source>Stop-tuning</source>
        <translation>停止调参</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Single Run</source>
        <translation>单次运行</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Result Details</source>
        <translation>结果详情</translation>
    </message>
    <message>
        <source>Quality Assessment</source>
        <translation>质量评估</translation>
    </message>
    <message>
        <source>QuickCfgWidget</source>
        <translation>QuickCfgWidget</translation>
    </message>
    <message>
        <source>Decode Count 0</source>
        <translation>解码计数 0</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Assessment Result</source>
        <translation>评估结果</translation>
    </message>
</context>
<context>
    <name>SettingPasswordWidget</name>
    <message>
        <source>Setting Password</source>
        <translation>设置密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>Increasing the number of caches can avoid losing frames at high frame rates, and use the picture more smoothly, but it also occupies more memory to a certain extent, which will increase the delay.In the case of high frame rateand low cache size, more than 8 caches are usually used.In the case of low frame rateand high cache size(4 caches are recommended), frame loss is not easy and memoryand delay are saved.</source>
        <translation>增加缓存数量可避免高帧率下丢帧，使画面更流畅，但也会在一定程度上占用更多内存并增加延迟。高帧率、小图像时通常使用 8 个以上缓存；低帧率、大图像时（建议 4 个缓存）不易丢帧，且节省内存和延迟。</translation>
    </message>
    <message>
        <source>Increasing the number of cache nodes prevents frame loss at a high frame rate. If this parameter is increased, frame loss occurs due to low disk read/write speed and insufficient cache space.It can save as many images as possible, but it also takes up more memory and increases latency to some extent.</source>
        <translation>增加缓存节点数可防止高帧率下丢帧。磁盘读写速度低、缓存空间不足时会丢帧，增大此参数可尽可能多地保存图像，但也会占用更多内存，并在一定程度上增加延迟。</translation>
    </message>
    <message>
        <source>Select path</source>
        <translation>选择路径</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>示例</translation>
    </message>
</context>
<context>
    <name>SettingWidgetClass</name>
    <message>
        <source>Image Save</source>
        <translation>图像保存</translation>
    </message>
    <message>
        <source>Default Path Setting</source>
        <translation>默认路径设置</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>自动保存</translation>
    </message>
    <message>
        <source>If disabled, you need to set the path manually.</source>
        <translation>关闭时需要手动设置路径。</translation>
    </message>
    <message>
        <source>Default Save Path</source>
        <translation>默认保存路径</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Image Format</source>
        <translation>图像格式</translation>
    </message>
    <message>
        <source>Bitmap(*.bmp)</source>
        <translation>位图(*.bmp)</translation>
    </message>
    <message>
        <source>Jpg(*.jpg)</source>
        <translation>Jpg(*.jpg)</translation>
    </message>
    <message>
        <source>Image Quality</source>
        <translation>图像质量</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>File Naming Settings</source>
        <translation>文件命名设置</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>前缀</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Prefix_DateTime_Index</source>
        <translation>前缀_日期时间_序号</translation>
    </message>
    <message>
        <source>Prefix_DateTime</source>
        <translation>前缀_日期时间</translation>
    </message>
    <message>
        <source>Prefix_Index</source>
        <translation>前缀_序号</translation>
    </message>
    <message>
        <source>Multi Save Setting</source>
        <translation>连续保存设置</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source> Save the image interval range：0-50000(frame)</source>
        <translation> 保存图像间隔范围：0-50000(帧)</translation>
    </message>
    <message>
        <source>Save Count Limit</source>
        <translation>保存数量限制</translation>
    </message>
    <message>
        <source> Save the image count range：1-50000(frame)</source>
        <translation> 保存图像数量范围：1-50000(帧)</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cache</source>
        <translation>缓存</translation>
    </message>
    <message>
        <source>Stream Cache Count</source>
        <translation>取流缓存数</translation>
    </message>
    <message>
        <source> (1~200)</source>
        <translation> (1~200)</translation>
    </message>
    <message>
        <source>Save Cache Count</source>
        <translation>保存缓存数</translation>
    </message>
    <message>
        <source> (1~10000)</source>
        <translation> (1~10000)</translation>
    </message>
</context>
<context>
    <name>ShowSettingWidget</name>
    <message>
        <source>Result Show</source>
        <translation>结果显示</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>选择颜色</translation>
    </message>
</context>
<context>
    <name>ShowSettingWidgetClass</name>
    <message>
        <source>Show Position</source>
        <translation>显示位置</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>rgb(0,255,0)</source>
        <translation>rgb(0,255,0)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>StandardWidget</name>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ToolPageWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
</context>
<context>
    <name>TuneSettingStandardWidget</name>
    <message>
        <source>Max Exposure(us)</source>
        <translation>最大曝光(us)</translation>
    </message>
    <message>
        <source>CodeType</source>
        <translation>码制</translation>
    </message>
    <message>
        <source>Expected Number</source>
        <translation>期望数量</translation>
    </message>
    <message>
        <source>Enable Fixed Number</source>
        <translation>启用固定数量</translation>
    </message>
    <message>
        <source>Enable Focus</source>
        <translation>启用对焦</translation>
    </message>
    <message>
        <source>Enable Light Channel</source>
        <translation>启用光源通道</translation>
    </message>
    <message>
        <source>Enable PreProcess</source>
        <translation>启用预处理</translation>
    </message>
</context>
<context>
    <name>TuneSettingWidget</name>
    <message>
        <source>Bar Light</source>
        <translation>条形光</translation>
    </message>
    <message>
        <source>Coaxial Light</source>
        <translation>同轴光</translation>
    </message>
</context>
<context>
    <name>TuneSettingWidgetClass</name>
    <message>
        <source>TuneSettingWidget</source>
        <translation>调参设置</translation>
    </message>
    <message>
        <source>Tune advance setting</source>
        <translation>调参高级设置</translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation>红外</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Max Exposure(us)</source>
        <translation>最大曝光(us)</translation>
    </message>
</context>
<context>
    <name>VykLxViewer</name>
    <message>
        <source>ErrorCode</source>
        <translation>错误码</translation>
    </message>
    <message>
        <source>Device Manager</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>Close Device</source>
        <translation>关闭设备</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Device disconnected.</source>
        <translation>设备已断开连接。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Close And Save</source>
        <translation>保存并关闭</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device will be disconnected.Please confirm that the plan has been saved.</source>
        <translation>设备将断开连接，请确认方案已保存。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Save Setting</source>
        <translation>保存设置</translation>
    </message>
    <message>
        <source>Start process failed!</source>
        <translation>启动程序失败！</translation>
    </message>
</context>
<context>
    <name>ProjectManagerWidget</name>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>方案名称</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Modify Time</source>
        <translation>修改时间</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>切换</translation>
    </message>
    <message>
        <source>Command Switching Configuration</source>
        <translation>指令切换配置</translation>
    </message>
    <message>
        <source>Command Format</source>
        <translation>指令格式</translation>
    </message>
    <message>
        <source>Communication Character</source>
        <translation>通信字符</translation>
    </message>
    <message>
        <source>Return Value</source>
        <translation>返回值</translation>
    </message>
    <message>
        <source>IO Switching Terminal</source>
        <translation>IO 切换端子</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Use Current</source>
        <translation>设为当前</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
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
        <source>Export Project</source>
        <translation>导出方案</translation>
    </message>
    <message>
        <source>Copy Project</source>
        <translation>复制方案</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>删除方案</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>已选</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The current project will be closed.Please save it first.</source>
        <translation>当前方案将被关闭，请先保存。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>You have unsaved changes. Continue anyway?</source>
        <translation>有未保存的修改，仍要继续吗？</translation>
    </message>
    <message>
        <source>New And Save</source>
        <translation>保存并新建</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Switch And Save</source>
        <translation>保存并切换</translation>
    </message>
    <message>
        <source>Delete selected </source>
        <translation>删除选中的 </translation>
    </message>
    <message>
        <source> projects?</source>
        <translation> 个方案？</translation>
    </message>
    <message>
        <source>Delete the project </source>
        <translation>删除方案 </translation>
    </message>
    <message>
        <source>?</source>
        <translation>？</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存方案</translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation>导入方案</translation>
    </message>
    <message>
        <source>LXP(*.lxp)</source>
        <translation>LXP(*.lxp)</translation>
    </message>
    <message>
        <source>Reader Login</source>
        <translation>读码器登录</translation>
    </message>
    <message>
        <source>SSH password of the reader %1:</source>
        <translation>读码器 %1 的 SSH 密码：</translation>
    </message>
    <message>
        <source>Passphrase of the SSH key %1:</source>
        <translation>SSH 密钥 %1 的口令：</translation>
    </message>
</context>
<context>
    <name>ProjectManagerWidgetClass</name>
    <message>
        <source>ProjectManagerWidget</source>
        <translation>ProjectManagerWidget</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建方案</translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation>导入方案</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全选</translation>
    </message>
</context>
<context>
    <name>ProjectStateLabel</name>
    <message>
        <source>Using</source>
        <translation>使用中</translation>
    </message>
    <message>
        <source>Not Use</source>
        <translation>未使用</translation>
    </message>
</context>
<context>
    <name>CopyProjectWidget</name>
    <message>
        <source>Project Name</source>
        <translation>方案名称</translation>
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
        <source>Project name cannot be empty</source>
        <translation>方案名称不能为空</translation>
    </message>
    <message>
        <source>Project name conflict</source>
        <translation>方案名称冲突</translation>
    </message>
    <message>
        <source>Project name is not valid</source>
        <translation>方案名称无效</translation>
    </message>
</context>
<context>
    <name>ProjectOperationWidget</name>
    <message>
        <source>Export success</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Import success</source>
        <translation>导入成功</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>导入失败</translation>
    </message>
</context>
<context>
    <name>ChessBoarderROIWidgetClass</name>
    <message>
        <source>ChessBoarderROIWidget</source>
        <translation>ChessBoarderROIWidget</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>列</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ChessBoarderROIWidget</name>
    <message>
        <source>ROI sort rules</source>
        <translation>ROI排序规则</translation>
    </message>
    <message>
        <source>ChessBoarderROI</source>
        <translation>棋盘格ROI</translation>
    </message>
</context>
<context>
    <name>CodeRoiCfgWidget</name>
    <message>
        <source>Draw</source>
        <translation>绘制</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Current draw number is already in use.</source>
        <translation>当前绘制序号已被使用。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OcrCfgWidget</name>
    <message>
        <source>Draw</source>
        <translation>绘制</translation>
    </message>
    <message>
        <source>Recognition</source>
        <translation>识别</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NG</source>
        <translation>NG</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Under the follow algorithm decoding mode, the drawn character recognition ROI will be cleared.Do you want to switch ? </source>
        <translation>在跟随算法解码模式下，已绘制的字符识别ROI将被清除。是否切换？</translation>
    </message>
    <message>
        <source>Under the follow algorithm decoding mode, switching the decoding type requires redrawing the character recognition ROI.</source>
        <translation>在跟随算法解码模式下，切换解码类型需要重新绘制字符识别ROI。</translation>
    </message>
    <message>
        <source>Please ensure that the barcode recognition is successful before drawing the character recognition ROI.</source>
        <translation>绘制字符识别ROI前，请确保条码识别成功。</translation>
    </message>
    <message>
        <source>The number of ROIs has reached the upper limit.</source>
        <translation>ROI数量已达到上限。</translation>
    </message>
    <message>
        <source>When drawing, please ensure that the selected ROI region contains only the target characters and completely covers the longest character string. Multi-line characters need to be drawn in separate regions.</source>
        <translation>绘制时，请确保所选ROI区域仅包含目标字符，并完整覆盖最长的字符串。多行字符需分区域绘制。</translation>
    </message>
    <message>
        <source>The OCR ROI decode test gave no result within %1 s.</source>
        <translation>OCR ROI 解码测试在 %1 秒内没有结果。</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Decode ROI</source>
        <translation>解码ROI</translation>
    </message>
    <message>
        <source>ROI Draw Index</source>
        <translation>ROI绘制序号</translation>
    </message>
    <message>
        <source>Checkerboard ROI</source>
        <translation>棋盘格ROI</translation>
    </message>
    <message>
        <source>ROI Clear All</source>
        <translation>清除全部ROI</translation>
    </message>
    <message>
        <source>ROI Current Index</source>
        <translation>当前ROI序号</translation>
    </message>
    <message>
        <source>ROI Clear Current</source>
        <translation>清除当前ROI</translation>
    </message>
    <message>
        <source>OCR Enable</source>
        <translation>OCR使能</translation>
    </message>
    <message>
        <source>Num Threshold</source>
        <translation>数量阈值</translation>
    </message>
    <message>
        <source>Horizontal GapRate</source>
        <translation>水平间距比</translation>
    </message>
    <message>
        <source>Use Classify</source>
        <translation>使用分类</translation>
    </message>
    <message>
        <source>Remove Space</source>
        <translation>去除空格</translation>
    </message>
    <message>
        <source>Contain CN</source>
        <translation>包含中文</translation>
    </message>
    <message>
        <source>Recognition Mode</source>
        <translation>识别模式</translation>
    </message>
    <message>
        <source>Decode Type</source>
        <translation>解码类型</translation>
    </message>
    <message>
        <source>Decode Test</source>
        <translation>解码测试</translation>
    </message>
    <message>
        <source>OCR ROI</source>
        <translation>OCR ROI</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>Current Index</source>
        <translation>当前序号</translation>
    </message>
    <message>
        <source>Clear Current</source>
        <translation>清除当前</translation>
    </message>
    <message>
        <source>OCRAlone</source>
        <translation>独立识别</translation>
    </message>
    <message>
        <source>OCRFollowDecode</source>
        <translation>跟随解码</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>数字</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>字母</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>TopLeft</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Robust</source>
        <translation>鲁棒</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>正向</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>反向</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>双向</translation>
    </message>
    <message>
        <source>DarkOnLight</source>
        <translation>白底黑码</translation>
    </message>
    <message>
        <source>LightOnDark</source>
        <translation>黑底白码</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>AddOn2</source>
        <translation>2位附加码</translation>
    </message>
    <message>
        <source>AddOn5</source>
        <translation>5位附加码</translation>
    </message>
    <message>
        <source>Mod10</source>
        <translation>Mod10</translation>
    </message>
    <message>
        <source>Mod10Mod10</source>
        <translation>Mod10Mod10</translation>
    </message>
    <message>
        <source>Mod11Mod10</source>
        <translation>Mod11Mod10</translation>
    </message>
    <message>
        <source>Model2</source>
        <translation>Model2</translation>
    </message>
    <message>
        <source>Model1</source>
        <translation>Model1</translation>
    </message>
    <message>
        <source>V1-V10</source>
        <translation>V1-V10</translation>
    </message>
    <message>
        <source>V11-V20</source>
        <translation>V11-V20</translation>
    </message>
    <message>
        <source>V21-V40</source>
        <translation>V21-V40</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Mirrored</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>M1</source>
        <translation>M1</translation>
    </message>
    <message>
        <source>M2</source>
        <translation>M2</translation>
    </message>
    <message>
        <source>M3</source>
        <translation>M3</translation>
    </message>
    <message>
        <source>M4</source>
        <translation>M4</translation>
    </message>
    <message>
        <source>ECC200</source>
        <translation>ECC200</translation>
    </message>
    <message>
        <source>ECC000-140</source>
        <translation>ECC000-140</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>正方形</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>长方形</translation>
    </message>
    <message>
        <source>Dense</source>
        <translation>密集</translation>
    </message>
    <message>
        <source>Sparse</source>
        <translation>稀疏</translation>
    </message>
</context>
<context>
    <name>BatchModifyGroupWidget</name>
    <message>
        <source>Batch Modify Group Name</source>
        <translation>批量修改分组名称</translation>
    </message>
</context>
<context>
    <name>BatchModifyGroupWidgetClass</name>
    <message>
        <source>BatchModifyGroupWidget</source>
        <translation>BatchModifyGroupWidget</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>分组名称</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>LxFirmwareUpgrade</name>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Reader: %1    Firmware: %2</source>
        <translation>读码器：%1    固件：%2</translation>
    </message>
    <message>
        <source>Firmware packages are installed with the update tool of the suite (Lx MultiUpdate Tool), which upgrades several readers at once.</source>
        <translation>固件包由套件的升级工具（Lx MultiUpdate Tool）安装，可同时升级多台读码器。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>LxNetworkingConfiguration</name>
    <message>
        <source>Net Configuration</source>
        <translation>组网配置</translation>
    </message>
    <message>
        <source>Working Mode</source>
        <translation>工作模式</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Write failed. (Error code: %1)</source>
        <translation>写入失败。（错误码：%1）</translation>
    </message>
</context>
<context>
    <name>AlgorithmCfgWidgetClass</name>
    <message>
        <source>AlgorithmCfgWidget</source>
        <translation>AlgorithmCfgWidget</translation>
    </message>
    <message>
        <source>Current Group</source>
        <translation>当前参数组</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>轮询</translation>
    </message>
</context>
<context>
    <name>AlgorithmCfgWidget</name>
    <message>
        <source>Code Type</source>
        <translation>码制</translation>
    </message>
    <message>
        <source>Code Parameters Configuration</source>
        <translation>码参数配置</translation>
    </message>
    <message>
        <source>Code ROI Configuration</source>
        <translation>码ROI配置</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>OCR</translation>
    </message>
</context>
<context>
    <name>CodeTypeWidget</name>
    <message>
        <source>Barcode</source>
        <translation>一维码</translation>
    </message>
    <message>
        <source>2D Barcode</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>Stacked Barcode</source>
        <translation>堆叠码</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the other 1D barcodes?</source>
        <translation>药品码不能与其他一维码同时选择，是否取消选择其他一维码？</translation>
    </message>
    <message>
        <source>Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the harmacode?</source>
        <translation>药品码不能与其他一维码同时选择，是否取消选择药品码？</translation>
    </message>
</context>
<context>
    <name>DeviceManagerWidget</name>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Device Group</source>
        <translation>设备分组</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Device State</source>
        <translation>设备状态</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Net Role</source>
        <translation>组网角色</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Group Info</source>
        <translation>组网信息</translation>
    </message>
    <message>
        <source>Camera Control</source>
        <translation>相机控制</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>已选</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Slave</source>
        <translation>从机</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>IP conflict.</source>
        <translation>IP冲突。</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>It supports up to 16 devices connected simultaneously.</source>
        <translation>最多支持同时连接16台设备。</translation>
    </message>
    <message>
        <source>Connecting device...</source>
        <translation>正在连接设备...</translation>
    </message>
    <message>
        <source>Device connection failed!</source>
        <translation>设备连接失败！</translation>
    </message>
    <message>
        <source>The device answered too slowly: connecting was given up after %1 s.</source>
        <translation>设备响应过慢：%1 秒后已放弃连接。</translation>
    </message>
    <message>
        <source>Disconnecting device...</source>
        <translation>正在断开设备...</translation>
    </message>
    <message>
        <source>Close And Save</source>
        <translation>关闭并保存</translation>
    </message>
    <message>
        <source>The device will be disconnected.Please confirm that the plan has been saved.</source>
        <translation>设备将断开连接，请确认方案已保存。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>IP Config</source>
        <translation>IP配置</translation>
    </message>
    <message>
        <source>Mater-Group ID</source>
        <translation>主组ID</translation>
    </message>
    <message>
        <source>Slave Number</source>
        <translation>从机数量</translation>
    </message>
    <message>
        <source>Connected Slave</source>
        <translation>已连接从机</translation>
    </message>
    <message>
        <source>Master Ip</source>
        <translation>主机IP</translation>
    </message>
    <message>
        <source>Master Connection State</source>
        <translation>主机连接状态</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Master Model</source>
        <translation>主机型号</translation>
    </message>
    <message>
        <source>Master Device Name</source>
        <translation>主机设备名称</translation>
    </message>
    <message>
        <source>Master SN</source>
        <translation>主机序列号</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Manufacture Name</source>
        <translation>制造商</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Device Software Version</source>
        <translation>设备软件版本</translation>
    </message>
    <message>
        <source>Device Firmware Version</source>
        <translation>设备固件版本</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Adapter IP</source>
        <translation>网卡IP</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>设备IP</translation>
    </message>
    <message>
        <source>Device Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Device Gateway</source>
        <translation>默认网关</translation>
    </message>
    <message>
        <source>The device will be reboot.Please confirm that the plan has been saved.</source>
        <translation>设备将重启，请确认方案已保存。</translation>
    </message>
    <message>
        <source>Reboot the selected device? Confirm to proceed.</source>
        <translation>是否重启所选设备？确认后继续。</translation>
    </message>
    <message>
        <source>Reboot And Save</source>
        <translation>保存并重启</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
</context>
<context>
    <name>DeviceManagerWidgetClass</name>
    <message>
        <source>DeviceManagerWidget</source>
        <translation>DeviceManagerWidget</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>监控</translation>
    </message>
    <message>
        <source>Device Reboot</source>
        <translation>设备重启</translation>
    </message>
    <message>
        <source>Time Calibration</source>
        <translation>时间校准</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
</context>
<context>
    <name>DeviceStateLabel</name>
    <message>
        <source>Using</source>
        <translation>使用中</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>可用</translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation>不可达</translation>
    </message>
    <message>
        <source>Occupied</source>
        <translation>被占用</translation>
    </message>
</context>
<context>
    <name>ToolsButtonWidget</name>
    <message>
        <source>IP Configuration</source>
        <translation>IP配置</translation>
    </message>
    <message>
        <source>Net Configuration</source>
        <translation>组网配置</translation>
    </message>
</context>
<context>
    <name>DeviceMonitorWidget</name>
    <message>
        <source>No Device</source>
        <translation>无设备</translation>
    </message>
</context>
<context>
    <name>DeviceMonitorWidgetClass</name>
    <message>
        <source>Batch Run</source>
        <translation>批量运行</translation>
    </message>
    <message>
        <source>Batch Stop</source>
        <translation>批量停止</translation>
    </message>
    <message>
        <source>Devices Monitor</source>
        <translation>设备监控</translation>
    </message>
</context>
<context>
    <name>IpConfigWidget</name>
    <message>
        <source>Static</source>
        <translation>静态</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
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
        <source>Finding the valid IP...</source>
        <translation>正在查找可用IP...</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>This IP is unreachable. Confirm to continue?</source>
        <translation>该IP不可达，确认继续吗？</translation>
    </message>
    <message>
        <source>Modifying IP...</source>
        <translation>正在修改IP...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>IP conflict.</source>
        <translation>IP冲突。</translation>
    </message>
    <message>
        <source>Modify device IP failed.</source>
        <translation>修改设备IP失败。</translation>
    </message>
    <message>
        <source>Check the validity of the IP address.</source>
        <translation>请检查IP地址的有效性。</translation>
    </message>
    <message>
        <source>Check the validity of the Subnet Mask.</source>
        <translation>请检查子网掩码的有效性。</translation>
    </message>
    <message>
        <source>Check the validity of the Default Gateway.</source>
        <translation>请检查默认网关的有效性。</translation>
    </message>
    <message>
        <source>Device Subnet Mask does not match NIC Subnet Mask.</source>
        <translation>设备子网掩码与网卡子网掩码不一致。</translation>
    </message>
    <message>
        <source>Device IP Address does not match Device Gateway.</source>
        <translation>设备IP地址与设备网关不匹配。</translation>
    </message>
    <message>
        <source>Device Gateway does not match Device IP Address.</source>
        <translation>设备网关与设备IP地址不匹配。</translation>
    </message>
    <message>
        <source>Current gateway is unreachable. Confirm to continue?</source>
        <translation>当前网关不可达，确认继续吗？</translation>
    </message>
</context>
<context>
    <name>TimeCalibrationWidget</name>
    <message>
        <source>Time Calibration</source>
        <translation>时间校准</translation>
    </message>
</context>
<context>
    <name>TimeCalibrationWidgetClass</name>
    <message>
        <source>Calibration Method</source>
        <translation>校准方式</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP</translation>
    </message>
    <message>
        <source>Device Time</source>
        <translation>设备时间</translation>
    </message>
    <message>
        <source>Configuration Time</source>
        <translation>配置时间</translation>
    </message>
    <message>
        <source>Sync with the local computer</source>
        <translation>与本地计算机同步</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <source>Verification Interval(Hour)</source>
        <translation>校验间隔(小时)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
