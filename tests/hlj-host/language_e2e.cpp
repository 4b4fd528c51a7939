// The tools' own words in Chinese and English: every word of the translation files translated,
// the language from --lang or the locale, standard error and JSON English whatever it is, and a
// picture of hlj-view in each language under bin/screenshots/.

#include "host/app/change_summary.h"
#include "host/app/tool_language.h"

#include "tests/support/files.h"
#include "tests/support/hlj_host_run.h"
#include "tests/support/sample_frames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

using testsupport::HostRun;

// Checks the tools' words from three sides: the .ts files are read for gaps, hlj-host and hlj-view
// are run as processes and their output is searched for fixed phrases, and the change summaries
// are made inside the test process. A process run gets its language from --lang or from the
// environment handed to it, so such runs do not affect each other. The summary test installs the
// language in the test process itself and has to put English back. Reports and pictures are
// written under HLJ_BIN_DIR and stay there after the run.
const QString kJob = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/job.TDX");

// "context: source" of every message whose translation is unfinished or empty.
QStringList unfinished(const QString &tsFile)
{
    // A file that cannot be opened is returned as an entry, so the caller's check for an empty
    // list fails instead of passing unread.
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + tsFile};
    QXmlStreamReader xml(&file);
    QStringList out;
    // Both hold the last value read. In a .ts file the name stands ahead of its context's messages
    // and the source ahead of its translation, so they belong to the translation at hand.
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attributes have to be read first: readElementText moves the reader on to the end
            // of the element.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // These entries belong to texts that are no longer in the sources, so they need no
            // translation.
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                continue;
            // Plural messages keep their forms in child elements, which the default mode would
            // report as an error. The forms are joined, so such a message counts as empty only
            // when all its forms are.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (type == QLatin1String("unfinished") || text.trimmed().isEmpty())
                out << context + QStringLiteral(": ") + source;
        }
    }
    // Malformed XML also ends the loop, since atEnd() is true after an error. Without this entry a
    // file cut short would look complete.
    if (xml.hasError())
        out << tsFile + QStringLiteral(": ") + xml.errorString();
    return out;
}

TEST(ToolLanguage, EveryWordIsTranslated)
{
    // Only the .ts files directly in the folder are visited, not those in subfolders.
    QDirIterator it(QStringLiteral(HLJ_SOURCE_DIR "/translations"), {QStringLiteral("*.ts")});
    int files = 0;
    while (it.hasNext()) {
        const QString ts = it.next();
        ++files;
        const QStringList missing = unfinished(ts);
        EXPECT_TRUE(missing.isEmpty())
            << qPrintable(QFileInfo(ts).fileName() + " has unfinished translations:\n  " +
                          missing.join(QStringLiteral("\n  ")));
    }
    // An empty or misplaced folder would otherwise pass, as the loop would have nothing to check.
    EXPECT_GE(files, 4);
    // The translations are used in compiled form, so the .qm file has to be there too.
    EXPECT_TRUE(QFileInfo::exists(HLJ_BIN_DIR "/Languages/hlj-tools_zh.qm"));
}

TEST(ToolLanguage, LangOrTheLocaleChoosesTheWords)
{
    const QString zh = QStringLiteral("本项目适用的地区规则");
    const QString en = QStringLiteral("The region's rules for this project");
    struct Case {
        QStringList args;
        QStringList environment;
        QString expected;
    };
    const QStringList report{"report", kJob, "--format", "text"};
    // The first three cases set --lang against the locale, in both spellings and on either side of
    // the command, and the option wins. The last two have no option and follow the locale. An
    // empty LC_ALL counts as unset, which lets LANG decide even if the tester's own environment
    // sets LC_ALL.
    const QList<Case> cases{
        {report + QStringList{"--lang", "zh"}, {"LANG=C", "LC_ALL="}, zh},
        {report + QStringList{"--lang=en"}, {"LANG=zh_CN.UTF-8", "LC_ALL="}, en},
        {QStringList{"--lang", "zh"} + report, {"LANG=C", "LC_ALL="}, zh},
        {report, {"LANG=zh_CN.UTF-8", "LC_ALL="}, zh},
        {report, {"LANG=C", "LC_ALL=en_GB.UTF-8"}, en},
    };
    for (const Case &c : cases) {
        const HostRun r = testsupport::runHljHost(c.args, QByteArray(), c.environment);
        const QString what = c.args.join(' ') + " with " + c.environment.join(' ');
        // The status comes first, with standard error in the message, since a failed run would
        // only show up as a missing phrase below.
        ASSERT_EQ(r.status, 0) << qPrintable(what + "\n" + r.err);
        EXPECT_TRUE(r.out.contains(c.expected)) << qPrintable(what + "\n" + r.out.left(300));
    }
}

// Scripts read standard error and JSON: both stay English under Chinese.
TEST(ToolLanguage, ErrorsAndJsonStayEnglish)
{
    // Chinese is asked for by the locale here and by --lang in the two runs that use this list,
    // and neither may reach standard error or JSON.
    const QStringList chinese{"LANG=zh_CN.UTF-8", "LC_ALL="};
    const HostRun missing =
        testsupport::runHljHost({"report", "/no/such.TDX", "--lang", "zh"}, {}, chinese);
    // Status 2 stands for a file that cannot be read here and for a bad option value below.
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.startsWith("hlj-host report: cannot read /no/such.TDX"))
        << qPrintable(missing.err);

    const HostRun json =
        testsupport::runHljHost({"report", kJob, "--format", "json", "--lang", "zh"}, {}, chinese);
    ASSERT_EQ(json.status, 0) << qPrintable(json.err);
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // The value is a phrase, not a code, and the text form does translate it: under zh the
    // report's audit line ends in 项目中记录的.
    EXPECT_EQ(doc.value("auditSource").toString(), "recorded in the project");
    EXPECT_FALSE(json.out.contains(QStringLiteral("本项目适用的地区规则")));

    // The option is refused ahead of the command, so the message begins with "hlj-host:" and not
    // with "hlj-host views:".
    const HostRun bad = testsupport::runHljHost({"--lang", "fr", "views"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.startsWith("hlj-host: option --lang needs one of zh, en, not 'fr'"))
        << qPrintable(bad.err);
}

// The commands' own lines on standard output: each one in Chinese under --lang zh, and under
// --lang en the words as written.
TEST(ToolLanguage, CommandLinesFollowTheLanguage)
{
    // The arguments carry no --lang, because the loop below adds it. status is the expected exit
    // status in both languages.
    struct Case {
        QStringList args;
        QString english;
        QString chinese;
        int status = 0;
    };
    // Comparing job.TDX with this sample is refused, which gives the one case that ends with 1.
    const QString job2010 = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/job_2010.TDX");
    // These paths are part of the expected "wrote" lines as well, so they must be passed to the
    // command exactly as they stand here.
    const QString html = QStringLiteral(HLJ_BIN_DIR "/language_e2e_report.html");
    const QString json = QStringLiteral(HLJ_BIN_DIR "/language_e2e_report.json");
    const QString gridJson = QStringLiteral(HLJ_BIN_DIR "/language_e2e_grid.json");
    const QString upgrade = QStringLiteral(HLJ_SOURCE_DIR "/data/samples/upgrade/job_project.TDX");
    // Each entry has the arguments, the English phrase, the Chinese phrase and, where it is not 0,
    // the status. A line end at the start or end of a phrase ties it to that edge of a line: "\n10
    // rows of BQItem, ..." does not match "110 rows of BQItem, ...". Cases that depend on the line
    // breaks give --width, so that the layout is fixed.
    const QList<Case> cases{
        {{"views", "--project", kJob},
         "Registration matrix (kind code 1, bill style 1)",
         QStringLiteral("注册矩阵（工程类型代码 1，清单样式 1）")},
        {{"views", "--project", kJob},
         "budget audit (YS) · unit project  [budget job]\n  INRTJobUIService over",
         QStringLiteral("预算审核（YS） · 单位工程  [budget job]\n  INRTJobUIService 基于")},
        {{"grid", "--url", "nrt://job/bq", "--project", kJob},
         "\n10 rows of BQItem, sorted by column 0 (SequenceNo)\n",
         QStringLiteral("\nBQItem 表的 10 行，按第 0 列（SequenceNo）排序\n")},
        {{"views", "--project", kJob},
         QStringLiteral("\n   2  sub-item works bill of quantities (分部分项工程量清单)\n"),
         QStringLiteral("\n   2  分部分项工程量清单\n")},
        // A report's heading: in Chinese the caption alone, the gloss beside the integrators'
        // names; in English the gloss first.
        {{"report", kJob, "--format", "text"},
         QStringLiteral("\n== sub-item works bill of quantities (分部分项工程量清单)\n"
                        "   NRTJobFrameURLUtils::bqGridFrameURL\n"),
         QStringLiteral(
             "\n== 分部分项工程量清单\n"
             "   sub-item works bill of quantities · NRTJobFrameURLUtils::bqGridFrameURL\n")},
        {{"grid", "--url", "nrt://job/bq", "--project", kJob},
         QStringLiteral("sub-item works bill of quantities (分部分项工程量清单)\n"
                        "AXMYSHLJFBFXGridFrameExtension · budget audit (YS) · unit project\n"),
         QStringLiteral(
             "分部分项工程量清单\nAXMYSHLJFBFXGridFrameExtension · 预算审核（YS） · 单位工程\n")},
        // Toolbar entries and options in words, the identity beside them; truth values as tick
        // boxes in every command, the demo's too.
        {{"grid", "--url", "nrt://job/workspace", "--project", kJob},
         QStringLiteral("\n  toolbar Save the project (SaveProject): ☑\n"),
         QStringLiteral("\n  工具栏 保存工程（SaveProject）：☑\n")},
        {{"report", kJob, "--format", "text", "--width", "80"},
         QStringLiteral(
             "\n   option Converted norms marked in colour (QNS_ConvNormSignColors): ☑\n"),
         QStringLiteral("\n   选项 换算定额标记颜色（QNS_ConvNormSignColors）：☑\n")},
        {{"demo"},
         QStringLiteral("\n   toolbar Switch the norm price region (SwitchNormPriceRegion): ☐\n"),
         QStringLiteral("\n   工具栏 切换定额价格地区（SwitchNormPriceRegion）：☐\n")},
        {{"report", kJob, "--format", "html", "-o", "-"},
         QStringLiteral("<th>Save the project <span class=\"integrator\">SaveProject</span></th>"),
         QStringLiteral("<th>保存工程 <span class=\"integrator\">SaveProject</span></th>")},
        {{"demo"},
         QStringLiteral("\n   option Over-height efficiency-loss rule (OverHighCalcRule): ☑\n"),
         QStringLiteral("\n   选项 超高降效计算规则（OverHighCalcRule）：☑\n")},
        // The audit kind in words, wide grids in blocks.
        // The change summary: a column added behind one it then removes is placed where it
        // ends up; a field edited and shown is said once, the grid's table by its title.
        {{"report", kJob, "--format", "text", "--width", "250"},
         QStringLiteral(
             "\n     送审 计算基础 after 项目名称 in the region's grid, showing the 送审 "
             "计算基础 field (SS_BaseAmount_2Expr)\n"),
         QStringLiteral("\n     送审 计算基础 在地区的表格中位于 项目名称 之后，显示 送审 "
                        "计算基础字段（SS_BaseAmount_2Expr）\n")},
        {{"report", kJob, "--format", "text", "--width", "250"},
         QStringLiteral(
             "\n   Display expressions and fields\n     项目价值 in general-contractor "
             "service fee auditing detail (总承包服务费审核明细) edits and shows the 审定 "
             "项目价值 field\n   Widths"),
         QStringLiteral("\n   显示表达式与字段\n     项目价值 在 总承包服务费审核明细 中编辑并显示 "
                        "审定 项目价值字段\n   列宽")},
        {{"report", kJob, "--format", "text"},
         "\naudit budget audit (YS) (recorded in the project)\n",
         QStringLiteral("\n审核类型 预算审核（YS）（项目中记录的）\n")},
        {{"report", kJob, "--format", "text", "--width", "80"},
         "\n(continued: columns ",
         QStringLiteral("\n（续：第 ")},
        {{"demo", "--width", "80"}, "\n(continued: columns ", QStringLiteral("\n（续：第 ")},
        {{"report", HLJ_SOURCE_DIR "/data/samples/bid_js.TDX", "--format", "text", "--width", "80"},
         "\n(continued: column 9 of 9)\n",
         QStringLiteral("\n（续：第 9 列，共 9 列）\n")},
        {{"demo", "--wide"},
         "AXMHeiLongJiangYSOverallServiceCostGridFrameExtension (✦ value supplied by the region)",
         QStringLiteral("AXMHeiLongJiangYSOverallServiceCostGridFrameExtension 定制后（✦ ")},
        {{"report", kJob, "-o", html},
         "wrote " + html + " (14 frames of 1 view)\n",
         QStringLiteral("已写入 ") + html + QStringLiteral("（1 个视图，共 14 个框架）\n")},
        // A JSON document stays English, but what is said of its file is not.
        {{"report", kJob, "-o", json},
         "wrote " + json + " (14 frames of 1 view)\n",
         QStringLiteral("已写入 ") + json + QStringLiteral("（1 个视图，共 14 个框架）\n")},
        {{"grid", "--url", "nrt://job/bq", "--project", kJob, "-o", gridJson},
         "wrote " + gridJson + "\n",
         QStringLiteral("已写入 ") + gridJson + "\n"},
        {{"compare", kJob, job2010},
         "\nrefused: new comparison of ",
         QStringLiteral("\n拒绝：新建 "),
         1},
        {{"upgrade", "--dry-run", upgrade},
         ": unit project, 2 changes (dry run, nothing written)\n",
         QStringLiteral(": 单位工程, 2 处改动（试运行，未写入任何内容）\n")},
        {{"upgrade", "--dry-run", upgrade},
         "\n1 file: 1 upgraded, 0 up to date, 0 failed (dry run, nothing written)\n",
         QStringLiteral(
             "\n1 个文件：1 个已升级，0 个已是最新，0 个失败（试运行，未写入任何内容）\n")},
    };
    for (const Case &c : cases) {
        // Both languages run on the same arguments, so a case with -o writes the same file twice.
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            const HostRun r = testsupport::runHljHost(c.args + QStringList{"--lang", language});
            const QString what = c.args.join(' ') + " --lang " + language;
            // A refusal is a refusal in either language: the status must not depend on the words.
            ASSERT_EQ(r.status, c.status) << qPrintable(what + "\n" + r.err);
            EXPECT_TRUE(r.out.contains(language == "en" ? c.english : c.chinese))
                << qPrintable(what + "\n" + r.out.left(600));
        }
    }
}

// Every page declares the language its own words are in, whatever writes it and wherever it goes.
// Every sample's change summaries, in both languages: no added column is placed behind one the
// summary lists as removed, no binding is said twice, and the grid's own table is named by the
// frame's title, never as a table. hlj-view's change panel lists the same summary.
TEST(ToolLanguage, ChangeSummariesOfEverySamplePlaceColumnsWhereTheyEndAndSayABindingOnce)
{
    host::RegionViews region(QStringLiteral(HLJ_BIN_DIR "/AXM.Custom.HeiLongJiang64.so"));
    ASSERT_TRUE(region.load());
    // The language is installed for the whole test process. The destructor puts English back on
    // every way out, also when an ASSERT returns early, so that later tests in the process do not
    // see Chinese.
    struct English {
        ~English() { host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), QStringLiteral("en")); }
    } restore;
    // Looks a text up in the language installed at the time of the call, so the titles compared
    // below follow the outer loop. translate() gives back the source text itself where it finds no
    // translation.
    const auto words = [](const char *source) {
        return QCoreApplication::translate("host::Changes", source);
    };
    int removedSeen = 0;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
        ASSERT_TRUE(host::installToolLanguage(QStringLiteral(HLJ_BIN_DIR), language));
        for (const QString &sample : testsupport::sampleNames()) {
            for (const auto &frame : testsupport::sampleReportFrames(region.facade(), sample)) {
                const host::FrameRun &run = frame->run;
                // Frames without a setting are left out, as only those with one are summarised
                // here.
                if (!run.setting)
                    continue;
                SCOPED_TRACE(qPrintable(sample + QLatin1Char(' ') + run.frameURL +
                                        QLatin1Char(' ') + language));
                // Fresh lists for each frame: a column removed in one grid may well be present in
                // another.
                QStringList removed, bindings, items;
                // Each group is a title with its list of items. The title tells which group it is,
                // and items gathers the entries of all groups.
                for (const auto &group : host::summarizeFrameChanges(run)) {
                    if (group.first == words("Columns removed"))
                        removed = group.second;
                    if (group.first == words("Display expressions and fields"))
                        bindings = group.second;
                    items << group.second;
                }
                // A binding listed twice has a count of 2 and fails at both of its places.
                for (const QString &item : qAsConst(bindings))
                    EXPECT_EQ(bindings.count(item), 1) << qPrintable(item);
                removedSeen += removed.size();
                for (const QString &item : qAsConst(items)) {
                    for (const QString &gone : qAsConst(removed)) {
                        EXPECT_FALSE(item.contains(words("behind %1").arg(gone)))
                            << qPrintable(item);
                    }
                    // A null table has no name to look for.
                    if (!run.rowTable.isNull()) {
                        EXPECT_FALSE(item.contains(words("table %1").arg(run.rowTable.name())))
                            << qPrintable(item);
                    }
                }
            }
        }
    }
    // Shows that the samples hold removed columns at all; without one the inner loop over removed
    // would never run.
    EXPECT_GT(removedSeen, 0);
}

TEST(ToolLanguage, EveryPageDeclaresTheLanguageOfItsWords)
{
    // The cases that write to a file share this path, which is also how the loop tells them from
    // those that write to standard output.
    const QString file = QStringLiteral(HLJ_BIN_DIR "/language_e2e_page.html");
    const QStringList grid{"grid", "--url", "nrt://job/bq", "--project", kJob};
    struct Case {
        QStringList args;
        QStringList environment;
        QString lang;
        QString words; // one of the page's own words in that language
    };
    // Together the cases cover the ways to a page, --format html, --html - and -o with an .html
    // name, and the two sources of the language, --lang and the locale. An empty environment list
    // goes with an explicit --lang.
    const QList<Case> cases{
        {grid + QStringList{"--format", "html", "--lang", "en"}, {}, "en", "<p>View: "},
        {grid + QStringList{"--format", "html", "--lang", "zh"},
         {},
         "zh",
         QStringLiteral("<p>视图：")},
        {grid + QStringList{"--format", "html"}, {"LANG=C", "LC_ALL="}, "en", "<p>View: "},
        {grid + QStringList{"--format", "html"},
         {"LANG=zh_CN.UTF-8", "LC_ALL="},
         "zh",
         QStringLiteral("<p>视图：")},
        {grid + QStringList{"--html", "-", "--lang", "en"}, {}, "en", "<p>View: "},
        {grid + QStringList{"-o", file, "--lang", "en"}, {}, "en", "<p>View: "},
        {{"report", kJob, "-o", file, "--lang", "en"}, {}, "en", "What the region does to"},
        {{"report", kJob, "-o", file, "--lang", "zh"},
         {},
         "zh",
         QStringLiteral("本项目适用的地区规则")},
    };
    for (const Case &c : cases) {
        // A page left by an earlier case or run could satisfy the checks below even if this run
        // wrote nothing.
        QFile::remove(file);
        const HostRun r = testsupport::runHljHost(c.args, QByteArray(), c.environment);
        const QString what = c.args.join(' ') + " with " + c.environment.join(' ');
        ASSERT_EQ(r.status, 0) << qPrintable(what + "\n" + r.err);
        // With -o the page is in the file; otherwise it is the standard output itself.
        const QString page =
            c.args.contains(file) ? QString::fromUtf8(testsupport::readAll(file)) : r.out;
        // The declared language and the words are checked apart, since a page could carry the
        // right attribute around words of the other language.
        EXPECT_TRUE(page.contains("<html lang=\"" + c.lang + "\">")) << qPrintable(what);
        EXPECT_TRUE(page.contains(c.words)) << qPrintable(what);
    }
}

// A grid's section counts its rows in people's words; the table they come from is named only
// on the integrators' line.
TEST(ToolLanguage, TheReportNamesRowTablesOnlyForIntegrators)
{
    const QString html = QStringLiteral(HLJ_BIN_DIR "/language_e2e_tables.html");
    const HostRun r = testsupport::runHljHost({"--lang", "zh", "report", kJob, "-o", html});
    ASSERT_EQ(r.status, 0) << qPrintable(r.err);
    const QString page = QString::fromUtf8(testsupport::readAll(html));
    // The grid command writes "BQItem 表的 10 行" for its rows. The report must not use that wording
    // anywhere on the page.
    EXPECT_FALSE(page.contains(QStringLiteral("表的"))) << qPrintable(page.left(2000));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>10 行.</p>")));
    // The closing paragraph tag ties the table name to the end of its line, where the integrators'
    // names stand.
    EXPECT_TRUE(page.contains(QStringLiteral("<code>BQItem</code></p>")));
}

TEST(ToolLanguage, HljViewDrawsInEitherLanguage)
{
    const QString dir = QStringLiteral(HLJ_BIN_DIR "/screenshots");
    // mkpath also succeeds when the folder is already there, so repeated runs are fine.
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const char *lang : {"zh", "en"}) {
        const QString png = dir + QStringLiteral("/hlj-view-%1.png").arg(QLatin1String(lang));
        // Without this a picture from an earlier run would pass the size check.
        QFile::remove(png);
        QProcess view;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets Qt draw without a display. The rest of the environment is
        // passed on unchanged.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        view.setProcessEnvironment(env);
        view.start(QStringLiteral(HLJ_BIN_DIR "/hlj-view"),
                   {kJob, "--frame", "overallServiceCostGridFrameURL", "--lang", lang,
                    "--screenshot", png});
        // Waits for at most 60 seconds. The call also returns false if the program could not be
        // started.
        ASSERT_TRUE(view.waitForFinished(60000)) << lang;
        EXPECT_EQ(view.exitCode(), 0) << lang << view.readAllStandardError().constData();
        // QFileInfo gives size 0 for a file that does not exist, so this catches a missing picture
        // as well as a nearly empty one.
        EXPECT_GT(QFileInfo(png).size(), 1000) << qPrintable(png);
    }
}

} // namespace
