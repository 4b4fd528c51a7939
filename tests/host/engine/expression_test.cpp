// The host's expression language as one table of cases over a small fixture: a resource table
// and a line table whose ResID links to it.

#include "host/engine/expression.h"

#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

// Compiles expression texts and checks what they give: a value and its type for one record, or the
// position and reason of a refusal. Each case text is compiled by host::Expression::compile, and
// the result is evaluated against a record picked from this fixture, whose three lines differ in
// what they leave null or unresolved. Further tests cover nesting depth, faults at evaluation,
// names passed in by the caller, the cache of compiled texts, and one compiled expression used
// over several records and tables. Expected values depend on the rows set here, so a changed row
// can break cases far below.
struct Lines {
    TDXModel model = TDXModel::create();
    TDXRecord labour;   // line of resource R00001
    TDXRecord material; // line of another resource
    TDXRecord orphan;   // line whose ResID names no record

    Lines()
    {
        TDXTable res =
            testsupport::makeTable(model, "BusinessDB", "Resource",
                                   {"ResourceID:int!0", "Code", "CostTypeID:int",
                                    "_BudgetRate:float", "__BudgetRate:float", "Forced:bool"});
        TDXTable lines = testsupport::makeTable(
            model, "BusinessDB", "Line",
            {"LineID:int!0", "ResID:int>Resource", "Qty:float", "Symbol:int", "Name", "Flag:bool"});
        const TDXRecord r1 = testsupport::addRow(res, {{"Code", "R00001"},
                                                       {"CostTypeID", 1},
                                                       {"_BudgetRate", 2.5},
                                                       {"__BudgetRate", 2.0},
                                                       {"Forced", true}});
        // Both rates stay unset here. The Code differs from R00001, which sends the Material cases
        // of the IIF over ~ResID.Code into their else branch.
        const TDXRecord r2 = testsupport::addRow(res, {{"Code", "C0002"}, {"CostTypeID", 2}});
        labour = testsupport::addRow(
            lines,
            {{"ResID", r1.id()}, {"Qty", 1.5}, {"Symbol", 4}, {"Name", "it's"}, {"Flag", true}});
        // Name and Flag are left out on purpose of the null cases: "Name = null" is true on this
        // row, while "Name < 'z'" and "Name > 'a'" are both false.
        material = testsupport::addRow(lines, {{"ResID", r2.id()}, {"Qty", 0.1}, {"Symbol", 3}});
        // Only two resources exist, so 9999 resolves to nothing and "~ResID.Code" reads as null
        // instead of failing.
        orphan = testsupport::addRow(lines, {{"ResID", 9999}, {"Qty", 2}});
    }
};

// The values index the rows array in Evaluates, so both must keep the same order. NoRecord picks a
// null record, for texts that need no field or must read one as null.
enum Row { Labour, Material, Orphan, NoRecord };

struct Case {
    const char *text;
    Row row;
    // The type counts as well as the value: 12 expects an int and 250.0 a double. QString() is a
    // valid, empty text and differs from Null.
    QVariant expected; // invalid: null
};

// A default-constructed QVariant is invalid, which is how a null result is told apart. It stands
// before kCases because that table copies it during static initialization, which runs in order of
// definition within a file.
const QVariant Null;

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as raw bytes instead of its text.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.text;
}

// clang-format off
const Case kCases[] = {
    // literals
    {"12", NoRecord, 12},
    {"-1.25", NoRecord, -1.25},
    {".5", NoRecord, 0.5},
    {"1e-3", NoRecord, 0.001},
    {"2.5E+2", NoRecord, 250.0},
    {"'a''b'", NoRecord, QString("a'b")},
    {"''", NoRecord, QString()},
    {"tRUe", NoRecord, true},
    {"FALSE", NoRecord, false},
    {"NULL", NoRecord, Null},
    {"=True", NoRecord, true},
    // fields, underscores, links
    {"Qty", Labour, 1.5},
    {"qty", Labour, 1.5},
    {"Name", Labour, QString("it's")},
    {"~ResID.Code", Labour, QString("R00001")},
    {"~ResID._BudgetRate", Labour, 2.5},
    {"~ResID.__BudgetRate", Labour, 2.0},
    {"~ResID.Code", Orphan, Null},
    {"~Qty.Code", Labour, Null},   // not a link field
    {"Missing", Labour, Null},
    {"~ResID.Missing", Labour, Null},
    {"Qty", NoRecord, Null},
    // comparisons
    {"Symbol = 4", Labour, true},
    {"Symbol=4", Material, false},
    {"Symbol <> 4", Material, true},
    {"Qty < 2", Labour, true},
    {"Qty > 2", Labour, false},
    {"Qty <= 1.5", Labour, true},
    {"Qty >= 1.6", Labour, false},
    {"Qty >= 1.5", Labour, true}, // equal values
    {"Qty > 1.5", Labour, false},
    {"Qty < 1.5", Labour, false},
    {"Symbol >= 4", Labour, true},
    {"Symbol <= 4", Labour, true},
    {"'abc' < 'abd'", NoRecord, true},
    {"~ResID.Code = 'R00001'", Labour, true},
    {"~ResID.Code = 'r00001'", Labour, false}, // texts compare exactly
    {"~ResID._BudgetRate<>~ResID.__BudgetRate", Labour, true},
    {"Flag = True", Labour, true},
    {"Flag = 1", Labour, true},
    // a text and a number: the text's number if it reads as one, else false
    {"'4' = Symbol", Labour, true},
    {"'abc' = 4", NoRecord, false},
    {"'abc' <> 4", NoRecord, false},
    // null
    {"Name = null", Material, true},
    {"Name <> null", Labour, true},
    {"null = null", NoRecord, true},
    {"Name <> null", Material, false},
    {"Name < 'z'", Material, false},
    {"Name > 'a'", Material, false},
    {"~ResID.Code = null", Orphan, true},
    {"Name and True", Material, false},
    {"Name or True", Material, true},
    {"not Name", Material, true},
    // and / or / not and their precedence
    {"True and False", NoRecord, false},
    {"true or false", NoRecord, true},
    {"not True", NoRecord, false},
    {"NOT not True", NoRecord, true},
    {"not Symbol = 4", Labour, false},
    {"True or True and False", NoRecord, true},  // or (True, and(True, False))
    {"False and True or True", NoRecord, true},  // or (and(False, True), True)
    {"(True or True) and False", NoRecord, false},
    {"not False and False", NoRecord, false},    // (not False) and False
    {"Flag and Qty", Labour, true},
    {"Qty", Labour, 1.5},
    // functions
    {"IIF(Symbol = 4, 'yes', 'no')", Labour, QString("yes")},
    {"iif(Symbol = 4, 'yes', 'no')", Material, QString("no")},
    {"IIF(null, 1, 2)", NoRecord, 2},
    {"IIF(True, 1, FloatToStr('x'))", NoRecord, 1},   // the other branch is never evaluated
    {"IIF(False, FloatToStr('x'), 2)", NoRecord, 2},
    {"IIF(False, 1, FloatToStr('x'))", NoRecord, Null}, // evaluated: a fault
    {"FloatToStr(2.0)", NoRecord, QString("2")},
    {"FloatToStr(1.5)", NoRecord, QString("1.5")},
    {"FloatToStr(0.1)", NoRecord, QString("0.1")},
    {"FloatToStr(Qty)", Material, QString("0.1")},
    {"FloatToStr(-0.0)", NoRecord, QString("0")},
    {"FloatToStr(100.0)", NoRecord, QString("100")},
    {"FloatToStr(25000000.0)", NoRecord, QString("25000000")},
    {"FloatToStr(0.000125)", NoRecord, QString("0.000125")},
    {"FloatToStr(1234567.25)", NoRecord, QString("1234567.25")},
    {"FloatToStr(Symbol)", Labour, QString("4")},
    {"FloatToStr('2.50')", NoRecord, QString("2.5")},
    {"FloatToStr(null)", NoRecord, QString()},
    {"FloatToStr(Name)", Material, QString()},
    {"IIF(~ResID.Code = 'R00001', FloatToStr(Qty), '')", Labour, QString("1.5")},
    {"IIF(~ResID.Code = 'R00001', FloatToStr(Qty), '')", Material, QString()},
    {"IIF(~ResID.Code = 'R00001', FloatToStr(Qty), '')", Orphan, QString()},
};
// clang-format on

class ExpressionTable : public ::testing::TestWithParam<Case> {};

// Runs once per entry of kCases: compile, evaluate on the chosen row, then compare validity, type
// and value in that order.
TEST_P(ExpressionTable, Evaluates)
{
    // Built on the first case and shared by the later ones in the same process, so a case must not
    // change its records.
    static Lines lines;
    const Case &c = GetParam();
    host::ExpressionError error;
    const auto expression = host::Expression::compile(QString::fromUtf8(c.text), &error);
    // An assertion that ends the test, since the expression is dereferenced below.
    ASSERT_TRUE(expression) << c.text << ": " << error.message.toStdString() << " at "
                            << error.position;
    // Same order as Row; the default-constructed record at the end serves NoRecord.
    const TDXRecord rows[] = {lines.labour, lines.material, lines.orphan, TDXRecord()};
    const QVariant value = expression->evaluate(rows[c.row]);
    EXPECT_EQ(value.isValid(), c.expected.isValid()) << c.text;
    if (c.expected.isValid()) {
        // QVariant's == converts between numeric types, so an int 2 would equal a double 2.0.
        // Comparing the types first catches a result of the wrong kind.
        EXPECT_EQ(value.userType(), c.expected.userType()) << c.text;
        EXPECT_EQ(value, c.expected) << c.text << " gave " << value.toString().toStdString();
    }
}

// The generated test names end in the index of the case, so an entry added in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Cases, ExpressionTable, ::testing::ValuesIn(kCases));

struct ErrorCase {
    const char *text;
    // Counted in characters from 0, including a leading "=". A text that ends too early reports
    // its length: "(Qty = 1" has 8 characters and gives 8.
    int position;
    const char *message; // a part of the message
};

// Syntax errors point at the offending token: in "A = B = C" that is the second "=", at 6, as
// comparisons do not chain. An unknown function or a wrong argument count points at the start of
// the function's name, and an unclosed text at its opening quote.
const ErrorCase kErrors[] = {
    {"", 0, "expected a value"},
    {"=", 1, "expected a value"},
    {"  = True", 2, "unexpected \"=\""}, // "=" marks an expression only as the first character
    {"Qty =", 5, "expected a value"},
    {"(Qty = 1", 8, "expected \")\""},
    {"Qty = 1)", 7, "after the end"},
    {"'open", 0, "unterminated text"},
    {"Qty # 1", 4, "after the end"},
    {"#", 0, "unexpected"},
    {"A = B = C", 6, "after the end"},
    {"and B", 0, "before \"and\""},
    {"A and or B", 6, "before \"or\""},
    {"Sum(Qty)", 0, "unknown function Sum"},
    {"IIF(A, B)", 0, "IIF takes 3 arguments, not 2"},
    {"FloatToStr()", 0, "FloatToStr takes 1 argument, not 0"},
    {"IIF(A, B, C", 11, "expected \",\" or \")\""},
    {"~ResID", 6, "expected \".\""},
    {"~.Code", 1, "expected a link field"},
    {"=IIF(~ResID.Code = 'R00001' FloatToStr(X), '')", 28, "expected \",\" or \")\""},
};

TEST(ExpressionErrors, ReportPositionAndReason)
{
    // The checks inside do not stop the loop, so one run reports every text that fails.
    for (const ErrorCase &c : kErrors) {
        host::ExpressionError error;
        EXPECT_FALSE(host::Expression::compile(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_EQ(error.position, c.position) << c.text << ": " << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message)))
            << c.text << ": " << error.message.toStdString();
    }
}

TEST(ExpressionErrors, DeepNestingIsRefusedNotOverflowed)
{
    const int deep = 200000;
    // Three ways to nest: parentheses, a prefix operator and a function argument. Each must be
    // stopped by the depth limit before recursion uses up the stack.
    for (const QString &open :
         {QStringLiteral("("), QStringLiteral("not "), QStringLiteral("IIF(True, ")}) {
        host::ExpressionError error;
        EXPECT_FALSE(host::Expression::compile(open.repeated(deep) + "1", &error));
        // The message matters here, because the unclosed "(" and "IIF(" texts would be refused
        // even without a depth limit. The "not " text is well formed and fails by its depth alone.
        EXPECT_TRUE(error.message.contains("nested deeper")) << error.message.toStdString();
    }
    // The limit is inclusive: exactly kExpressionMaxDepth pairs of parentheses still compile.
    const QString limit = QString("(").repeated(host::kExpressionMaxDepth) + "1" +
                          QString(")").repeated(host::kExpressionMaxDepth);
    EXPECT_TRUE(host::Expression::compile(limit));
    // A long flat chain is one node, not a deep one.
    const QString chain = QStringList(QVector<QString>(50000, "True").toList()).join(" and ");
    const auto expression = host::Expression::compile(chain);
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->evaluate(TDXRecord()), QVariant(true));
}

TEST(ExpressionRules, FaultsAndNamesAndConditions)
{
    Lines lines;
    QString fault;
    const auto bad = host::Expression::compile("FloatToStr(Name)");
    // Name holds "it's", which does not read as a number, so the result is null and the fault
    // quotes the offending text. A null argument is different: it gives an empty text, as the
    // table shows.
    EXPECT_FALSE(bad->evaluate(lines.labour, nullptr, &fault).isValid());
    EXPECT_TRUE(fault.contains("it's")) << fault.toStdString();
    // As a condition, an evaluation that faults counts as false.
    EXPECT_FALSE(bad->isTrue(lines.labour));

    // Names passed beside the record supply values for identifiers, here even with a null record.
    // Without them FieldName reads as null, and null = 'DE_BudgetRate' is false.
    const QVariantHash names{{"FieldName", "DE_BudgetRate"}};
    const auto field = host::Expression::compile("(FieldName = 'DE_BudgetRate')");
    EXPECT_TRUE(field->isTrue(TDXRecord(), &names));
    EXPECT_FALSE(field->isTrue(TDXRecord()));

    // Conditions need not be boolean: the number 1.5 counts as true, while an empty text and 0
    // count as false.
    EXPECT_TRUE(host::Expression::compile("Qty")->isTrue(lines.labour));
    EXPECT_FALSE(host::Expression::compile("''")->isTrue(lines.labour));
    EXPECT_FALSE(host::Expression::compile("0")->isTrue(lines.labour));
}

TEST(ExpressionCache, CompilesEachTextOnce)
{
    host::ExpressionCache cache;
    const auto a = cache.get("Qty = 1");
    // Compares the returned pointers, so the second call must hand back the same compiled object
    // and not an equal copy.
    EXPECT_EQ(cache.get("Qty = 1"), a);
    host::ExpressionError error;
    EXPECT_FALSE(cache.get("Qty =", &error));
    EXPECT_EQ(error.position, 5);
    EXPECT_FALSE(cache.get("Qty =", &error));
    EXPECT_EQ(error.position, 5);
    // One entry for "Qty = 1" and one for "Qty =": a text that fails to compile takes a place in
    // the cache too, and asking for it twice adds no second one.
    EXPECT_EQ(cache.size(), 2);
}

// A name the table lacks reads as null on every record, and caches nothing that a later record
// of the same table could read.
TEST(ExpressionRules, AMissingFieldStaysNullRecordAfterRecord)
{
    Lines lines;
    // The -1 would show up if Missing stopped reading as null on any of the three records;
    // otherwise each one answers with its own Qty.
    const auto missing = host::Expression::compile("IIF(Missing = null, Qty, -1)");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->evaluate(lines.labour), QVariant(1.5));
    EXPECT_EQ(missing->evaluate(lines.material), QVariant(0.1));
    EXPECT_EQ(missing->evaluate(lines.orphan), QVariant(2.0));
}

// The cached field index of an expression must follow the table the record comes from.
TEST(ExpressionRules, OneExpressionOverTablesOfDifferentSchemas)
{
    TDXModel model = TDXModel::create();
    TDXTable a = testsupport::makeTable(model, "DB", "A", {"AID:int!0", "X:int", "Y:int"});
    // X and Y swap places between the tables: X is at index 1 in A and 2 in B. An index kept from
    // A would read Y from rb and give 4 instead of 3.
    TDXTable b = testsupport::makeTable(model, "DB", "B", {"BID:int!0", "Y:int", "X:int"});
    const TDXRecord ra = testsupport::addRow(a, {{"X", 1}, {"Y", 2}});
    const TDXRecord rb = testsupport::addRow(b, {{"X", 3}, {"Y", 4}});
    const auto x = host::Expression::compile("X");
    // The second round goes back to A after B was read, so the switch is checked in both
    // directions.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(x->evaluate(ra), QVariant(1));
        EXPECT_EQ(x->evaluate(rb), QVariant(3));
    }
}

} // namespace
