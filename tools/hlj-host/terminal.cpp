/*
 * Finds out whether and how wide a terminal is, formats durations and draws a progress line.
 * update() stores the count and redraws when the throttle allows it, while print() and finish()
 * first erase the line through clear(). draw() returns to column one and erases the line before
 * writing what render() built.
 */
#include "tools/hlj-host/terminal.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/ioctl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#include <windows.h>
#endif

namespace hlj {

namespace {

// A redraw costs a system call; people see no more than ten a second.
constexpr qint64 kRedrawMs = 100;

} // namespace

bool isTerminal(FILE *stream)
{
#if defined(Q_OS_UNIX)
    return isatty(fileno(stream)) != 0;
#elif defined(Q_OS_WIN)
    return _isatty(_fileno(stream)) != 0;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

int terminalColumns()
{
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    if (ok && columns > 0)
        return columns;
#if defined(Q_OS_UNIX)
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#elif defined(Q_OS_WIN)
    CONSOLE_SCREEN_BUFFER_INFO info;
    // The window's edges are inclusive, hence the + 1: columns 0 to 79 make 80.
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
#endif
    return 0;
}

// Minutes are padded only after an hour: 3723 seconds give h = 1, m = 62 % 60 = 2 and s = 3, so
// "1:02:03", while 7 seconds give "0:07".
QString durationText(qint64 seconds)
{
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    const QString ms = QStringLiteral("%1:%2")
                           .arg(m, h ? 2 : 1, 10, QLatin1Char('0'))
                           .arg(s, 2, 10, QLatin1Char('0'));
    return h ? QStringLiteral("%1:%2").arg(h).arg(ms) : ms;
}

// The total is at least 1 because render() divides by it. A width of 0, which terminalColumns()
// returns for no limit, becomes 80.
ProgressBar::ProgressBar(QTextStream &stream, int total, int columns)
    : m_stream(stream), m_total(qMax(total, 1)), m_columns(columns > 0 ? columns : 80)
{
    m_clock.start();
}

void ProgressBar::update(int done)
{
    m_done = done;
    // A negative m_lastDraw means nothing was drawn yet. The final count is drawn however recent
    // the last redraw was.
    if (m_lastDraw < 0 || done >= m_total || m_clock.elapsed() - m_lastDraw >= kRedrawMs)
        draw();
}

void ProgressBar::print(const QString &line)
{
    clear();
    m_stream << line << "\n";
    draw();
}

void ProgressBar::finish()
{
    clear();
    m_stream.flush();
}

QString ProgressBar::render() const
{
    const QString count = QStringLiteral("%1/%2").arg(m_done).arg(m_total);
    const int percent = static_cast<int>(100LL * m_done / m_total);
    QString tail = QStringLiteral("  %1  %2%").arg(count).arg(percent, 3);
    if (m_done > 0 && m_done < m_total) {
        // The mean time per finished item times the items left: 12 of 40 done after 3000 ms gives
        // 3000 * 28 / 12 / 1000 = 7 seconds.
        const qint64 left = m_clock.elapsed() * (m_total - m_done) / m_done / 1000;
        tail += QStringLiteral("  %1 left").arg(durationText(left));
    }
    // The bar takes what the numbers leave, and the last column stays free so the terminal
    // never wraps the line.
    const int barWidth = qBound(0, m_columns - 1 - tail.size() - 2, 40);
    if (barWidth < 5)
        return tail.trimmed();
    // With 40 columns and a tail of 24 characters the bar gets 40 - 1 - 24 - 2 = 13 cells, and 12
    // of 40 done fills 13 * 12 / 40 = 3.
    const int filled = static_cast<int>(static_cast<qint64>(barWidth) * m_done / m_total);
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
           QString(barWidth - filled, QLatin1Char('-')) + QLatin1Char(']') + tail;
}

void ProgressBar::draw()
{
    m_stream << "\r\x1b[K" << render();
    m_stream.flush();
    m_shown = true;
    m_lastDraw = m_clock.elapsed();
}

void ProgressBar::clear()
{
    if (m_shown)
        m_stream << "\r\x1b[K";
    m_shown = false;
}

} // namespace hlj
