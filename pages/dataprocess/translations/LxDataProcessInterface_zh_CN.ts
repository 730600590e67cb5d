<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AsciiTableInterface</name>
    <message>
        <source>ASCII table</source>
        <translation>ASCII码表</translation>
    </message>
</context>
<context>
    <name>AsciiTableWidget</name>
    <message>
        <source>AsciiTableWidget</source>
        <translation>AsciiTableWidget</translation>
    </message>
    <message>
        <source>char</source>
        <translation>字符</translation>
    </message>
    <message>
        <source>value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Double-click to add characters and code values</source>
        <translation>双击添加字符及其编码值</translation>
    </message>
</context>
<context>
    <name>FormatEditInterface</name>
    <message>
        <source>Format Edit</source>
        <translation>格式编辑</translation>
    </message>
</context>
<context>
    <name>FormatEditWidget</name>
    <message>
        <source>FormatEditWidget</source>
        <translation>FormatEditWidget</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>输出格式</translation>
    </message>
    <message>
        <source>ASCII table</source>
        <translation>ASCII码表</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Output option</source>
        <translation>输出选项</translation>
    </message>
    <message>
        <source>Code Orientation</source>
        <translation>条码角度</translation>
    </message>
    <message>
        <source>Carriage Return</source>
        <translation>回车</translation>
    </message>
    <message>
        <source>Detect Cost Time</source>
        <translation>检测耗时</translation>
    </message>
    <message>
        <source>Code Points</source>
        <translation>条码坐标</translation>
    </message>
    <message>
        <source>Capture Cost Time</source>
        <translation>采集耗时</translation>
    </message>
    <message>
        <source>Recognize Time</source>
        <translation>识别时间</translation>
    </message>
    <message>
        <source>Trigger Time</source>
        <translation>触发时间</translation>
    </message>
    <message>
        <source>Line Feed</source>
        <translation>换行</translation>
    </message>
    <message>
        <source>ROI Number</source>
        <translation>ROI编号</translation>
    </message>
    <message>
        <source>Code Quality</source>
        <translation>条码质量</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>Image SN</source>
        <translation>图像序号</translation>
    </message>
    <message>
        <source>Code String</source>
        <translation>条码内容</translation>
    </message>
    <message>
        <source>Algorithm Cost time</source>
        <translation>算法耗时</translation>
    </message>
    <message>
        <source>Trigger SN</source>
        <translation>触发序号</translation>
    </message>
    <message>
        <source>Read Code Score</source>
        <translation>读码分数</translation>
    </message>
    <message>
        <source>Param Group SN</source>
        <translation>参数组序号</translation>
    </message>
    <message>
        <source>Code Center Point</source>
        <translation>条码中心点</translation>
    </message>
    <message>
        <source>Code Type</source>
        <translation>条码类型</translation>
    </message>
    <message>
        <source>Text insert format</source>
        <translation>插入文本格式</translation>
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
        <source>Start insert</source>
        <translation>开头插入</translation>
    </message>
    <message>
        <source>End insert</source>
        <translation>结尾插入</translation>
    </message>
    <message>
        <source>End Insert Enter Enable</source>
        <translation>结尾插入回车</translation>
    </message>
    <message>
        <source>End Insert Line feed Enable</source>
        <translation>结尾插入换行</translation>
    </message>
    <message>
        <source>Send Empty Result Enable</source>
        <translation>发送空结果</translation>
    </message>
    <message>
        <source>Solution Results</source>
        <translation>方案结果</translation>
    </message>
    <message>
        <source>Char score</source>
        <translation>字符分数</translation>
    </message>
    <message>
        <source>Code string</source>
        <translation>条码内容</translation>
    </message>
    <message>
        <source>Save name</source>
        <translation>保存名称</translation>
    </message>
    <message>
        <source>Group index</source>
        <translation>参数组序号</translation>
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
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The content format exceeds the limit, saving failed.</source>
        <translation>格式内容超出长度限制，保存失败。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>LxDataProcessWidget</name>
    <message>
        <source>LxDataProcessWidget</source>
        <translation>LxDataProcessWidget</translation>
    </message>
    <message>
        <source>Data filter</source>
        <translation>数据过滤</translation>
    </message>
    <message>
        <source>Data edit</source>
        <translation>数据编辑</translation>
    </message>
    <message>
        <source>The reader refused the value of %1 (code %2).</source>
        <translation>读码器拒绝了 %1 的值（错误码 %2）。</translation>
    </message>
    <message>
        <source>Read code success config</source>
        <translation>读码成功配置</translation>
    </message>
    <message>
        <source>Repeat data filter</source>
        <translation>重复数据过滤</translation>
    </message>
    <message>
        <source>String Filter</source>
        <translation>字符串过滤</translation>
    </message>
    <message>
        <source>Output config</source>
        <translation>输出配置</translation>
    </message>
    <message>
        <source>Data output format</source>
        <translation>数据输出格式</translation>
    </message>
</context>
<context>
    <name>RegularExpressInterface</name>
    <message>
        <source>Regular Express</source>
        <translation>正则表达式</translation>
    </message>
</context>
<context>
    <name>RegularExpressWidget</name>
    <message>
        <source>RegularExpressWidget</source>
        <translation>RegularExpressWidget</translation>
    </message>
    <message>
        <source>Regex match</source>
        <translation>正则匹配</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Regex syntax errors ! please enter the correct regular expression.</source>
        <translation>正则表达式语法错误！请输入正确的正则表达式。</translation>
    </message>
    <message>
        <source>Regex express check ok.</source>
        <translation>正则表达式检查通过。</translation>
    </message>
    <message>
        <source>Writing to the reader failed.</source>
        <translation>写入读码器失败。</translation>
    </message>
    <message>
        <source>The regular expression was not checked: LxRegexCheck was not found.</source>
        <translation>未能检查正则表达式：找不到 LxRegexCheck。</translation>
    </message>
    <message>
        <source>The regular expression was not checked: LxRegexCheck does not start.</source>
        <translation>未能检查正则表达式：LxRegexCheck 无法启动。</translation>
    </message>
    <message>
        <source>The regular expression is too costly to check: the check gave up at its time or memory limit. Please simplify the expression.</source>
        <translation>正则表达式的检查代价过高：检查在达到时间或内存上限时中止。请简化该表达式。</translation>
    </message>
</context>
<context>
    <name>SubDataFormatWidget</name>
    <message>
        <source>SubDataFormatWidget</source>
        <translation>SubDataFormatWidget</translation>
    </message>
    <message>
        <source>Format 1</source>
        <translation>格式1</translation>
    </message>
    <message>
        <source>Format config</source>
        <translation>格式配置</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Format preview</source>
        <translation>格式预览</translation>
    </message>
    <message>
        <source>Format 2</source>
        <translation>格式2</translation>
    </message>
    <message>
        <source>Format 3</source>
        <translation>格式3</translation>
    </message>
    <message>
        <source>Format 4</source>
        <translation>格式4</translation>
    </message>
    <message>
        <source>Format 5</source>
        <translation>格式5</translation>
    </message>
    <message>
        <source>Format 6</source>
        <translation>格式6</translation>
    </message>
    <message>
        <source>Format 7</source>
        <translation>格式7</translation>
    </message>
    <message>
        <source>Format 8</source>
        <translation>格式8</translation>
    </message>
    <message>
        <source>TCP Server 1</source>
        <translation>TCP服务端1</translation>
    </message>
    <message>
        <source>TCP Server 2</source>
        <translation>TCP服务端2</translation>
    </message>
    <message>
        <source>TCP Server 3</source>
        <translation>TCP服务端3</translation>
    </message>
    <message>
        <source>TCP Server 4</source>
        <translation>TCP服务端4</translation>
    </message>
    <message>
        <source>TCP Server 5</source>
        <translation>TCP服务端5</translation>
    </message>
    <message>
        <source>TCP Client 1</source>
        <translation>TCP客户端1</translation>
    </message>
    <message>
        <source>TCP Client 2</source>
        <translation>TCP客户端2</translation>
    </message>
    <message>
        <source>TCP Client 3</source>
        <translation>TCP客户端3</translation>
    </message>
    <message>
        <source>TCP Client 4</source>
        <translation>TCP客户端4</translation>
    </message>
    <message>
        <source>TCP Client 5</source>
        <translation>TCP客户端5</translation>
    </message>
    <message>
        <source>UDP 1</source>
        <translation>UDP1</translation>
    </message>
    <message>
        <source>UDP 2</source>
        <translation>UDP2</translation>
    </message>
    <message>
        <source>UDP 3</source>
        <translation>UDP3</translation>
    </message>
    <message>
        <source>UDP 4</source>
        <translation>UDP4</translation>
    </message>
    <message>
        <source>UDP 5</source>
        <translation>UDP5</translation>
    </message>
    <message>
        <source>Modbus-TCP</source>
        <translation>Modbus-TCP</translation>
    </message>
    <message>
        <source>Modbus-RTU</source>
        <translation>Modbus-RTU</translation>
    </message>
    <message>
        <source>Profinet</source>
        <translation>Profinet</translation>
    </message>
    <message>
        <source>Fins</source>
        <translation>Fins</translation>
    </message>
    <message>
        <source>MC</source>
        <translation>MC</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>RS-232</source>
        <translation>RS-232</translation>
    </message>
    <message>
        <source>Ethernet/IP</source>
        <translation>Ethernet/IP</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The space is full and cannot add more.</source>
        <translation>格式已满，无法继续添加。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>,</source>
        <translation>，</translation>
    </message>
    <message>
        <source>format </source>
        <translation>格式</translation>
    </message>
    <message>
        <source>has been communication </source>
        <translation>已被通信</translation>
    </message>
    <message>
        <source>used. After deletion, the format of this communication will revert to Format 1.</source>
        <translation>使用。删除后，这些通信的输出格式将恢复为格式1。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SubFirstWidget</name>
    <message>
        <source>SubFirstWidget</source>
        <translation>SubFirstWidget</translation>
    </message>
    <message>
        <source>Read count threshold</source>
        <translation>读码次数阈值</translation>
    </message>
</context>
<context>
    <name>SubOutputWidget</name>
    <message>
        <source>SubOutputWidget</source>
        <translation>SubOutputWidget</translation>
    </message>
    <message>
        <source>ROI Asending</source>
        <translation>ROI升序</translation>
    </message>
    <message>
        <source>ROI Descending</source>
        <translation>ROI降序</translation>
    </message>
    <message>
        <source>Center Point X Asending</source>
        <translation>中心点X升序</translation>
    </message>
    <message>
        <source>Center Point X Descending</source>
        <translation>中心点X降序</translation>
    </message>
    <message>
        <source>Center Point Y Asending</source>
        <translation>中心点Y升序</translation>
    </message>
    <message>
        <source>Center Point Y Descending</source>
        <translation>中心点Y降序</translation>
    </message>
    <message>
        <source>Code Result Value Asending</source>
        <translation>条码内容升序</translation>
    </message>
    <message>
        <source>Code Result Value Descending</source>
        <translation>条码内容降序</translation>
    </message>
    <message>
        <source>Unread completion</source>
        <translation>未读补全</translation>
    </message>
    <message>
        <source>ROI unread completion</source>
        <translation>ROI未读补全</translation>
    </message>
    <message>
        <source>DecodeCount completion</source>
        <translation>解码数量补全</translation>
    </message>
    <message>
        <source>DecodeCount NG completion</source>
        <translation>解码数量NG补全</translation>
    </message>
    <message>
        <source>Sort rule</source>
        <translation>排序规则</translation>
    </message>
    <message>
        <source>Unread completion mode</source>
        <translation>未读补全模式</translation>
    </message>
    <message>
        <source>Unread completion content</source>
        <translation>未读补全内容</translation>
    </message>
    <message>
        <source>Instant output enable</source>
        <translation>即时输出</translation>
    </message>
    <message>
        <source>One by one enable</source>
        <translation>逐条发送</translation>
    </message>
    <message>
        <source>One by one Period</source>
        <translation>逐条发送间隔</translation>
    </message>
</context>
<context>
    <name>SubRepeatWidget</name>
    <message>
        <source>SubRepeatWidget</source>
        <translation>SubRepeatWidget</translation>
    </message>
    <message>
        <source>Single frame</source>
        <translation>单帧</translation>
    </message>
    <message>
        <source>Mult frame</source>
        <translation>多帧</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不启用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Remove repeated code</source>
        <translation>去除重复条码</translation>
    </message>
    <message>
        <source>History frame filter</source>
        <translation>历史帧过滤</translation>
    </message>
    <message>
        <source>Prevent repeated reading time(ms)</source>
        <translation>防重复读取时间(ms)</translation>
    </message>
    <message>
        <source>Orientation filter</source>
        <translation>角度过滤</translation>
    </message>
    <message>
        <source>Init orientation(Degree)</source>
        <translation>初始角度(度)</translation>
    </message>
    <message>
        <source>Allow orientation offset(Degree)</source>
        <translation>允许角度偏差(度)</translation>
    </message>
</context>
<context>
    <name>SubStringFilterWidget</name>
    <message>
        <source>SubStringFilterWidget</source>
        <translation>SubStringFilterWidget</translation>
    </message>
    <message>
        <source>Normal filter</source>
        <translation>常规过滤</translation>
    </message>
    <message>
        <source>Regular express filter</source>
        <translation>正则表达式过滤</translation>
    </message>
    <message>
        <source>Simple filter</source>
        <translation>简易过滤</translation>
    </message>
    <message>
        <source>Only number</source>
        <translation>仅数字</translation>
    </message>
    <message>
        <source>Only letter</source>
        <translation>仅字母</translation>
    </message>
    <message>
        <source>Specified String</source>
        <translation>指定字符串</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>c:letter, d:digit, s:symbol  a:any, -:only</source>
        <translation>c:字母, d:数字, s:符号  a:任意, -:仅</translation>
    </message>
    <message>
        <source>Filter rule</source>
        <translation>过滤规则</translation>
    </message>
    <message>
        <source>Quick filter</source>
        <translation>快速过滤</translation>
    </message>
    <message>
        <source>Barcode length</source>
        <translation>条码长度</translation>
    </message>
    <message>
        <source>Value range</source>
        <translation>数值范围</translation>
    </message>
    <message>
        <source>Start with the specified string</source>
        <translation>以指定字符串开头</translation>
    </message>
    <message>
        <source>End with the specified string</source>
        <translation>以指定字符串结尾</translation>
    </message>
    <message>
        <source>Contains the specified string</source>
        <translation>包含指定字符串</translation>
    </message>
    <message>
        <source>No contains the specified string</source>
        <translation>不包含指定字符串</translation>
    </message>
    <message>
        <source>Case sensitive</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <source>Format config</source>
        <translation>格式配置</translation>
    </message>
    <message>
        <source>Filter format</source>
        <translation>过滤格式</translation>
    </message>
</context>
</TS>
