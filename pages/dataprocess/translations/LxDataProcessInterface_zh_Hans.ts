<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AsciiTableInterface</name>
    <message>
        <source>ASCII table</source>
        <translation>ASCII碼表</translation>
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
        <translation>雙擊新增字元及其編碼值</translation>
    </message>
    <message>
        <source>char</source>
        <translation>字元</translation>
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
        <translation>格式編輯</translation>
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
        <translation>輸出格式</translation>
    </message>
    <message>
        <source>ASCII table</source>
        <translation>ASCII碼表</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Output option</source>
        <translation>輸出選項</translation>
    </message>
    <message>
        <source>Code Orientation</source>
        <translation>條碼角度</translation>
    </message>
    <message>
        <source>Carriage Return</source>
        <translation>回車</translation>
    </message>
    <message>
        <source>Detect Cost Time</source>
        <translation>檢測耗時</translation>
    </message>
    <message>
        <source>Code Points</source>
        <translation>條碼座標</translation>
    </message>
    <message>
        <source>Capture Cost Time</source>
        <translation>採集耗時</translation>
    </message>
    <message>
        <source>Recognize Time</source>
        <translation>識別時間</translation>
    </message>
    <message>
        <source>Trigger Time</source>
        <translation>觸發時間</translation>
    </message>
    <message>
        <source>Line Feed</source>
        <translation>換行</translation>
    </message>
    <message>
        <source>ROI Number</source>
        <translation>ROI編號</translation>
    </message>
    <message>
        <source>Code Quality</source>
        <translation>條碼品質</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>Image SN</source>
        <translation>影像序號</translation>
    </message>
    <message>
        <source>Code String</source>
        <translation>條碼內容</translation>
    </message>
    <message>
        <source>Algorithm Cost time</source>
        <translation>演算法耗時</translation>
    </message>
    <message>
        <source>Trigger SN</source>
        <translation>觸發序號</translation>
    </message>
    <message>
        <source>Read Code Score</source>
        <translation>讀碼分數</translation>
    </message>
    <message>
        <source>Param Group SN</source>
        <translation>參數組序號</translation>
    </message>
    <message>
        <source>Code Center Point</source>
        <translation>條碼中心點</translation>
    </message>
    <message>
        <source>Code Type</source>
        <translation>條碼類型</translation>
    </message>
    <message>
        <source>Text insert format</source>
        <translation>插入文字格式</translation>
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
        <source>Start insert</source>
        <translation>開頭插入</translation>
    </message>
    <message>
        <source>End insert</source>
        <translation>結尾插入</translation>
    </message>
    <message>
        <source>End Insert Enter Enable</source>
        <translation>結尾插入回車</translation>
    </message>
    <message>
        <source>End Insert Line feed Enable</source>
        <translation>結尾插入換行</translation>
    </message>
    <message>
        <source>Send Empty Result Enable</source>
        <translation>傳送空結果</translation>
    </message>
    <message>
        <source>Solution Results</source>
        <translation>方案結果</translation>
    </message>
    <message>
        <source>Char score</source>
        <translation>字元分數</translation>
    </message>
    <message>
        <source>Code string</source>
        <translation>條碼內容</translation>
    </message>
    <message>
        <source>Save name</source>
        <translation>儲存名稱</translation>
    </message>
    <message>
        <source>Group index</source>
        <translation>參數組序號</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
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
        <translation>格式內容超出長度限制，儲存失敗。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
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
        <translation>資料過濾</translation>
    </message>
    <message>
        <source>Data edit</source>
        <translation>資料編輯</translation>
    </message>
    <message>
        <source>The reader refused the value of %1 (code %2).</source>
        <translation>讀碼器拒絕了 %1 的值（錯誤碼 %2）。</translation>
    </message>
    <message>
        <source>Read code success config</source>
        <translation>讀碼成功配置</translation>
    </message>
    <message>
        <source>Repeat data filter</source>
        <translation>重複資料過濾</translation>
    </message>
    <message>
        <source>String Filter</source>
        <translation>字串過濾</translation>
    </message>
    <message>
        <source>Output config</source>
        <translation>輸出配置</translation>
    </message>
    <message>
        <source>Data output format</source>
        <translation>資料輸出格式</translation>
    </message>
</context>
<context>
    <name>RegularExpressInterface</name>
    <message>
        <source>Regular Express</source>
        <translation>正規表示式</translation>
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
        <translation>正規比對</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>檢查</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Regex syntax errors ! please enter the correct regular expression.</source>
        <translation>正規表示式語法錯誤！請輸入正確的正規表示式。</translation>
    </message>
    <message>
        <source>Regex express check ok.</source>
        <translation>正規表示式檢查通過。</translation>
    </message>
    <message>
        <source>Writing to the reader failed.</source>
        <translation>寫入讀碼器失敗。</translation>
    </message>
    <message>
        <source>The regular expression was not checked: LxRegexCheck was not found.</source>
        <translation>未能檢查正規表示式：找不到 LxRegexCheck。</translation>
    </message>
    <message>
        <source>The regular expression was not checked: LxRegexCheck does not start.</source>
        <translation>未能檢查正規表示式：LxRegexCheck 無法啟動。</translation>
    </message>
</context>
</TS>
