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
        <source>Click to add characters and code values</source>
        <translation>双击添加字符及其编码值</translation>
    </message>
    <message>
        <source>char</source>
        <translation>字符</translation>
    </message>
    <message>
        <source>value</source>
        <translation>值</translation>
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
</context>
</TS>
