#pragma once

// The report's pages on cairo's PDF surface, for comparing it with the PDF canvas: text set in
// the fonts' own glyphs through cairo-ft, with clusters so that it copies and searches as it
// reads. Cairo cannot go back to a page, so the report is laid out once to count its pages and
// drawn a second time with "N / M" in each margin.

#include "host/app/grid_export.h"
#include "host/app/page_surface.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace bench {

class CairoSurface : public host::PageSurface {
public:
    // draw false: only laid out and counted.
    CairoSurface(QByteArray *out, bool draw);
    ~CairoSurface() override;
    CairoSurface(const CairoSurface &) = delete;
    CairoSurface &operator=(const CairoSurface &) = delete;

    int pageCount() const { return m_pages; }
    // Ends the document; its bytes are in out.
    void finish();

    double width(const QString &text, const host::PageFont &font) override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void strokeRect(const QRectF &rect, const QColor &color, double width,
                    Qt::PenStyle style = Qt::SolidLine) override;
    void strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                     Qt::PenStyle style = Qt::SolidLine) override;
    void text(const QPointF &at, const QString &text, const host::PageFont &font,
              const QColor &color) override;
    void newPage() override;

protected:
    const QPaintDevice *device() const override { return &m_device; }
    host::PdfCanvas::Font face(const QFont &font) override;

private:
    struct Face;
    struct Glyph {
        int raw = -1; // in m_raws
        quint32 index = 0;
        double advance = 0; // per point of size
    };
    const Glyph &glyph(Face &face, uint character);
    int rawIndex(const QRawFont &raw);
    void setPen(const QColor &color, double width, Qt::PenStyle style);

    QByteArray *m_out;
    bool m_draw;
    host::PointDevice m_device;
    cairo_surface_t *m_surface = nullptr;
    cairo_t *m_cr = nullptr;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<QRawFont> m_raws;
    std::vector<cairo_font_face_t *> m_cairoFaces; // per raw font
    int m_pages = 1;
    int m_face = -1; // the font set on the context
    double m_size = 0;
};

// The report drawn on cairo, counted first: its PDF's bytes.
QByteArray cairoReportPdf(const host::XlsxWorkbook &report);

} // namespace bench
