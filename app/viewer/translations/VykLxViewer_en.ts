<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Enterprise: Vyk Vision Systems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website: &lt;a style=&apos;color: rgb(75, 210, 149);&apos; href=&apos;https://www.example.com/vyk&apos;&gt;https://www.example.com/vyk&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*All referenced licenses may be stored in the License directory under the software root directory.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AcquisitionCfgWidget</name>
    <message>
        <source>Image Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focus Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preprocessing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Others</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AcquisitionCfgWidgetClass</name>
    <message>
        <source>AcquisitionCfgWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polling</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoTuneProcessWidget</name>
    <message>
        <source>Automatic tune</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoTuneProcessWidgetClass</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoTuneResultExWidget</name>
    <message>
        <source>Exposure(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gama</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter saving will overwrite the existing parameters in the database. Please confirm the save location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoTuneResult</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoTuneResultWidget</name>
    <message>
        <source>AutoTuneResult</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BarLight:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CoaxialLight:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AutoTuneResultWidgetClass</name>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimal Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimal ExposureTime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandTool</name>
    <message>
        <source>Common</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BatchUpgradeTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ManagerTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV Sever</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FTP Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump To Tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Attribute</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommonSettingWidget</name>
    <message>
        <source>Common</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto run after connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device heart interval(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max decode results to show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CToolPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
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
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open file failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the results to %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write file failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger OK number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decoded number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger NG number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undecode number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start grab...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop grab...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing StartMode after the stop failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Grabbing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger OK Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decoded Image Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger NG Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undecoded Image Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The parameter group change did not finish within %1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter group change timed out!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to save the project to the reader immediately?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save project success!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save project failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear all records?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting automatic tuning...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage 1: Brightness adjustment...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto focusing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage 2: Brightness adjustment...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic recognition...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching for codes...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter adjustment...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto tune failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group%1</source>
        <translation>Group%1</translation>
    </message>
</context>
<context>
    <name>DeviceWidgetClass</name>
    <message>
        <source>DeviceWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuickConfig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AcquistionCfg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TriggerCfg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataProcess</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CommConfig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verification</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Attribute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorCode</name>
    <message>
        <source>100100001</source>
        <translation>Incorrect initialization object</translation>
    </message>
    <message>
        <source>100100002</source>
        <translation>Parameter is invalid</translation>
    </message>
    <message>
        <source>100100003</source>
        <translation>SDK version mismatch</translation>
    </message>
    <message>
        <source>100100004</source>
        <translation>Unknow error</translation>
    </message>
    <message>
        <source>100100005</source>
        <translation>Failed to search Camera</translation>
    </message>
    <message>
        <source>100100006</source>
        <translation>Function or interface call conflict</translation>
    </message>
    <message>
        <source>100100007</source>
        <translation>Failed to modify camera ip address</translation>
    </message>
    <message>
        <source>100100008</source>
        <translation>Failed to modify persistent camera ip address</translation>
    </message>
    <message>
        <source>100100009</source>
        <translation>Failed to create a camera object</translation>
    </message>
    <message>
        <source>100100010</source>
        <translation>Camera operation exception</translation>
    </message>
    <message>
        <source>100100011</source>
        <translation>Cannot to find Camera</translation>
    </message>
    <message>
        <source>100100012</source>
        <translation>Camera is offline</translation>
    </message>
    <message>
        <source>100100013</source>
        <translation>Failed to open camera</translation>
    </message>
    <message>
        <source>100100014</source>
        <translation>Camera mismatch witch ACQ</translation>
    </message>
    <message>
        <source>100100015</source>
        <translation>Camera does not support</translation>
    </message>
    <message>
        <source>100100016</source>
        <translation>Camera isn&apos;t open</translation>
    </message>
    <message>
        <source>100100017</source>
        <translation>Camera allready open</translation>
    </message>
    <message>
        <source>100100018</source>
        <translation>Camera occupied by another device</translation>
    </message>
    <message>
        <source>100100019</source>
        <translation>The camera was removed</translation>
    </message>
    <message>
        <source>100100020</source>
        <translation>Failed to start grab</translation>
    </message>
    <message>
        <source>100100021</source>
        <translation>Camera isn&apos;t grabbing</translation>
    </message>
    <message>
        <source>100100022</source>
        <translation>Camera is grabbing</translation>
    </message>
    <message>
        <source>100100023</source>
        <translation>Camera grab failed</translation>
    </message>
    <message>
        <source>100100024</source>
        <translation>Grab image timeout</translation>
    </message>
    <message>
        <source>100100025</source>
        <translation>Wait for trigger failed</translation>
    </message>
    <message>
        <source>100100026</source>
        <translation>Failed to set software trigger</translation>
    </message>
    <message>
        <source>100100027</source>
        <translation>Camera grab image exception</translation>
    </message>
    <message>
        <source>100100028</source>
        <translation>Capture interrupted</translation>
    </message>
    <message>
        <source>100100029</source>
        <translation>Insufficient buffer for capture</translation>
    </message>
    <message>
        <source>100100030</source>
        <translation>Failed to set parameter value</translation>
    </message>
    <message>
        <source>100100031</source>
        <translation>Failed to Get parameter value</translation>
    </message>
    <message>
        <source>100100032</source>
        <translation>Failed to send command</translation>
    </message>
    <message>
        <source>100100033</source>
        <translation>Get ACK failed, maybe result of wrong IP</translation>
    </message>
    <message>
        <source>100100034</source>
        <translation>Open camera configuration file error</translation>
    </message>
    <message>
        <source>100100040</source>
        <translation>XML type error</translation>
    </message>
    <message>
        <source>100100041</source>
        <translation>Node name is invalid</translation>
    </message>
    <message>
        <source>100100042</source>
        <translation>Node is forbidden to read</translation>
    </message>
    <message>
        <source>100100043</source>
        <translation>Node is forbidden to write</translation>
    </message>
    <message>
        <source>100100044</source>
        <translation>Node type is invalid</translation>
    </message>
    <message>
        <source>100100045</source>
        <translation>Node type is unmatched</translation>
    </message>
    <message>
        <source>100100046</source>
        <translation>The value of node is wrong</translation>
    </message>
    <message>
        <source>100100047</source>
        <translation>Failed to access the node map</translation>
    </message>
    <message>
        <source>100100048</source>
        <translation>Failed to get root node</translation>
    </message>
    <message>
        <source>100100049</source>
        <translation>Failed to traverse nodes</translation>
    </message>
    <message>
        <source>100100050</source>
        <translation>Image data is invalid</translation>
    </message>
    <message>
        <source>100100051</source>
        <translation>Failed to create image file</translation>
    </message>
    <message>
        <source>100100052</source>
        <translation>Image type does not support</translation>
    </message>
    <message>
        <source>100100053</source>
        <translation>Grab Image not complete</translation>
    </message>
    <message>
        <source>100100054</source>
        <translation>Failed to convert to image</translation>
    </message>
    <message>
        <source>100100055</source>
        <translation>Image format is wrong</translation>
    </message>
    <message>
        <source>100100056</source>
        <translation>Failed to get image properties</translation>
    </message>
    <message>
        <source>100100057</source>
        <translation>Image data out of bounds</translation>
    </message>
    <message>
        <source>100100060</source>
        <translation>Chunk data is empty</translation>
    </message>
    <message>
        <source>100100061</source>
        <translation>Chunk data length is abnormal</translation>
    </message>
    <message>
        <source>100100062</source>
        <translation>Chunk parsing exception</translation>
    </message>
    <message>
        <source>100100070</source>
        <translation>Memory allocation failed</translation>
    </message>
    <message>
        <source>100100071</source>
        <translation>Failed to append buffer</translation>
    </message>
    <message>
        <source>100100072</source>
        <translation>System resource exhausted</translation>
    </message>
    <message>
        <source>100100073</source>
        <translation>Insufficient memory length at the target address</translation>
    </message>
    <message>
        <source>100120001</source>
        <translation>Failed to get CTI object</translation>
    </message>
    <message>
        <source>100120002</source>
        <translation>Failed to get any port (...) is null</translation>
    </message>
    <message>
        <source>100120003</source>
        <translation>Failed to get IF port</translation>
    </message>
    <message>
        <source>100120004</source>
        <translation>Failed to get device port</translation>
    </message>
    <message>
        <source>100120005</source>
        <translation>Failed to get device data stream port</translation>
    </message>
    <message>
        <source>100120006</source>
        <translation>Failed to get device data stream</translation>
    </message>
    <message>
        <source>100120007</source>
        <translation>Device data stream count is zero</translation>
    </message>
    <message>
        <source>100120008</source>
        <translation>Failed to get device data stream ID</translation>
    </message>
    <message>
        <source>100120009</source>
        <translation>Failed to open data stream</translation>
    </message>
    <message>
        <source>100120010</source>
        <translation>Device nodemap is null</translation>
    </message>
    <message>
        <source>100120011</source>
        <translation>Invalid payload size</translation>
    </message>
    <message>
        <source>100120012</source>
        <translation>Failed to register image event</translation>
    </message>
    <message>
        <source>100120013</source>
        <translation>CTI error</translation>
    </message>
    <message>
        <source>100120014</source>
        <translation>DS error</translation>
    </message>
    <message>
        <source>100120015</source>
        <translation>GenTL Event error</translation>
    </message>
    <message>
        <source>100120016</source>
        <translation>Buf error</translation>
    </message>
</context>
<context>
    <name>FeatureEditDelegate</name>
    <message>
        <source>False</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>True</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FeatureListWidget</name>
    <message>
        <source>Feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FeatureListWidgetClass</name>
    <message>
        <source>FeatureListWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input paramter name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beginner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guru</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FocusCfgWidget</name>
    <message>
        <source>Execute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>LogPage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deadly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Image2DWnd</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Grab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Grab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiframe Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImageROI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ShowROI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result Show Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode rate:0 Decode number:0 Decoded number: 0 Undecode number:0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir is not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create dir failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save image failed. (Error cause: no valid data)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save image failed. (Error cause: not start grab)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I know</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture saving failure!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acquire Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BandWidth:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmap (*.bmp);;Jpg (*.jpg)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageMultiSaveInfoWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache usage rate 0%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processed 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache usage rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportImageWidget</name>
    <message>
        <source>Import Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Append</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing file %1 of %2...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputPasswordWidget</name>
    <message>
        <source>Input Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong password, try again!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LightCfgWidget</name>
    <message>
        <source>Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red(Outer)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red(Inner)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LeftTop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LeftBottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RightBottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RightTop</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoggerWidget</name>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong password, try again!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LxIOConfiguration</name>
    <message>
        <source>This reader offers no IO settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LxParamPollingInterface</name>
    <message>
        <source>Parameter Polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No reader chosen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModifyPasswordWidget</name>
    <message>
        <source>Modify Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords don&apos;t match.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Too long: at most %1 bytes, this text has %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AlwaysOn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strobe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bar Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coaxial Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aiming Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Mirror</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y Mirror</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Exposure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure Time(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain(dB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acquisition Rate Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acquisition Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dilate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Median</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kernel Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iteration Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focus Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Barcode Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QRCode Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MicroQR Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataMatrix Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stacked Barcode Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Start Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deep Learning Sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polarity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extension Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ITF Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Industrial 2Of5 Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CodaBar Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Start End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MSI Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MSI Send Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code39 Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Code32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Code39 Full Ascii</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ECC Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PermissionWidget</name>
    <message>
        <source>Permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreProcessWidget</name>
    <message>
        <source>PreProcess</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Vyk Lx Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runtime error, please submit *.txt file in directory &quot;ErrorLog&quot; to developers, thank you!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter Description</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuickCfgWidget</name>
    <message>
        <source>Trigger OK Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decoded Image Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger NG Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undecoded Image Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EvaluationCriteria</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OverallQuality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EdgeDetermination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SymbolContrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MinReflectance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MinEdgeContrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuietZone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decodability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FixedPatternDamage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReflectanceMargin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UnusedErrorCorrection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AxialNonuniformity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GridNonuniformity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FormatInformation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VersionInformation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellContrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellModulation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AngularDistortion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ModuleFill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PrintGrowthVertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PrintGrowthHorizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FixPattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StartStopPattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CodewordYield</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aperture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SignalToNoiseRatio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HorizontalMarkGrowth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VerticalMarkGrowth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellWidth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellHeight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HorizontalMarkMove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VerticalMarkMove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CellDefects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FinderPatternDefects</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuickCfgWidgetClass</name>
    <message>
        <source>Recognition Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognition Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algorithm Runtime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Grab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Grab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input compare character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input compare score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Self-tuning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop-tuning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality Assessment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuickCfgWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Count 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished">Buf error {0?}</translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assessment Result</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingPasswordWidget</name>
    <message>
        <source>Setting Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords don&apos;t match.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>Increasing the number of caches can avoid losing frames at high frame rates, and use the picture more smoothly, but it also occupies more memory to a certain extent, which will increase the delay.In the case of high frame rateand low cache size, more than 8 caches are usually used.In the case of low frame rateand high cache size(4 caches are recommended), frame loss is not easy and memoryand delay are saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increasing the number of cache nodes prevents frame loss at a high frame rate. If this parameter is increased, frame loss occurs due to low disk read/write speed and insufficient cache space.It can save as many images as possible, but it also takes up more memory and increases latency to some extent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Example</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingWidgetClass</name>
    <message>
        <source>Image Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Path Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If disabled, you need to set the path manually.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Save Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitmap(*.bmp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jpg(*.jpg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Naming Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix_DateTime_Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix_DateTime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix_Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multi Save Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Save the image interval range：0-50000(frame)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Count Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Save the image count range：1-50000(frame)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream Cache Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (1~200)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Cache Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (1~10000)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowSettingWidget</name>
    <message>
        <source>Result Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowSettingWidgetClass</name>
    <message>
        <source>Show Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rgb(0,255,0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StandardWidget</name>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolPageWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TuneSettingStandardWidget</name>
    <message>
        <source>Max Exposure(us)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CodeType</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Fixed Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Focus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Light Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable PreProcess</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TuneSettingWidget</name>
    <message>
        <source>Bar Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coaxial Light</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TuneSettingWidgetClass</name>
    <message>
        <source>TuneSettingWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tune advance setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Infrared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Exposure(us)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VykLxViewer</name>
    <message>
        <source>ErrorCode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device disconnected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close And Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device will be disconnected.Please confirm that the plan has been saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start process failed!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectManagerWidget</name>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command Switching Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication Character</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO Switching Terminal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>String</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current project will be closed.Please save it first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have unsaved changes. Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New And Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch And Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> projects?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the project </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LXP(*.lxp)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSH password of the reader %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passphrase of the SSH key %1:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectManagerWidgetClass</name>
    <message>
        <source>ProjectManagerWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectStateLabel</name>
    <message>
        <source>Using</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Use</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CopyProjectWidget</name>
    <message>
        <source>Project Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project name cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project name conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project name is not valid</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProjectOperationWidget</name>
    <message>
        <source>Export success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChessBoarderROIWidgetClass</name>
    <message>
        <source>ChessBoarderROIWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChessBoarderROIWidget</name>
    <message>
        <source>ROI sort rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ChessBoarderROI</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CodeRoiCfgWidget</name>
    <message>
        <source>Draw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current draw number is already in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OcrCfgWidget</name>
    <message>
        <source>Draw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under the follow algorithm decoding mode, the drawn character recognition ROI will be cleared.Do you want to switch ? </source>
        <translation>In the mode that follows the code decoding, the drawn character recognition ROIs will be cleared. Do you want to switch?</translation>
    </message>
    <message>
        <source>Under the follow algorithm decoding mode, switching the decoding type requires redrawing the character recognition ROI.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please ensure that the barcode recognition is successful before drawing the character recognition ROI.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of ROIs has reached the upper limit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When drawing, please ensure that the selected ROI region contains only the target characters and completely covers the longest character string. Multi-line characters need to be drawn in separate regions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The OCR ROI decode test gave no result within %1 s.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ParamPageWidgetItem</name>
    <message>
        <source>Decode ROI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI Draw Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkerboard ROI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI Clear All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI Current Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROI Clear Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal GapRate</source>
        <translation>Horizontal Gap Rate</translation>
    </message>
    <message>
        <source>Use Classify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contain CN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recognition Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decode Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR ROI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCRAlone</source>
        <translation>OCR Alone</translation>
    </message>
    <message>
        <source>OCRFollowDecode</source>
        <translation>OCR Follow Decode</translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TopLeft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Robust</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DarkOnLight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LightOnDark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AddOn2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AddOn5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mod10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mod10Mod10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mod11Mod10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V1-V10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V11-V20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V21-V40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirrored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ECC200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ECC000-140</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Square</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dense</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sparse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchModifyGroupWidget</name>
    <message>
        <source>Batch Modify Group Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchModifyGroupWidgetClass</name>
    <message>
        <source>BatchModifyGroupWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LxFirmwareUpgrade</name>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader: %1    Firmware: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware packages are installed with the update tool of the suite (Lx MultiUpdate Tool), which upgrades several readers at once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LxNetworkingConfiguration</name>
    <message>
        <source>Net Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write failed. (Error code: %1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlgorithmCfgWidgetClass</name>
    <message>
        <source>AlgorithmCfgWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polling</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlgorithmCfgWidget</name>
    <message>
        <source>Code Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Parameters Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code ROI Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CodeTypeWidget</name>
    <message>
        <source>Barcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2D Barcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stacked Barcode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the other 1D barcodes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the harmacode?</source>
        <translation>Pharmacode cannot be selected simultaneously with other 1D barcodes. Do you want to deselect the Pharmacode?</translation>
    </message>
</context>
<context>
    <name>DeviceManagerWidget</name>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Role</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camera Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP conflict.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It supports up to 16 devices connected simultaneously.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device connection failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device answered too slowly: connecting was given up after %1 s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnecting device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close And Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device will be disconnected.Please confirm that the plan has been saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mater-Group ID</source>
        <translation>Mater-Group ID</translation>
    </message>
    <message>
        <source>Slave Number</source>
        <translation>Slave Number</translation>
    </message>
    <message>
        <source>Connected Slave</source>
        <translation>Connected Slave</translation>
    </message>
    <message>
        <source>Master Ip</source>
        <translation>Master Ip</translation>
    </message>
    <message>
        <source>Master Connection State</source>
        <translation>Master Connection State</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Master Model</source>
        <translation>Master Model</translation>
    </message>
    <message>
        <source>Master Device Name</source>
        <translation>Master Device Name</translation>
    </message>
    <message>
        <source>Master SN</source>
        <translation>Master SN</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Manufacture Name</source>
        <translation>Manufacture Name</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>Device Software Version</source>
        <translation>Device Software Version</translation>
    </message>
    <message>
        <source>Device Firmware Version</source>
        <translation>Device Firmware Version</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>Adapter IP</source>
        <translation>Adapter IP</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>Device IP</translation>
    </message>
    <message>
        <source>Device Mask</source>
        <translation>Device Mask</translation>
    </message>
    <message>
        <source>Device Gateway</source>
        <translation>Device Gateway</translation>
    </message>
    <message>
        <source>The device will be reboot.Please confirm that the plan has been saved.</source>
        <translation>The device will be reboot.Please confirm that the plan has been saved.</translation>
    </message>
    <message>
        <source>Reboot the selected device? Confirm to proceed.</source>
        <translation>Reboot the selected device? Confirm to proceed.</translation>
    </message>
    <message>
        <source>Reboot And Save</source>
        <translation>Reboot And Save</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Reboot</translation>
    </message>
</context>
<context>
    <name>DeviceManagerWidgetClass</name>
    <message>
        <source>DeviceManagerWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Reboot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceStateLabel</name>
    <message>
        <source>Using</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unreachable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Occupied</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolsButtonWidget</name>
    <message>
        <source>IP Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Configuration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceMonitorWidget</name>
    <message>
        <source>No Device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceMonitorWidgetClass</name>
    <message>
        <source>Batch Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices Monitor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IpConfigWidget</name>
    <message>
        <source>Static</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finding the valid IP...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This IP is unreachable. Confirm to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modifying IP...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP conflict.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify device IP failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the validity of the IP address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the validity of the Subnet Mask.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the validity of the Default Gateway.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Subnet Mask does not match NIC Subnet Mask.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device IP Address does not match Device Gateway.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Gateway does not match Device IP Address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current gateway is unreachable. Confirm to continue?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeCalibrationWidget</name>
    <message>
        <source>Time Calibration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeCalibrationWidgetClass</name>
    <message>
        <source>Calibration Method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync with the local computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verification Interval(Hour)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IpValidator</name>
    <message>
        <source>Enter an IPv4 address: four numbers from 0 to 255 joined by dots.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
