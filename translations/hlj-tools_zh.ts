<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ReportWords</name>
    <message>
        <source>(host default)</source>
        <translation>（宿主默认）</translation>
    </message>
    <message>
        <source>What the region does to %1</source>
        <translation>地区对 %1 所做的处理</translation>
    </message>
    <message>
        <source>audit %1 (%2)</source>
        <translation>审核类型 %1（%2）</translation>
    </message>
    <message>
        <source>The region&apos;s rules for this project</source>
        <translation>本项目适用的地区规则</translation>
    </message>
    <message>
        <source>toolbar %1: %2</source>
        <translation>工具栏 %1：%2</translation>
    </message>
    <message>
        <source>on</source>
        <translation>开</translation>
    </message>
    <message>
        <source>off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>option %1: %2</source>
        <translation>选项 %1：%2</translation>
    </message>
    <message>
        <source>%1 · region report</source>
        <translation>%1 · 地区报告</translation>
    </message>
    <message>
        <source>project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>audit</source>
        <translation>审核类型</translation>
    </message>
    <message>
        <source>views</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>made</source>
        <translation>生成时间</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>目录</translation>
    </message>
</context>
<context>
    <name>host::Marks</name>
    <message>
        <source>value supplied by the region</source>
        <translation>由地区提供的值</translation>
    </message>
    <message>
        <source>column added by the region</source>
        <translation>地区新增的列</translation>
    </message>
    <message>
        <source>column changed by the region</source>
        <translation>地区修改的列</translation>
    </message>
    <message>
        <source>value differs from the host&apos;s own grid</source>
        <translation>与宿主原表格的值不同</translation>
    </message>
</context>
</TS>
