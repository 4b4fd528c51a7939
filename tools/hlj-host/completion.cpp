#include "tools/hlj-host/completion.h"

namespace hlj {

namespace {

QStringList optionWords(const QList<OptionSpec> &options)
{
    QStringList words;
    for (const OptionSpec &option : options) {
        for (const QString &name : option.names)
            words << dashed(name);
    }
    return words;
}

// The case pattern of an option's names, e.g. "-o|--output".
QString namePattern(const OptionSpec &option)
{
    QStringList names;
    for (const QString &name : option.names)
        names << dashed(name);
    return names.join(QLatin1Char('|'));
}

// What completes an option's value: its choices, folders, files, or nothing at all.
QString valueCompletion(const OptionSpec &option)
{
    if (!option.choices.isEmpty())
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))")
            .arg(option.choices.join(QLatin1Char(' ')));
    if (option.valueName == QLatin1String("DIR"))
        return QStringLiteral("COMPREPLY=($(compgen -d -- \"$cur\"))");
    if (option.valueName.startsWith(QLatin1String("FILE")) ||
        option.valueName == QLatin1String("OUT"))
        return QStringLiteral("COMPREPLY=($(compgen -f -- \"$cur\"))");
    return QStringLiteral("COMPREPLY=()");
}

QString valueCases(const QList<OptionSpec> &options, const QString &indent)
{
    QString text;
    for (const OptionSpec &option : options) {
        if (option.valueName.isEmpty())
            continue;
        text += indent + namePattern(option) + QStringLiteral(") ") + valueCompletion(option) +
                QStringLiteral("; return ;;\n");
    }
    return text;
}

} // namespace

QString bashCompletion(const QList<CommandSpec> &commands)
{
    QStringList names;
    for (const CommandSpec &c : commands)
        names << c.name;
    QString text = QStringLiteral(
        "# bash completion for hlj-host, written by hlj-host from its option table\n"
        "_hlj_host() {\n"
        "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "    local cmd=\"\" i\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case \"${COMP_WORDS[i]}\" in\n"
        "        --plugin|--data) ((i++)) ;;\n"
        "        -*) ;;\n"
        "        *) cmd=\"${COMP_WORDS[i]}\"; break ;;\n"
        "        esac\n"
        "    done\n"
        "    case \"$cmd\" in\n"
        "    \"\")\n"
        "        case \"$prev\" in\n");
    text += valueCases(globalOptions(), QStringLiteral("        "));
    text +=
        QStringLiteral("        esac\n"
                       "        COMPREPLY=($(compgen -W \"%1 %2\" -- \"$cur\")) ;;\n")
            .arg(optionWords(globalOptions()).join(QLatin1Char(' ')), names.join(QLatin1Char(' ')));
    for (const CommandSpec &c : commands) {
        QList<OptionSpec> options = c.options;
        options << helpOption();
        text += QStringLiteral("    %1)\n        case \"$prev\" in\n").arg(c.name);
        text += valueCases(options, QStringLiteral("        "));
        text += QStringLiteral("        esac\n"
                               "        if [[ $cur == -* ]]; then\n"
                               "            COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))\n")
                    .arg(optionWords(options).join(QLatin1Char(' ')));
        text += c.positionals.isEmpty()
                    ? QStringLiteral("        fi ;;\n")
                    : QStringLiteral("        else\n"
                                     "            COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                                     "        fi ;;\n");
    }
    text += QStringLiteral("    esac\n"
                           "}\n"
                           "complete -o filenames -F _hlj_host hlj-host\n");
    return text;
}

} // namespace hlj
