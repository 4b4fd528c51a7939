/*
 * Draws report pages in points on one of two back ends. The shared font() prepares a font together
 * with its line metrics, and each surface then measures and draws with the part of it that it
 * needs: PdfSurface forwards to its canvas using the PDF face, PainterSurface uses the
 * device-bound QFont. PainterSurface scales its painter from points to device pixels, and with
 * drawing off it still measures and counts pages, so a dry run can precede the real one.
 */
#include "host/app/page_surface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

#include <algorithm>

namespace host {

PageFont PageSurface::font(const QString &family, double points, int styles)
{
    QFont font(family);
    // The painter's scale enlarges text that the device's resolution has already enlarged, so that
    // scale is divided out first. At 600 dpi the scale is 8.33: 10 points become 1.2, which is 10
    // units on the device and 83.3 pixels once scaled.
    font.setPointSizeF(points / fontScale());
    // Shaping would swap in glyphs (alternate digits, ligatures) the font's character map does
    // not name, and their text would be lost to search and copying.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setBold(styles & FontBold);
    font.setItalic(styles & FontItalic);
    font.setUnderline(styles & FontUnderline);
    font.setStrikeOut(styles & FontStrikeOut);
    PageFont out;
    // Binding to the device makes the metrics below use its resolution, so it has to come before
    // them.
    out.font = QFont(font, device());
    // A surface that does not override face() leaves this at its default.
    out.pdf = face(out.font);
    const QFontMetricsF fm(out.font);
    out.height = fm.height();
    out.ascent = fm.ascent();
    return out;
}

PdfSurface::PdfSurface(PdfCanvas::Sink out) : m_canvas(std::move(out), kPageWidthPt, kPageHeightPt)
{
}

const QPaintDevice *PdfSurface::device() const
{
    return m_canvas.device();
}

// Measures with the same face that text() draws with, so line breaks computed from it hold on the
// page.
double PdfSurface::width(const QString &text, const PageFont &font)
{
    return m_canvas.width(text, font.pdf);
}

void PdfSurface::fillRect(const QRectF &rect, const QColor &color)
{
    m_canvas.fillRect(rect, color);
}

void PdfSurface::strokeRect(const QRectF &rect, const QColor &color, double width,
                            Qt::PenStyle style)
{
    m_canvas.strokeRect(rect, color, width, style);
}

void PdfSurface::strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                             Qt::PenStyle style)
{
    m_canvas.strokeLines(lines, color, width, style);
}

void PdfSurface::text(const QPointF &at, const QString &text, const PageFont &font,
                      const QColor &color)
{
    m_canvas.text(at, text, font.pdf, color);
}

bool PdfSurface::finish(const QString &title,
                        const std::function<void(int page, int pages)> &margin)
{
    // The canvas passed to the callback is ignored, because margin draws through this surface.
    return m_canvas.finish(title, QStringLiteral("hlj-host"),
                           [&margin](PdfCanvas &, int page, int pages) { margin(page, pages); });
}

namespace {

// Device pixels per point: the device's resolution, and on a sheet other than A4 landscape (a
// printer's own paper, or its printable area) as much less as makes the page fit.
double scaleOf(const QPagedPaintDevice *device)
{
    const double dpi = device->logicalDpiX() / 72.0;
    // The tighter of the two directions decides. At 600 dpi the page is about 7016 pixels wide: a
    // sheet of 7015 gives 0.9999 and keeps the full scale, while a printable width of 6600 gives
    // 0.94 and a scale of about 7.84. A larger sheet does not enlarge the page.
    const double fit =
        std::min(device->width() / (kPageWidthPt * dpi), device->height() / (kPageHeightPt * dpi));
    // Whole pixels of the sheet are a little short of its points: that is no other sheet.
    return fit < 0.99 ? dpi * fit : dpi;
}

} // namespace

// The scale is computed even when nothing is drawn, since font() depends on it. The device is not
// owned and must outlive the surface.
PainterSurface::PainterSurface(QPagedPaintDevice *device, bool draw)
    : m_device(device), m_draw(draw), m_scale(scaleOf(device))
{
    if (!m_draw)
        return;
    // If the painter cannot start it stays inactive, which ok() reports; callers learn of the
    // failure only there.
    m_painter.begin(device);
    m_painter.scale(m_scale, m_scale);
}

PainterSurface::~PainterSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

const QPaintDevice *PainterSurface::device() const
{
    return m_device;
}

double PainterSurface::width(const QString &text, const PageFont &font)
{
    // Needs no active painter, so a counting pass gets the same widths as a drawing one.
    return QFontMetricsF(font.font).horizontalAdvance(text);
}

void PainterSurface::fillRect(const QRectF &rect, const QColor &color)
{
    if (m_draw)
        m_painter.fillRect(rect, color);
}

void PainterSurface::strokeRect(const QRectF &rect, const QColor &color, double width,
                                Qt::PenStyle style)
{
    if (!m_draw)
        return;
    m_painter.setPen(QPen(color, width, style));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(rect);
}

void PainterSurface::strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                                 Qt::PenStyle style)
{
    if (!m_draw)
        return;
    m_painter.setPen(QPen(color, width, style));
    m_painter.drawLines(lines);
}

void PainterSurface::text(const QPointF &at, const QString &text, const PageFont &font,
                          const QColor &color)
{
    if (!m_draw)
        return;
    m_painter.setFont(font.font);
    m_painter.setPen(color);
    m_painter.drawText(at, text);
}

void PainterSurface::newPage()
{
    // Counted whether or not anything is drawn. The count starts at 1 because the first page needs
    // no call.
    ++m_pages;
    if (m_draw)
        m_device->newPage();
}

} // namespace host
