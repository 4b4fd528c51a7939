#pragma once

// What hlj-host needs to know of the terminal it writes to, and the progress bar of batches.

#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace hlj {

// True when the stream is a terminal (a person watches it, not a pipe or a file).
bool isTerminal(FILE *stream);

// The columns text tables may use: COLUMNS when it is a positive number, else the width of the
// terminal behind standard output, else 0 (no limit).
int terminalColumns();

// One line on a terminal, redrawn in place: "[####----]  12/40  30%  0:07 left".
class ProgressBar {
public:
    ProgressBar(QTextStream &stream, int total, int columns);
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    void update(int done);
    // Prints a line of its own above the bar.
    void print(const QString &line);
    // Takes the bar off the screen.
    void finish();

private:
    QString render() const;
    void draw();
    void clear();

    QTextStream &m_stream;
    int m_total;
    int m_columns;
    int m_done = 0;
    bool m_shown = false;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
};

// "0:07", "12:30", "1:02:03".
QString durationText(qint64 seconds);

} // namespace hlj
