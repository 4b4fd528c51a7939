// Lookups through the table indexes: findByID, locate, detailRecords, filters, masterRecord.

#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <functional>

namespace {

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parents = testsupport::makeTable(model, "DB", "Node", {"NodeID:int", "Name"});
        items = testsupport::makeTable(
            model, "DB", "Item", {"ItemID:int", "Code", "PID>Node", "IsDJSG:bool", "Qty:float"});
        p1 = testsupport::addRow(parents, {{"Name", "p1"}});
        p2 = testsupport::addRow(parents, {{"Name", "p2"}});
        a = testsupport::addRow(items,
                                {{"Code", "A"}, {"PID", p1.id()}, {"IsDJSG", true}, {"Qty", 1.5}});
        b = testsupport::addRow(items, {{"Code", "B"}, {"PID", p1.id()}, {"IsDJSG", false}});
        c = testsupport::addRow(items, {{"Code", "A"}, {"PID", p2.id()}, {"IsDJSG", true}});
        d = testsupport::addRow(items,
                                {{"Code", "C"}, {"PID", p1.id()}, {"IsDJSG", true}, {"Qty", 2.5}});
    }

    static QList<int> ids(const TDXRecordList &list)
    {
        QList<int> out;
        for (const TDXRecord &r : list.records())
            out << r.id();
        return out;
    }

    TDXModel model;
    TDXTable parents, items;
    TDXRecord p1, p2, a, b, c, d;
};

TEST_F(LookupTest, IdsAreUniqueInTheirTableAndFoundOnlyThere)
{
    QSet<int> seen;
    for (const TDXRecord &r : {a, b, c, d})
        seen.insert(r.id());
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(items.findByID(c.id()), c);
    // Each table numbers its own records: the first node and the first item share id 1.
    ASSERT_EQ(p1.id(), a.id());
    EXPECT_EQ(parents.findByID(p1.id()), p1);
    EXPECT_EQ(items.findByID(p1.id()), a);
    EXPECT_TRUE(items.findByID(p2.id() + 4).isNull());
    EXPECT_TRUE(items.findByID(9999).isNull());
    EXPECT_EQ(a.asInteger("ItemID"), a.id());
    a.setAsInteger("ItemID", 777); // the key field is read-only
    EXPECT_EQ(a.asInteger("ItemID"), a.id());
    EXPECT_EQ(items.locate("ItemID", d.id()), d);
}

TEST_F(LookupTest, NewRecordIsInvisibleUntilPlaced)
{
    TDXRecord r = items.newRecord();
    r.setAsString("Code", "Z");
    EXPECT_GT(r.id(), d.id());
    EXPECT_EQ(r.recNo(), -1);
    EXPECT_TRUE(items.findByID(r.id()).isNull());
    EXPECT_TRUE(items.locate("Code", "Z").isNull());
    EXPECT_TRUE(items.append(r));
    EXPECT_FALSE(items.append(r));                   // already placed
    EXPECT_FALSE(parents.append(p1));                // placed before
    EXPECT_FALSE(items.append(parents.newRecord())); // foreign record
    EXPECT_EQ(items.findByID(r.id()), r);
    EXPECT_EQ(items.locate("Code", "Z"), r);
    EXPECT_EQ(r.recNo(), 4);
}

TEST_F(LookupTest, LocateAnswersTheFirstInTableOrder)
{
    EXPECT_EQ(items.locate("Code", "A"), a);
    EXPECT_EQ(items.locate("code", "A"), a); // field names ignore case
    EXPECT_TRUE(items.locate("Code", "a").isNull());
    EXPECT_TRUE(items.locate("Nope", "A").isNull());
    EXPECT_EQ(items.locate("Qty", "1.5"), a); // converted to the field type
    EXPECT_EQ(items.locate("PID", QString::number(p2.id())), c);
    EXPECT_TRUE(items.locate("PID", "not a number").isNull());

    // A record inserted in front becomes the first.
    TDXRecord front = items.newRecord();
    front.setAsString("Code", "A");
    ASSERT_TRUE(items.insert(0, front));
    EXPECT_EQ(items.locate("Code", "A"), front);
    EXPECT_EQ(a.recNo(), 1);

    // Changed values move records between buckets.
    front.setAsString("Code", "X");
    EXPECT_EQ(items.locate("Code", "A"), a);
    EXPECT_EQ(items.locate("Code", "X"), front);
    c.setAsString("Code", "Y");
    a.setAsString("Code", "Y");
    EXPECT_EQ(items.locate("Code", "Y"), a);

    // After a sort the first in the new order wins.
    ASSERT_TRUE(items.sort("Code Desc"));
    EXPECT_EQ(items.records(0), a); // "Y", "Y", "X", "C", "B": stable among equals
    EXPECT_EQ(items.records(1), c);
    EXPECT_EQ(items.locate("Code", "Y"), a);
    ASSERT_TRUE(items.sort("@Tag"));
    c.setTag(-1);
    ASSERT_TRUE(items.sort("@Tag"));
    EXPECT_EQ(items.locate("Code", "Y"), c);
}

// A lookup walking another table in this one's order tries the next record first; while a value
// is held twice the first holder must still win.
TEST(LocateInOrderTest, StaysFirstWhileValuesAreSharedAndAfter)
{
    TDXModel own;
    TDXTable t = testsupport::makeTable(own, "DB", "T", {"TID:int", "Code"});
    QList<TDXRecord> rows;
    for (int i = 0; i < 100; ++i)
        rows << testsupport::addRow(t, i % 10 == 5 ? QVariantMap() : QVariantMap{{"Code", i}});
    const auto walk = [&](const QString &code) {
        for (int i = 0; i < t.recordCount(); ++i) {
            if (t.records(i).asString("Code") == code)
                return t.records(i);
        }
        return TDXRecord();
    };
    const auto walkAll = [&](const char *stage) {
        for (int i = 0; i < 100; ++i) {
            const QString code = QString::number(i);
            ASSERT_EQ(t.locate("Code", code), walk(code)) << stage << " " << i;
        }
    };
    walkAll("unique");
    rows[80].setAsString("Code", "90"); // 80 and 90 share a value: 90 follows 89
    walkAll("shared");
    ASSERT_EQ(t.locate("Code", "89"), rows[89]);
    EXPECT_EQ(t.locate("Code", "90"), rows[80]);
    rows[70].setAsString("Code", "90"); // three holders, then two again: still shared
    rows[70].setAsString("Code", "70");
    ASSERT_EQ(t.locate("Code", "89"), rows[89]);
    EXPECT_EQ(t.locate("Code", "90"), rows[80]);
    rows[80].setAsString("Code", "80");
    walkAll("unique again");
    TDXRecord front = t.newRecord(); // a new first holder of a value the walk is about to reach
    front.setAsString("Code", "42");
    ASSERT_TRUE(t.insert(0, front));
    ASSERT_EQ(t.locate("Code", "41"), rows[41]);
    EXPECT_EQ(t.locate("Code", "42"), front);
    walkAll("inserted");
}

// Locates start by walking the table and switch to the index part way through a walk, or build
// it at once for lookups by the rows of a large table: in every order of lookups (misses first,
// the table's order, backwards) on a table large enough for the switch, with shared, missing and
// null values and rows inserted between lookups, locate answers the first holder in table order.
TEST(LocateInOrderTest, WalkThenIndexAnswersTheFirstHolder)
{
    const int n = 1200;
    const auto code = [](int i) {
        return i % 50 == 7 ? QVariant() : QVariant(QString::number(i % 400 == 3 ? 3 : i));
    };
    for (int order = 0; order < 3; ++order) {
        TDXModel own;
        TDXTable t = testsupport::makeTable(own, "DB", "T", {"TID:int", "Code"});
        TDXTable s = testsupport::makeTable(own, "DB", "S", {"SID:int", "Code"});
        TDXRecord source = testsupport::addRow(s);
        for (int i = 0; order == 1 && i < n; ++i) // lookups by a row of a table this large
            testsupport::addRow(s);               // build the index at once
        for (int i = 0; i < n; ++i)
            testsupport::addRow(t,
                                code(i).isNull() ? QVariantMap() : QVariantMap{{"Code", code(i)}});
        QHash<QString, TDXRecord> first;
        const auto findFirstHolders = [&] {
            first.clear();
            for (int i = t.recordCount() - 1; i >= 0; --i)
                first.insert(t.records(i).asString("Code"), t.records(i));
        };
        findFirstHolders();
        QStringList probes;
        if (order == 0)
            probes << "missing"
                   << "also missing";
        for (int i = 0; i < n + 10; ++i)
            probes << QString::number(order == 2 ? n + 9 - i : i);
        int step = 0;
        for (const QString &value : probes) {
            if (++step % 300 == 0) { // a new first holder of a value further on
                TDXRecord front = t.newRecord();
                front.setAsString("Code", QString::number(step + 50));
                ASSERT_TRUE(t.insert(step / 2, front));
                findFirstHolders();
            }
            source.setAsString("Code", value);
            const TDXRecord expected = first.value(value);
            ASSERT_EQ(t.locate("Code", value), expected) << order << " " << value.toStdString();
            ASSERT_EQ(t.locate(1, source, 1), expected) << order << " " << value.toStdString();
        }
    }
}

// locate by field positions answers what locate by name answers for the source's value.
TEST(LocateInOrderTest, ByPositionAgreesWithByName)
{
    TDXModel own;
    TDXTable t = testsupport::makeTable(own, "DB", "T", {"TID:int", "Code", "N:int", "F:float"});
    TDXTable s = testsupport::makeTable(own, "DB", "S", {"SID:int", "Code", "N:int", "F:float"});
    testsupport::addRow(t, {{"N", 1}});
    testsupport::addRow(t, {{"Code", "a"}, {"N", 2}, {"F", 2.5}});
    testsupport::addRow(t, {{"Code", "7"}, {"N", 7}});
    const struct {
        QVariantMap values;
        const char *target, *source;
    } cases[] = {
        {{{"Code", "a"}}, "Code", "Code"},
        {{{"Code", " a "}}, "Code", "Code"}, // padded: trimmed as by name
        {{{"Code", "b"}}, "Code", "Code"},
        {{}, "Code", "Code"}, // no value: the first record without one
        {{{"Code", "7"}}, "N", "Code"},
        {{{"Code", "x"}}, "N", "Code"},
        {{{"N", 7}}, "Code", "N"},
        {{{"F", 2.5}}, "F", "F"},
        {{{"N", 2}}, "N", "N"},
        {{{"N", 2}}, "N", "Missing"},
    };
    for (const auto &c : cases) {
        const TDXRecord from = testsupport::addRow(s, c.values);
        const TDXRecord expected = t.locate(c.target, from.value(c.source));
        EXPECT_EQ(t.locate(t.fieldIndex(c.target), from, s.fieldIndex(c.source)), expected)
            << c.target << " <- " << c.source << " "
            << from.value(c.source).toString().toStdString();
    }
    const TDXRecord any = s.records(0);
    EXPECT_TRUE(t.locate(-1, any, 1).isNull());
    EXPECT_TRUE(t.locate(t.fieldCount(), any, 1).isNull());
    EXPECT_EQ(t.locate(1, TDXRecord(), 1), t.records(0));
    EXPECT_TRUE(TDXTable().locate(1, any, 1).isNull());
}

TEST_F(LookupTest, InsertPositionIsClamped)
{
    TDXRecord low = items.newRecord();
    TDXRecord high = items.newRecord();
    ASSERT_TRUE(items.insert(-5, low));
    ASSERT_TRUE(items.insert(100, high));
    EXPECT_EQ(low.recNo(), 0);
    EXPECT_EQ(high.recNo(), items.recordCount() - 1);
    for (int i = 0; i < items.recordCount(); ++i)
        EXPECT_EQ(items.records(i).recNo(), i);
}

TEST_F(LookupTest, DetailRecordsFollowTheLinkInTableOrder)
{
    EXPECT_EQ(ids(p1.detailRecords("Item", "~PID", false)), (QList<int>{a.id(), b.id(), d.id()}));
    EXPECT_EQ(ids(p2.detailRecords("item", "~PID", false)), (QList<int>{c.id()}));
    b.setAsInteger("PID", p2.id());
    EXPECT_EQ(ids(p2.detailRecords("Item", "~PID", false)), (QList<int>{b.id(), c.id()}));
    ASSERT_TRUE(items.sort("Code")); // A(a) A(c) B(b) C(d)
    EXPECT_EQ(ids(p2.detailRecords("Item", "~PID", false)), (QList<int>{c.id(), b.id()}));
    EXPECT_TRUE(p1.detailRecords("Missing", "~PID", false).isEmpty());
    EXPECT_TRUE(p1.detailRecords("Item", "~Missing", false).isEmpty());
}

TEST_F(LookupTest, LinkFieldFindsItsMasterRecord)
{
    EXPECT_EQ(c.findField("PID").masterRecord(), p2);
    c.setAsInteger("PID", 424242);
    EXPECT_TRUE(c.findField("PID").masterRecord().isNull());
    EXPECT_TRUE(c.findField("Code").masterRecord().isNull()); // not a link field
    c.setIsNull("PID");
    EXPECT_TRUE(c.findField("PID").masterRecord().isNull());
}

TEST_F(LookupTest, FilterSelectsInTableOrder)
{
    const QString p1Id = QString::number(p1.id());
    struct Case {
        QString filter;
        QList<int> expected;
    };
    const QList<Case> cases = {
        {"(PID = " + p1Id + ") and IsDJSG", {a.id(), d.id()}},
        {"(PID = " + p1Id + ") AND (IsDJSG)", {a.id(), d.id()}},
        {"IsDJSG and (PID=" + p1Id + ")", {a.id(), d.id()}},
        {"((PID = " + p1Id + ") and (Code = 'C'))", {d.id()}},
        {"(Code = \"A\")", {a.id(), c.id()}},
        {"(Code = A) and (PID = " + p1Id + ")", {a.id()}},
        {"(Qty = 1.5)", {a.id()}},
        {"(ItemID = " + QString::number(b.id()) + ")", {b.id()}},
        {"(Code = 'none')", {}},
        {"  ", {a.id(), b.id(), c.id(), d.id()}},
        // Only boolean terms: the table is walked.
        {"IsDJSG", {a.id(), c.id(), d.id()}},
        {"(isdjsg)", {a.id(), c.id(), d.id()}},
        {"(IsDJSG = True)", {a.id(), c.id(), d.id()}},
        {"(IsDJSG = 0)", {b.id()}},
        {"IsDJSG and (IsDJSG = false)", {}},
        // Boolean terms next to indexed ones are checked per candidate.
        {"(IsDJSG = false) and (PID = " + p1Id + ")", {b.id()}},
        {"(Code = A) and IsDJSG and (IsDJSG = 1)", {a.id(), c.id()}},
        {"(ItemID = " + QString::number(a.id()) + ") and (ItemID = " + QString::number(b.id()) +
             ")",
         {}},
        // A float equality filters the narrower bucket of another term.
        {"(PID = " + p1Id + ") and (Qty = 1.5)", {a.id()}},
        {"(ItemID = " + QString::number(a.id()) + ") and (Qty = 1.5)", {a.id()}},
        {"(ItemID = " + QString::number(b.id()) + ") and (Qty = 1.5)", {}},
        {"(ItemID = " + QString::number(d.id()) + ") and (Qty = 1.5)", {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(ids(items.createRecordList(k.filter, nullptr)), k.expected)
            << k.filter.toStdString();

    // Flags read as they are now, whatever was selected before.
    d.setAsBoolean("IsDJSG", false);
    c.setIsNull("IsDJSG");
    TDXRecord e = testsupport::addRow(items, {{"Code", "E"}, {"PID", p1.id()}, {"IsDJSG", true}});
    EXPECT_EQ(ids(items.createRecordList("(PID = " + p1Id + ") and IsDJSG", nullptr)),
              (QList<int>{a.id(), e.id()}));
    EXPECT_EQ(ids(items.createRecordList("IsDJSG", nullptr)), (QList<int>{a.id(), e.id()}));
    EXPECT_EQ(ids(items.createRecordList("(IsDJSG = False)", nullptr)),
              (QList<int>{b.id(), d.id()}));
    EXPECT_EQ(ids(items.createRecordList(
                  "(IsDJSG = '') and (PID = " + QString::number(p2.id()) + ")", nullptr)),
              (QList<int>{c.id()}));
}

// A filter passed again as the same QString is answered through what was kept for it (its
// parsed terms, its bucket); the answer follows every change of the table all the same.
TEST_F(LookupTest, RepeatedFilterTextFollowsChanges)
{
    const QString flaggedOfP1 = "(PID = " + QString::number(p1.id()) + ") and IsDJSG";
    const QString ofP2 = "(PID = " + QString::number(p2.id()) + ")";
    const QString codeE = "(Code = E)"; // no such record at first
    TDXRecord e;
    struct Step {
        const char *name;
        std::function<void()> change;
        std::function<QList<QList<int>>()> expected; // of flaggedOfP1, ofP2, codeE
    };
    const QList<Step> steps = {
        {"as built", [] {},
         [&] {
             return QList<QList<int>>{{a.id(), d.id()}, {c.id()}, {}};
         }},
        {"a record moves to another parent", [&] { d.setAsInteger("PID", p2.id()); },
         [&] {
             return QList<QList<int>>{{a.id()}, {c.id(), d.id()}, {}};
         }},
        {"a record inserted in front",
         [&] {
             e = items.newRecord();
             e.setAsString("Code", "E");
             e.setAsInteger("PID", p1.id());
             e.setAsBoolean("IsDJSG", true);
             ASSERT_TRUE(items.insert(0, e));
         },
         [&] {
             return QList<QList<int>>{{e.id(), a.id()}, {c.id(), d.id()}, {e.id()}};
         }},
        {"sorted", [&] { ASSERT_TRUE(items.sort("Code Desc")); }, // e d b a c
         [&] {
             return QList<QList<int>>{{e.id(), a.id()}, {d.id(), c.id()}, {e.id()}};
         }},
        {"a flag cleared", [&] { a.setAsBoolean("IsDJSG", false); },
         [&] {
             return QList<QList<int>>{{e.id()}, {d.id(), c.id()}, {e.id()}};
         }},
        {"a key changed away", [&] { e.setAsString("Code", "X"); },
         [&] {
             return QList<QList<int>>{{e.id()}, {d.id(), c.id()}, {}};
         }},
        {"a link cleared", [&] { c.setIsNull("PID"); },
         [&] {
             return QList<QList<int>>{{e.id()}, {d.id()}, {}};
         }},
    };
    for (const Step &step : steps) {
        step.change();
        const QList<QList<int>> expected = step.expected();
        EXPECT_EQ(ids(items.createRecordList(flaggedOfP1, nullptr)), expected[0]) << step.name;
        EXPECT_EQ(ids(items.createRecordList(ofP2, nullptr)), expected[1]) << step.name;
        EXPECT_EQ(ids(items.createRecordList(codeE, nullptr)), expected[2]) << step.name;
    }
}

// Texts made afresh for each call may take the memory of earlier ones, and past the number of
// texts a table keeps it starts afresh: neither may answer a text with another one's records.
TEST_F(LookupTest, FreshFilterTextsAreNeverTakenForEarlierOnes)
{
    const int probed[] = {a.id(), b.id(), c.id(), 0};
    const auto expected = [&](int id) {
        return id == a.id() || id == c.id() ? QList<int>{id} : QList<int>{};
    };
    for (int i = 0; i < 1000; ++i) {
        const int id = probed[i % 4];
        ASSERT_EQ(ids(items.createRecordList(QStringLiteral("(Code = A) and (ItemID = %1)").arg(id),
                                             nullptr)),
                  expected(id))
            << "text " << i;
    }
    const QString held = "(PID = " + QString::number(p1.id()) + ") and IsDJSG";
    for (int i = 0; i < 10000; ++i) {
        // Every text differs, by the spaces before the id.
        const int id = probed[i % 4];
        const QString text =
            QStringLiteral("(Code = A) and (ItemID = %1%2)").arg(QString(i / 4, ' ')).arg(id);
        ASSERT_EQ(ids(items.createRecordList(text, nullptr)), expected(id)) << "text " << i;
        if (i % 1000 == 0) {
            ASSERT_EQ(ids(items.createRecordList(held, nullptr)), (QList<int>{a.id(), d.id()}));
        }
    }
}

TEST_F(LookupTest, LocateOnABooleanFieldFollowsChangesAndSorts)
{
    EXPECT_EQ(items.locate("IsDJSG", true), a);
    EXPECT_EQ(items.locate("IsDJSG", "False"), b);
    a.setAsBoolean("IsDJSG", false);
    EXPECT_EQ(items.locate("IsDJSG", true), c);
    ASSERT_TRUE(items.sort("Code Desc")); // C(d) B(b) A(a) A(c)
    EXPECT_EQ(items.locate("IsDJSG", true), d);
    EXPECT_EQ(items.locate("IsDJSG", false), b);
    EXPECT_TRUE(items.locate("IsDJSG", "maybe").isNull());
}

TEST_F(LookupTest, UnparseableFiltersSelectNothing)
{
    // clang-format off
    const QStringList filters = {
        "(PID = ",    "(PID = 1",    "PID = 1",        "(Missing = 1)",        "Code",
        "(Code)",     "(PID = abc)", "(Code = 'open)", "(Code = A) or IsDJSG", "(Code = A) and",
        "and IsDJSG", "(Code <> A)", "IsDJSG IsDJSG",  "(Code = A))",          "()",
        "(= 3)",
        // a field the table lacks, alone or beside terms that match
        "Missing", "(Missing)", "IsDJSG and Missing", "(Missing = A) and IsDJSG",
        "(Code = A) and (Missing = 1)",
    };
    // clang-format on
    for (const QString &f : filters)
        EXPECT_TRUE(items.createRecordList(f, nullptr).isEmpty()) << f.toStdString();
}

TEST_F(LookupTest, DeeplyNestedFiltersEndWithoutExhaustingTheStack)
{
    const auto nested = [](int depth, const QString &inner) {
        return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
    };
    EXPECT_EQ(ids(items.createRecordList(nested(10, "Code = A"), nullptr)),
              (QList<int>{a.id(), c.id()}));
    EXPECT_TRUE(items.createRecordList(nested(1000000, "Code = A"), nullptr).isEmpty());
    // Nesting in a later term of a conjunction counts as well.
    EXPECT_TRUE(
        items.createRecordList("((Code = A) and " + nested(1000000, "IsDJSG") + ")", nullptr)
            .isEmpty());
}

} // namespace

// Many inserts at scattered places, enough to fill and split the order's chunks: positions,
// records by position, iteration order and the first-in-order answer of locate all follow a
// plain vector doing the same inserts.
TEST(OrderTest, ScatteredInsertsKeepEveryPositionRight)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"Group:int"});
    QVector<int> expected; // ids in table order
    quint32 seed = 12345;
    auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<quint32>(bound));
    };
    t.createRecordList("(Group = 0)", nullptr); // an index that has to follow every insert
    for (int i = 0; i < 3000; ++i) {
        TDXRecord r = t.newRecord();
        r.setAsInteger("Group", i % 7);
        // Bias towards the front so one chunk overflows and splits repeatedly.
        const int position = i % 3 == 0 ? next(expected.size() + 1) : next(1 + expected.size() / 8);
        ASSERT_TRUE(t.insert(position, r));
        expected.insert(position, r.id());
        // Positions asked between inserts, behind the insert in the same chunk as well.
        if (i % 97 == 0) {
            const int behind = std::min(position + 1 + next(8), expected.size() - 1);
            ASSERT_EQ(t.findByID(expected[behind]).recNo(), behind) << "after insert " << i;
        }
    }
    ASSERT_EQ(t.recordCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(t.records(i).id(), expected[i]) << "position " << i;
        ASSERT_EQ(t.records(i).recNo(), i);
    }
    for (int group = 0; group < 7; ++group) {
        int first = -1;
        for (int id : qAsConst(expected)) {
            if (t.findByID(id).asInteger("Group") == group) {
                first = id;
                break;
            }
        }
        EXPECT_EQ(t.locate("Group", group).id(), first) << "group " << group;
        EXPECT_EQ(
            t.createRecordList(QStringLiteral("(Group = %1)").arg(group), nullptr).items(0).id(),
            first);
    }
    ASSERT_TRUE(t.sort("Group"));
    for (int i = 1; i < t.recordCount(); ++i)
        ASSERT_LE(t.records(i - 1).asInteger("Group"), t.records(i).asInteger("Group"));
    EXPECT_EQ(t.records(t.recordCount() - 1).recNo(), t.recordCount() - 1);
}

// The value indexes agree with a walk of the table through every kind of change: values moving
// between shared and distinct keys, nulls, inserts at random places and sorts. A field is
// looked up a few times by walking before its index is built; both must answer alike.
TEST_F(LookupTest, IndexesAgreeWithAWalkThroughRandomChanges)
{
    TDXModel own;
    TDXTable t = testsupport::makeTable(own, "DB", "T", {"TID:int", "Code", "N:int", "F:float"});
    quint32 seed = 7;
    auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<quint32>(bound));
    };
    auto code = [&](int i) {
        return i % 3 == 0 ? QStringLiteral("u%1").arg(i) : QStringLiteral("c%1").arg(next(20));
    };
    for (int i = 0; i < 600; ++i)
        testsupport::addRow(t, {{"Code", code(i)}, {"N", next(10)}, {"F", next(4) * 0.5}});
    const auto walk = [&](const QString &field, const QVariant &value) {
        QList<int> ids;
        for (int i = 0; i < t.recordCount(); ++i) {
            const TDXRecord r = t.records(i);
            if (value.isNull() ? r.isNull(field) : !r.isNull(field) && r.value(field) == value)
                ids << r.id();
        }
        return ids;
    };
    const auto check = [&](int round) {
        for (int k = 0; k < 20; ++k) {
            const QString c = QStringLiteral("c%1").arg(k);
            const QList<int> expected = walk("Code", c);
            ASSERT_EQ(t.locate("Code", c).id(), expected.isEmpty() ? 0 : expected.first())
                << "round " << round << " " << c.toStdString();
            ASSERT_EQ(ids(t.createRecordList("(Code = '" + c + "')", nullptr)), expected)
                << "round " << round << " " << c.toStdString();
        }
        for (int n = 0; n < 10; ++n)
            ASSERT_EQ(ids(t.createRecordList(QStringLiteral("(N = %1)").arg(n), nullptr)),
                      walk("N", n))
                << "round " << round << " N " << n;
        ASSERT_EQ(t.locate("Code", QVariant()).id(), walk("Code", QVariant()).value(0, 0))
            << "round " << round;
        ASSERT_EQ(ids(t.createRecordList("(F = 1.5)", nullptr)), walk("F", 1.5));
    };
    for (int round = 0; round < 12; ++round) {
        check(round);
        for (int c = 0; c < 150; ++c) {
            TDXRecord r = t.records(next(t.recordCount()));
            switch (next(5)) {
            case 0:
                r.setIsNull("Code");
                break;
            case 1:
                r.setAsInteger("N", next(10));
                break;
            case 2:
                r.setAsFloat("F", next(4) * 0.5);
                break;
            default:
                r.setAsString("Code", code(c));
                break;
            }
        }
        for (int i = 0; i < 20; ++i) {
            TDXRecord r = t.newRecord();
            r.setAsString("Code", code(i));
            r.setAsInteger("N", next(10));
            ASSERT_TRUE(t.insert(next(t.recordCount() + 1), r));
        }
        if (round % 4 == 3) {
            ASSERT_TRUE(t.sort(round % 8 == 3 ? "N" : "Code Desc"));
        }
    }
    check(12);
}

// Parsed filters are kept per table, and a field added later makes a kept text parse anew.
TEST(OrderTest, KeptFilterFollowsFieldsAddedLater)
{
    TDXModel model;
    TDXTable t = testsupport::makeTable(model, "DB", "T", {"A:int"});
    testsupport::addRow(t, {{"A", 1}});
    EXPECT_EQ(t.createRecordList("(A = 1) and Flag", nullptr).count(), 0);
    host::FieldDef flag;
    flag.name = QStringLiteral("Flag");
    flag.type = host::FieldType::Boolean;
    ASSERT_TRUE(t.addField(flag));
    t.records(0).setAsBoolean("Flag", true);
    EXPECT_EQ(t.createRecordList("(A = 1) and Flag", nullptr).count(), 1);
    t.records(0).setAsBoolean("Flag", false);
    EXPECT_EQ(t.createRecordList("(A = 1) and Flag", nullptr).count(), 0);
}

// A list holds records of one model by reference to it, and turns into plain handles when a
// record of another model joins.
TEST(RecordListTest, HoldsRecordsOfOneModelOrOfSeveral)
{
    TDXModel first, second;
    TDXTable a = testsupport::makeTable(first, "DB", "A", {"Name"});
    TDXTable b = testsupport::makeTable(second, "DB", "B", {"Name"});
    const TDXRecord a1 = testsupport::addRow(a, {{"Name", "a1"}});
    const TDXRecord a2 = testsupport::addRow(a, {{"Name", "a2"}});
    const TDXRecord b1 = testsupport::addRow(b, {{"Name", "b1"}});

    TDXRecordList same = a.createRecordList("", nullptr);
    ASSERT_EQ(same.records(), (QVector<TDXRecord>{a1, a2}));
    same.append(a1); // after the handles were made
    EXPECT_EQ(same.records(), (QVector<TDXRecord>{a1, a2, a1}));

    TDXRecordList mixed;
    mixed.append(TDXRecord());
    mixed.append(a1);
    mixed.append(b1);
    mixed.append(a2);
    ASSERT_EQ(mixed.count(), 4);
    EXPECT_TRUE(mixed.items(0).isNull());
    EXPECT_EQ(mixed.items(1), a1);
    EXPECT_EQ(mixed[2].asString("Name"), "b1");
    EXPECT_EQ(mixed.records(), (QVector<TDXRecord>{TDXRecord(), a1, b1, a2}));
    EXPECT_TRUE(mixed.items(4).isNull());
}
