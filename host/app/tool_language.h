#pragma once

// The language of the tools' own words (the report, the demo, text tables, hlj-view's menus
// and panels): Chinese or English, from --lang or else the locale. English is the words as
// written; Chinese comes from the tools' translation file (Languages/hlj-tools_zh.qm beside the
// plug-in's own files). Messages on standard error and JSON keys stay English, for scripts.

#include <QCoreApplication>
#include <QString>

namespace host {

// "zh" or "en": the requested one, else the system locale's (Chinese locales read "zh").
// An empty result with *problem set when the request is neither.
QString toolLanguage(const QString &requested, QString *problem = nullptr);

// Installs the translator of the tools' words for the language (nothing for English) into the
// application; it stays until the next call. False with *error when the Chinese file is missing
// or unreadable (the words then stay English).
bool installToolLanguage(const QString &languageRoot, const QString &language,
                         QString *error = nullptr);

// The language installed last ("en" before any).
QString installedToolLanguage();

// A frame's title as the tools show it: in Chinese its caption alone, in English the gloss
// first ("sub-item works bill of quantities (分部分项工程量清单)"); the URL for a frame the
// host does not know.
QString shownFrameTitle(const QString &url);
// In Chinese the English gloss, which then moves to the integrators' line; empty in English
// (the title holds it) and for an unknown frame.
QString integratorGloss(const QString &url);
// The integrators' line of a text heading: the URL function, behind the gloss in Chinese.
QString frameIntegratorText(const QString &url);

// A grid's row count as its section says it; the row table's name is for the integrators' line.
QString gridRowsText(int rows, bool hasTable);

// The translation file of a language under languageRoot.
QString toolTranslationFile(const QString &languageRoot, const QString &language);

// Contexts of the tools' words, one per place they are shown; lupdate reads the tr() calls.
struct ReportWords {
    Q_DECLARE_TR_FUNCTIONS(ReportWords)
};
struct DemoWords {
    Q_DECLARE_TR_FUNCTIONS(DemoWords)
};
struct TableWords {
    Q_DECLARE_TR_FUNCTIONS(TableWords)
};
// hlj-view's panels and dialogs outside its widgets' classes.
struct PanelWords {
    Q_DECLARE_TR_FUNCTIONS(PanelWords)
};

} // namespace host
