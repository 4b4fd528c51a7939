<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>hlj-host</name>
    <message>
        <source>Budget</source>
        <translation>预算</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>计价</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>计价系列</translation>
    </message>
</context>
</TS>
