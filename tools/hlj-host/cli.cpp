/*
 * Turns hlj-host's command line into checked values, renders help from OptionSpec tables, and
 * reports faults as text or as a JSON document. Arguments are read in two stages: parseGlobal
 * stops at the command's name and keeps the rest as commandArgs, which parseCommand checks against
 * a CommandSpec to fill Args. Context carries the streams, the language and the recorded problems:
 * refuse() and fail() add to problems, printJsonFailure() prints them, and jsonPrinted keeps it
 * quiet once printJson() has run. languageRoot must be set before the calls that install a
 * language.
 */
#include "tools/hlj-host/cli.h"

#include "tools/hlj-host/terminal.h"

#include "host/app/json_stream.h"
#include "host/app/tool_language.h"
#include "host/engine/save_file.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace hlj {

namespace {

const char kHelpText[] = "print this help and exit";

// "Usage: hlj-host NAME SYNOPSIS", the synopsis wrapped between its words and option groups to
// the terminal's width, the lines after the first under its start. Where nobody reads it on a
// terminal it stays one line: help2man takes only the usage's first line as the synopsis.
QString usageText(const CommandSpec &spec)
{
    const QString lead = QStringLiteral("Usage: hlj-host %1 ").arg(spec.name);
    QStringList units; // words, a bracketed group counted as one
    int depth = 0;
    QString unit;
    // Only a space outside brackets ends a unit: "[-o FILE] A.TDX" gives "[-o FILE]" and "A.TDX",
    // so an option is never parted from its value at a line break.
    for (QChar c : spec.synopsis.simplified()) {
        if (c == QLatin1Char(' ') && depth == 0) {
            units << unit;
            unit.clear();
            continue;
        }
        // Depth is held at 0 or above: after a stray "]" a negative depth would fail the test for
        // 0 and stop the splitting.
        if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']'))
            depth = std::max(0, depth - 1);
        unit += c;
    }
    if (!unit.isEmpty())
        units << unit;
    const int width = terminalColumns();
    QString text = lead;
    int used = lead.size();
    for (int i = 0; i < units.size(); ++i) {
        // The 1 is the space before the unit. With a lead of 21, a width of 40 and 30 columns
        // used, a unit of 9 still fits and one of 10 wraps. The first unit never wraps, and a
        // width of 0 turns wrapping off.
        if (i > 0 && width > 0 && used + 1 + units[i].size() > width) {
            text += QLatin1Char('\n') + QString(lead.size(), QLatin1Char(' '));
            used = lead.size();
        } else if (i > 0) {
            text += QLatin1Char(' ');
            ++used;
        }
        text += units[i];
        used += units[i].size();
    }
    return text;
}

// QCommandLineParser words its faults in sentences of its own; this picks the option they name.
QString quotedOption(const QString &errorText)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("'([^']*)'")).match(errorText);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Unknown options are taken from the parser's list; the other faults are told apart by the English
// start of its error text. A text with neither start is passed on unchanged.
QString parserProblem(const QCommandLineParser &parser)
{
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("unknown option %1").arg(dashed(parser.unknownOptionNames().first()));
    const QString text = parser.errorText();
    const QString option = quotedOption(text);
    if (text.startsWith(QLatin1String("Missing value")))
        return QStringLiteral("option %1 needs a value").arg(option);
    if (text.startsWith(QLatin1String("Unexpected value")))
        return QStringLiteral("option %1 takes no value").arg(option);
    return text;
}

// Scans the raw arguments, so help is found even when the rest would not parse. After "--"
// everything is an operand, and a "-h" there does not count.
bool wantsHelp(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (a == QLatin1String("--"))
            return false;
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            return true;
    }
    return false;
}

// The first name longer than one character, or the first name when all are short: {"o", "output"}
// gives "output". Args keys its values and defaults by this name, so names must not be empty.
QString canonicalName(const OptionSpec &option)
{
    for (const QString &name : option.names) {
        if (name.size() > 1)
            return name;
    }
    return option.names.first();
}

// An option whose first name is long is indented by four, the width of "-o, ", so that long names
// line up whether or not a short one precedes them.
QString optionLabel(const OptionSpec &option)
{
    QStringList names;
    for (const QString &name : option.names)
        names.append(dashed(name));
    QString label = names.join(QStringLiteral(", "));
    if (option.names.first().size() > 1)
        label.prepend(QStringLiteral("    "));
    if (!option.valueName.isEmpty())
        label += QLatin1Char(' ') + option.valueName;
    return label;
}

// Option labels in one column, help texts beside them; continuation lines stay aligned.
QString optionTable(const QList<OptionSpec> &options)
{
    // The widest label must be known before the first row is written, hence the separate pass.
    int width = 0;
    for (const OptionSpec &option : options)
        width = qMax(width, optionLabel(option).size());
    QString text;
    for (const OptionSpec &option : options) {
        QString help = option.help;
        // Added before the split into lines, so the default ends the last line of a help text that
        // has several.
        if (!option.defaultValue.isEmpty())
            help += QStringLiteral(" (default: %1)").arg(option.defaultValue);
        const QStringList lines = help.split(QLatin1Char('\n'));
        text += QStringLiteral("  ") + optionLabel(option).leftJustified(width + 2) +
                lines.first() + QLatin1Char('\n');
        // The indent is the two leading spaces plus the label column of width + 2: with a widest
        // label of 17, help starts after 21 columns on each line.
        for (int i = 1; i < lines.size(); ++i)
            text += QString(width + 4, QLatin1Char(' ')) + lines.at(i) + QLatin1Char('\n');
    }
    return text;
}

// Checks one value against the option's integer range, then its choices. Both bounds are
// inclusive, and choices are compared exactly, case included.
bool checkValue(const OptionSpec &option, const QString &value, QString *problem)
{
    const QString name = dashed(canonicalName(option));
    if (option.integer) {
        bool ok = false;
        const int number = value.toInt(&ok);
        // An option with no bounds gets a message without a range. toInt also clears ok for a
        // number too large for int, so such a value is refused here rather than read as 0.
        if (!ok && option.low == INT_MIN && option.high == INT_MAX) {
            *problem = QStringLiteral("option %1 needs an integer, not '%2'").arg(name, value);
            return false;
        }
        // value is filled in last: a "%1" typed by the user would otherwise be taken for a place
        // marker by a later arg().
        if (!ok || number < option.low || number > option.high) {
            *problem = QStringLiteral("option %1 needs an integer from %2 to %3, not '%4'")
                           .arg(name)
                           .arg(option.low)
                           .arg(option.high)
                           .arg(value);
            return false;
        }
    }
    if (!option.choices.isEmpty() && !option.choices.contains(value)) {
        *problem = QStringLiteral("option %1 needs one of %2, not '%3'")
                       .arg(name, option.choices.join(QStringLiteral(", ")), value);
        return false;
    }
    return true;
}

// Requires one argument per name; a last name ending in "..." accepts more. With two names and one
// argument, names.at(1) is the missing one; with two names and three arguments, given.at(2) is the
// unexpected one.
bool checkPositionals(const QStringList &names, const QStringList &given, QString *problem)
{
    const bool repeats = !names.isEmpty() && names.last().endsWith(QLatin1String("..."));
    if (given.size() < names.size()) {
        QString name = names.at(given.size());
        if (name.endsWith(QLatin1String("...")))
            name.chop(3);
        *problem = QStringLiteral("missing argument %1").arg(name);
        return false;
    }
    if (!repeats && given.size() > names.size()) {
        *problem = QStringLiteral("unexpected argument %1").arg(given.at(names.size()));
        return false;
    }
    return true;
}

} // namespace

QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Leaves valueName empty, which is what marks the option as a switch in the parser, the help and
// parseCommand.
OptionSpec OptionSpec::flag(const char *names, const char *help)
{
    OptionSpec option;
    option.names = QString::fromUtf8(names).split(QLatin1Char(','));
    option.help = QString::fromUtf8(help);
    return option;
}

OptionSpec OptionSpec::value(const char *names, const char *valueName, const char *help)
{
    OptionSpec option = flag(names, help);
    option.valueName = QString::fromUtf8(valueName);
    return option;
}

// The help text is joined from the same list that checkValue tests, so the two agree when a
// command passes further formats. The default makes value("format") answer "text" when the option
// is absent.
OptionSpec formatOption(const QStringList &more)
{
    const QStringList choices = QStringList{QStringLiteral("text"), QStringLiteral("json")} + more;
    OptionSpec option = OptionSpec::value("format", "FORMAT", "");
    option.help = choices.join(QStringLiteral(", ")) +
                  QStringLiteral(" (json: one JSON document on standard output)");
    return option.oneOf(choices).byDefault(QStringLiteral("text"));
}

// --wide wins over --width, and --width over the terminal. A given width below 20 is raised to 20,
// so 0 or a negative number cannot be mistaken for "no limit".
int tableWidth(const Args &args)
{
    if (args.wide())
        return 0;
    if (args.has(QStringLiteral("width")))
        return std::max(20, args.integer(QStringLiteral("width")));
    const int columns = terminalColumns();
    return columns > 0 ? columns : kDefaultTableWidth;
}

// Declared without bounds: --width 5 passes the parser and tableWidth makes it 20.
OptionSpec widthOption()
{
    return OptionSpec::value("width", "N",
                             "the columns text tables may take (default: COLUMNS, the\n"
                             "terminal's width, else 80)")
        .asInteger();
}

OptionSpec wideOption()
{
    return OptionSpec::flag("wide", "never wrap or elide table cells to fit the terminal");
}

// True only for an option that was given; a default does not count. This is the test to use for a
// switch, whose stored value is empty.
bool Args::has(const QString &name) const
{
    return m_values.contains(m_aliases.value(name, name));
}

QString Args::value(const QString &name) const
{
    const QString canonical = m_aliases.value(name, name);
    return m_values.value(canonical, m_defaults.value(canonical));
}

// Answers 0 for an option that is absent and has no default, so callers for whom 0 means something
// else must ask has() first.
int Args::integer(const QString &name) const
{
    return value(name).toInt();
}

// Also works while command is null, before a command is chosen; it then points to the general help
// instead of a usage line. The answer can be returned directly as the exit status.
int Context::refuse(const QString &problem)
{
    problems.append(problem);
    const QString name = command ? command->name : QString();
    err << "hlj-host" << (name.isEmpty() ? QString() : QLatin1Char(' ') + name) << ": " << problem
        << "\n";
    if (command)
        err << usageText(*command) << "\n"
            << "'hlj-host " << name << " --help' describes the options.\n";
    else
        err << "'hlj-host --help' lists the commands.\n";
    return ExitUsage;
}

void Context::fail(const QString &problem)
{
    problems.append(problem);
    err << "hlj-host" << (command ? QLatin1Char(' ') + command->name : QString()) << ": " << problem
        << "\n";
}

// Turning JSON on leaves the language field alone, so endJsonWords can go back to it. Turning it
// off does not reinstall anything.
void Context::setJson(bool on)
{
    json = on;
    if (json && host::installedToolLanguage() != QLatin1String("en"))
        host::installToolLanguage(languageRoot, QStringLiteral("en"));
}

void Context::endJsonWords()
{
    if (host::installedToolLanguage() != language)
        host::installToolLanguage(languageRoot, language);
}

// Under JSON the language is only recorded, not installed, so setJson must come first for English
// to stay in place. A failed installation is reported and the run goes on.
void Context::useLanguage(const QString &requested)
{
    language = host::toolLanguage(requested);
    QString error;
    if (!json && !host::installToolLanguage(languageRoot, language, &error))
        fail(error);
}

// A "command" key already in the document is kept, which printJsonFailure relies on; schemaVersion
// and messages are overwritten. Messages are read at this moment, so later ones are not included.
QByteArray Context::jsonBytes(QJsonObject document) const
{
    if (!document.contains(QStringLiteral("command")))
        document.insert(QStringLiteral("command"), command ? command->name : QString());
    document.insert(QStringLiteral("schemaVersion"), kJsonSchemaVersion);
    document.insert(QStringLiteral("messages"), QJsonArray::fromStringList(messages));
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Unlike jsonBytes, this adds "command" without looking for an earlier one, so the caller should
// not have written that key.
void Context::stampJson(host::JsonMembers *document) const
{
    document->add(QStringLiteral("command"), command ? command->name : QString());
    document->add(QStringLiteral("schemaVersion"), kJsonSchemaVersion);
    document->add(QStringLiteral("messages"), QJsonArray::fromStringList(messages));
}

void Context::printJson(QJsonObject document)
{
    out << QString::fromUtf8(jsonBytes(std::move(document)));
    jsonPrinted = true;
}

// With problems "a" and then "b", error is "b" and errors lists both. Without recorded problems
// error falls back to "failed" and errors is empty.
void Context::addFailure(QJsonObject &document, int status) const
{
    document.insert(QStringLiteral("status"), status);
    document.insert(QStringLiteral("error"),
                    problems.isEmpty() ? QStringLiteral("failed") : problems.last());
    document.insert(QStringLiteral("errors"), QJsonArray::fromStringList(problems));
}

void Context::printJsonFailure(int status, const QString &commandName)
{
    if (!json || jsonPrinted || status == ExitOk)
        return;
    QJsonObject document;
    addFailure(document, status);
    // Without a command in the context the key is set here, before jsonBytes could fill in an
    // empty string: the name as typed, or JSON null when there was none.
    if (!command)
        document.insert(QStringLiteral("command"),
                        commandName.isEmpty() ? QJsonValue() : QJsonValue(commandName));
    printJson(document);
}

// Accepts both spellings, "--format=json" and "--format json". value(i + 1) answers an empty
// string past the end, so a trailing "--format" is simply no match.
bool asksForJson(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--"))
            return false;
        if (a == QLatin1String("--format=json") ||
            (a == QLatin1String("--format") && arguments.value(i + 1) == QLatin1String("json")))
            return true;
    }
    return false;
}

bool CommandLine::parseGlobal(const QStringList &arguments, Global *global, QString *problem)
{
    QCommandLineParser parser;
    // Parsing stops at the first positional, the command. Without this mode the command's own
    // options, such as --format, would be refused here as unknown.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption plugin(QStringLiteral("plugin"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption completion(QStringLiteral("bash-completion"));
    const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("LANG"));
    const QCommandLineOption maxInput(QStringLiteral("max-input"), QString(),
                                      QStringLiteral("SIZE"));
    parser.addOptions({plugin, data, help, version, completion, lang, maxInput});
    // parse() skips the first entry as the program's name, so one is put in front.
    if (!parser.parse(QStringList{QStringLiteral("hlj-host")} + arguments)) {
        *problem = parserProblem(parser);
        return false;
    }
    // The paths are written only when given, so values the caller put in global beforehand
    // survive.
    if (parser.isSet(plugin))
        global->pluginPath = parser.value(plugin);
    if (parser.isSet(data))
        global->dataDir = parser.value(data);
    global->help = parser.isSet(help);
    global->version = parser.isSet(version);
    global->completion = parser.isSet(completion);
    if (parser.isSet(lang)) {
        global->language = parser.value(lang);
        if (!checkValue(langOption(), global->language, problem))
            return false;
    }
    if (parser.isSet(maxInput)) {
        global->maxInput = parseInputLimit(parser.value(maxInput), problem);
        // 0 can only mean a refused value, since parseInputLimit accepts nothing below 1 byte.
        if (global->maxInput == 0)
            return false;
    }
    QStringList rest = parser.positionalArguments();
    if (!rest.isEmpty())
        global->command = rest.takeFirst();
    global->commandArgs = rest;
    return true;
}

bool CommandLine::parseCommand(const CommandSpec &spec, const QStringList &arguments, Args *args,
                               bool *help, QString *problem)
{
    *help = wantsHelp(arguments);
    // Returns true with args unfilled, so the caller must look at *help before using them.
    if (*help)
        return true;
    QCommandLineParser parser;
    for (const OptionSpec &option : spec.options)
        parser.addOption(QCommandLineOption(option.names, option.help, option.valueName));
    if (!parser.parse(QStringList{QStringLiteral("hlj-host")} + arguments)) {
        *problem = parserProblem(parser);
        return false;
    }
    // Values first, then the arguments, then what is missing: the most specific fault wins.
    QStringList missing;
    // Aliases and defaults are stored before the isSet test, since value() needs them for absent
    // options too. Missing required options are only collected here and reported after the
    // positionals have been checked.
    for (const OptionSpec &option : spec.options) {
        const QString canonical = canonicalName(option);
        for (const QString &name : option.names)
            args->m_aliases.insert(name, canonical);
        if (!option.defaultValue.isEmpty())
            args->m_defaults.insert(canonical, option.defaultValue);
        if (!parser.isSet(canonical)) {
            if (option.required)
                missing.append(canonical);
            continue;
        }
        const QString value = option.valueName.isEmpty() ? QString() : parser.value(canonical);
        if (!option.valueName.isEmpty() && !checkValue(option, value, problem))
            return false;
        args->m_values.insert(canonical, value);
    }
    args->m_positional = parser.positionalArguments();
    if (!checkPositionals(spec.positionals, args->m_positional, problem))
        return false;
    if (!missing.isEmpty()) {
        *problem = QStringLiteral("option %1 is required").arg(dashed(missing.first()));
        return false;
    }
    return true;
}

// parseGlobal declares its options separately, so a new global option has to be added in both
// places to be parsed and described.
QList<OptionSpec> globalOptions()
{
    return {
        OptionSpec::value("plugin", "FILE", "the plug-in file to load"),
        OptionSpec::value("data", "DIR", "the data folder: layouts, samples, installation tree"),
        OptionSpec::value("max-input", "SIZE",
                          "the largest project file to read, e.g. 800M or 1500M (default\n"
                          "1G, at most 2047M): a project is read whole into memory"),
        OptionSpec::flag("version", "print the versions of hlj-host, the plug-in file and Qt"),
        langOption(),
        helpOption()};
}

qint64 parseInputLimit(const QString &value, QString *problem)
{
    // At most 12 digits are accepted, which keeps toLongLong within range.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,12})(?:([KMG])(?:i?B)?)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(value.trimmed());
    const QString name = QStringLiteral("option --max-input");
    if (!match.hasMatch()) {
        *problem = QStringLiteral("%1 needs a size such as 800M or 1G, not '%2'").arg(name, value);
        return 0;
    }
    // The unit's place in " KMG" times 10 is the shift: none gives 0, K 10, M 20, G 30. So "800M"
    // becomes 800 << 20, or 838860800 bytes.
    const int shift = QStringLiteral(" KMG").indexOf(match.captured(2).toUpper()) * 10;
    const qint64 digits = match.captured(1).toLongLong();
    // Compared before the shift, which could otherwise overflow.
    if (digits < 1 || digits > (host::kMaxProjectFileSizeCap >> shift)) {
        *problem = QStringLiteral("%1 needs a size from 1 byte to %2, not '%3'")
                       .arg(name, host::sizeLimitText(host::kMaxProjectFileSizeCap), value);
        return 0;
    }
    return digits << shift;
}

// parseGlobal checks --lang against these choices as well. No default is set because it depends on
// the locale; useLanguage settles it.
OptionSpec langOption()
{
    return OptionSpec::value("lang", "LANG",
                             "zh or en: the language of the report, the demo and the text\n"
                             "tables (default: the locale's); messages on standard error and\n"
                             "JSON stay English")
        .oneOf({QStringLiteral("zh"), QStringLiteral("en")});
}

OptionSpec helpOption()
{
    return OptionSpec::flag("h,help", kHelpText);
}

QString CommandLine::globalHelp(const QList<CommandSpec> &commands)
{
    QString text = QStringLiteral("Usage: hlj-host [--plugin FILE] [--data DIR] [--max-input SIZE] "
                                  "[--lang zh|en] COMMAND [options]\n"
                                  "   or: hlj-host --help | --version | COMMAND --help\n\n"
                                  "Loads the region plug-in (default: " HLJ_PLUGIN_FILE_NAME
                                  " beside hlj-host)\n"
                                  "and drives it as the host application would.\n\n"
                                  "Options:\n");
    text += optionTable(globalOptions());
    text += QStringLiteral("\nCommands:\n");
    // leftJustified pads but does not cut: a command name of 12 characters or more would run
    // straight into its summary.
    for (const CommandSpec &c : commands)
        text += QStringLiteral("  ") + c.name.leftJustified(12) + c.summary + QLatin1Char('\n');
    text +=
        QStringLiteral("\n'hlj-host COMMAND --help' describes a command. See docs/hlj-host.md.\n");
    return text;
}

QString CommandLine::commandHelp(const CommandSpec &spec)
{
    // A copy, so that help can be listed without being part of the command's own options;
    // wantsHelp recognizes it before those are parsed.
    QList<OptionSpec> options = spec.options;
    options.append(helpOption());
    QString text = usageText(spec) + QStringLiteral("\n\n");
    text += spec.description;
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    text += QStringLiteral("\nOptions:\n") + optionTable(options);
    if (!spec.examples.isEmpty()) {
        text += QStringLiteral("\nExamples:\n");
        for (const QString &example : spec.examples)
            text += QStringLiteral("  hlj-host ") + example + QLatin1Char('\n');
    }
    return text;
}

} // namespace hlj
