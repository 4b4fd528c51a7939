#pragma once

// A grid as a bordered text table that fits a terminal: too wide for it, the grid is split into
// column blocks, each repeating the key columns (the leading texts that name a row, ahead of
// the first title group), so every block reads on its own. A number is never cut; only a long
// text is elided, and with no width limit nothing is.

#include "host/app/chunk_writer.h"
#include "host/app/grid_render.h"

#include <QString>

namespace host {

// Control characters, the C1 controls and the bidirectional formatting marks as escapes
// ("\n", "\t", "\x07", "\u202E"), so a cell's text can neither break a table's lines nor turn
// the text that follows it around.
QString escapeControls(const QString &text);

// How many leading visible columns name a row: texts (no number in any row), at most three,
// never every column; under a title group (a comparison's side) at most two. The text blocks
// repeat them; a spreadsheet freezes them.
int keyColumnCount(const GridHeader &header, const GridBody &body);

// A block of a grid split by width: the key columns, then the visible columns [from, to).
struct ColumnBlock {
    int from = 0;
    int to = 0;
};
// Cuts the visible columns after the keys into blocks whose spans (the width each visible
// column takes, in any unit) add up to at most room. A title group that does not fit the rest of
// a block starts the next one, whole when it fits a block, else cut between its columns there;
// a single column wider than room is a block of its own.
QVector<ColumnBlock> columnBlocks(const GridHeader &header, const QVector<int> &spans, int keys,
                                  int room);
// The visible-column indexes of a block: the keys, then [from, to).
QVector<int> blockColumns(int keys, const ColumnBlock &block);
// The header over a block's columns, each cell clipped to them (a cut group's caption repeats,
// a group over the keys stands over them in every block).
GridHeader blockHeader(const GridHeader &header, int keys, const ColumnBlock &block);

// A cell of a text table whose text differs from the host's own grid (context.compareTo): its
// row, its place among the visible columns and what the host's cell shows.
struct TextDifference {
    int row = 0;
    int column = 0;
    QString hostText;
};

// The table of renderGridText (grid_render.h): context.maxWidth is the terminal's width, 0 for
// no limit (one block, nothing elided).
QString renderGridTextBlocks(const FrameRun &run, const GridRenderContext &context);
// The same in UTF-8 as it goes: one pass over the rows measures the columns, one per block
// writes its lines, so no text of the whole table is ever held. Each cell is compared with the
// host's once, in the measuring pass; differences, when given, receives the cells that differ,
// row by row.
void writeGridTextBlocks(ChunkWriter &out, const FrameRun &run, const GridRenderContext &context,
                         QVector<TextDifference> *differences = nullptr);

} // namespace host
