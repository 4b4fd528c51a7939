<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>DemoWords</name>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The view&apos;s customised frames</source>
        <translation>该视图中定制的框架</translation>
    </message>
    <message>
        <source>The view&apos;s other customised frames</source>
        <translation>该视图中其他定制的框架</translation>
    </message>
    <message>
        <source>General-contractor service fee grid (%1)</source>
        <translation>总承包服务费表格（%1）</translation>
    </message>
    <message>
        <source>as the host lays it out</source>
        <translation>宿主的原布局</translation>
    </message>
    <message>
        <source>Project %1</source>
        <translation>项目 %1</translation>
    </message>
    <message>
        <source>from standard input</source>
        <translation>来自标准输入</translation>
    </message>
    <message>
        <source>Project %1 is missing; the road runs on an empty project</source>
        <translation>项目 %1 不存在；演示在空项目上进行</translation>
    </message>
    <message>
        <source>What the region&apos;s rules say of it</source>
        <translation>地区规则对它的判定</translation>
    </message>
    <message>
        <source>complete-rate form:</source>
        <translation>全费用单价形式：</translation>
    </message>
    <message>
        <source>2019 norm series:</source>
        <translation>2019 定额系列：</translation>
    </message>
    <message>
        <source>bill style 4:</source>
        <translation>清单样式 4：</translation>
    </message>
    <message>
        <source>rainy and night-work rules:</source>
        <translation>雨季及夜间施工规则：</translation>
    </message>
    <message>
        <source>%1 (category %2)</source>
        <translation>%1（专业类别 %2）</translation>
    </message>
    <message>
        <source>The %1 %2 view (%3 over %4) gets %5</source>
        <translation>%1 %2 视图（%3，基于 %4）得到 %5</translation>
    </message>
    <message>
        <source>no plug-in</source>
        <translation>无插件</translation>
    </message>
    <message>
        <source>Every frame with all its rows, the region&apos;s changes and marks, on one page:</source>
        <translation>所有框架（含全部行、地区的改动和标记）汇于一页：</translation>
    </message>
    <message>
        <source>after %1 (%2)</source>
        <translation>经 %1 定制后（%2）</translation>
    </message>
    <message>
        <source>It is a %1, which the budget-audit unit-project view does not show: the road runs in the view %2</source>
        <translation>这是一个%1，预算审核的单位工程视图不显示它：演示改在视图“%2”中进行</translation>
    </message>
</context>
<context>
    <name>PanelWords</name>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>未保存的更改</translation>
    </message>
    <message>
        <source>%1 has changes that are not saved. Save them?</source>
        <translation>%1 有尚未保存的更改。是否保存？</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Projects (*.TDX *.tdx);;All files (*)</source>
        <translation>项目文件 (*.TDX *.tdx);;所有文件 (*)</translation>
    </message>
    <message>
        <source>no region extension</source>
        <translation>无地区扩展</translation>
    </message>
    <message>
        <source>toolbar entry</source>
        <translation>工具栏项</translation>
    </message>
    <message>
        <source>state</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>option</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>answer</source>
        <translation>取值</translation>
    </message>
    <message>
        <source>(left to the host)</source>
        <translation>（由宿主决定）</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>项目另存为</translation>
    </message>
    <message>
        <source>The file changed on disk</source>
        <translation>文件已在磁盘上被修改</translation>
    </message>
    <message>
        <source>Another program changed %1 since it was opened, so it was not overwritten. Save your changes under another name, or read the file again with your changes applied over it?</source>
        <translation>%1 打开后已被其他程序修改，因此未覆盖它。是将更改另存为其他文件，还是重新读取该文件并在其上重新应用您的更改？</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>另存为…</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>重新载入</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Throw away the unsaved changes of %1 and read it again?</source>
        <translation>放弃 %1 未保存的更改并重新读取？</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>About hlj-view</source>
        <translation>关于 hlj-view</translation>
    </message>
</context>
<context>
    <name>ReportWords</name>
    <message>
        <source>(host default)</source>
        <translation>（宿主默认）</translation>
    </message>
    <message>
        <source>Where a cell is marked %1, the host&apos;s own grid shows:</source>
        <translation>标有 %1 的单元格，宿主原表格显示：</translation>
    </message>
    <message>
        <source>row %1, %2: %3</source>
        <translation>第 %1 行，%2：%3</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>（空）</translation>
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
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>complete-rate form</source>
        <translation>全费用单价形式</translation>
    </message>
    <message>
        <source>2019 norm series</source>
        <translation>2019 定额系列</translation>
    </message>
    <message>
        <source>bill style 4</source>
        <translation>清单样式 4</translation>
    </message>
    <message>
        <source>rainy and night-work rules</source>
        <translation>雨季及夜间施工规则</translation>
    </message>
    <message>
        <source>%1 (category %2)</source>
        <translation>%1（专业类别 %2）</translation>
    </message>
    <message>
        <source>cost analysis and project independent fee</source>
        <translation>造价分析及项目独立费</translation>
    </message>
    <message>
        <source>%1 (bill style %2)</source>
        <translation>%1（清单样式 %2）</translation>
    </message>
    <message>
        <source>given with --audit</source>
        <translation>由 --audit 指定</translation>
    </message>
    <message>
        <source>recorded in the project</source>
        <translation>项目中记录的</translation>
    </message>
    <message>
        <source>the default: the project records none</source>
        <translation>默认值：项目未记录</translation>
    </message>
    <message>
        <source>The region leaves the host&apos;s layout as it is.</source>
        <translation>地区未改动宿主的布局。</translation>
    </message>
    <message>
        <source>The calls to the grid setting, for integrators (%1)</source>
        <translation>对表格设置的调用，供集成人员查看（%1 次）</translation>
    </message>
    <message>
        <source>view</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>What the region changed</source>
        <translation>地区所做的改动</translation>
    </message>
    <message>
        <source>The grid as the host lays it out, without the region (%1 rows)</source>
        <translation>宿主原布局的表格，不含地区定制（%1 行）</translation>
    </message>
    <message>
        <source>Header as the host lays it out</source>
        <translation>宿主原布局的表头</translation>
    </message>
    <message>
        <source>The grid after the region&apos;s customisation</source>
        <translation>地区定制后的表格</translation>
    </message>
    <message>
        <source>%1 rows (the project has no table for it)</source>
        <translation>%1 行（项目中没有对应的表）</translation>
    </message>
    <message>
        <source>%1: the details of %2 of %3</source>
        <translation>%1：%3 中 %2 的明细</translation>
    </message>
    <message>
        <source>legend</source>
        <translation>图例</translation>
    </message>
    <message>
        <source>a cell&apos;s comment says why it shows its value</source>
        <translation>单元格的批注说明其值的由来</translation>
    </message>
    <message>
        <source>host shows · %1</source>
        <translation>宿主原表格 · %1</translation>
    </message>
    <message>
        <source>beside a column with cells marked %1, the column &quot;%2&quot; (grouped and collapsed: + over the column opens it) holds the host&apos;s own value on each such row</source>
        <translation>标有 %1 的单元格所在列旁有“%2”列（已分组并折叠：点该列上方的 + 展开），在这些行给出宿主原表格的值</translation>
    </message>
    <message>
        <source>sheet</source>
        <translation>工作表</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>框架</translation>
    </message>
    <message>
        <source>extension</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Rules and legend</source>
        <translation>规则与图例</translation>
    </message>
    <message>
        <source>(no visible columns)</source>
        <translation>（没有可见的列）</translation>
    </message>
    <message>
        <source>%1 · block %2 of %3</source>
        <translation>%1 · 第 %2 块，共 %3 块</translation>
    </message>
    <message>
        <source>%1 (continued)</source>
        <translation>%1（续）</translation>
    </message>
    <message>
        <source>Why the marked values are what they are</source>
        <translation>标记值的由来</translation>
    </message>
    <message>
        <source>A small number in a cell&apos;s corner refers to the list under its grid, which says why the cell shows its value.</source>
        <translation>单元格角上的小号数字指向表格下方的注释，说明该单元格为何显示此值。</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>wrote %1 (%2 frames of %3)</source>
        <translation>已写入 %1（%3，共 %2 个框架）</translation>
    </message>
    <message>
        <source>1 view</source>
        <translation>1 个视图</translation>
    </message>
    <message>
        <source>%1 views</source>
        <translation>%1 个视图</translation>
    </message>
    <message>
        <source>View: %1 %2</source>
        <translation>视图：%1 %2</translation>
    </message>
</context>
<context>
    <name>TableWords</name>
    <message>
        <source>%1 of %2 rows shown</source>
        <translation>显示 %2 行中的 %1 行</translation>
    </message>
    <message>
        <source>No rows.</source>
        <translation>无数据行。</translation>
    </message>
    <message>
        <source>(no rows)</source>
        <translation>（无数据行）</translation>
    </message>
    <message>
        <source>budget audit (YS)</source>
        <translation>预算审核（YS）</translation>
    </message>
    <message>
        <source>settlement inside the contract (JSHTN)</source>
        <translation>结算审核·合同内（JSHTN）</translation>
    </message>
    <message>
        <source>settlement outside the contract (JSHTW)</source>
        <translation>结算审核·合同外（JSHTW）</translation>
    </message>
    <message>
        <source>comparison of a budget audit</source>
        <translation>预算审核送审审定对比</translation>
    </message>
    <message>
        <source>comparison of a settlement inside the contract</source>
        <translation>合同内结算审核送审审定对比</translation>
    </message>
    <message>
        <source>comparison of a settlement outside the contract</source>
        <translation>合同外结算审核送审审定对比</translation>
    </message>
    <message>
        <source>unit project</source>
        <translation>单位工程</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>(no rows: %1)</source>
        <translation>（无行：%1）</translation>
    </message>
    <message>
        <source>%1 does not link to %2, directly or through other tables, so none of its records is a detail of the master row</source>
        <translation>%1 既不直接也不经其他表链接到 %2，因此其记录都不是主行的明细</translation>
    </message>
    <message>
        <source>construction project</source>
        <translation>建设项目</translation>
    </message>
    <message>
        <source>construction-project summary</source>
        <translation>建设项目汇总</translation>
    </message>
    <message>
        <source>single-project summary</source>
        <translation>单项工程汇总</translation>
    </message>
    <message>
        <source>%1 row(s) changed</source>
        <translation>%1 行已更改</translation>
    </message>
    <message>
        <source>saved %1</source>
        <translation>已保存 %1</translation>
    </message>
    <message>
        <source>no matching-window file for kind %1</source>
        <translation>没有类型 %1 的匹配窗口文件</translation>
    </message>
    <message>
        <source>  (no such file)</source>
        <translation>  （文件不存在）</translation>
    </message>
    <message>
        <source>no adjustment resource for code %1</source>
        <translation>没有编码为 %1 的调差人材机</translation>
    </message>
    <message>
        <source>created %1 %2: code %3, unit %4, budget rate %5, market rate %6, GUID %7</source>
        <translation>已新建 %1 %2：编码 %3，单位 %4，预算价 %5，市场价 %6，GUID %7</translation>
    </message>
    <message>
        <source>found %1 %2: code %3, unit %4, budget rate %5, market rate %6, GUID %7</source>
        <translation>已找到 %1 %2：编码 %3，单位 %4，预算价 %5，市场价 %6，GUID %7</translation>
    </message>
    <message>
        <source>%1 file: %2 upgraded, %3 up to date, %4 failed</source>
        <translation>%1 个文件：%2 个已升级，%3 个已是最新，%4 个失败</translation>
    </message>
    <message>
        <source>%1 files: %2 upgraded, %3 up to date, %4 failed</source>
        <translation>%1 个文件：%2 个已升级，%3 个已是最新，%4 个失败</translation>
    </message>
    <message>
        <source>%1 files: %2 upgraded, %3 up to date, %4 skipped, %5 failed</source>
        <translation>%1 个文件：%2 个已升级，%3 个已是最新，%4 个已跳过，%5 个失败</translation>
    </message>
    <message>
        <source>Failed:</source>
        <translation>失败：</translation>
    </message>
    <message>
        <source>failed, left untouched</source>
        <translation>失败，文件未改动</translation>
    </message>
    <message>
        <source>skipped, the same file as %1</source>
        <translation>已跳过，与 %1 是同一文件</translation>
    </message>
    <message>
        <source>up to date</source>
        <translation>已是最新</translation>
    </message>
    <message>
        <source>%1 change</source>
        <translation>%1 处改动</translation>
    </message>
    <message>
        <source>%1 changes</source>
        <translation>%1 处改动</translation>
    </message>
    <message>
        <source>, saved to %1</source>
        <translation>，已保存到 %1</translation>
    </message>
    <message>
        <source> (dry run, nothing written)</source>
        <translation>（试运行，未写入任何内容）</translation>
    </message>
    <message>
        <source>no column</source>
        <translation>无列</translation>
    </message>
    <message>
        <source>column %1 (%2)</source>
        <translation>第 %1 列（%2）</translation>
    </message>
    <message>
        <source>layout %1</source>
        <translation>布局 %1</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>%1 rows of %2</source>
        <translation>%2 表的 %1 行</translation>
    </message>
    <message>
        <source>, the details of %1 %2</source>
        <translation>，%1 %2 的明细</translation>
    </message>
    <message>
        <source>, sorted by %1</source>
        <translation>，按%1排序</translation>
    </message>
    <message>
        <source>fault: %1</source>
        <translation>错误：%1</translation>
    </message>
    <message>
        <source>toolbar %1: %2</source>
        <translation>工具栏 %1：%2</translation>
    </message>
    <message>
        <source>option %1: %2</source>
        <translation>选项 %1：%2</translation>
    </message>
    <message>
        <source>(host default)</source>
        <translation>（宿主默认）</translation>
    </message>
    <message>
        <source>Registration matrix (kind code %1, bill style %2)</source>
        <translation>注册矩阵（工程类型代码 %1，清单样式 %2）</translation>
    </message>
    <message>
        <source>%1 over %2 -&gt; %3</source>
        <translation>%1 基于 %2 -&gt; %3</translation>
    </message>
    <message>
        <source>no plug-in</source>
        <translation>无插件</translation>
    </message>
    <message>
        <source>(no extension)</source>
        <translation>（无扩展）</translation>
    </message>
    <message>
        <source>wrote %1</source>
        <translation>已写入 %1</translation>
    </message>
    <message>
        <source>, the region&apos;s after-sort step reordered %1</source>
        <translation>，地区的排序后步骤重排了 %1</translation>
    </message>
    <message>
        <source>(continued: column %1 of %2)</source>
        <translation>（续：第 %1 列，共 %2 列）</translation>
    </message>
    <message>
        <source>(continued: columns %1-%2 of %3)</source>
        <translation>（续：第 %1-%2 列，共 %3 列）</translation>
    </message>
    <message>
        <source>allowed: %1</source>
        <translation>允许：%1</translation>
    </message>
    <message>
        <source>refused: %1</source>
        <translation>拒绝：%1</translation>
    </message>
    <message>
        <source>new comparison of %1 and %2</source>
        <translation>新建 %1 与 %2 的比较</translation>
    </message>
    <message>
        <source>adding %2 to %1</source>
        <translation>将 %2 加入 %1</translation>
    </message>
</context>
<context>
    <name>hlj::GridFrameWidget</name>
    <message>
        <source>Point at a cell to see where its value came from.</source>
        <translation>指向单元格可查看其值的来源。</translation>
    </message>
    <message>
        <source>Host layout without the region</source>
        <translation>宿主原布局（不含地区定制）</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Last row</source>
        <translation>末行</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>Region extension</source>
        <translation>地区扩展</translation>
    </message>
    <message>
        <source>No region extension: the host&apos;s own grid</source>
        <translation>无地区扩展：宿主自身的表格</translation>
    </message>
    <message>
        <source>The region leaves the host&apos;s layout as it is.</source>
        <translation>地区未改动宿主的布局。</translation>
    </message>
    <message>
        <source>Stored order changed by the region</source>
        <translation>地区改变了存储顺序</translation>
    </message>
    <message>
        <source>Faults</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>%1 row(s) changed</source>
        <translation>%1 行已更改</translation>
    </message>
    <message>
        <source>%1 %2 of %3</source>
        <translation>%1 %3 的 %2</translation>
    </message>
    <message>
        <source>Tick</source>
        <translation>勾选</translation>
    </message>
    <message>
        <source>Untick</source>
        <translation>取消勾选</translation>
    </message>
    <message>
        <source>Edit %1 of %2</source>
        <translation>编辑 %2 的 %1</translation>
    </message>
    <message>
        <source>no rows: %1</source>
        <translation>无数据行：%1</translation>
    </message>
    <message>
        <source>the project holds no %1 table, whose records this grid shows</source>
        <translation>项目中没有本表格所显示记录的 %1 表</translation>
    </message>
    <message>
        <source>no row is selected in the grid above</source>
        <translation>上方表格中未选中任何行</translation>
    </message>
    <message>
        <source>the row selected above has no details here</source>
        <translation>上方选中的行在此没有明细</translation>
    </message>
    <message>
        <source>the project&apos;s %1 table has no records</source>
        <translation>项目的 %1 表中没有记录</translation>
    </message>
    <message>
        <source>%1 is not a grid frame</source>
        <translation>%1 不是表格页面</translation>
    </message>
    <message>
        <source>no grid layout for %1</source>
        <translation>%1 没有表格布局</translation>
    </message>
    <message>
        <source>%1 (sorting by %2) reordered %3</source>
        <translation>%1（按 %2 排序）重新排列了 %3</translation>
    </message>
    <message>
        <source>onAfterSort of </source>
        <translation>onAfterSort，来自 </translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>第 %1 行</translation>
    </message>
    <message>
        <source>flags cannot be ticked without the plug-in&apos;s services</source>
        <translation>没有插件的服务，无法勾选标志</translation>
    </message>
    <message>
        <source>%1 has no boolean field %2</source>
        <translation>%1 没有布尔字段 %2</translation>
    </message>
</context>
<context>
    <name>hlj::GridModel</name>
    <message>
        <source>added by the region</source>
        <translation>地区新增</translation>
    </message>
    <message>
        <source>changed by the region</source>
        <translation>地区修改</translation>
    </message>
</context>
<context>
    <name>hlj::MainWindow</name>
    <message>
        <source>Grids</source>
        <translation>表格</translation>
    </message>
    <message>
        <source>Workspaces</source>
        <translation>工作区</translation>
    </message>
    <message>
        <source>Option pages</source>
        <translation>选项页</translation>
    </message>
    <message>
        <source>Open a project with File › Open.</source>
        <translation>请通过 文件 › 打开 打开一个项目。</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>打开(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Audit</source>
        <translation>审核(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>Cannot load the plug-in</source>
        <translation>无法加载插件</translation>
    </message>
    <message>
        <source>Cannot open the project</source>
        <translation>无法打开项目</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>saved %1</source>
        <translation>已保存 %1</translation>
    </message>
    <message>
        <source>Cannot show the view</source>
        <translation>无法显示该视图</translation>
    </message>
    <message>
        <source>Cannot show the frame</source>
        <translation>无法显示该框架</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cannot change the cell</source>
        <translation>无法修改该单元格</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>另存为(&amp;A)…</translation>
    </message>
    <message>
        <source>Re&amp;vert</source>
        <translation>还原(&amp;V)</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>重新载入</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>查找：</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全选(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>查找(&amp;F)…</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>查找下一个(&amp;N)</translation>
    </message>
    <message>
        <source>Find &amp;Previous</source>
        <translation>查找上一个(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About hlj-view</source>
        <translation>关于 hlj-view(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Documentation</source>
        <translation>文档(&amp;D)</translation>
    </message>
    <message>
        <source>hlj-view shows a project in the application&apos;s views with the region&apos;s plug-in loaded.

%1
Data folder %2
Documentation %3</source>
        <translation>hlj-view 在加载了地区插件的应用视图中显示项目。

%1
数据目录 %2
文档 %3</translation>
    </message>
    <message>
        <source>read %1 again, with %2 change(s) made here applied over it</source>
        <translation>已重新读取 %1，并在其上重新应用了此处所做的 %2 处更改</translation>
    </message>
    <message>
        <source>read %1 again</source>
        <translation>已重新读取 %1</translation>
    </message>
    <message>
        <source>&amp;Export Grid</source>
        <translation>导出表格(&amp;E)</translation>
    </message>
    <message>
        <source>As &amp;CSV…</source>
        <translation>CSV 文件(&amp;C)…</translation>
    </message>
    <message>
        <source>As &amp;Excel Workbook…</source>
        <translation>Excel 工作簿(&amp;E)…</translation>
    </message>
    <message>
        <source>As &amp;PDF…</source>
        <translation>PDF 文件(&amp;P)…</translation>
    </message>
    <message>
        <source>Cannot export</source>
        <translation>无法导出</translation>
    </message>
    <message>
        <source>the frame shown is no grid</source>
        <translation>当前页面不是表格</translation>
    </message>
    <message>
        <source>%1 is the project itself; nothing written</source>
        <translation>%1 就是项目文件本身；未写入任何内容</translation>
    </message>
    <message>
        <source>the workbook cannot be made: %1</source>
        <translation>无法生成工作簿：%1</translation>
    </message>
    <message>
        <source>the PDF cannot be made: %1</source>
        <translation>无法生成 PDF：%1</translation>
    </message>
    <message>
        <source>wrote %1</source>
        <translation>已写入 %1</translation>
    </message>
    <message>
        <source>Cannot print</source>
        <translation>无法打印</translation>
    </message>
    <message>
        <source>every grid shown computed again</source>
        <translation>已重新计算显示的所有表格</translation>
    </message>
    <message>
        <source>%1 is the application&apos;s own</source>
        <translation>%1 由应用程序自身提供</translation>
    </message>
    <message>
        <source>%1: not found</source>
        <translation>%1：未找到</translation>
    </message>
    <message>
        <source>cannot load the plug-in %1: %2</source>
        <translation>无法加载插件 %1：%2</translation>
    </message>
    <message>
        <source>the plug-in gave no service facade</source>
        <translation>插件未提供服务接口</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>no view %1 of the audit %2</source>
        <translation>审核类型 %2 没有视图 %1</translation>
    </message>
    <message>
        <source>%1 is a %2, which the %3 view does not show</source>
        <translation>%1 是%2，%3 视图不显示它</translation>
    </message>
    <message>
        <source>, and no view of the audit shows it</source>
        <translation>，且该审核类型没有能显示它的视图</translation>
    </message>
    <message>
        <source>the file changed on disk since it was opened</source>
        <translation>文件打开后已在磁盘上被修改</translation>
    </message>
    <message>
        <source>the %1 view does not show a %2</source>
        <translation>%1视图不显示%2</translation>
    </message>
    <message>
        <source>%1, %2 — </source>
        <translation>%1，%2 — </translation>
    </message>
    <message>
        <source>Export View as P&amp;DF…</source>
        <translation>将视图导出为 PDF(&amp;D)…</translation>
    </message>
    <message>
        <source>&amp;Print Grid…</source>
        <translation>打印表格(&amp;P)…</translation>
    </message>
    <message>
        <source>Print V&amp;iew…</source>
        <translation>打印视图(&amp;I)…</translation>
    </message>
    <message>
        <source>Print Preview of &amp;Grid…</source>
        <translation>表格打印预览(&amp;G)…</translation>
    </message>
    <message>
        <source>Print Previe&amp;w of View…</source>
        <translation>视图打印预览(&amp;W)…</translation>
    </message>
    <message>
        <source>the pages cannot be printed: %1</source>
        <translation>无法打印这些页面：%1</translation>
    </message>
    <message>
        <source>no project is open</source>
        <translation>没有打开的项目</translation>
    </message>
    <message>
        <source>printed</source>
        <translation>已打印</translation>
    </message>
    <message>
        <source>%1 of the changes made here have no row in %2 as it is now, so it was not read again; use Save As to keep the work in another file</source>
        <translation>此处所做的更改中有 %1 处在现在的 %2 中已没有所在的行，因此未重新读取；请用“另存为”把工作保存到另一个文件</translation>
    </message>
    <message>
        <source>printed every page: a page range cannot be chosen here</source>
        <translation>已打印全部页面：此处不能选择页码范围</translation>
    </message>
</context>
<context>
    <name>host::CellWhy</name>
    <message>
        <source>approved calculation base: the expression text of the record&apos;s BaseAmount_2 (outside the business database, its kept text BaseAmount_2Expr)</source>
        <translation>审定计算基础：记录中 BaseAmount_2 的表达式文本（不在业务库中时，取其保存的文本 BaseAmount_2Expr）</translation>
    </message>
    <message>
        <source>project value: the record&apos;s base amount (BaseAmount) handed over as a text (asString), shown exactly as the region made it</source>
        <translation>项目价值：记录的基数金额（BaseAmount）以文本形式交出（asString），按地区给出的原样显示</translation>
    </message>
    <message>
        <source>submitted amount of the independent-fee row: the construction project&apos;s own independent-fee total (SS_DLFAmount of its project node)</source>
        <translation>独立费行的送审金额：建设项目自身的独立费合计（其项目节点的 SS_DLFAmount）</translation>
    </message>
    <message>
        <source>= approved amount − the project&apos;s submitted independent fee, to two decimals at most</source>
        <translation>= 审定金额 − 项目的送审独立费，最多保留两位小数</translation>
    </message>
    <message>
        <source>= (approved amount − submitted independent fee) × 100 ÷ submitted independent fee, to two decimals at most (±100 when nothing was submitted)</source>
        <translation>= （审定金额 − 送审独立费）× 100 ÷ 送审独立费，最多保留两位小数（送审为零时为 ±100）</translation>
    </message>
    <message>
        <source>0 in the independent-fee row</source>
        <translation>独立费行为 0</translation>
    </message>
    <message>
        <source>= settled amount − submitted amount, to two decimals at most; the submitted amount is the project&apos;s independent fee in the independent-fee row and the project&apos;s submitted total (SS_Amount) in a total row (kind 2)</source>
        <translation>= 结算金额 − 送审金额，最多保留两位小数；独立费行的送审金额为项目的独立费，合计行（类型 2）的送审金额为项目的送审合计（SS_Amount）</translation>
    </message>
    <message>
        <source>= (settled amount − submitted amount) × 100 ÷ submitted amount, to two decimals at most; the submitted amount is the project&apos;s independent fee in the independent-fee row and the project&apos;s submitted total (SS_Amount) in a total row (kind 2)</source>
        <translation>= （结算金额 − 送审金额）× 100 ÷ 送审金额，最多保留两位小数；独立费行的送审金额为项目的独立费，合计行（类型 2）的送审金额为项目的送审合计（SS_Amount）</translation>
    </message>
    <message>
        <source>submitted budget rate: SS_BudgetRate of the construction project&apos;s resource this row sums (ResID)</source>
        <translation>送审预算价：本行汇总的建设项目人材机（ResID）的 SS_BudgetRate</translation>
    </message>
    <message>
        <source>left empty on the submitted line (row 1) when the submitted side is priced under the value-added-tax method, and on the approved line (row 2) when the approved side is</source>
        <translation>送审方按增值税（一般计税）法计价时，送审行（第 1 行）留空；审定方如此时，审定行（第 2 行）留空</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>无</translation>
    </message>
    <message>
        <source>calculation base: the expression text of field %1 of the record</source>
        <translation>计算基础：记录中字段 %1 的表达式文本</translation>
    </message>
    <message>
        <source>display expression %1</source>
        <translation>显示表达式 %1</translation>
    </message>
    <message>
        <source>; it makes the number a text (%1), shown exactly as the expression wrote it, not in the column&apos;s format</source>
        <translation>；它把数值变成文本（%1），按表达式写出的原样显示，不按本列的格式</translation>
    </message>
    <message>
        <source>per mille: field %1 holds %2, shown × 1000 as %3 ‰ (the handler&apos;s per-mille step)</source>
        <translation>千分比：字段 %1 存 %2，乘以 1000 显示为 %3 ‰（处理程序的千分比换算）</translation>
    </message>
    <message>
        <source>supplied by the region in place of %1</source>
        <translation>由地区提供，取代 %1</translation>
    </message>
    <message>
        <source>the region hands the number over as a text: the host shows it exactly as the region made it, not in the column&apos;s format</source>
        <translation>地区以文本形式交出该数值：宿主按地区给出的原样显示，不按本列的格式</translation>
    </message>
    <message>
        <source>the host&apos;s own grid shows %1</source>
        <translation>宿主原表格显示 %1</translation>
    </message>
    <message>
        <source>from the column&apos;s display expression</source>
        <translation>来自本列的显示表达式</translation>
    </message>
    <message>
        <source>supplied by the region&apos;s handler</source>
        <translation>由地区的事件处理程序提供</translation>
    </message>
    <message>
        <source>the host&apos;s own grid shows: %1</source>
        <translation>宿主原表格显示：%1</translation>
    </message>
    <message>
        <source>Every cell: %1</source>
        <translation>每个单元格：%1</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>（空）</translation>
    </message>
    <message>
        <source>the region&apos;s grid handler: %1</source>
        <translation>地区的表格处理程序：%1</translation>
    </message>
    <message>
        <source>the region&apos;s grid handler (%1): %2</source>
        <translation>地区的表格处理程序（%1）：%2</translation>
    </message>
</context>
<context>
    <name>host::Changes</name>
    <message>
        <source>Columns added</source>
        <translation>新增的列</translation>
    </message>
    <message>
        <source>Columns removed</source>
        <translation>删除的列</translation>
    </message>
    <message>
        <source>Columns rebuilt (removed and added again)</source>
        <translation>重建的列（删除后重新添加）</translation>
    </message>
    <message>
        <source>Columns moved</source>
        <translation>移动的列</translation>
    </message>
    <message>
        <source>Columns renamed</source>
        <translation>改名的列</translation>
    </message>
    <message>
        <source>Shown or hidden</source>
        <translation>显示或隐藏</translation>
    </message>
    <message>
        <source>Title rows and groups</source>
        <translation>标题行与分组</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>规则</translation>
    </message>
    <message>
        <source>Display expressions and fields</source>
        <translation>显示表达式与字段</translation>
    </message>
    <message>
        <source>Widths, alignment and fixed columns</source>
        <translation>列宽、对齐与固定列</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左对齐</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右对齐</translation>
    </message>
    <message>
        <source>centre</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>numbers right, texts left</source>
        <translation>数字右对齐，文字左对齐</translation>
    </message>
    <message>
        <source>bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>underlined</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>struck out</source>
        <translation>删除线</translation>
    </message>
    <message>
        <source>the calculation base of %1</source>
        <translation>%1 的计算基础</translation>
    </message>
    <message>
        <source>field %1</source>
        <translation>字段 %1</translation>
    </message>
    <message>
        <source>behind %1</source>
        <translation>位于 %1 之后</translation>
    </message>
    <message>
        <source>at the end</source>
        <translation>位于末尾</translation>
    </message>
    <message>
        <source>at place %1</source>
        <translation>位于第 %1 位</translation>
    </message>
    <message>
        <source>a font rule</source>
        <translation>字体规则</translation>
    </message>
    <message>
        <source>on %1</source>
        <translation>作用于 %1</translation>
    </message>
    <message>
        <source> and </source>
        <translation>、</translation>
    </message>
    <message>
        <source>on every column</source>
        <translation>作用于所有列</translation>
    </message>
    <message>
        <source>when %1</source>
        <translation>条件：%1</translation>
    </message>
    <message>
        <source>red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>white</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>%1, now showing %2</source>
        <translation>%1，现显示 %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>, showing %1</source>
        <translation>，显示 %1</translation>
    </message>
    <message>
        <source>%1 behind %2</source>
        <translation>%1 移到 %2 之后</translation>
    </message>
    <message>
        <source>%1 to &quot;%2&quot;</source>
        <translation>%1 改名为“%2”</translation>
    </message>
    <message>
        <source>%1 shown</source>
        <translation>显示 %1</translation>
    </message>
    <message>
        <source>%1 hidden</source>
        <translation>隐藏 %1</translation>
    </message>
    <message>
        <source>%1 shown when %2</source>
        <translation>%1 在 %2 时显示</translation>
    </message>
    <message>
        <source>only %1 shown</source>
        <translation>仅显示 %1</translation>
    </message>
    <message>
        <source>a title row added above the captions</source>
        <translation>在列标题上方新增一行标题行</translation>
    </message>
    <message>
        <source>the host&apos;s title row %1 removed</source>
        <translation>删除了宿主的第 %1 行标题行</translation>
    </message>
    <message>
        <source>%1 over %2 … %3</source>
        <translation>“%1”横跨 %2 … %3</translation>
    </message>
    <message>
        <source>the other title cells merged down to the captions</source>
        <translation>其余标题单元格向下合并至列标题</translation>
    </message>
    <message>
        <source>%1 in %2 shows %3</source>
        <translation>%1 在 %2 中显示 %3</translation>
    </message>
    <message>
        <source>widths %1</source>
        <translation>列宽 %1</translation>
    </message>
    <message>
        <source>%1 %2 wide</source>
        <translation>%1 宽 %2</translation>
    </message>
    <message>
        <source>%1 aligned %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>the first %1 columns stay in place when the grid scrolls</source>
        <translation>表格滚动时前 %1 列固定不动</translation>
    </message>
    <message>
        <source>a column shows %1</source>
        <translation>某列显示为 %1</translation>
    </message>
    <message>
        <source>%1 shows %2</source>
        <translation>列 %1 显示为 %2</translation>
    </message>
    <message>
        <source>no column stays in place when the grid scrolls</source>
        <translation>表格滚动时没有固定不动的列</translation>
    </message>
    <message>
        <source>the %1 rows</source>
        <translation>%1行</translation>
    </message>
    <message>
        <source>table %1</source>
        <translation>表 %1</translation>
    </message>
    <message>
        <source>the %1 field</source>
        <translation>%1字段</translation>
    </message>
    <message>
        <source>the %1 field (%2)</source>
        <translation>%1字段（%2）</translation>
    </message>
    <message>
        <source>%1 in %2 edits %3 and shows %4</source>
        <translation>%1 在 %2 中编辑 %3 并显示 %4</translation>
    </message>
    <message>
        <source>a column edits %1</source>
        <translation>某列编辑 %1</translation>
    </message>
    <message>
        <source>%1 edits %2</source>
        <translation>列 %1 编辑 %2</translation>
    </message>
    <message>
        <source>after %1 in the region&apos;s grid</source>
        <translation>在地区的表格中位于 %1 之后</translation>
    </message>
    <message>
        <source>first in the region&apos;s grid</source>
        <translation>在地区的表格中位于首列</translation>
    </message>
    <message>
        <source>%1 in %2 edits and shows %3</source>
        <translation>%1 在 %2 中编辑并显示 %3</translation>
    </message>
    <message>
        <source>title row %1, which the region added, removed</source>
        <translation>删除了地区先前添加的第 %1 行标题行</translation>
    </message>
</context>
<context>
    <name>host::EntryWords</name>
    <message>
        <source>Save the project</source>
        <translation>保存工程</translation>
    </message>
    <message>
        <source>Switch the norm price region</source>
        <translation>切换定额价格地区</translation>
    </message>
    <message>
        <source>Recalculate</source>
        <translation>重新计算</translation>
    </message>
    <message>
        <source>Print the report</source>
        <translation>打印报表</translation>
    </message>
    <message>
        <source>Converted norms marked in colour</source>
        <translation>换算定额标记颜色</translation>
    </message>
    <message>
        <source>Over-height efficiency-loss rule</source>
        <translation>超高降效计算规则</translation>
    </message>
    <message>
        <source>Electronic-bidding calculation style</source>
        <translation>电子招投标计算方式</translation>
    </message>
    <message>
        <source>Show quantity details</source>
        <translation>显示工程量明细</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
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
