/*
 * Draws report pages through cairo into a PDF held in memory, or only measures and counts them
 * when drawing is off. face() turns a Qt font into an index in m_faces, glyph() finds and
 * remembers a character's glyph index and advance there, and rawIndex() pairs the raw font behind
 * a glyph with a cairo face. width() and text() both add up those same advances, so text takes the
 * room it was measured to take. cairoReportPdf() runs the page layout twice, first to learn the
 * page count and then to draw with it.
 */
#include "bench/cairo_pdf_surface.h"

#include "host/app/report_pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>

namespace bench {

namespace {

constexpr int kEm = 1000;

cairo_status_t appendTo(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<QByteArray *>(closure)->append(reinterpret_cast<const char *>(data), int(length));
    return CAIRO_STATUS_SUCCESS;
}

void setColor(cairo_t *cr, const QColor &color)
{
    // Opaque: the colour's alpha is dropped.
    cairo_set_source_rgb(cr, color.redF(), color.greenF(), color.blueF());
}

} // namespace

// One family, weight and slant, free of size, with the glyphs already looked up for it.
struct CairoSurface::Face {
    QFont font; // for the fallback of characters the face lacks
    QRawFont raw;
    QString family;
    bool bold = false;
    bool italic = false;
    QHash<uint, Glyph> glyphs;
};

// Without drawing there is no cairo context and out is not touched, so it may be null. With
// drawing, out must outlive the surface, since cairo appends to it up to finish().
CairoSurface::CairoSurface(QByteArray *out, bool draw) : m_out(out), m_draw(draw)
{
    if (!m_draw)
        return;
    m_surface = cairo_pdf_surface_create_for_stream(appendTo, m_out, host::kPageWidthPt,
                                                    host::kPageHeightPt);
    m_cr = cairo_create(m_surface);
}

CairoSurface::~CairoSurface()
{
    finish();
    for (cairo_font_face_t *face : m_cairoFaces)
        cairo_font_face_destroy(face);
}

void CairoSurface::finish()
{
    // The pointers are cleared so that a second call, such as the destructor's after an explicit
    // one, does nothing. Finishing the surface is what writes the end of the PDF.
    if (m_cr) {
        cairo_destroy(m_cr);
        m_cr = nullptr;
    }
    if (m_surface) {
        cairo_surface_finish(m_surface);
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
}

host::PdfCanvas::Font CairoSurface::face(const QFont &font)
{
    host::PdfCanvas::Font out;
    out.size = font.pointSizeF();
    out.underline = font.underline();
    out.strikeOut = font.strikeOut();
    const bool bold = font.weight() > QFont::Medium;
    // Size, underline and strike-out are not compared: the same family at 9 and 12 points shares
    // one face. Weights above Medium count as bold.
    for (size_t i = 0; i < m_faces.size(); ++i) {
        const Face &f = *m_faces[i];
        if (f.bold == bold && f.italic == font.italic() && f.family == font.family()) {
            out.face = int(i);
            return out;
        }
    }
    auto f = std::make_unique<Face>();
    f->family = font.family();
    f->bold = bold;
    f->italic = font.italic();
    f->font = QFont(font, &m_device);
    // Advances are read at 1000 pixels without hinting, so they scale linearly to every size.
    QFont large = f->font;
    large.setPixelSize(kEm);
    large.setHintingPreference(QFont::PreferNoHinting);
    f->raw = QRawFont::fromFont(large);
    out.face = int(m_faces.size());
    m_faces.push_back(std::move(f));
    return out;
}

// The cairo face of a Qt raw font: the same file, found through fontconfig as Qt found it.
int CairoSurface::rawIndex(const QRawFont &raw)
{
    // An index here serves both m_raws and m_cairoFaces, so the two must grow together.
    for (size_t i = 0; i < m_raws.size(); ++i) {
        if (m_raws[i] == raw)
            return int(i);
    }
    FcPattern *pattern = FcPatternCreate();
    const QByteArray family = raw.familyName().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        raw.weight() > QFont::Medium ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT,
                        raw.style() == QFont::StyleNormal ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(match);
    if (match)
        FcPatternDestroy(match);
    m_raws.push_back(raw);
    m_cairoFaces.push_back(face);
    return int(m_raws.size()) - 1;
}

const CairoSurface::Glyph &CairoSurface::glyph(Face &face, uint character)
{
    // The reference returned points into the face's hash; use it before the next lookup, which may
    // insert.
    auto found = face.glyphs.find(character);
    if (found != face.glyphs.end())
        return *found;
    quint32 index = 0;
    const QRawFont raw = host::glyphFor(face.raw, face.font, &m_device, character, &index);
    Glyph g;
    g.index = index;
    // With no valid raw font the advance stays 0 and raw stays -1. When only counting, raw is -1
    // too but the advance is real, so both passes measure alike.
    if (raw.isValid()) {
        const QVector<QPointF> advances = raw.advancesForGlyphIndexes(QVector<quint32>{index});
        // Per point of size: 500 at 1000 pixels becomes 0.5, which is 6 points wide at size 12.
        g.advance = advances.isEmpty() ? 0 : advances.first().x() / kEm;
        g.raw = m_draw ? rawIndex(raw) : -1;
    }
    return *face.glyphs.insert(character, g);
}

double CairoSurface::width(const QString &text, const host::PageFont &font)
{
    if (font.pdf.face < 0)
        return 0;
    Face &face = *m_faces[size_t(font.pdf.face)];
    double sum = 0;
    const QVector<uint> characters = text.toUcs4();
    for (uint c : characters)
        sum += glyph(face, c).advance;
    return sum * font.pdf.size;
}

void CairoSurface::fillRect(const QRectF &rect, const QColor &color)
{
    if (!m_draw)
        return;
    setColor(m_cr, color);
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(m_cr);
}

void CairoSurface::setPen(const QColor &color, double width, Qt::PenStyle style)
{
    // There is no check of m_draw here; callers return first when there is no context.
    setColor(m_cr, color);
    cairo_set_line_width(m_cr, width);
    if (style == Qt::DotLine) {
        const double dash[] = {width, 2 * width};
        cairo_set_dash(m_cr, dash, 2, 0);
    } else if (style == Qt::DashLine) {
        const double dash[] = {4 * width, 2 * width};
        cairo_set_dash(m_cr, dash, 2, 0);
    } else {
        // The dash pattern stays on the context, so a solid line has to clear the last one.
        cairo_set_dash(m_cr, nullptr, 0, 0);
    }
}

void CairoSurface::strokeRect(const QRectF &rect, const QColor &color, double width,
                              Qt::PenStyle style)
{
    if (!m_draw)
        return;
    setPen(color, width, style);
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_stroke(m_cr);
}

void CairoSurface::strokeLines(const QVector<QLineF> &lines, const QColor &color, double width,
                               Qt::PenStyle style)
{
    if (!m_draw)
        return;
    setPen(color, width, style);
    for (const QLineF &line : lines) {
        cairo_move_to(m_cr, line.x1(), line.y1());
        cairo_line_to(m_cr, line.x2(), line.y2());
    }
    cairo_stroke(m_cr);
}

void CairoSurface::text(const QPointF &at, const QString &text, const host::PageFont &font,
                        const QColor &color)
{
    if (!m_draw || font.pdf.face < 0 || text.isEmpty())
        return;
    Face &face = *m_faces[size_t(font.pdf.face)];
    setColor(m_cr, color);
    const double size = font.pdf.size;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    QByteArray utf8;
    int runFace = -1;
    double x = at.x();
    // Draws the glyphs gathered so far, which all share runFace, then empties the run.
    const auto flush = [&]() {
        if (glyphs.empty())
            return;
        // Set only when it changes: cairo looks its scaled font up on each change.
        if (runFace != m_face || size != m_size) {
            cairo_set_font_face(m_cr, m_cairoFaces[size_t(runFace)]);
            cairo_set_font_size(m_cr, size);
            m_face = runFace;
            m_size = size;
        }
        cairo_show_text_glyphs(m_cr, utf8.constData(), utf8.size(), glyphs.data(),
                               int(glyphs.size()), clusters.data(), int(clusters.size()),
                               cairo_text_cluster_flags_t(0));
        glyphs.clear();
        clusters.clear();
        utf8.clear();
    };
    const QVector<uint> characters = text.toUcs4();
    for (uint c : characters) {
        const Glyph &g = glyph(face, c);
        // Nothing to draw, but the pen still moves by the advance.
        if (g.raw < 0) {
            x += g.advance * size;
            continue;
        }
        // The old run is drawn before runFace changes, or it would come out in the wrong font. At
        // the first glyph the run is empty, so the initial -1 is never used as an index.
        if (g.raw != runFace) {
            flush();
            runFace = g.raw;
        }
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        utf8 += bytes;
        glyphs.push_back({g.index, x, at.y()});
        // One cluster per character, its UTF-8 length to one glyph: a three-byte Chinese character
        // gives {3, 1}. The lengths must add up to the whole of utf8, or cairo rejects the run.
        clusters.push_back({bytes.size(), 1});
        x += g.advance * size;
    }
    flush();
    if (font.pdf.underline || font.pdf.strikeOut) {
        // y grows down the page: at size 10 an underline lies 1.2 below the baseline, a strike-out
        // 3 above it.
        const double y = font.pdf.underline ? at.y() + size * 0.12 : at.y() - size * 0.3;
        setPen(color, size * 0.06, Qt::SolidLine);
        cairo_move_to(m_cr, at.x(), y);
        cairo_line_to(m_cr, x, y);
        cairo_stroke(m_cr);
    }
}

void CairoSurface::newPage()
{
    // Counted in both modes; m_pages starts at 1 for the page already open.
    ++m_pages;
    if (m_draw)
        cairo_show_page(m_cr);
}

QByteArray cairoReportPdf(const host::XlsxWorkbook &report)
{
    int pages = 0;
    {
        CairoSurface count(nullptr, false);
        host::drawReportPages(count, report, host::ReportCover::Contents, 0);
        pages = count.pageCount();
    }
    QByteArray bytes;
    {
        // The inner scope matters: the destructor finishes the PDF, so bytes is complete only
        // after it.
        CairoSurface surface(&bytes, true);
        host::drawReportPages(surface, report, host::ReportCover::Contents, pages);
    }
    return bytes;
}

} // namespace bench
