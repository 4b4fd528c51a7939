/*
 * Holds two fixed tables that pair identities with translatable words, one for toolbar entries and
 * one for options. The list functions return the identities in table order. The caption lookup
 * searches both tables and translates at call time, and the label is built from that caption.
 * Adding an entry to a table is therefore enough for it to be listed and captioned.
 */
#include "host/app/frame_entries.h"

#include "host/app/tool_language.h"

#include <QCoreApplication>

namespace host {

namespace {

// The entries' words; lupdate files them under this context too.
struct EntryWords {
    // Gives tr() the same context string that the QT_TRANSLATE_NOOP entries use; if the two
    // differed, the lookup would miss the translations and return the English words.
    Q_DECLARE_TR_FUNCTIONS(host::EntryWords)
};

struct Entry {
    const char *identity;
    const char *words;
};

const Entry c_toolBar[] = {
    {"SaveProject", QT_TRANSLATE_NOOP("host::EntryWords", "Save the project")},
    {"SwitchNormPriceRegion",
     QT_TRANSLATE_NOOP("host::EntryWords", "Switch the norm price region")},
    {"Recalculate", QT_TRANSLATE_NOOP("host::EntryWords", "Recalculate")},
    {"PrintReport", QT_TRANSLATE_NOOP("host::EntryWords", "Print the report")},
};

const Entry c_options[] = {
    {"QNS_ConvNormSignColors",
     QT_TRANSLATE_NOOP("host::EntryWords", "Converted norms marked in colour")},
    {"OverHighCalcRule", QT_TRANSLATE_NOOP("host::EntryWords", "Over-height efficiency-loss rule")},
    {"QNS_EbiddingCalcStyle",
     QT_TRANSLATE_NOOP("host::EntryWords", "Electronic-bidding calculation style")},
    {"QNS_ShowQuantityDetail", QT_TRANSLATE_NOOP("host::EntryWords", "Show quantity details")},
};

template <size_t N> QStringList identities(const Entry (&entries)[N])
{
    QStringList out;
    for (const Entry &entry : entries)
        out << QString::fromLatin1(entry.identity);
    return out;
}

template <size_t N> const Entry *find(const Entry (&entries)[N], const QString &identity)
{
    for (const Entry &entry : entries) {
        // Case is ignored here, so "saveproject" finds SaveProject.
        if (identity.compare(QLatin1String(entry.identity), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

QStringList workSpaceToolBarEntries()
{
    return identities(c_toolBar);
}

QStringList queriedOptionNames()
{
    return identities(c_options);
}

QString entryCaption(const QString &identity)
{
    const Entry *entry = find(c_toolBar, identity);
    // The toolbar table is searched first, so its words would win if an identity stood in both.
    if (!entry)
        entry = find(c_options, identity);
    return entry ? EntryWords::tr(entry->words) : QString();
}

QString entryLabel(const QString &identity)
{
    // Words that are the identity itself ("Recalculate") need no second copy.
    const QString caption = entryCaption(identity);
    // An unknown identity is returned as given. The comparison uses the translated words, so a
    // translated "Recalculate" does get its identity appended.
    if (caption.isEmpty() || caption.compare(identity, Qt::CaseInsensitive) == 0)
        return caption.isEmpty() ? identity : caption;
    return EntryWords::tr("%1 (%2)").arg(caption, identity);
}

QStringList entryColumnHeadings(bool toolBar)
{
    return toolBar ? QStringList{PanelWords::tr("toolbar entry"), PanelWords::tr("state")}
                   : QStringList{PanelWords::tr("option"), PanelWords::tr("answer")};
}

} // namespace host
