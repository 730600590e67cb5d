<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation>軟體版本：</translation>
    </message>
    <message>
        <source>Software Enterprise: Vyk Vision Systems</source>
        <translation>軟體企業：Vyk Vision Systems</translation>
    </message>
    <message>
        <source>Website: &lt;a style=&apos;color: rgb(75, 210, 149);&apos; href=&apos;https://www.example.com/vyk&apos;&gt;https://www.example.com/vyk&lt;/a&gt;</source>
        <translation>網站：&lt;a style=&apos;color: rgb(75, 210, 149);&apos; href=&apos;https://www.example.com/vyk&apos;&gt;https://www.example.com/vyk&lt;/a&gt;</translation>
    </message>
    <message>
        <source>*All referenced licenses may be stored in the License directory under the software root directory.</source>
        <translation>*所有引用的授權條款均存放在軟體根目錄下的 License 目錄中。</translation>
    </message>
</context>
<context>
    <name>AcquisitionCfgWidget</name>
    <message>
        <source>Image Configuration</source>
        <translation>圖像配置</translation>
    </message>
    <message>
        <source>Focus Configuration</source>
        <translation>對焦配置</translation>
    </message>
    <message>
        <source>Light Control</source>
        <translation>光源控制</translation>
    </message>
    <message>
        <source>Preprocessing</source>
        <translation>預處理</translation>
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
        <translation>當前參數組</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>輪詢</translation>
    </message>
</context>
<context>
    <name>AutoTuneProcessWidget</name>
    <message>
        <source>Automatic tune</source>
        <translation>自動調參</translation>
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
        <translation>伽馬</translation>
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
        <translation>保存參數將覆蓋數據庫中已有的參數，請確認保存位置。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>AutoTuneResult</source>
        <translation>自動調參結果</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>丟棄</translation>
    </message>
</context>
<context>
    <name>AutoTuneResultWidget</name>
    <message>
        <source>AutoTuneResult</source>
        <translation>自動調參結果</translation>
    </message>
    <message>
        <source>BarLight:</source>
        <translation>條形光:</translation>
    </message>
    <message>
        <source>CoaxialLight:</source>
        <translation>同軸光:</translation>
    </message>
</context>
<context>
    <name>AutoTuneResultWidgetClass</name>
    <message>
        <source>Result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Optimal Light</source>
        <translation>最佳光源</translation>
    </message>
    <message>
        <source>Optimal ExposureTime</source>
        <translation>最佳曝光時間</translation>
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
        <translation>儲存影像</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日誌</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>BatchUpgradeTool</source>
        <translation>批次升級工具</translation>
    </message>
    <message>
        <source>ManagerTool</source>
        <translation>管理工具</translation>
    </message>
    <message>
        <source>CSV Sever</source>
        <translation>CSV 伺服器</translation>
    </message>
    <message>
        <source>FTP Server</source>
        <translation>FTP 伺服器</translation>
    </message>
    <message>
        <source>System Monitor</source>
        <translation>系統監控</translation>
    </message>
    <message>
        <source>Jump To Tab</source>
        <translation>跳至分頁</translation>
    </message>
    <message>
        <source>All Attribute</source>
        <translation>全部屬性</translation>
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
        <translation>連線後自動執行</translation>
    </message>
    <message>
        <source>Device heart interval(ms)</source>
        <translation>裝置心跳間隔(ms)</translation>
    </message>
    <message>
        <source>Max decode results to show</source>
        <translation>最多顯示的解碼結果數</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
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
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>DeviceWidget</name>
    <message>
        <source>Result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>內容</translation>
    </message>
    <message>
        <source>Code Type</source>
        <translation>碼制</translation>
    </message>
    <message>
        <source>Code Length</source>
        <translation>碼長</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>Quality Level</source>
        <translation>品質等級</translation>
    </message>
    <message>
        <source>Recognition Time</source>
        <translation>識別時間</translation>
    </message>
    <message>
        <source>Trigger Time</source>
        <translation>觸發時間</translation>
    </message>
    <message>
        <source>Trigger No.</source>
        <translation>觸發序號</translation>
    </message>
    <message>
        <source>Image No.</source>
        <translation>圖像序號</translation>
    </message>
    <message>
        <source>ROI No.</source>
        <translation>ROI序號</translation>
    </message>
    <message>
        <source>Group No.</source>
        <translation>參數組號</translation>
    </message>
    <message>
        <source>Grab Elapsed(ms)</source>
        <translation>採集耗時(ms)</translation>
    </message>
    <message>
        <source>Detect Elapsed(ms)</source>
        <translation>檢測耗時(ms)</translation>
    </message>
    <message>
        <source>Algorithm Elapsed(ms)</source>
        <translation>演算法耗時(ms)</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>分數</translation>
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
        <translation>打開檔案失敗！</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>正在匯出...</translation>
    </message>
    <message>
        <source>Writing the results to %1 failed: %2</source>
        <translation>寫入結果到 %1 失敗：%2</translation>
    </message>
    <message>
        <source>Write file failed!</source>
        <translation>寫入檔案失敗！</translation>
    </message>
    <message>
        <source>Result saved.</source>
        <translation>結果已保存。</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Decode Count</source>
        <translation>解碼次數</translation>
    </message>
    <message>
        <source>Decode rate</source>
        <translation>解碼率</translation>
    </message>
    <message>
        <source>Decode number</source>
        <translation>解碼次數</translation>
    </message>
    <message>
        <source>Trigger OK number</source>
        <translation>觸發成功數</translation>
    </message>
    <message>
        <source>Decoded number</source>
        <translation>解碼成功數</translation>
    </message>
    <message>
        <source>Trigger NG number</source>
        <translation>觸發失敗數</translation>
    </message>
    <message>
        <source>Undecode number</source>
        <translation>解碼失敗數</translation>
    </message>
    <message>
        <source>Start grab...</source>
        <translation>正在開始採集...</translation>
    </message>
    <message>
        <source>Stop grab...</source>
        <translation>正在停止採集...</translation>
    </message>
    <message>
        <source>Writing StartMode after the stop failed</source>
        <translation>停止後寫入 StartMode 失敗</translation>
    </message>
    <message>
        <source>Single Grabbing...</source>
        <translation>正在單次採集...</translation>
    </message>
    <message>
        <source>Trigger OK Num</source>
        <translation>觸發成功數</translation>
    </message>
    <message>
        <source>Decoded Image Num</source>
        <translation>解碼成功圖像數</translation>
    </message>
    <message>
        <source>Trigger NG Num</source>
        <translation>觸發失敗數</translation>
    </message>
    <message>
        <source>Undecoded Image Num</source>
        <translation>解碼失敗圖像數</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在載入...</translation>
    </message>
    <message>
        <source>The parameter group change did not finish within %1 s</source>
        <translation>參數組切換未在 %1 秒內完成</translation>
    </message>
    <message>
        <source>Parameter group change timed out!</source>
        <translation>參數組切換逾時！</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Would you like to save the project to the reader immediately?</source>
        <translation>是否立即將方案保存到讀碼器？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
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
        <translation>方案保存失敗！</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Clear all records?</source>
        <translation>是否清空所有記錄？</translation>
    </message>
    <message>
        <source>Starting automatic tuning...</source>
        <translation>正在開始自動調參...</translation>
    </message>
    <message>
        <source>Stage 1: Brightness adjustment...</source>
        <translation>階段1：亮度調整...</translation>
    </message>
    <message>
        <source>Auto focusing...</source>
        <translation>正在自動對焦...</translation>
    </message>
    <message>
        <source>Stage 2: Brightness adjustment...</source>
        <translation>階段2：亮度調整...</translation>
    </message>
    <message>
        <source>Automatic recognition...</source>
        <translation>正在自動識別...</translation>
    </message>
    <message>
        <source>Searching for codes...</source>
        <translation>正在搜尋條碼...</translation>
    </message>
    <message>
        <source>Parameter adjustment...</source>
        <translation>正在調整參數...</translation>
    </message>
    <message>
        <source>Auto tune failed.</source>
        <translation>自動調參失敗。</translation>
    </message>
    <message>
        <source>Group%1</source>
        <translation>參數組%1</translation>
    </message>
</context>
<context>
    <name>DeviceWidgetClass</name>
    <message>
        <source>DeviceWidget</source>
        <translation>設備頁</translation>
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
        <translation>採集配置</translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation>演算法</translation>
    </message>
    <message>
        <source>TriggerCfg</source>
        <translation>觸發配置</translation>
    </message>
    <message>
        <source>DataProcess</source>
        <translation>數據處理</translation>
    </message>
    <message>
        <source>CommConfig</source>
        <translation>通訊配置</translation>
    </message>
    <message>
        <source>Verification</source>
        <translation>品質驗證</translation>
    </message>
    <message>
        <source>All Attribute</source>
        <translation>全部屬性</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>記錄</translation>
    </message>
    <message>
        <source>Image Cache</source>
        <translation>圖像快取</translation>
    </message>
    <message>
        <source>Cache Number</source>
        <translation>快取數量</translation>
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
        <translation>初始化物件錯誤</translation>
    </message>
    <message>
        <source>100100002</source>
        <translation>參數無效</translation>
    </message>
    <message>
        <source>100100003</source>
        <translation>SDK 版本不相符</translation>
    </message>
    <message>
        <source>100100004</source>
        <translation>未知錯誤</translation>
    </message>
    <message>
        <source>100100005</source>
        <translation>搜尋相機失敗</translation>
    </message>
    <message>
        <source>100100006</source>
        <translation>函式或介面呼叫衝突</translation>
    </message>
    <message>
        <source>100100007</source>
        <translation>修改相機 IP 位址失敗</translation>
    </message>
    <message>
        <source>100100008</source>
        <translation>修改相機永久 IP 位址失敗</translation>
    </message>
    <message>
        <source>100100009</source>
        <translation>建立相機物件失敗</translation>
    </message>
    <message>
        <source>100100010</source>
        <translation>相機操作異常</translation>
    </message>
    <message>
        <source>100100011</source>
        <translation>找不到相機</translation>
    </message>
    <message>
        <source>100100012</source>
        <translation>相機已離線</translation>
    </message>
    <message>
        <source>100100013</source>
        <translation>開啟相機失敗</translation>
    </message>
    <message>
        <source>100100014</source>
        <translation>相機與擷取卡不相符</translation>
    </message>
    <message>
        <source>100100015</source>
        <translation>相機不支援</translation>
    </message>
    <message>
        <source>100100016</source>
        <translation>相機未開啟</translation>
    </message>
    <message>
        <source>100100017</source>
        <translation>相機已開啟</translation>
    </message>
    <message>
        <source>100100018</source>
        <translation>相機被其他裝置佔用</translation>
    </message>
    <message>
        <source>100100019</source>
        <translation>相機已被移除</translation>
    </message>
    <message>
        <source>100100020</source>
        <translation>開始擷取失敗</translation>
    </message>
    <message>
        <source>100100021</source>
        <translation>相機未在擷取</translation>
    </message>
    <message>
        <source>100100022</source>
        <translation>相機正在擷取</translation>
    </message>
    <message>
        <source>100100023</source>
        <translation>相機擷取失敗</translation>
    </message>
    <message>
        <source>100100024</source>
        <translation>擷取影像逾時</translation>
    </message>
    <message>
        <source>100100025</source>
        <translation>等待觸發失敗</translation>
    </message>
    <message>
        <source>100100026</source>
        <translation>設定軟體觸發失敗</translation>
    </message>
    <message>
        <source>100100027</source>
        <translation>相機擷取影像異常</translation>
    </message>
    <message>
        <source>100100028</source>
        <translation>擷取被中斷</translation>
    </message>
    <message>
        <source>100100029</source>
        <translation>擷取緩衝區不足</translation>
    </message>
    <message>
        <source>100100030</source>
        <translation>設定參數值失敗</translation>
    </message>
    <message>
        <source>100100031</source>
        <translation>取得參數值失敗</translation>
    </message>
    <message>
        <source>100100032</source>
        <translation>傳送命令失敗</translation>
    </message>
    <message>
        <source>100100033</source>
        <translation>取得應答失敗，可能是 IP 錯誤</translation>
    </message>
    <message>
        <source>100100034</source>
        <translation>開啟相機設定檔出錯</translation>
    </message>
    <message>
        <source>100100040</source>
        <translation>XML 類型錯誤</translation>
    </message>
    <message>
        <source>100100041</source>
        <translation>節點名稱無效</translation>
    </message>
    <message>
        <source>100100042</source>
        <translation>節點禁止讀取</translation>
    </message>
    <message>
        <source>100100043</source>
        <translation>節點禁止寫入</translation>
    </message>
    <message>
        <source>100100044</source>
        <translation>節點類型無效</translation>
    </message>
    <message>
        <source>100100045</source>
        <translation>節點類型不相符</translation>
    </message>
    <message>
        <source>100100046</source>
        <translation>節點值錯誤</translation>
    </message>
    <message>
        <source>100100047</source>
        <translation>存取節點表失敗</translation>
    </message>
    <message>
        <source>100100048</source>
        <translation>取得根節點失敗</translation>
    </message>
    <message>
        <source>100100049</source>
        <translation>走訪節點失敗</translation>
    </message>
    <message>
        <source>100100050</source>
        <translation>影像資料無效</translation>
    </message>
    <message>
        <source>100100051</source>
        <translation>建立影像檔案失敗</translation>
    </message>
    <message>
        <source>100100052</source>
        <translation>不支援的影像類型</translation>
    </message>
    <message>
        <source>100100053</source>
        <translation>擷取的影像不完整</translation>
    </message>
    <message>
        <source>100100054</source>
        <translation>轉換影像失敗</translation>
    </message>
    <message>
        <source>100100055</source>
        <translation>影像格式錯誤</translation>
    </message>
    <message>
        <source>100100056</source>
        <translation>取得影像屬性失敗</translation>
    </message>
    <message>
        <source>100100057</source>
        <translation>影像資料越界</translation>
    </message>
    <message>
        <source>100100060</source>
        <translation>區塊資料為空</translation>
    </message>
    <message>
        <source>100100061</source>
        <translation>區塊資料長度異常</translation>
    </message>
    <message>
        <source>100100062</source>
        <translation>區塊資料解析異常</translation>
    </message>
    <message>
        <source>100100070</source>
        <translation>記憶體配置失敗</translation>
    </message>
    <message>
        <source>100100071</source>
        <translation>附加緩衝區失敗</translation>
    </message>
    <message>
        <source>100100072</source>
        <translation>系統資源耗盡</translation>
    </message>
    <message>
        <source>100100073</source>
        <translation>目標位址記憶體長度不足</translation>
    </message>
    <message>
        <source>100120001</source>
        <translation>取得 CTI 物件失敗</translation>
    </message>
    <message>
        <source>100120002</source>
        <translation>取得連接埠失敗（為空）</translation>
    </message>
    <message>
        <source>100120003</source>
        <translation>取得介面連接埠失敗</translation>
    </message>
    <message>
        <source>100120004</source>
        <translation>取得裝置連接埠失敗</translation>
    </message>
    <message>
        <source>100120005</source>
        <translation>取得裝置資料流連接埠失敗</translation>
    </message>
    <message>
        <source>100120006</source>
        <translation>取得裝置資料流失敗</translation>
    </message>
    <message>
        <source>100120007</source>
        <translation>裝置資料流數量為零</translation>
    </message>
    <message>
        <source>100120008</source>
        <translation>取得裝置資料流 ID 失敗</translation>
    </message>
    <message>
        <source>100120009</source>
        <translation>開啟資料流失敗</translation>
    </message>
    <message>
        <source>100120010</source>
        <translation>裝置節點表為空</translation>
    </message>
    <message>
        <source>100120011</source>
        <translation>無效的負載大小</translation>
    </message>
    <message>
        <source>100120012</source>
        <translation>註冊影像事件失敗</translation>
    </message>
    <message>
        <source>100120013</source>
        <translation>CTI 錯誤</translation>
    </message>
    <message>
        <source>100120014</source>
        <translation>資料流錯誤</translation>
    </message>
    <message>
        <source>100120015</source>
        <translation>GenTL 事件錯誤</translation>
    </message>
    <message>
        <source>100120016</source>
        <translation>緩衝區錯誤</translation>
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
        <translation>屬性</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展開</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>摺疊</translation>
    </message>
</context>
<context>
    <name>FeatureListWidgetClass</name>
    <message>
        <source>FeatureListWidget</source>
        <translation>屬性列表</translation>
    </message>
    <message>
        <source>Expand</source>
        <translation>展開</translation>
    </message>
    <message>
        <source>Please input paramter name</source>
        <translation>請輸入參數名稱</translation>
    </message>
    <message>
        <source>User Level</source>
        <translation>用戶級別</translation>
    </message>
    <message>
        <source>Beginner</source>
        <translation>初級</translation>
    </message>
    <message>
        <source>Expert</source>
        <translation>專家</translation>
    </message>
    <message>
        <source>Guru</source>
        <translation>大師</translation>
    </message>
</context>
<context>
    <name>FocusCfgWidget</name>
    <message>
        <source>Execute</source>
        <translation>執行</translation>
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
        <translation>日誌頁</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>級別：</translation>
    </message>
    <message>
        <source>Deadly</source>
        <translation>致命</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>調試</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>訊息</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Save Log</source>
        <translation>保存日誌</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>清空日誌</translation>
    </message>
</context>
<context>
    <name>Image2DWnd</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>Debug Mode</source>
        <translation>調試模式</translation>
    </message>
    <message>
        <source>Start Grab</source>
        <translation>開始採集</translation>
    </message>
    <message>
        <source>Stop Grab</source>
        <translation>停止採集</translation>
    </message>
    <message>
        <source>Single Save</source>
        <translation>單張保存</translation>
    </message>
    <message>
        <source>Multiframe Save</source>
        <translation>連續保存</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全螢幕</translation>
    </message>
    <message>
        <source>Quit Full Screen</source>
        <translation>退出全螢幕</translation>
    </message>
    <message>
        <source>Trigger Mode</source>
        <translation>觸發模式</translation>
    </message>
    <message>
        <source>ImageROI</source>
        <translation>圖像ROI</translation>
    </message>
    <message>
        <source>ShowROI</source>
        <translation>顯示ROI</translation>
    </message>
    <message>
        <source>Result Show Setting</source>
        <translation>結果顯示設定</translation>
    </message>
    <message>
        <source>Decode rate:0 Decode number:0 Decoded number: 0 Undecode number:0</source>
        <translation>解碼率:0 解碼次數:0 解碼成功數:0 解碼失敗數:0</translation>
    </message>
    <message>
        <source>Image Size:</source>
        <translation>圖像尺寸：</translation>
    </message>
    <message>
        <source>Run Mode</source>
        <translation>運行模式</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存檔案</translation>
    </message>
    <message>
        <source>Select a folder</source>
        <translation>選擇資料夾</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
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
        <translation>目錄不存在</translation>
    </message>
    <message>
        <source>Create dir failed!</source>
        <translation>建立目錄失敗！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Save image failed. (Error cause: no valid data)</source>
        <translation>保存圖像失敗。（原因：無有效數據）</translation>
    </message>
    <message>
        <source>Save image failed. (Error cause: not start grab)</source>
        <translation>保存圖像失敗。（原因：未開始採集）</translation>
    </message>
    <message>
        <source>I know</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>Picture saved.</source>
        <translation>圖像已保存。</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Picture saving failure!</source>
        <translation>圖像保存失敗！</translation>
    </message>
    <message>
        <source>Acquire Rate:</source>
        <translation>採集幀率：</translation>
    </message>
    <message>
        <source>BandWidth:</source>
        <translation>帶寬：</translation>
    </message>
    <message>
        <source>Image Number:</source>
        <translation>圖像數量：</translation>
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
        <translation>點陣圖 (*.bmp);;Jpg (*.jpg)</translation>
    </message>
</context>
<context>
    <name>ImageMultiSaveInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>窗體</translation>
    </message>
    <message>
        <source>0 Images</source>
        <translation>0 張圖像</translation>
    </message>
    <message>
        <source>Cache usage rate 0%</source>
        <translation>緩存使用率 0%</translation>
    </message>
    <message>
        <source>Processed 0</source>
        <translation>已處理 0</translation>
    </message>
    <message>
        <source>Discard 0</source>
        <translation>已丟棄 0</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>張圖像</translation>
    </message>
    <message>
        <source>Cache usage rate</source>
        <translation>緩存使用率</translation>
    </message>
    <message>
        <source>Processed</source>
        <translation>已處理</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>已丟棄</translation>
    </message>
</context>
<context>
    <name>ImportImageWidget</name>
    <message>
        <source>Import Image</source>
        <translation>匯入圖像</translation>
    </message>
    <message>
        <source>Import Mode</source>
        <translation>匯入模式</translation>
    </message>
    <message>
        <source>Append</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆蓋</translation>
    </message>
    <message>
        <source>Select Path</source>
        <translation>選擇路徑</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>Importing file %1 of %2...</source>
        <translation>正在匯入第 %1 個檔案，共 %2 個...</translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation>正在匯入...</translation>
    </message>
</context>
<context>
    <name>InputPasswordWidget</name>
    <message>
        <source>Input Password</source>
        <translation>輸入密碼</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>Wrong password, try again!</source>
        <translation>密碼錯誤，請重試！</translation>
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
        <translation>紅色(外圈)</translation>
    </message>
    <message>
        <source>Red(Inner)</source>
        <translation>紅色(內圈)</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>藍色</translation>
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
        <translation>日誌</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>No Data</source>
        <translation>暫無數據</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>來源</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>級別</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>訊息</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>Login</source>
        <translation>登入</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密碼</translation>
    </message>
    <message>
        <source>Wrong password, try again!</source>
        <translation>密碼錯誤，請重試！</translation>
    </message>
</context>
<context>
    <name>LxIOConfiguration</name>
    <message>
        <source>This reader offers no IO settings.</source>
        <translation>此讀碼器沒有可設定的 IO 參數。</translation>
    </message>
</context>
<context>
    <name>LxParamPollingInterface</name>
    <message>
        <source>Parameter Polling</source>
        <translation>參數輪詢</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Parameter groups: %1
Current group: %2</source>
        <translation>參數組：%1
當前組：%2</translation>
    </message>
</context>
<context>
    <name>LxSystemMonitoring</name>
    <message>
        <source>System Monitor</source>
        <translation>系統監控</translation>
    </message>
    <message>
        <source>No reader chosen</source>
        <translation>未選擇讀碼器</translation>
    </message>
</context>
<context>
    <name>ModifyPasswordWidget</name>
    <message>
        <source>Modify Password</source>
        <translation>修改密碼</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密碼</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>確認密碼</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match.</source>
        <translation>兩次輸入的密碼不一致。</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Too long: at most %1 bytes, this text has %2.</source>
        <translation>過長：最多 %1 位元組，此文字有 %2 位元組。</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>內部</translation>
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
        <translation>頻閃</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>紅色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>藍色</translation>
    </message>
    <message>
        <source>Light Type</source>
        <translation>光源類型</translation>
    </message>
    <message>
        <source>Light Channel</source>
        <translation>光源通道</translation>
    </message>
    <message>
        <source>Bar Light</source>
        <translation>條形光</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>顏色</translation>
    </message>
    <message>
        <source>Coaxial Light</source>
        <translation>同軸光</translation>
    </message>
    <message>
        <source>Light Model</source>
        <translation>光源模式</translation>
    </message>
    <message>
        <source>Aiming Light</source>
        <translation>瞄準光</translation>
    </message>
    <message>
        <source>X Mirror</source>
        <translation>X鏡像</translation>
    </message>
    <message>
        <source>Y Mirror</source>
        <translation>Y鏡像</translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation>自動曝光</translation>
    </message>
    <message>
        <source>Auto Gain</source>
        <translation>自動增益</translation>
    </message>
    <message>
        <source>Exposure Time(us)</source>
        <translation>曝光時間(us)</translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation>增益(dB)</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>伽馬</translation>
    </message>
    <message>
        <source>Acquisition Rate Enable</source>
        <translation>採集幀率使能</translation>
    </message>
    <message>
        <source>Acquisition Rate</source>
        <translation>採集幀率</translation>
    </message>
    <message>
        <source>Dilate</source>
        <translation>膨脹</translation>
    </message>
    <message>
        <source>Erode</source>
        <translation>腐蝕</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開運算</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉運算</translation>
    </message>
    <message>
        <source>Median</source>
        <translation>中值濾波</translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation>銳化</translation>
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
        <translation>迭代次數</translation>
    </message>
    <message>
        <source>Focus Position</source>
        <translation>對焦位置</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>自動對焦</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>執行</translation>
    </message>
    <message>
        <source>Barcode Number</source>
        <translation>一維碼數量</translation>
    </message>
    <message>
        <source>QRCode Number</source>
        <translation>QR碼數量</translation>
    </message>
    <message>
        <source>MicroQR Number</source>
        <translation>MicroQR碼數量</translation>
    </message>
    <message>
        <source>DataMatrix Number</source>
        <translation>DM碼數量</translation>
    </message>
    <message>
        <source>Stacked Barcode Number</source>
        <translation>堆疊碼數量</translation>
    </message>
    <message>
        <source>Decode Start Position</source>
        <translation>解碼起始位置</translation>
    </message>
    <message>
        <source>Deep Learning Sample</source>
        <translation>深度學習採樣</translation>
    </message>
    <message>
        <source>Algorithm Type</source>
        <translation>算法類型</translation>
    </message>
    <message>
        <source>Decode Mode</source>
        <translation>解碼模式</translation>
    </message>
    <message>
        <source>Decode Direction</source>
        <translation>解碼方向</translation>
    </message>
    <message>
        <source>Polarity</source>
        <translation>極性</translation>
    </message>
    <message>
        <source>Decode Threshold</source>
        <translation>解碼閾值</translation>
    </message>
    <message>
        <source>Extension Type</source>
        <translation>擴展類型</translation>
    </message>
    <message>
        <source>ITF Check</source>
        <translation>ITF校驗</translation>
    </message>
    <message>
        <source>Industrial 2Of5 Check</source>
        <translation>工業25碼校驗</translation>
    </message>
    <message>
        <source>CodaBar Check</source>
        <translation>CodaBar校驗</translation>
    </message>
    <message>
        <source>Send Start End</source>
        <translation>發送起止符</translation>
    </message>
    <message>
        <source>MSI Check</source>
        <translation>MSI校驗</translation>
    </message>
    <message>
        <source>MSI Send Check</source>
        <translation>MSI發送校驗位</translation>
    </message>
    <message>
        <source>Code39 Check</source>
        <translation>Code39校驗</translation>
    </message>
    <message>
        <source>Enable Code32</source>
        <translation>啟用Code32</translation>
    </message>
    <message>
        <source>Enable Code39 Full Ascii</source>
        <translation>啟用Code39全ASCII</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>超時時間</translation>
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
        <translation>鏡像</translation>
    </message>
    <message>
        <source>ECC Type</source>
        <translation>ECC類型</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>樣式</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>採樣</translation>
    </message>
</context>
<context>
    <name>PermissionWidget</name>
    <message>
        <source>Permission</source>
        <translation>權限</translation>
    </message>
    <message>
        <source>Enable Password</source>
        <translation>啟用密碼</translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation>修改密碼</translation>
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
        <translation>預處理</translation>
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
        <translation>執行出錯，請將 &quot;ErrorLog&quot; 目錄中的 *.txt 檔案提交給開發人員，謝謝！</translation>
    </message>
    <message>
        <source>Parameter Description</source>
        <translation>參數描述</translation>
    </message>
</context>
<context>
    <name>QuickCfgWidget</name>
    <message>
        <source>Trigger OK Num</source>
        <translation>觸發成功數</translation>
    </message>
    <message>
        <source>Decoded Image Num</source>
        <translation>解碼成功圖像數</translation>
    </message>
    <message>
        <source>Trigger NG Num</source>
        <translation>觸發失敗數</translation>
    </message>
    <message>
        <source>Undecoded Image Num</source>
        <translation>解碼失敗圖像數</translation>
    </message>
    <message>
        <source>EvaluationCriteria</source>
        <translation>評估標準</translation>
    </message>
    <message>
        <source>OverallQuality</source>
        <translation>綜合等級</translation>
    </message>
    <message>
        <source>Decode</source>
        <translation>解碼</translation>
    </message>
    <message>
        <source>EdgeDetermination</source>
        <translation>邊緣判定</translation>
    </message>
    <message>
        <source>SymbolContrast</source>
        <translation>符號對比度</translation>
    </message>
    <message>
        <source>MinReflectance</source>
        <translation>最小反射率</translation>
    </message>
    <message>
        <source>MinEdgeContrast</source>
        <translation>最小邊緣對比度</translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation>調製度</translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation>靜區</translation>
    </message>
    <message>
        <source>Decodability</source>
        <translation>可解碼度</translation>
    </message>
    <message>
        <source>Defects</source>
        <translation>缺陷</translation>
    </message>
    <message>
        <source>FixedPatternDamage</source>
        <translation>固定圖形損壞</translation>
    </message>
    <message>
        <source>ReflectanceMargin</source>
        <translation>反射餘量</translation>
    </message>
    <message>
        <source>UnusedErrorCorrection</source>
        <translation>未使用糾錯</translation>
    </message>
    <message>
        <source>AxialNonuniformity</source>
        <translation>軸向不均勻性</translation>
    </message>
    <message>
        <source>GridNonuniformity</source>
        <translation>網格不均勻性</translation>
    </message>
    <message>
        <source>FormatInformation</source>
        <translation>格式資訊</translation>
    </message>
    <message>
        <source>VersionInformation</source>
        <translation>版本資訊</translation>
    </message>
    <message>
        <source>CellContrast</source>
        <translation>單元對比度</translation>
    </message>
    <message>
        <source>CellModulation</source>
        <translation>單元調製度</translation>
    </message>
    <message>
        <source>AngularDistortion</source>
        <translation>角度畸變</translation>
    </message>
    <message>
        <source>ModuleFill</source>
        <translation>模組填充</translation>
    </message>
    <message>
        <source>PrintGrowthVertical</source>
        <translation>垂直印刷增長</translation>
    </message>
    <message>
        <source>PrintGrowthHorizontal</source>
        <translation>水平印刷增長</translation>
    </message>
    <message>
        <source>FixPattern</source>
        <translation>固定圖形</translation>
    </message>
    <message>
        <source>StartStopPattern</source>
        <translation>起止圖形</translation>
    </message>
    <message>
        <source>CodewordYield</source>
        <translation>碼字產出率</translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation>孔徑</translation>
    </message>
    <message>
        <source>SignalToNoiseRatio</source>
        <translation>信噪比</translation>
    </message>
    <message>
        <source>HorizontalMarkGrowth</source>
        <translation>水平標記增長</translation>
    </message>
    <message>
        <source>VerticalMarkGrowth</source>
        <translation>垂直標記增長</translation>
    </message>
    <message>
        <source>CellWidth</source>
        <translation>單元寬度</translation>
    </message>
    <message>
        <source>CellHeight</source>
        <translation>單元高度</translation>
    </message>
    <message>
        <source>HorizontalMarkMove</source>
        <translation>水平標記偏移</translation>
    </message>
    <message>
        <source>VerticalMarkMove</source>
        <translation>垂直標記偏移</translation>
    </message>
    <message>
        <source>CellDefects</source>
        <translation>單元缺陷</translation>
    </message>
    <message>
        <source>FinderPatternDefects</source>
        <translation>尋像圖形缺陷</translation>
    </message>
</context>
<context>
    <name>QuickCfgWidgetClass</name>
    <message>
        <source>Recognition Result</source>
        <translation>識別結果</translation>
    </message>
    <message>
        <source>Result Type</source>
        <translation>結果類型</translation>
    </message>
    <message>
        <source>Recognition Time</source>
        <translation>識別時間</translation>
    </message>
    <message>
        <source>Algorithm Runtime</source>
        <translation>演算法耗時</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>Current Group</source>
        <translation>當前參數組</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>輪詢</translation>
    </message>
    <message>
        <source>Start Grab</source>
        <translation>開始採集</translation>
    </message>
    <message>
        <source>Stop Grab</source>
        <translation>停止採集</translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation>自動對焦</translation>
    </message>
    <message>
        <source>Stop Focus</source>
        <translation>停止對焦</translation>
    </message>
    <message>
        <source>Input compare character</source>
        <translation>輸入比對字元</translation>
    </message>
    <message>
        <source>Input compare score</source>
        <translation>輸入比對分數</translation>
    </message>
    <message>
        <source>Self-tuning</source>
        <translation>自動調參</translation>
    </message>
    <message>
        <source>Stop-tuning</source>
        <translation>停止調參</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>運行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Single Run</source>
        <translation>單次運行</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Result Details</source>
        <translation>結果詳情</translation>
    </message>
    <message>
        <source>Quality Assessment</source>
        <translation>品質評估</translation>
    </message>
    <message>
        <source>QuickCfgWidget</source>
        <translation>QuickCfgWidget</translation>
    </message>
    <message>
        <source>Decode Count 0</source>
        <translation>解碼計數 0</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名稱</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Assessment Result</source>
        <translation>評估結果</translation>
    </message>
</context>
<context>
    <name>SettingPasswordWidget</name>
    <message>
        <source>Setting Password</source>
        <translation>設定密碼</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>確認密碼</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match.</source>
        <translation>兩次輸入的密碼不一致。</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>Increasing the number of caches can avoid losing frames at high frame rates, and use the picture more smoothly, but it also occupies more memory to a certain extent, which will increase the delay.In the case of high frame rateand low cache size, more than 8 caches are usually used.In the case of low frame rateand high cache size(4 caches are recommended), frame loss is not easy and memoryand delay are saved.</source>
        <translation>增加快取數量可避免高幀率下掉幀，使畫面更流暢，但也會在一定程度上佔用更多記憶體並增加延遲。高幀率、小影像時通常使用 8 個以上快取；低幀率、大影像時（建議 4 個快取）不易掉幀，且節省記憶體和延遲。</translation>
    </message>
    <message>
        <source>Increasing the number of cache nodes prevents frame loss at a high frame rate. If this parameter is increased, frame loss occurs due to low disk read/write speed and insufficient cache space.It can save as many images as possible, but it also takes up more memory and increases latency to some extent.</source>
        <translation>增加快取節點數可防止高幀率下掉幀。磁碟讀寫速度低、快取空間不足時會掉幀，增大此參數可盡可能多地儲存影像，但也會佔用更多記憶體，並在一定程度上增加延遲。</translation>
    </message>
    <message>
        <source>Select path</source>
        <translation>選擇路徑</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>範例</translation>
    </message>
</context>
<context>
    <name>SettingWidgetClass</name>
    <message>
        <source>Image Save</source>
        <translation>影像儲存</translation>
    </message>
    <message>
        <source>Default Path Setting</source>
        <translation>預設路徑設定</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>自動儲存</translation>
    </message>
    <message>
        <source>If disabled, you need to set the path manually.</source>
        <translation>關閉時需要手動設定路徑。</translation>
    </message>
    <message>
        <source>Default Save Path</source>
        <translation>預設儲存路徑</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選擇</translation>
    </message>
    <message>
        <source>Image Format</source>
        <translation>影像格式</translation>
    </message>
    <message>
        <source>Bitmap(*.bmp)</source>
        <translation>點陣圖(*.bmp)</translation>
    </message>
    <message>
        <source>Jpg(*.jpg)</source>
        <translation>Jpg(*.jpg)</translation>
    </message>
    <message>
        <source>Image Quality</source>
        <translation>影像品質</translation>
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
        <translation>檔案命名設定</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>前綴</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Prefix_DateTime_Index</source>
        <translation>前綴_日期時間_序號</translation>
    </message>
    <message>
        <source>Prefix_DateTime</source>
        <translation>前綴_日期時間</translation>
    </message>
    <message>
        <source>Prefix_Index</source>
        <translation>前綴_序號</translation>
    </message>
    <message>
        <source>Multi Save Setting</source>
        <translation>連續儲存設定</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source> Save the image interval range：0-50000(frame)</source>
        <translation> 儲存影像間隔範圍：0-50000(幀)</translation>
    </message>
    <message>
        <source>Save Count Limit</source>
        <translation>儲存數量限制</translation>
    </message>
    <message>
        <source> Save the image count range：1-50000(frame)</source>
        <translation> 儲存影像數量範圍：1-50000(幀)</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cache</source>
        <translation>快取</translation>
    </message>
    <message>
        <source>Stream Cache Count</source>
        <translation>取流快取數</translation>
    </message>
    <message>
        <source> (1~200)</source>
        <translation> (1~200)</translation>
    </message>
    <message>
        <source>Save Cache Count</source>
        <translation>儲存快取數</translation>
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
        <translation>結果顯示</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>選擇顏色</translation>
    </message>
</context>
<context>
    <name>ShowSettingWidgetClass</name>
    <message>
        <source>Show Position</source>
        <translation>顯示位置</translation>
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
        <translation>無</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字型顏色</translation>
    </message>
    <message>
        <source>rgb(0,255,0)</source>
        <translation>rgb(0,255,0)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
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
        <translation>確定</translation>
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
        <translation>表單</translation>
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
        <translation>碼制</translation>
    </message>
    <message>
        <source>Expected Number</source>
        <translation>期望數量</translation>
    </message>
    <message>
        <source>Enable Fixed Number</source>
        <translation>啟用固定數量</translation>
    </message>
    <message>
        <source>Enable Focus</source>
        <translation>啟用對焦</translation>
    </message>
    <message>
        <source>Enable Light Channel</source>
        <translation>啟用光源通道</translation>
    </message>
    <message>
        <source>Enable PreProcess</source>
        <translation>啟用預處理</translation>
    </message>
</context>
<context>
    <name>TuneSettingWidget</name>
    <message>
        <source>Bar Light</source>
        <translation>條形光</translation>
    </message>
    <message>
        <source>Coaxial Light</source>
        <translation>同軸光</translation>
    </message>
</context>
<context>
    <name>TuneSettingWidgetClass</name>
    <message>
        <source>TuneSettingWidget</source>
        <translation>調參設置</translation>
    </message>
    <message>
        <source>Tune advance setting</source>
        <translation>調參高級設置</translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation>紅外</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>紅</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>綠</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>藍</translation>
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
        <translation>錯誤碼</translation>
    </message>
    <message>
        <source>Device Manager</source>
        <translation>裝置管理</translation>
    </message>
    <message>
        <source>Close Device</source>
        <translation>關閉裝置</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Device disconnected.</source>
        <translation>裝置已中斷連線。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Close And Save</source>
        <translation>儲存並關閉</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device will be disconnected.Please confirm that the plan has been saved.</source>
        <translation>裝置將中斷連線，請確認方案已儲存。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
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
        <translation>說明</translation>
    </message>
    <message>
        <source>Save Setting</source>
        <translation>儲存設定</translation>
    </message>
    <message>
        <source>Start process failed!</source>
        <translation>啟動程式失敗！</translation>
    </message>
</context>
<context>
    <name>ProjectManagerWidget</name>
    <message>
        <source>Select</source>
        <translation>選擇</translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation>方案名稱</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>狀態</translation>
    </message>
    <message>
        <source>Modify Time</source>
        <translation>修改時間</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>切換</translation>
    </message>
    <message>
        <source>Command Switching Configuration</source>
        <translation>指令切換配置</translation>
    </message>
    <message>
        <source>Command Format</source>
        <translation>指令格式</translation>
    </message>
    <message>
        <source>Communication Character</source>
        <translation>通訊字元</translation>
    </message>
    <message>
        <source>Return Value</source>
        <translation>返回值</translation>
    </message>
    <message>
        <source>IO Switching Terminal</source>
        <translation>IO 切換端子</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Use Current</source>
        <translation>設為當前</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>啟用</translation>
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
        <source>Export Project</source>
        <translation>匯出方案</translation>
    </message>
    <message>
        <source>Copy Project</source>
        <translation>複製方案</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>刪除方案</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>已選</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The current project will be closed.Please save it first.</source>
        <translation>當前方案將被關閉，請先儲存。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>You have unsaved changes. Continue anyway?</source>
        <translation>有未儲存的修改，仍要繼續嗎？</translation>
    </message>
    <message>
        <source>New And Save</source>
        <translation>儲存並新建</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Switch And Save</source>
        <translation>儲存並切換</translation>
    </message>
    <message>
        <source>Delete selected </source>
        <translation>刪除選中的 </translation>
    </message>
    <message>
        <source> projects?</source>
        <translation> 個方案？</translation>
    </message>
    <message>
        <source>Delete the project </source>
        <translation>刪除方案 </translation>
    </message>
    <message>
        <source>?</source>
        <translation>？</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>儲存方案</translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation>匯入方案</translation>
    </message>
    <message>
        <source>LXP(*.lxp)</source>
        <translation>LXP(*.lxp)</translation>
    </message>
    <message>
        <source>Reader Login</source>
        <translation>讀碼器登入</translation>
    </message>
    <message>
        <source>SSH password of the reader %1:</source>
        <translation>讀碼器 %1 的 SSH 密碼：</translation>
    </message>
    <message>
        <source>Passphrase of the SSH key %1:</source>
        <translation>SSH 密鑰 %1 的口令：</translation>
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
        <translation>匯入方案</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全選</translation>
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
        <translation>方案名稱</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Project name cannot be empty</source>
        <translation>方案名稱不能為空</translation>
    </message>
    <message>
        <source>Project name conflict</source>
        <translation>方案名稱衝突</translation>
    </message>
    <message>
        <source>Project name is not valid</source>
        <translation>方案名稱無效</translation>
    </message>
</context>
<context>
    <name>ProjectOperationWidget</name>
    <message>
        <source>Export success</source>
        <translation>匯出成功</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>匯出失敗</translation>
    </message>
    <message>
        <source>Import success</source>
        <translation>匯入成功</translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation>匯入失敗</translation>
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
        <translation>確認</translation>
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
        <translation>ROI排序規則</translation>
    </message>
    <message>
        <source>ChessBoarderROI</source>
        <translation>棋盤格ROI</translation>
    </message>
</context>
<context>
    <name>CodeRoiCfgWidget</name>
    <message>
        <source>Draw</source>
        <translation>繪製</translation>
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
        <translation>當前繪製序號已被使用。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>OcrCfgWidget</name>
    <message>
        <source>Draw</source>
        <translation>繪製</translation>
    </message>
    <message>
        <source>Recognition</source>
        <translation>識別</translation>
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
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Under the follow algorithm decoding mode, the drawn character recognition ROI will be cleared.Do you want to switch ? </source>
        <translation>在跟隨算法解碼模式下，已繪製的字符識別ROI將被清除。是否切換？</translation>
    </message>
    <message>
        <source>Under the follow algorithm decoding mode, switching the decoding type requires redrawing the character recognition ROI.</source>
        <translation>在跟隨算法解碼模式下，切換解碼類型需要重新繪製字符識別ROI。</translation>
    </message>
    <message>
        <source>Please ensure that the barcode recognition is successful before drawing the character recognition ROI.</source>
        <translation>繪製字符識別ROI前，請確保條碼識別成功。</translation>
    </message>
    <message>
        <source>The number of ROIs has reached the upper limit.</source>
        <translation>ROI數量已達到上限。</translation>
    </message>
    <message>
        <source>When drawing, please ensure that the selected ROI region contains only the target characters and completely covers the longest character string. Multi-line characters need to be drawn in separate regions.</source>
        <translation>繪製時，請確保所選ROI區域僅包含目標字符，並完整覆蓋最長的字符串。多行字符需分區域繪製。</translation>
    </message>
    <message>
        <source>The OCR ROI decode test gave no result within %1 s.</source>
        <translation>OCR ROI 解碼測試在 %1 秒內沒有結果。</translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Decode ROI</source>
        <translation>解碼ROI</translation>
    </message>
    <message>
        <source>ROI Draw Index</source>
        <translation>ROI繪製序號</translation>
    </message>
    <message>
        <source>Checkerboard ROI</source>
        <translation>棋盤格ROI</translation>
    </message>
    <message>
        <source>ROI Clear All</source>
        <translation>清除全部ROI</translation>
    </message>
    <message>
        <source>ROI Current Index</source>
        <translation>當前ROI序號</translation>
    </message>
    <message>
        <source>ROI Clear Current</source>
        <translation>清除當前ROI</translation>
    </message>
    <message>
        <source>OCR Enable</source>
        <translation>OCR使能</translation>
    </message>
    <message>
        <source>Num Threshold</source>
        <translation>數量閾值</translation>
    </message>
    <message>
        <source>Horizontal GapRate</source>
        <translation>水平間距比</translation>
    </message>
    <message>
        <source>Use Classify</source>
        <translation>使用分類</translation>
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
        <translation>識別模式</translation>
    </message>
    <message>
        <source>Decode Type</source>
        <translation>解碼類型</translation>
    </message>
    <message>
        <source>Decode Test</source>
        <translation>解碼測試</translation>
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
        <translation>當前序號</translation>
    </message>
    <message>
        <source>Clear Current</source>
        <translation>清除當前</translation>
    </message>
    <message>
        <source>OCRAlone</source>
        <translation>獨立識別</translation>
    </message>
    <message>
        <source>OCRFollowDecode</source>
        <translation>跟隨解碼</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>數字</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>字母</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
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
        <translation>自動</translation>
    </message>
    <message>
        <source>Robust</source>
        <translation>魯棒</translation>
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
        <translation>雙向</translation>
    </message>
    <message>
        <source>DarkOnLight</source>
        <translation>白底黑碼</translation>
    </message>
    <message>
        <source>LightOnDark</source>
        <translation>黑底白碼</translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>AddOn2</source>
        <translation>2位附加碼</translation>
    </message>
    <message>
        <source>AddOn5</source>
        <translation>5位附加碼</translation>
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
        <translation>鏡像</translation>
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
        <translation>長方形</translation>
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
        <translation>批量修改分組名稱</translation>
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
        <translation>分組名稱</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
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
        <translation>升級</translation>
    </message>
    <message>
        <source>Reader: %1    Firmware: %2</source>
        <translation>讀碼器：%1    固件：%2</translation>
    </message>
    <message>
        <source>Firmware packages are installed with the update tool of the suite (Lx MultiUpdate Tool), which upgrades several readers at once.</source>
        <translation>固件包由套件的升級工具（Lx MultiUpdate Tool）安裝，可同時升級多臺讀碼器。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>LxNetworkingConfiguration</name>
    <message>
        <source>Net Configuration</source>
        <translation>組網配置</translation>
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
        <translation>錯誤</translation>
    </message>
    <message>
        <source>Write failed. (Error code: %1)</source>
        <translation>寫入失敗。（錯誤碼：%1）</translation>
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
        <translation>當前參數組</translation>
    </message>
    <message>
        <source>Polling</source>
        <translation>輪詢</translation>
    </message>
</context>
<context>
    <name>AlgorithmCfgWidget</name>
    <message>
        <source>Code Type</source>
        <translation>碼制</translation>
    </message>
    <message>
        <source>Code Parameters Configuration</source>
        <translation>碼參數配置</translation>
    </message>
    <message>
        <source>Code ROI Configuration</source>
        <translation>碼ROI配置</translation>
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
        <translation>一維碼</translation>
    </message>
    <message>
        <source>2D Barcode</source>
        <translation>二維碼</translation>
    </message>
    <message>
        <source>Stacked Barcode</source>
        <translation>堆疊碼</translation>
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
        <translation>藥品碼不能與其他一維碼同時選擇，是否取消選擇其他一維碼？</translation>
    </message>
    <message>
        <source>Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the harmacode?</source>
        <translation>藥品碼不能與其他一維碼同時選擇，是否取消選擇藥品碼？</translation>
    </message>
</context>
<context>
    <name>DeviceManagerWidget</name>
    <message>
        <source>Select</source>
        <translation>選擇</translation>
    </message>
    <message>
        <source>Device Group</source>
        <translation>設備分組</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>設備名稱</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Device State</source>
        <translation>設備狀態</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Net Role</source>
        <translation>組網角色</translation>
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
        <translation>詳情</translation>
    </message>
    <message>
        <source>Group Info</source>
        <translation>組網信息</translation>
    </message>
    <message>
        <source>Camera Control</source>
        <translation>相機控制</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>已選</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>連接</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>斷開</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>主機</translation>
    </message>
    <message>
        <source>Slave</source>
        <translation>從機</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>IP conflict.</source>
        <translation>IP衝突。</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>It supports up to 16 devices connected simultaneously.</source>
        <translation>最多支持同時連接16臺設備。</translation>
    </message>
    <message>
        <source>Connecting device...</source>
        <translation>正在連接設備...</translation>
    </message>
    <message>
        <source>Device connection failed!</source>
        <translation>設備連接失敗！</translation>
    </message>
    <message>
        <source>The device answered too slowly: connecting was given up after %1 s.</source>
        <translation>設備響應過慢：%1 秒後已放棄連接。</translation>
    </message>
    <message>
        <source>Disconnecting device...</source>
        <translation>正在斷開設備...</translation>
    </message>
    <message>
        <source>Close And Save</source>
        <translation>關閉並保存</translation>
    </message>
    <message>
        <source>The device will be disconnected.Please confirm that the plan has been saved.</source>
        <translation>設備將斷開連接，請確認方案已保存。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>IP Config</source>
        <translation>IP配置</translation>
    </message>
    <message>
        <source>Mater-Group ID</source>
        <translation>主組ID</translation>
    </message>
    <message>
        <source>Slave Number</source>
        <translation>從機數量</translation>
    </message>
    <message>
        <source>Connected Slave</source>
        <translation>已連接從機</translation>
    </message>
    <message>
        <source>Master Ip</source>
        <translation>主機IP</translation>
    </message>
    <message>
        <source>Master Connection State</source>
        <translation>主機連接狀態</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已連接</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未連接</translation>
    </message>
    <message>
        <source>Master Model</source>
        <translation>主機型號</translation>
    </message>
    <message>
        <source>Master Device Name</source>
        <translation>主機設備名稱</translation>
    </message>
    <message>
        <source>Master SN</source>
        <translation>主機序列號</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型號</translation>
    </message>
    <message>
        <source>Manufacture Name</source>
        <translation>製造商</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列號</translation>
    </message>
    <message>
        <source>Device Software Version</source>
        <translation>設備軟件版本</translation>
    </message>
    <message>
        <source>Device Firmware Version</source>
        <translation>設備固件版本</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Adapter IP</source>
        <translation>網卡IP</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>設備IP</translation>
    </message>
    <message>
        <source>Device Mask</source>
        <translation>子網掩碼</translation>
    </message>
    <message>
        <source>Device Gateway</source>
        <translation>默認網關</translation>
    </message>
    <message>
        <source>The device will be reboot.Please confirm that the plan has been saved.</source>
        <translation>設備將重啟，請確認方案已保存。</translation>
    </message>
    <message>
        <source>Reboot the selected device? Confirm to proceed.</source>
        <translation>是否重啟所選設備？確認後繼續。</translation>
    </message>
    <message>
        <source>Reboot And Save</source>
        <translation>保存並重啟</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重啟</translation>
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
        <translation>全選</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>監控</translation>
    </message>
    <message>
        <source>Device Reboot</source>
        <translation>設備重啟</translation>
    </message>
    <message>
        <source>Time Calibration</source>
        <translation>時間校準</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升級</translation>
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
        <translation>不可達</translation>
    </message>
    <message>
        <source>Occupied</source>
        <translation>被佔用</translation>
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
        <translation>組網配置</translation>
    </message>
</context>
<context>
    <name>DeviceMonitorWidget</name>
    <message>
        <source>No Device</source>
        <translation>無設備</translation>
    </message>
</context>
<context>
    <name>DeviceMonitorWidgetClass</name>
    <message>
        <source>Batch Run</source>
        <translation>批次運行</translation>
    </message>
    <message>
        <source>Batch Stop</source>
        <translation>批次停止</translation>
    </message>
    <message>
        <source>Devices Monitor</source>
        <translation>設備監控</translation>
    </message>
</context>
<context>
    <name>IpConfigWidget</name>
    <message>
        <source>Static</source>
        <translation>靜態</translation>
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
        <translation>自動</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子網路遮罩</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>閘道</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Finding the valid IP...</source>
        <translation>正在尋找可用IP...</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>This IP is unreachable. Confirm to continue?</source>
        <translation>該IP無法連線，確認繼續嗎？</translation>
    </message>
    <message>
        <source>Modifying IP...</source>
        <translation>正在修改IP...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>IP conflict.</source>
        <translation>IP衝突。</translation>
    </message>
    <message>
        <source>Modify device IP failed.</source>
        <translation>修改設備IP失敗。</translation>
    </message>
    <message>
        <source>Check the validity of the IP address.</source>
        <translation>請檢查IP位址的有效性。</translation>
    </message>
    <message>
        <source>Check the validity of the Subnet Mask.</source>
        <translation>請檢查子網路遮罩的有效性。</translation>
    </message>
    <message>
        <source>Check the validity of the Default Gateway.</source>
        <translation>請檢查預設閘道的有效性。</translation>
    </message>
    <message>
        <source>Device Subnet Mask does not match NIC Subnet Mask.</source>
        <translation>設備子網路遮罩與網卡子網路遮罩不一致。</translation>
    </message>
    <message>
        <source>Device IP Address does not match Device Gateway.</source>
        <translation>設備IP位址與設備閘道不匹配。</translation>
    </message>
    <message>
        <source>Device Gateway does not match Device IP Address.</source>
        <translation>設備閘道與設備IP位址不匹配。</translation>
    </message>
    <message>
        <source>Current gateway is unreachable. Confirm to continue?</source>
        <translation>目前閘道無法連線，確認繼續嗎？</translation>
    </message>
</context>
<context>
    <name>TimeCalibrationWidget</name>
    <message>
        <source>Time Calibration</source>
        <translation>時間校準</translation>
    </message>
</context>
<context>
    <name>TimeCalibrationWidgetClass</name>
    <message>
        <source>Calibration Method</source>
        <translation>校準方式</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手動</translation>
    </message>
    <message>
        <source>NTP</source>
        <translation>NTP</translation>
    </message>
    <message>
        <source>Device Time</source>
        <translation>設備時間</translation>
    </message>
    <message>
        <source>Configuration Time</source>
        <translation>配置時間</translation>
    </message>
    <message>
        <source>Sync with the local computer</source>
        <translation>與本機電腦同步</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>伺服器IP</translation>
    </message>
    <message>
        <source>Verification Interval(Hour)</source>
        <translation>校驗間隔(小時)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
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
        <translation>請輸入 IPv4 位址：四個 0 到 255 之間的數字，以點分隔。</translation>
    </message>
</context>
</TS>
