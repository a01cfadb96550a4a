<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Qt's own words the window shows that Qt's Persian catalogue (qtbase_fa.qm) leaves in English:
     installed after it, so these win. Written by hand: lupdate does not read Qt's sources. -->
<TS version="2.1" language="fa" sourcelanguage="en">
<context>
    <name>QShortcut</name>
    <message>
        <source>Space</source>
        <translation>فاصله</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>گریز</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>جهش</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>پس‌بر</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Drive</source>
        <translation>درایو</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>پوشه</translation>
    </message>
    <message>
        <source>File</source>
        <translation>پرونده</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>پروندهٔ %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>ناشناخته</translation>
    </message>
</context>
</TS>
