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
        <source>char</source>
        <translation>字元</translation>
    </message>
    <message>
        <source>value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Double-click to add characters and code values</source>
        <translation>雙擊新增字元及其編碼值</translation>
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
    <message>
        <source>The regular expression is too costly to check: the check gave up at its time or memory limit. Please simplify the expression.</source>
        <translation>正規表示式的檢查代價過高：檢查在達到時間或記憶體上限時中止。請簡化該表示式。</translation>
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
        <translation>編輯</translation>
    </message>
    <message>
        <source>Format preview</source>
        <translation>格式預覽</translation>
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
        <translation>TCP伺服器1</translation>
    </message>
    <message>
        <source>TCP Server 2</source>
        <translation>TCP伺服器2</translation>
    </message>
    <message>
        <source>TCP Server 3</source>
        <translation>TCP伺服器3</translation>
    </message>
    <message>
        <source>TCP Server 4</source>
        <translation>TCP伺服器4</translation>
    </message>
    <message>
        <source>TCP Server 5</source>
        <translation>TCP伺服器5</translation>
    </message>
    <message>
        <source>TCP Client 1</source>
        <translation>TCP用戶端1</translation>
    </message>
    <message>
        <source>TCP Client 2</source>
        <translation>TCP用戶端2</translation>
    </message>
    <message>
        <source>TCP Client 3</source>
        <translation>TCP用戶端3</translation>
    </message>
    <message>
        <source>TCP Client 4</source>
        <translation>TCP用戶端4</translation>
    </message>
    <message>
        <source>TCP Client 5</source>
        <translation>TCP用戶端5</translation>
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
        <translation>格式已滿，無法繼續新增。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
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
        <translation>已被通訊</translation>
    </message>
    <message>
        <source>used. After deletion, the format of this communication will revert to Format 1.</source>
        <translation>使用。刪除後，這些通訊的輸出格式將恢復為格式1。</translation>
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
        <translation>讀碼次數閾值</translation>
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
        <translation>中心點X升序</translation>
    </message>
    <message>
        <source>Center Point X Descending</source>
        <translation>中心點X降序</translation>
    </message>
    <message>
        <source>Center Point Y Asending</source>
        <translation>中心點Y升序</translation>
    </message>
    <message>
        <source>Center Point Y Descending</source>
        <translation>中心點Y降序</translation>
    </message>
    <message>
        <source>Code Result Value Asending</source>
        <translation>條碼內容升序</translation>
    </message>
    <message>
        <source>Code Result Value Descending</source>
        <translation>條碼內容降序</translation>
    </message>
    <message>
        <source>Unread completion</source>
        <translation>未讀補全</translation>
    </message>
    <message>
        <source>ROI unread completion</source>
        <translation>ROI未讀補全</translation>
    </message>
    <message>
        <source>DecodeCount completion</source>
        <translation>解碼數量補全</translation>
    </message>
    <message>
        <source>DecodeCount NG completion</source>
        <translation>解碼數量NG補全</translation>
    </message>
    <message>
        <source>Sort rule</source>
        <translation>排序規則</translation>
    </message>
    <message>
        <source>Unread completion mode</source>
        <translation>未讀補全模式</translation>
    </message>
    <message>
        <source>Unread completion content</source>
        <translation>未讀補全內容</translation>
    </message>
    <message>
        <source>Instant output enable</source>
        <translation>即時輸出</translation>
    </message>
    <message>
        <source>One by one enable</source>
        <translation>逐條傳送</translation>
    </message>
    <message>
        <source>One by one Period</source>
        <translation>逐條傳送間隔</translation>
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
        <translation>單幀</translation>
    </message>
    <message>
        <source>Mult frame</source>
        <translation>多幀</translation>
    </message>
    <message>
        <source>Not Enable</source>
        <translation>不啟用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>啟用</translation>
    </message>
    <message>
        <source>Remove repeated code</source>
        <translation>去除重複條碼</translation>
    </message>
    <message>
        <source>History frame filter</source>
        <translation>歷史幀過濾</translation>
    </message>
    <message>
        <source>Prevent repeated reading time(ms)</source>
        <translation>防重複讀取時間(ms)</translation>
    </message>
    <message>
        <source>Orientation filter</source>
        <translation>角度過濾</translation>
    </message>
    <message>
        <source>Init orientation(Degree)</source>
        <translation>初始角度(度)</translation>
    </message>
    <message>
        <source>Allow orientation offset(Degree)</source>
        <translation>允許角度偏差(度)</translation>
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
        <translation>常規過濾</translation>
    </message>
    <message>
        <source>Regular express filter</source>
        <translation>正規表示式過濾</translation>
    </message>
    <message>
        <source>Simple filter</source>
        <translation>簡易過濾</translation>
    </message>
    <message>
        <source>Only number</source>
        <translation>僅數字</translation>
    </message>
    <message>
        <source>Only letter</source>
        <translation>僅字母</translation>
    </message>
    <message>
        <source>Specified String</source>
        <translation>指定字串</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>c:letter, d:digit, s:symbol  a:any, -:only</source>
        <translation>c:字母, d:數字, s:符號  a:任意, -:僅</translation>
    </message>
    <message>
        <source>Filter rule</source>
        <translation>過濾規則</translation>
    </message>
    <message>
        <source>Quick filter</source>
        <translation>快速過濾</translation>
    </message>
    <message>
        <source>Barcode length</source>
        <translation>條碼長度</translation>
    </message>
    <message>
        <source>Value range</source>
        <translation>數值範圍</translation>
    </message>
    <message>
        <source>Start with the specified string</source>
        <translation>以指定字串開頭</translation>
    </message>
    <message>
        <source>End with the specified string</source>
        <translation>以指定字串結尾</translation>
    </message>
    <message>
        <source>Contains the specified string</source>
        <translation>包含指定字串</translation>
    </message>
    <message>
        <source>No contains the specified string</source>
        <translation>不包含指定字串</translation>
    </message>
    <message>
        <source>Case sensitive</source>
        <translation>區分大小寫</translation>
    </message>
    <message>
        <source>Format config</source>
        <translation>格式配置</translation>
    </message>
    <message>
        <source>Filter format</source>
        <translation>過濾格式</translation>
    </message>
</context>
</TS>
