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
    <name>DeviceWidget</name>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Context</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognition Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grab Elapsed(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detect Elapsed(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm Elapsed(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished">错误</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished">提示</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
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
    <name>LoggerWidget</name>
    <message>
        <source>Log</source>
        <translation type="unfinished">日志</translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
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
    <name>LxParamPollingInterface</name>
    <message>
        <source>Parameter Polling</source>
        <translation>参数轮询</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">关闭</translation>
    </message>
    <message>
        <source>Parameter groups: %1
Current group: %2</source>
        <translation type="unfinished"></translation>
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
    <name>QObject</name>
    <message>
        <source>Vyk Lx Viewer</source>
        <translation>Vyk Lx Viewer</translation>
    </message>
    <message>
        <source>Runtime error, please submit *.txt file in directory &quot;ErrorLog&quot; to developers, thank you!</source>
        <translation>运行出错，请将 &quot;ErrorLog&quot; 目录中的 *.txt 文件提交给开发人员，谢谢！</translation>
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
</TS>
