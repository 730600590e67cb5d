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
    <name>QObject</name>
    <message>
        <source>Vyk Lx Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runtime error, please submit *.txt file in directory &quot;ErrorLog&quot; to developers, thank you!</source>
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
</TS>
