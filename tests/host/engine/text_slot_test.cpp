// A record's text slot tells a placed QString from an arena entry by the lowest bit alone.

#include "host/engine/internal/text_slot.h"

#include <gtest/gtest.h>

namespace {

using host::TextSlot;

TEST(TextSlot, PlacedStringsKeepTheTagBitClear)
{
    // Static, because fromRawData makes a string that points at this array instead of copying it.
    static const QChar raw[] = {QLatin1Char('r'), QLatin1Char('a'), QLatin1Char('w')};
    // These strings get their character data in different ways: null, empty, literal, allocated,
    // borrowed and cut from another. The lowest bit has to stay clear for each.
    const QString texts[] = {QString(),
                             QString(QLatin1String("")),
                             QStringLiteral("literal"),
                             QString(QLatin1String("x")),
                             QString(1000, QLatin1Char('y')),
                             QString::fromRawData(raw, 3),
                             QString(QLatin1String("abc")).mid(1)};
    for (const QString &text : texts) {
        quint64 slot = 0;
        TextSlot(&slot).placeString(QString(text));
        EXPECT_FALSE(TextSlot::inArena(slot)) << text.toStdString();
        EXPECT_EQ(TextSlot::view(&slot), text);
        EXPECT_EQ(TextSlot::toString(&slot), text);
        // The slot is a bare integer that destroys nothing itself, so the string placed in it must
        // be released by hand.
        TextSlot(&slot).release();
    }
}

TEST(TextSlot, ArenaEntriesReadBackThroughTheTag)
{
    // An entry is its length, here 3, followed by the UTF-16 units. The alignment keeps the lowest
    // address bit free for the tag.
    alignas(8) quint32 entry[3] = {3, 0, 0};
    char16_t *units = reinterpret_cast<char16_t *>(entry + 1);
    units[0] = u'a';
    units[1] = u'\xfeff';
    units[2] = u'b';
    quint64 slot = TextSlot::arenaBits(entry);
    EXPECT_TRUE(TextSlot::inArena(slot));
    EXPECT_EQ(TextSlot::arenaEntry(slot), entry);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(TextSlot::toString(&slot), QString::fromUtf16(u"a\xfeff"
                                                            "b"));
}

} // namespace
