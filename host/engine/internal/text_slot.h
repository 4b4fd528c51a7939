#pragma once

// A text as a record's 8-byte value slot holds it. Private to host/engine.
//
// The slot holds either a QString placed in it, or the address of an entry in the table's text
// arena (a quint32 length, then the UTF-16 units) with its lowest bit set as the tag. Texts read
// from a file go to the arena, which spares an allocation per text; texts set later are
// QStrings, so changes use no arena space. A QString is one pointer to its shared data, which is
// at least 4-aligned, and arena entries are 8-aligned: in both the lowest bit is clear until the
// tag sets it.

#include <QString>
#include <QStringView>

#include <new>
#include <utility>

namespace host {

class TextSlot {
public:
    static constexpr quint64 kArenaTag = 1;

    explicit TextSlot(quint64 *slot) : m_slot(slot) {}

    static bool inArena(quint64 bits) { return bits & kArenaTag; }
    bool inArena() const { return inArena(*m_slot); }

    // The slot's bits for an arena entry.
    static quint64 arenaBits(const quint32 *entry)
    {
        Q_ASSERT((quintptr(entry) & kArenaTag) == 0);
        return quint64(quintptr(entry)) | kArenaTag;
    }
    static const quint32 *arenaEntry(quint64 bits)
    {
        Q_ASSERT(inArena(bits));
        return reinterpret_cast<const quint32 *>(quintptr(bits & ~kArenaTag));
    }

    // Places a QString into a slot that holds nothing.
    void placeString(QString &&text)
    {
        new (m_slot) QString(std::move(text));
        Q_ASSERT(!inArena()); // else it would read as an arena entry
    }
    // Ends what the slot holds before the slot is emptied or reused.
    void release()
    {
        if (!inArena())
            asString()->~QString();
    }

    static QStringView view(const quint64 *slot)
    {
        if (!inArena(*slot))
            return QStringView(*reinterpret_cast<const QString *>(slot));
        const quint32 *entry = arenaEntry(*slot);
        return QStringView(reinterpret_cast<const QChar *>(entry + 1), qsizetype(*entry));
    }
    static QString toString(const quint64 *slot)
    {
        return inArena(*slot) ? view(slot).toString() : *reinterpret_cast<const QString *>(slot);
    }

private:
    QString *asString() { return reinterpret_cast<QString *>(m_slot); }

    quint64 *m_slot;
};

static_assert(sizeof(QString) <= sizeof(quint64) && alignof(QString) <= alignof(quint64),
              "a text fits a value slot");

} // namespace host
