#include "host/app/text_wrap.h"

#include "host/grid/grid_layout.h"

#include <QStringList>

#include <algorithm>

namespace host {

namespace {

// Punctuation that no line starts with, and that no line ends with.
bool closes(QChar c)
{
    return QStringLiteral("）」』】〉》，。、：；！？)]},.:;!?").contains(c);
}
bool opens(QChar c)
{
    return QStringLiteral("（「『【〈《([{").contains(c);
}

// Where a line may break: a run of letters, digits and signs up to a space or a Chinese
// character, a space, or a single Chinese character; a closing mark stays with what it closes,
// an opening one with what it opens.
QStringList pieces(const QString &text)
{
    QStringList out;
    bool glue = false; // the last piece ends in an opening mark
    for (int i = 0; i < text.size();) {
        int end = i + 1;
        if (text[i].unicode() < 0x2E80 && text[i] != QLatin1Char(' ')) {
            while (end < text.size() && text[end] != QLatin1Char(' ') &&
                   text[end].unicode() < 0x2E80)
                ++end;
        }
        const QString piece = text.mid(i, end - i);
        const QLatin1String space(" ");
        if (!out.isEmpty() && piece != space && out.last() != space && (glue || closes(piece[0])))
            out.last() += piece;
        else
            out << piece;
        glue = opens(piece[piece.size() - 1]);
        i = end;
    }
    return out;
}

// The lines of the text, the first at most first columns wide, the others at most rest. A piece
// that fits no line is laid character by character.
QStringList lines(const QString &text, int first, int rest)
{
    QStringList out;
    QString line;
    int used = 0;
    const auto room = [&] { return out.isEmpty() ? first : rest; };
    const auto flush = [&] {
        out << line.trimmed();
        line.clear();
        used = 0;
    };
    const auto add = [&](const QString &piece, int w) {
        line += piece;
        used += w;
    };
    for (const QString &piece : pieces(text)) {
        if (piece == QLatin1String(" ")) {
            if (used > 0)
                add(piece, 1);
            continue;
        }
        const int w = displayWidth(piece);
        if (used + w <= room()) {
            add(piece, w);
            continue;
        }
        if (used > 0)
            flush();
        if (w <= room()) {
            add(piece, w);
            continue;
        }
        for (uint u : piece.toUcs4()) {
            const QString c = QString::fromUcs4(&u, 1);
            if (used > 0 && used + displayWidth(c) > room())
                flush();
            add(c, displayWidth(c));
        }
    }
    if (!line.trimmed().isEmpty())
        flush();
    return out;
}

} // namespace

QString wrappedToWidth(const QString &text, int width)
{
    if (width <= 0 || displayWidth(text) <= width)
        return text;
    return lines(text, width, width).join(QLatin1Char('\n'));
}

QString indentedLines(const QString &indent, const QString &text, int width)
{
    if (width <= 0 || displayWidth(indent + text) <= width)
        return indent + text + QLatin1Char('\n');
    const QString hang(displayWidth(indent) + 2, QLatin1Char(' '));
    QString out;
    const QStringList all = lines(text, std::max(width - displayWidth(indent), 1),
                                  std::max(width - displayWidth(hang), 1));
    for (int i = 0; i < all.size(); ++i)
        out += (i == 0 ? indent : hang) + all[i] + QLatin1Char('\n');
    return out;
}

} // namespace host
