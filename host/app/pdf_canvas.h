#pragma once

// A PDF document drawn page by page: filled and stroked rectangles, lines and unshaped text, in
// points with y growing downwards as on screen. Pages are compressed and written out as they are
// finished, so memory stays with the document's bytes. Text is drawn in Type 3 fonts made from
// the outlines of the glyphs used (a text keeps its characters, for search and copying, through
// each font's character map), one text object per call: a cell costs a few dozen bytes, where a
// general engine positions every glyph.
//
// Each page can carry a second layer drawn when the document is finished, once the page count
// is known ("page N / M" in the margin).

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLineF>
#include <QPaintDevice>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// A paint device that only measures: 72 dots per inch, so a font's pixels are the page's points.
class PointDevice : public QPaintDevice {
public:
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;
};

// The font and glyph a character is drawn with: raw's own, else (a character raw lacks) the
// font Qt falls back to for font, at raw's size.
QRawFont glyphFor(const QRawFont &raw, const QFont &font, const QPaintDevice *device,
                  uint character, quint32 *glyph);

class PdfCanvas {
public:
    // A font as the canvas draws it: a face (family, weight, slant) and a size in points.
    struct Font {
        int face = -1;
        double size = 0;
        bool underline = false;
        bool strikeOut = false;
    };

    // Takes the document's bytes as they are made; false when they could not be written.
    using Sink = std::function<bool(const char *data, qint64 size)>;

    PdfCanvas(Sink out, double pageWidth, double pageHeight);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas &) = delete;
    PdfCanvas &operator=(const PdfCanvas &) = delete;

    // The 72-dpi device fonts are bound to, so that measuring and drawing agree.
    const QPaintDevice *device() const { return &m_device; }
    // The face of a font's family, weight and slant, registered on first use.
    Font font(const QFont &font);
    // How far a text advances, in points: the sum of its characters' advances (no shaping).
    double width(const QString &text, const Font &font);

    void fillRect(const QRectF &rect, const QColor &color);
    void strokeRect(const QRectF &rect, const QColor &color, double width,
                    Qt::PenStyle style = Qt::SolidLine);
    void strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                     Qt::PenStyle style = Qt::SolidLine);
    // A text on one line, its baseline starting at at.
    void text(const QPointF &at, const QString &text, const Font &font, const QColor &color);

    // Ends the page drawn so far and starts another.
    void newPage();
    int pageCount() const { return int(m_pages.size()) + 1; }

    // Draws each page's second layer (page is 1-based) and writes the rest of the document.
    // False when the device took less than it was given.
    bool finish(const QString &title, const QString &creator,
                const std::function<void(PdfCanvas &, int page, int pages)> &margin);

private:
    struct Face;
    struct Slot {
        int code = -1; // the character's code in the document's Type 3 fonts
        double advance = 0;
    };
    struct Glyph {
        QByteArray outline; // the glyph's drawing, in 1000 units per em
        int advance = 0;
        uint character = 0;
    };
    struct Page {
        int body = 0;
        int margin = 0;
    };

    const Slot &slot(Face &face, uint character);
    void setFill(const QColor &color);
    void setStroke(const QColor &color, double width, Qt::PenStyle style);
    void endStream();
    void endText();
    int writeStream(const QByteArray &content);
    int writeStream(const char *content, int size);
    void writeObjectStream(int id, const QByteArray &compressed);
    int reserve();
    void beginObject(int id);
    void write(const QByteArray &bytes);
    void writeFonts();

    Sink m_out;
    double m_width;
    double m_height;
    PointDevice m_device;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<Glyph> m_glyphs;
    std::vector<Page> m_pages;
    QVector<qint64> m_offsets; // per object id - 1
    qint64 m_written = 0;
    bool m_failed = false;
    int m_resources = 0;
    std::string m_stream; // appended to byte by byte, which a QByteArray does slowly
    // The state the stream has set, so that it is set again only when it changes.
    QRgb m_fill = 0;
    QRgb m_stroke = 0;
    double m_lineWidth = -1;
    Qt::PenStyle m_dash = Qt::SolidLine;
    bool m_fillSet = false;
    bool m_strokeSet = false;
    int m_textFont = -1;
    bool m_inText = false; // a text object is open
    bool m_textSlant = false;
    long long m_textX = 0; // where the last text started, in hundredths of a point
    long long m_textY = 0;
    double m_textSize = -1;
};

} // namespace host
