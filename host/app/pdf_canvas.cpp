/*
 * Writes a PDF to a byte sink while its pages are being drawn. Drawing calls append operators to
 * m_stream, and newPage compresses that buffer and sends it out as the page's content. Meanwhile
 * m_glyphs gathers the characters met in measuring or drawing, and their fonts are written only at
 * the end. finish therefore comes last: it closes the open page, adds the margin layers, then
 * writes the fonts, page tree, catalog and cross-reference table. That table relies on m_written,
 * so output has to pass through write, and objects have to start with beginObject.
 */
#include "host/app/pdf_canvas.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kDpi = 72;
constexpr int kEm = 1000; // glyph outlines and advances are kept in these units
// A Type 3 font has one-byte codes. Code 0 of each is a blank half an em wide that no text
// uses: text extractors guess a Type 3 font's scale from its first glyph's width, taking half
// an em as the norm, and would otherwise misjudge word gaps and line heights.
constexpr int kFontCodes = 255;
constexpr int kScaleHint = kEm / 2;
constexpr int kCMapRun = 100; // entries per bfchar block, the most a CMap may hold
// Stream compression: the fastest level; the content is mostly repeated operators and digits,
// which it still shrinks about fivefold.
constexpr int kCompression = 1;

const char kHex[] = "0123456789ABCDEF";

// Writes n's digits ending just before end; answers where they start.
char *digitsBefore(char *end, unsigned long long n)
{
    // The loop body runs at least once, so zero still gives the digit "0".
    do {
        *--end = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    return end;
}

void appendDigits(std::string &out, unsigned long long n)
{
    // The largest 64-bit value has 20 digits, so 24 bytes are enough.
    char buffer[24];
    char *end = buffer + sizeof buffer;
    const char *start = digitsBefore(end, n);
    out.append(start, size_t(end - start));
}

QByteArray bytesOf(const std::string &text)
{
    return QByteArray(text.data(), int(text.size()));
}

void appendInt(std::string &out, long long value)
{
    if (value < 0)
        out += '-';
    appendDigits(out, (unsigned long long)(value < 0 ? -value : value));
    out += ' ';
}

// A number as PDF writes it: at most two decimals, no trailing zeros, a space after it.
void appendNumber(std::string &out, double value)
{
    const bool negative = value < 0;
    // Rounds the magnitude to hundredths: -3.456 becomes 346, so the digits below are 46 cents and
    // 3 units, written "-3.46 ".
    const auto n = (unsigned long long)((negative ? -value : value) * 100 + 0.5);
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *at = end;
    *--at = ' ';
    const int cents = int(n % 100);
    // The digits are laid down from right to left. 12.5 gives 50 cents, whose last 0 is skipped,
    // leaving ".5"; a whole number gets no point at all.
    if (cents) {
        if (cents % 10)
            *--at = char('0' + cents % 10);
        *--at = char('0' + cents / 10);
        *--at = '.';
    }
    at = digitsBefore(at, n / 100);
    // The test on n keeps a tiny negative such as -0.004, which rounds to 0, from being written as
    // "-0".
    if (negative && n)
        *--at = '-';
    out.append(at, size_t(end - at));
}

// A number of hundredths as PDF writes it.
void appendCents(std::string &out, long long cents)
{
    appendNumber(out, double(cents) / 100);
}

// A colour's channels from 0 to 1, three decimals at most.
void appendColor(std::string &out, QRgb rgb)
{
    for (int channel : {qRed(rgb), qGreen(rgb), qBlue(rgb)}) {
        // Rounds to thousandths: 128 gives 128127 / 255 = 502, written "0.502 ". Only 255 reaches
        // 1000.
        int milli = (channel * 1000 + 127) / 255;
        if (milli >= 1000) {
            out += "1 ";
            continue;
        }
        out += "0";
        if (milli) {
            out += '.';
            // Stops once nothing is left, which drops trailing zeros: 51 gives 200, written "0.2
            // ".
            for (int unit = 100; milli && unit; unit /= 10) {
                out += char('0' + milli / unit);
                milli %= unit;
            }
        }
        out += ' ';
    }
}

void appendHex16(std::string &out, uint value)
{
    // Takes the four hex digits from the highest down, so 0x20AC gives "20AC". Bits above the
    // sixteenth are dropped; callers pass UTF-16 units.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 15];
}

// A text as a PDF text string: UTF-16BE with its byte order mark, in hex.
QByteArray pdfTextString(const QString &text)
{
    std::string out("<FEFF");
    // Goes by UTF-16 units, so a surrogate pair comes out as its two halves, as the encoding
    // wants. An empty text gives "<FEFF>".
    for (const QChar c : text)
        appendHex16(out, c.unicode());
    return bytesOf(out + '>');
}

// A glyph's outline as the operators of a path, flipped so that y grows upwards.
QByteArray outlineOf(const QPainterPath &path)
{
    std::string ops;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Each new subpath closes the one before it; the first has none to close.
        if (e.isMoveTo()) {
            if (i > 0)
                ops += "h ";
            appendInt(ops, std::lround(e.x));
            appendInt(ops, std::lround(-e.y));
            ops += "m ";
        } else if (e.isLineTo()) {
            appendInt(ops, std::lround(e.x));
            appendInt(ops, std::lround(-e.y));
            ops += "l ";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a cubic as three elements in a row: two control points, then the end
            // point. They are written together, and i skips the two extra ones.
            for (int k = 0; k < 3; ++k) {
                const QPainterPath::Element p = path.elementAt(i + k);
                appendInt(ops, std::lround(p.x));
                appendInt(ops, std::lround(-p.y));
            }
            ops += "c ";
            i += 2;
        }
    }
    // Closes the last subpath and fills by the nonzero winding rule. A glyph without a path, such
    // as a space, stays empty and paints nothing.
    if (!ops.empty())
        ops += "h f";
    return bytesOf(ops);
}

// The character at i, a surrogate pair as one (i then moves to its second half).
uint codePointAt(const QString &text, int &i)
{
    const QChar c = text[i];
    // A surrogate without its partner is returned as it is, and i does not move.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        ++i;
        return QChar::surrogateToUcs4(c, text[i]);
    }
    return c.unicode();
}

std::string dashOf(Qt::PenStyle style, double width)
{
    std::string out("[");
    switch (style) {
    case Qt::DotLine:
        appendNumber(out, width);
        appendNumber(out, 2 * width);
        break;
    case Qt::DashLine:
        appendNumber(out, 4 * width);
        appendNumber(out, 2 * width);
        break;
    default:
        break;
    }
    return out + "] 0 d ";
}

} // namespace

int PointDevice::metric(PaintDeviceMetric metric) const
{
    // Logical and physical resolution agree at 72, so a font sized in points has as many pixels.
    // The extent is nominal: 1000 dots, or 352 mm.
    switch (metric) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return int(kDpi);
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    case PdmWidth:
    case PdmHeight:
        return 1000;
    case PdmWidthMM:
    case PdmHeightMM:
        return int(1000 * 25.4 / kDpi);
    }
    return 0;
}

// The glyph index means something only in the font returned with it, so callers must use the two
// together.
QRawFont glyphFor(const QRawFont &raw, const QFont &font, const QPaintDevice *device,
                  uint character, quint32 *glyph)
{
    *glyph = 0;
    const QString text = QString::fromUcs4(&character, 1);
    if (raw.supportsCharacter(character)) {
        const QVector<quint32> glyphs = raw.glyphIndexesForString(text);
        *glyph = glyphs.isEmpty() ? 0 : glyphs.first();
        return raw;
    }
    // Laying out the single character makes Qt choose a substitute font. The layout has no glyph
    // runs until a line has been created.
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // With no run to take a glyph from, the caller gets raw and glyph 0.
    if (runs.isEmpty() || runs.first().glyphIndexes().isEmpty())
        return raw;
    QRawFont fallback = runs.first().rawFont();
    // The layout worked at font's size; taking raw's size gives the fallback's outlines and
    // advances the same scale as raw's own.
    fallback.setPixelSize(raw.pixelSize());
    *glyph = runs.first().glyphIndexes().first();
    return fallback;
}

struct PdfCanvas::Face {
    QFont font;   // bound to the device, for the fallback of characters the face lacks
    QRawFont raw; // at kEm pixels
    // Italic was asked for but the font found is upright, so text shears it.
    bool slant = false;
    bool bold = false;
    bool italic = false;
    QString family;
    // Slots by character: 256 blocks of 256, made as they are needed; beyond them a hash.
    std::unique_ptr<Slot[]> blocks[256];
    QHash<uint, Slot> others;
};

PdfCanvas::PdfCanvas(Sink out, double pageWidth, double pageHeight)
    : m_out(std::move(out)), m_width(pageWidth), m_height(pageHeight)
{
    write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    // These must be the first ids handed out, because finish and the page objects refer to them by
    // literal number.
    for (int i = 0; i < 4; ++i)
        reserve(); // 1 the catalog, 2 the page tree, 3 the shared resources, 4 the information
    m_resources = 3;
    m_stream.reserve(1 << 16);
    // Opens the first page, so drawing can start right after construction.
    endStream();
}

// Defined here because deleting the faces needs the complete Face type.
PdfCanvas::~PdfCanvas() = default;

PdfCanvas::Font PdfCanvas::font(const QFont &font)
{
    Font out;
    // The font should be sized in points: QFont reports -1 for one sized in pixels.
    out.size = font.pointSizeF();
    out.underline = font.underline();
    out.strikeOut = font.strikeOut();
    // Weights fold into two: everything above Medium shares the bold face, drawn from whichever
    // such font was registered first.
    const bool bold = font.weight() > QFont::Medium;
    for (size_t i = 0; i < m_faces.size(); ++i) {
        const Face &face = *m_faces[i];
        // Size and decoration are not part of the key, so the 9 and 12 point forms of a font share
        // one face and its glyphs.
        if (face.bold == bold && face.italic == font.italic() && face.family == font.family()) {
            out.face = int(i);
            return out;
        }
    }
    auto face = std::make_unique<Face>();
    face->family = font.family();
    face->bold = bold;
    face->italic = font.italic();
    QFont plain(font, &m_device);
    // Underline and strike-out belong to the returned Font; text draws them itself as rectangles.
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    face->font = plain;
    QFont large = plain;
    // At kEm pixels the outlines come out directly in thousandths of an em. Without hinting they
    // scale evenly to any size.
    large.setPixelSize(kEm);
    large.setHintingPreference(QFont::PreferNoHinting);
    face->raw = QRawFont::fromFont(large);
    face->slant = font.italic() && face->raw.style() == QFont::StyleNormal;
    // Faces are never removed, so this index stays valid for the canvas's life.
    out.face = int(m_faces.size());
    m_faces.push_back(std::move(face));
    return out;
}

// Finds a character's code and advance, making its glyph on first use. The reference is for
// immediate use: a later insertion into the hash may move its entries.
const PdfCanvas::Slot &PdfCanvas::slot(Face &face, uint character)
{
    Slot *found = nullptr;
    if (character < 0x10000) {
        // The high byte picks the block and the low byte the entry: 0x20AC is entry 0xAC of block
        // 0x20.
        std::unique_ptr<Slot[]> &block = face.blocks[character >> 8];
        if (!block)
            block.reset(new Slot[256]);
        found = &block[character & 255];
    } else {
        found = &face.others[character];
    }
    // A new slot holds -1, so any other code means the glyph has already been made.
    if (found->code >= 0)
        return *found;
    quint32 glyph = 0;
    const QRawFont raw = glyphFor(face.raw, face.font, &m_device, character, &glyph);
    Glyph g;
    g.character = character;
    // Without a valid font the character still gets a code, with no outline and no advance, so it
    // is not looked up again.
    if (raw.isValid()) {
        g.outline = outlineOf(raw.pathForGlyph(glyph));
        const QVector<QPointF> advances = raw.advancesForGlyphIndexes(QVector<quint32>{glyph});
        g.advance = advances.isEmpty() ? 0 : int(std::lround(advances.first().x()));
    }
    // Codes run on across all faces, so one PDF font may hold glyphs from several of them.
    found->code = int(m_glyphs.size());
    // Derived from the rounded advance, so measured widths match the ones the PDF font declares:
    // 612 gives 0.612.
    found->advance = double(g.advance) / kEm;
    m_glyphs.push_back(std::move(g));
    return *found;
}

double PdfCanvas::width(const QString &text, const Font &font)
{
    if (font.face < 0)
        return 0;
    Face &face = *m_faces[size_t(font.face)];
    double sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        const uint c = codePointAt(text, i);
        // Measuring registers glyphs just as drawing does, so characters only measured also end up
        // in the fonts.
        sum += slot(face, c).advance;
    }
    return sum * font.size;
}

void PdfCanvas::setFill(const QColor &color)
{
    // m_fillSet covers the start of a stream, when m_fill still holds a colour from the stream
    // before.
    if (m_fillSet && m_fill == color.rgb())
        return;
    m_fill = color.rgb();
    m_fillSet = true;
    appendColor(m_stream, m_fill);
    m_stream += "rg\n";
}

void PdfCanvas::setStroke(const QColor &color, double width, Qt::PenStyle style)
{
    if (!m_strokeSet || m_stroke != color.rgb()) {
        m_stroke = color.rgb();
        m_strokeSet = true;
        appendColor(m_stream, m_stroke);
        m_stream += "RG ";
    }
    if (width != m_lineWidth) {
        m_lineWidth = width;
        appendNumber(m_stream, width);
        m_stream += "w ";
    }
    if (style != m_dash) {
        m_dash = style;
        m_stream += dashOf(style, width);
    }
}

void PdfCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    // Path operators are not allowed inside a text object, so an open one is closed first.
    endText();
    setFill(color);
    appendNumber(m_stream, rect.x());
    appendNumber(m_stream, rect.y());
    appendNumber(m_stream, rect.width());
    appendNumber(m_stream, rect.height());
    m_stream += "re f\n";
}

void PdfCanvas::strokeRect(const QRectF &rect, const QColor &color, double width,
                           Qt::PenStyle style)
{
    endText();
    setStroke(color, width, style);
    appendNumber(m_stream, rect.x());
    appendNumber(m_stream, rect.y());
    appendNumber(m_stream, rect.width());
    appendNumber(m_stream, rect.height());
    m_stream += "re S\n";
}

void PdfCanvas::strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                            Qt::PenStyle style)
{
    // Returns before endText, so an empty list neither breaks a run of texts nor writes a paint
    // operator without a path.
    if (lines.isEmpty())
        return;
    endText();
    setStroke(color, width, style);
    // All segments join one path, painted by a single S.
    for (const QLineF &line : lines) {
        appendNumber(m_stream, line.x1());
        appendNumber(m_stream, line.y1());
        m_stream += "m ";
        appendNumber(m_stream, line.x2());
        appendNumber(m_stream, line.y2());
        m_stream += "l ";
    }
    m_stream += "S\n";
}

void PdfCanvas::text(const QPointF &at, const QString &text, const Font &font, const QColor &color)
{
    if (text.isEmpty() || font.face < 0)
        return;
    Face &face = *m_faces[size_t(font.face)];
    setFill(color);
    // Texts drawn one after another share a text object, each placed from the one before; the
    // object ends where anything else is drawn. The page is flipped (y down); the text matrix
    // flips the glyphs upright again.
    const long long x = std::llround(at.x() * 100);
    // Positions are kept in the hundredths that get written, so relative moves add up without
    // drift. From (10, 20) to (10, 32.5) gives "0 -12.5 Td"; y is negated because the text matrix
    // flips it.
    const long long y = std::llround(at.y() * 100);
    // Td moves along the current text matrix, so a sheared one would push the text sideways.
    // Slanted text, and the text after it, is placed absolutely with Tm.
    if (m_inText && !face.slant && !m_textSlant) {
        appendCents(m_stream, x - m_textX);
        appendCents(m_stream, m_textY - y);
        m_stream += "Td ";
    } else {
        if (!m_inText)
            m_stream += "BT ";
        // An italic drawn from an upright face is sheared by a fifth of its height.
        m_stream += face.slant ? "1 0 0.2 -1 " : "1 0 0 -1 ";
        appendCents(m_stream, x);
        appendCents(m_stream, y);
        m_stream += "Tm ";
    }
    m_inText = true;
    m_textSlant = face.slant;
    m_textX = x;
    m_textY = y;
    bool open = false;
    double advance = 0;
    for (int i = 0; i < text.size(); ++i) {
        const uint c = codePointAt(text, i);
        const Slot &s = slot(face, c);
        advance += s.advance;
        // Code 300 is in font 1, and its byte below is 1 + 45 = 46, written "2E".
        const int fontNumber = s.code / kFontCodes;
        // The text font is graphics state: it holds from one text object to the next.
        if (fontNumber != m_textFont || font.size != m_textSize) {
            // The string so far must be shown before the font changes; Tj leaves the position at
            // its end, where the next piece continues.
            if (open)
                m_stream += "> Tj ";
            m_stream += "/T";
            appendInt(m_stream, fontNumber);
            appendNumber(m_stream, font.size);
            m_stream += "Tf ";
            m_textFont = fontNumber;
            m_textSize = font.size;
            open = false;
        }
        if (!open)
            m_stream += '<';
        open = true;
        // Byte 0 is the blank scale glyph, so bytes run from 1 to 255. writeFonts numbers them the
        // same way.
        const int code = 1 + s.code % kFontCodes;
        m_stream += kHex[code >> 4];
        m_stream += kHex[code & 15];
    }
    if (open)
        m_stream += "> Tj\n";
    if (!font.underline && !font.strikeOut)
        return;
    // The face's metrics are at kEm pixels, so this turns them into points. Lines are never
    // thinner than 0.4 points.
    const double scale = font.size / kEm;
    const double thickness = std::max(face.raw.lineThickness() * scale, 0.4);
    const double w = advance * font.size;
    if (font.underline)
        fillRect(QRectF(at.x(), at.y() + face.raw.underlinePosition() * scale, w, thickness),
                 color);
    // Centres the line on half the x-height above the baseline. Like the underline it goes through
    // fillRect, which ends the text object.
    if (font.strikeOut)
        fillRect(
            QRectF(at.x(), at.y() - face.raw.xHeight() * scale / 2 - thickness / 2, w, thickness),
            color);
}

// Empties the buffer and begins the next stream, whether a page's body or a margin layer.
void PdfCanvas::endStream()
{
    // The buffer keeps its capacity from page to page.
    m_stream.clear();
    // The matrix turns y into height - y, so 100 on a page 842 high lands at 742. The q is matched
    // by the Q that newPage and finish append.
    m_stream += "q 1 0 0 -1 0 ";
    appendNumber(m_stream, m_height);
    m_stream += "cm\n";
    // The Q ending the previous stream undid its settings, so the remembered state is dropped too.
    // A width of -1 forces the first stroke to write its own; solid is already PDF's default.
    m_fillSet = false;
    m_strokeSet = false;
    m_lineWidth = -1;
    m_dash = Qt::SolidLine;
    m_textFont = -1;
    m_inText = false;
    m_textSize = -1;
}

void PdfCanvas::endText()
{
    if (!m_inText)
        return;
    m_stream += "ET\n";
    m_inText = false;
}

void PdfCanvas::newPage()
{
    Page page;
    // The text object has to be closed before Q restores the state.
    endText();
    m_stream += "Q\n";
    // Once the stream is written only its object id is kept; the page object itself waits for
    // finish.
    page.body = writeStream(m_stream.data(), int(m_stream.size()));
    m_pages.push_back(page);
    endStream();
}

int PdfCanvas::reserve()
{
    // Ids start at 1, so the new size is the id. The -1 stands until beginObject records the real
    // offset.
    m_offsets.append(-1);
    return m_offsets.size();
}

void PdfCanvas::beginObject(int id)
{
    // The offset is the current position, so the object's bytes must follow at once, with no other
    // object started in between.
    m_offsets[id - 1] = m_written;
    write(QByteArray::number(id) + " 0 obj\n");
}

void PdfCanvas::write(const QByteArray &bytes)
{
    // After one failure the sink is not called again, but counting goes on and drawing may
    // continue; finish reports the failure.
    if (!m_failed && !m_out(bytes.constData(), bytes.size()))
        m_failed = true;
    m_written += bytes.size();
}

int PdfCanvas::writeStream(const QByteArray &content)
{
    return writeStream(content.constData(), content.size());
}

int PdfCanvas::writeStream(const char *content, int size)
{
    const int id = reserve();
    writeObjectStream(id, qCompress(reinterpret_cast<const uchar *>(content), size, kCompression));
    return id;
}

void PdfCanvas::writeObjectStream(int id, const QByteArray &compressed)
{
    // qCompress puts the length in four bytes ahead of the zlib stream.
    const int size = std::max(0, compressed.size() - 4);
    beginObject(id);
    write("<< /Length " + QByteArray::number(size) + " /Filter /FlateDecode >>\nstream\n");
    // Wraps the bytes without copying them, skipping the four-byte length.
    write(QByteArray::fromRawData(compressed.constData() + 4, size));
    write("\nendstream\nendobj\n");
}

// Runs after the last drawing call, since any text or width can still add glyphs.
void PdfCanvas::writeFonts()
{
    const int count = int(m_glyphs.size());
    double ascent = 0.88 * kEm;
    double descent = 0.12 * kEm;
    if (!m_faces.empty() && m_faces.front()->raw.isValid()) {
        // The face is at kEm pixels, so these are already in glyph units.
        ascent = m_faces.front()->raw.ascent();
        descent = m_faces.front()->raw.descent();
    }
    QByteArray fonts;
    // 600 glyphs make three fonts, of 255, 255 and 90.
    for (int first = 0; first < count; first += kFontCodes) {
        const int last = std::min(count, first + kFontCodes) - 1;
        const int hint = writeStream(QByteArray::number(kScaleHint) + " 0 d0");
        // The dictionary parts are gathered in memory while the glyph streams go out, because one
        // object cannot be written inside another.
        QByteArray procs = "<< /h " + QByteArray::number(hint) + " 0 R ";
        QByteArray names("[0 /h ");
        QByteArray widths = '[' + QByteArray::number(kScaleHint) + ' ';
        std::string cmap;
        for (int code = first; code <= last; ++code) {
            const Glyph &g = m_glyphs[size_t(code)];
            const int byte = 1 + code - first;
            const QByteArray name = "/g" + QByteArray::number(byte);
            procs += name + ' ' +
                     QByteArray::number(
                         writeStream(QByteArray::number(g.advance) + " 0 d0\n" + g.outline)) +
                     " 0 R ";
            names += name + ' ';
            widths += QByteArray::number(g.advance) + ' ';
            // Opens a block every hundred entries, with its count stated ahead: 255 glyphs give
            // blocks of 100, 100 and 55.
            if ((code - first) % kCMapRun == 0) {
                if (code > first)
                    cmap += "endbfchar\n";
                cmap += std::to_string(std::min(kCMapRun, last - code + 1)) + " beginbfchar\n";
            }
            cmap += '<';
            cmap += kHex[byte >> 4];
            cmap += kHex[byte & 15];
            cmap += "> <";
            // A character beyond 16 bits becomes two units: U+1F600 is written "D83DDE00".
            const QString unit = QString::fromUcs4(&g.character, 1);
            for (const QChar c : unit)
                appendHex16(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
        const int toUnicode = writeStream(
            bytesOf("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n" +
                    cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"));
        const int id = reserve();
        beginObject(id);
        // The descent is negated because glyph space grows upwards. Widths has one entry more than
        // the font has glyphs, for byte 0.
        write("<< /Type /Font /Subtype /Type3 /FontBBox [0 " +
              QByteArray::number(qlonglong(std::lround(-descent))) + ' ' + QByteArray::number(kEm) +
              ' ' + QByteArray::number(qlonglong(std::lround(ascent))) +
              "] /FontMatrix [0.001 0 0 0.001 0 0]\n/CharProcs " + procs +
              ">>\n/Encoding << /Type /Encoding /Differences " + names +
              "] >>\n/FirstChar 0 "
              "/LastChar " +
              QByteArray::number(1 + last - first) + " /Widths " + widths +
              "]\n/Resources << >> /ToUnicode " + QByteArray::number(toUnicode) +
              " 0 R >>\nendobj\n");
        // The resource name must match the number text puts after "/T".
        fonts +=
            "/T" + QByteArray::number(first / kFontCodes) + ' ' + QByteArray::number(id) + " 0 R ";
    }
    // Written even when there are no glyphs, because each page refers to this object.
    beginObject(m_resources);
    write("<< /ProcSet [/PDF /Text] /Font << " + fonts + ">> >>\nendobj\n");
}

bool PdfCanvas::finish(const QString &title, const QString &creator,
                       const std::function<void(PdfCanvas &, int, int)> &margin)
{
    // The open page is ended even if nothing was drawn, so a document has at least one page.
    newPage();
    const int pages = int(m_pages.size());
    for (int i = 0; i < pages; ++i) {
        // The callback draws with the ordinary canvas methods but must not call newPage: the page
        // count is already fixed. Without a callback the layer draws nothing.
        if (margin)
            margin(*this, i + 1, pages);
        endText();
        m_stream += "Q\n";
        m_pages[size_t(i)].margin = writeStream(m_stream.data(), int(m_stream.size()));
        endStream();
    }
    // Comes after the margins, whose texts may bring in new characters.
    writeFonts();
    QByteArray kids;
    const QByteArray box = "[0 0 " + QByteArray::number(m_width, 'f', 2) + ' ' +
                           QByteArray::number(m_height, 'f', 2) + ']';
    // The body is listed before the margin, so the margin is painted over it.
    for (const Page &page : m_pages) {
        const int id = reserve();
        beginObject(id);
        write("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Resources 3 0 R /Contents [" +
              QByteArray::number(page.body) + " 0 R " + QByteArray::number(page.margin) +
              " 0 R] >>\nendobj\n");
        kids += QByteArray::number(id) + " 0 R ";
    }
    beginObject(2);
    write("<< /Type /Pages /Count " + QByteArray::number(pages) + " /Kids [" + kids +
          "] >>\nendobj\n");
    beginObject(1);
    write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    beginObject(4);
    write("<< /Title " + pdfTextString(title) + " /Creator " + pdfTextString(creator) +
          " /Producer " + pdfTextString(creator) + " >>\nendobj\n");
    // Taken before the table is written, since startxref must point at its first byte.
    const qint64 xref = m_written;
    QByteArray table =
        "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes, as readers index into the table: offset 17 becomes
    // "0000000017 00000 n " and a line feed.
    for (const qint64 offset : m_offsets)
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    write(table + "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) +
          " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    return !m_failed;
}

} // namespace host
