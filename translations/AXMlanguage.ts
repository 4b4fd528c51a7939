<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>hlj-host</name>
    <message>
        <source>Frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Budget audit</source>
        <translation>预算审核</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>审核</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>审核系列</translation>
    </message>
</context>
</TS>
