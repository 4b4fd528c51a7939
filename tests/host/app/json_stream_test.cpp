// The streamed JSON is held byte for byte to QJsonDocument's indented form of the same document.

#include "host/app/json_stream.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

QByteArray streamed(const QJsonObject &object)
{
    host::JsonMembers members;
    // Added in reverse, so the writer has to put them in order itself.
    for (auto it = object.end(); it != object.begin();) {
        // The step back comes before the read because end() is not an element. An empty object
        // skips the loop altogether.
        --it;
        members.add(it.key(), it.value());
    }
    return host::jsonDocumentBytes(&members);
}

TEST(JsonStream, WritesWhatQJsonDocumentWrites)
{
    // Two surrogate halves kept apart by an x, so neither has a partner and the writer has to
    // treat each as a broken character.
    const QString lone = QString(QChar(0xD800)) + "x" + QChar(0xDC00);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji is two UTF-16 units, so left(1) leaves its first half alone. In the long string
    // the x run fills units 0 to 10920 and the emoji takes 10921 and 10922. Another run length
    // would move the pair off the end of the first piece and lose that case.
    const QJsonArray strings{"", "plain", "quote \" backslash \\ slash /", "\b\f\n\r\t",
                             QString(QChar(1)) + QChar(0x1F) + QChar(0x7F),
                             QString::fromUtf8("送审金额 é"), emoji, lone, emoji.left(1),
                             // Longer than the writer's pieces, a pair astride the first end.
                             QString(10921, 'x') + emoji + QString(30000, QChar(0x9001)) + lone};
    // The edges of number formatting: negative zero, the change to exponents, the smallest double,
    // and the integers around 2^53 = 9007199254740992, above which a double no longer holds every
    // integer. Infinity and NaN have no JSON form, and QJsonDocument writes null for them.
    const QJsonArray numbers{0,
                             -0.0,
                             1,
                             -1,
                             0.1,
                             -2.5,
                             1e15,
                             1e16,
                             1e21,
                             1e300,
                             5e-324,
                             9007199254740992.0,
                             9007199254740994.0,
                             double(std::numeric_limits<qint64>::max()),
                             qint64(1) << 60,
                             std::numeric_limits<double>::infinity(),
                             std::nan(""),
                             123456.789};
    // Empty containers at several depths, since the indented form lays them out differently from
    // filled ones.
    const QJsonObject nested{{"empty object", QJsonObject()},
                             {"empty array", QJsonArray()},
                             {"deep", QJsonObject{{"a", QJsonArray{QJsonArray{}, QJsonObject{}}},
                                                  {"b", QJsonValue::Null}}},
                             {"truth", QJsonArray{true, false}}};
    // The keys include an empty one, a non-ASCII one, and "Z" beside "a", where code order puts
    // the capital first.
    const QJsonObject document{{"strings", strings},
                               {"numbers", numbers},
                               {"nested", nested},
                               {QString::fromUtf8("键"), 1},
                               {"Z", 2},
                               {"a", 3},
                               {"", 4}};
    EXPECT_EQ(streamed(document).toStdString(),
              QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString());
    EXPECT_EQ(streamed(QJsonObject()), QJsonDocument(QJsonObject()).toJson());
}

TEST(JsonStream, MembersComeInKeyOrderAndALaterKeyReplacesAnEarlier)
{
    host::JsonMembers members;
    // A member can be a function that writes its value straight to the stream, so a long list need
    // not be built in memory first. Each key call must be followed by its value.
    members.add("rows", [](host::JsonStream &out) {
        out.beginArray();
        for (int i = 0; i < 3; ++i) {
            out.beginObject();
            out.key(QLatin1String("id"));
            out.integer(i);
            out.endObject();
        }
        out.endArray();
    });
    members.add("b", "first");
    members.add("a", 1);
    // Replaces "first". Added as rows, b, a, b, the members must come out as a, b, rows.
    members.add("b", "second");
    const QJsonObject expected{{"rows", QJsonArray{QJsonObject{{"id", 0}}, QJsonObject{{"id", 1}},
                                                   QJsonObject{{"id", 2}}}},
                               {"a", 1},
                               {"b", "second"}};
    EXPECT_EQ(host::jsonDocumentBytes(&members), QJsonDocument(expected).toJson());
}

// A document larger than a chunk arrives whole and in order.
TEST(JsonStream, ChunksArriveInOrder)
{
    QList<QByteArray> chunks;
    host::ChunkWriter writer([&](const char *data, qint64 size) {
        // Copies the bytes, so the test does not depend on how long the writer keeps its buffer.
        // Returning true reports the chunk as taken.
        chunks << QByteArray(data, int(size));
        return true;
    });
    QJsonArray items;
    for (int i = 0; i < 20000; ++i)
        items.append(QString::fromUtf8("行%1").arg(i));
    host::JsonMembers members;
    members.add("items", items);
    host::JsonStream out(writer);
    members.write(out);
    out.endDocument();
    // The chunks are compared after finish(), once the writer has handed over everything it held.
    ASSERT_TRUE(writer.finish());
    // Guards the test itself: 20000 items of about 19 bytes each make some 380 kB, and if that
    // came in one piece the order of chunks would prove nothing.
    EXPECT_GT(chunks.size(), 2);
    EXPECT_EQ(chunks.join(), QJsonDocument(QJsonObject{{"items", items}}).toJson());
}

} // namespace
