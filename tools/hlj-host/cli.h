#pragma once

// The option table of hlj-host: every command declares its options once, with their help
// texts; one parser (QCommandLineParser) reads them and one set of wordings reports faults.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTextStream>

#include <climits>
#include <functional>

namespace host {
class JsonMembers;
}

namespace hlj {

// Exit statuses: 0 done, 1 the step failed or refused, 2 bad arguments or unreadable input.
enum Exit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

struct OptionSpec {
    QStringList names; // short and long names without dashes, e.g. {"o", "output"}
    QString valueName; // empty for a switch
    QString help;
    bool integer = false; // the value must be an integer
    int low = INT_MIN;    // and, for an integer, lie from low to high
    int high = INT_MAX;
    bool required = false; // the command refuses to run without it
    QStringList choices;   // when not empty, the value must be one of them
    QString defaultValue;  // shown in the help and answered when the option is absent

    // names: comma-separated, e.g. "o,output"
    static OptionSpec flag(const char *names, const char *help);
    static OptionSpec value(const char *names, const char *valueName, const char *help);
    OptionSpec &asInteger()
    {
        integer = true;
        return *this;
    }
    OptionSpec &asInteger(int from, int to)
    {
        integer = true;
        low = from;
        high = to;
        return *this;
    }
    OptionSpec &mandatory()
    {
        required = true;
        return *this;
    }
    OptionSpec &oneOf(const QStringList &values)
    {
        choices = values;
        return *this;
    }
    OptionSpec &byDefault(const QString &value)
    {
        defaultValue = value;
        return *this;
    }
};

// Shared options: one declaration, the same spelling and help everywhere.
// --format: text or json, and the further formats a command renders.
OptionSpec formatOption(const QStringList &more = QStringList());
OptionSpec wideOption();
// --width N: the columns text tables may take, in place of the terminal's.
OptionSpec widthOption();
OptionSpec helpOption();
// --lang zh|en: the language of the tools' own words, in place of the locale's.
OptionSpec langOption();
// The options before the command: --plugin, --data, --max-input, --version, --help.
QList<OptionSpec> globalOptions();
// A --max-input value in bytes: digits with an optional K, M or G (powers of 1024; "KiB",
// "MB" and the like read the same), from 1 byte to the cap; 0 with *problem set otherwise.
qint64 parseInputLimit(const QString &value, QString *problem);

class Args;
struct Context;

struct CommandSpec {
    QString name;
    QString summary;     // one line, for hlj-host --help
    QString synopsis;    // what follows "hlj-host NAME" in the usage line
    QString description; // paragraphs for NAME --help
    QList<OptionSpec> options;
    QStringList positionals; // names, e.g. {"FIRST.TDX", "SECOND.TDX"}; "FILE..." takes one or more
    QStringList examples;    // command lines without the leading "hlj-host"
    std::function<int(Context &, const Args &)> run;
};

// What the parser read for one command: options by any of their names, and positionals.
class Args {
public:
    bool has(const QString &name) const;
    QString value(const QString &name) const; // the last one given, or the default
    int integer(const QString &name) const;   // checked by the parser
    QStringList positional() const { return m_positional; }
    bool json() const { return value(QStringLiteral("format")) == QLatin1String("json"); }
    bool wide() const { return has(QStringLiteral("wide")); }

private:
    friend class CommandLine;
    QHash<QString, QString> m_values;  // by canonical (first long) name
    QHash<QString, QString> m_aliases; // any name -> canonical
    QHash<QString, QString> m_defaults;
    QStringList m_positional;
};

// Text tables fit this many columns when neither --width nor the terminal says otherwise
// (output to a pipe or a file).
constexpr int kDefaultTableWidth = 80;
// The columns a command's text tables may take: --width, else the terminal's, else
// kDefaultTableWidth; 0 (no limit) with --wide.
int tableWidth(const Args &args);

struct Context {
    Context(QTextStream &output, QTextStream &errors) : out(output), err(errors) {}

    QString pluginPath; // the plug-in file, loaded by name
    QString dataDir;    // the data folder (layouts, samples, installation tree)
    QTextStream &out;
    QTextStream &err;
    const CommandSpec *command = nullptr;
    QStringList messages;     // what the plug-in showed, kept for JSON output
    QString languageRoot;     // the folder holding Languages/, where the view facade is made
    int tableWidth = 0;       // the columns text tables may take (0: no limit)
    bool stdoutTaken = false; // a file goes to standard output: messages go to standard error
    QStringList inputs;       // the files the command read: no output may replace one of them
    QString language;         // the tools' words: "zh" or "en"
    qint64 maxInput = 0;      // the largest project file the command reads (set by main)
    bool json = false;        // --format json: a failure also prints a JSON document
    bool jsonPrinted = false; // the command's document is out
    QStringList problems;     // what refuse() and fail() said, for that document

    // "hlj-host NAME: problem", the usage line and where help is; answers ExitUsage.
    int refuse(const QString &problem);
    // A fault that is not about the command line: "hlj-host NAME: problem" alone.
    void fail(const QString &problem);
    // The output is JSON (or not): JSON stays English, whatever the language.
    void setJson(bool on);
    // The JSON went to a file: what is said about it next (the "wrote" line) is in the
    // language asked for again.
    void endJsonWords();
    // Installs the translator of the tools' words for the language; a missing file is said on
    // standard error and the words stay English.
    void useLanguage(const QString &language);

    // The failure's fields of a JSON document: status, error (the last problem) and errors.
    void addFailure(QJsonObject &document, int status) const;
    // The one JSON document of a command, with the plug-in's messages.
    void printJson(QJsonObject document);
    // The document's bytes, stamped with the command and the schema version: for a file.
    QByteArray jsonBytes(QJsonObject document) const;
    // The same stamp on a streamed document: command, schemaVersion, messages.
    void stampJson(host::JsonMembers *document) const;
    // Under --format json, a failed command that printed no document prints one naming the
    // error, so a script reading standard output always gets one.
    void printJsonFailure(int status, const QString &commandName);
};

// The version of every JSON document's layout; it grows when a key changes meaning or goes.
constexpr int kJsonSchemaVersion = 1;

// True when the arguments ask for --format json, read before they are parsed.
bool asksForJson(const QStringList &arguments);

// The global part (before the command) and the command's own part.
class CommandLine {
public:
    struct Global {
        QString pluginPath;
        QString dataDir;
        bool help = false;
        bool version = false;
        bool completion = false; // --bash-completion, for the build: not in the help
        QString language;        // --lang, empty for the locale's
        qint64 maxInput = 0;     // --max-input in bytes, 0 for the readers' default
        QString command;
        QStringList commandArgs;
    };

    // False with *problem set when the global options do not parse.
    static bool parseGlobal(const QStringList &arguments, Global *global, QString *problem);
    // False with *problem set on the first fault; *help when -h/--help was given.
    static bool parseCommand(const CommandSpec &spec, const QStringList &arguments, Args *args,
                             bool *help, QString *problem);

    static QString globalHelp(const QList<CommandSpec> &commands);
    static QString commandHelp(const CommandSpec &spec);
};

// "--name" or "-n": how a user writes an option.
QString dashed(const QString &name);

} // namespace hlj
