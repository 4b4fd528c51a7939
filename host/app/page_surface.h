#pragma once

// Where the report's pages are drawn, in points with y growing downwards: straight into a PDF
// document (PdfSurface, on the PDF canvas), or through a painter on any paged device
// (PainterSurface: a printer or a print preview, at its own resolution). The pages' layout
// measures text through the surface it draws on, so measuring and drawing agree on either.

#include "host/app/pdf_canvas.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>

class QPagedPaintDevice;

namespace host {

// Points: A4 landscape.
constexpr double kPageWidthPt = 841.89;
constexpr double kPageHeightPt = 595.28;

// The styles a page font may take, as bits.
enum PageFontStyle { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

// A font of the report laid out for a surface.
struct PageFont {
    QFont font;          // bound to the surface's device: line heights and wrapping
    PdfCanvas::Font pdf; // on the PDF canvas: its face
    double height = 0;
    double ascent = 0;
};

class PageSurface {
public:
    virtual ~PageSurface() = default;

    // The report's family (family) at that size with the styles (PageFontStyle bits).
    PageFont font(const QString &family, double points, int styles);

    virtual double width(const QString &text, const PageFont &font) = 0;
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    virtual void strokeRect(const QRectF &rect, const QColor &color, double width,
                            Qt::PenStyle style = Qt::SolidLine) = 0;
    virtual void strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                             Qt::PenStyle style = Qt::SolidLine) = 0;
    // A text on one line, its baseline starting at at.
    virtual void text(const QPointF &at, const QString &text, const PageFont &font,
                      const QColor &color) = 0;
    virtual void newPage() = 0;

protected:
    virtual const QPaintDevice *device() const = 0;
    // Points of the font per point drawn: a scaled painter draws fonts made smaller by its scale.
    virtual double fontScale() const { return 1; }
    virtual PdfCanvas::Font face(const QFont &) { return {}; }
};

// A PDF document, its pages written out as they are finished.
class PdfSurface : public PageSurface {
public:
    explicit PdfSurface(PdfCanvas::Sink out);

    double width(const QString &text, const PageFont &font) override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void strokeRect(const QRectF &rect, const QColor &color, double width,
                    Qt::PenStyle style = Qt::SolidLine) override;
    void strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                     Qt::PenStyle style = Qt::SolidLine) override;
    void text(const QPointF &at, const QString &text, const PageFont &font,
              const QColor &color) override;
    void newPage() override { m_canvas.newPage(); }

    // Calls margin for every page once the count is known (it draws on this surface), then
    // writes the rest of the document; false when the output took less than it was given.
    bool finish(const QString &title, const std::function<void(int page, int pages)> &margin);

protected:
    const QPaintDevice *device() const override;
    PdfCanvas::Font face(const QFont &font) override { return m_canvas.font(font); }

private:
    PdfCanvas m_canvas;
};

// A painter on a paged device, set to A4 landscape over the whole sheet, scaled from points to
// the device's resolution (and down to a smaller sheet). Without drawing, the pages are only
// laid out and counted, as they would be drawn.
class PainterSurface : public PageSurface {
public:
    PainterSurface(QPagedPaintDevice *device, bool draw);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface &) = delete;
    PainterSurface &operator=(const PainterSurface &) = delete;

    // Whether the device can be drawn on (always, when nothing is drawn).
    bool ok() const { return !m_draw || m_painter.isActive(); }
    int pageCount() const { return m_pages; }

    double width(const QString &text, const PageFont &font) override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void strokeRect(const QRectF &rect, const QColor &color, double width,
                    Qt::PenStyle style = Qt::SolidLine) override;
    void strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                     Qt::PenStyle style = Qt::SolidLine) override;
    void text(const QPointF &at, const QString &text, const PageFont &font,
              const QColor &color) override;
    void newPage() override;

protected:
    const QPaintDevice *device() const override;
    double fontScale() const override { return m_scale; }

private:
    QPagedPaintDevice *m_device;
    bool m_draw;
    double m_scale;
    QPainter m_painter;
    int m_pages = 1;
};

} // namespace host
