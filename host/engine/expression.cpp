/*
 * Turns condition and display texts into node lists and evaluates them against records.
 * ExpressionCompiler is a recursive-descent parser that writes nodes and argument indexes into an
 * Expression; compile hands it out only after the whole text has parsed, and it is const from then
 * on. For each call to evaluate or isTrue, a short-lived Evaluator walks the nodes from the root,
 * reading fields and linked records into Val, the value type the steps share. Faults travel upward
 * as a kind of Val, not as exceptions, and end as null or false. The nodes also carry lookup
 * caches that evaluation fills, so the rows of one table share the cost of finding a field.
 */
#include "host/engine/expression.h"

#include "host/engine/internal/tdx_data.h"

#include <QLocale>

#include <cmath>
#include <cstring>

namespace host {

namespace {

enum class Cmp : quint8 { Eq, Ne, Lt, Gt, Le, Ge };

// A value while evaluating. Copying the text shares it; nothing here allocates.
struct Val {
    // Tells which one of the members below holds the value; the others keep their defaults. Fault
    // marks a failed evaluation and is passed up unchanged, apart from null, so that it can't be
    // mistaken for a real value.
    enum Kind : quint8 { Null, Bool, Int, Float, Text, Fault } kind = Null;
    bool b = false;
    qint64 i = 0;
    double d = 0;
    QString s;

    static Val boolean(bool v)
    {
        Val r;
        r.kind = Bool;
        r.b = v;
        return r;
    }
    // Truth values count as numbers here, so true = 1 holds and false < 1 holds.
    bool isNumeric() const { return kind == Bool || kind == Int || kind == Float; }
    // Meant for values that pass isNumeric; for a null or a text it would answer 0, which compare
    // avoids by testing the kinds first.
    double number() const { return kind == Float ? d : kind == Int ? double(i) : b ? 1 : 0; }
};

Val fromVariant(const QVariant &v)
{
    Val r;
    // Tested before the null check: a null QString, which is what parseText passes on for '', must
    // count as an empty text and not as null.
    if (v.userType() == QMetaType::QString) {
        r.kind = Val::Text;
        r.s = v.toString();
        return r;
    }
    if (!v.isValid() || v.isNull())
        return r;
    switch (v.userType()) {
    case QMetaType::Bool:
        r.kind = Val::Bool;
        r.b = v.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        r.kind = Val::Int;
        r.i = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        r.kind = Val::Float;
        r.d = v.toDouble();
        break;
    // Types without a kind of their own, such as dates, are compared and tested as their text.
    default:
        r.kind = Val::Text;
        r.s = v.toString();
        break;
    }
    return r;
}

QVariant toVariant(const Val &v)
{
    switch (v.kind) {
    case Val::Bool:
        return v.b;
    case Val::Int:
        // Integers that fit go out as a plain int and larger ones keep 64 bits: 2147483647 becomes
        // an int, 2147483648 stays a qint64.
        return v.i >= std::numeric_limits<int>::min() && v.i <= std::numeric_limits<int>::max()
                   ? QVariant(int(v.i))
                   : QVariant(v.i);
    case Val::Float:
        return v.d;
    case Val::Text:
        // A null QString would read as a null variant; an empty text is a text.
        return v.s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(v.s);
    case Val::Null:
    case Val::Fault:
        break;
    }
    return QVariant();
}

bool truth(const Val &v)
{
    switch (v.kind) {
    case Val::Bool:
        return v.b;
    case Val::Int:
        return v.i != 0;
    case Val::Float:
        return v.d != 0;
    // Only the length counts, so the text '0' is true although the number 0 is false.
    case Val::Text:
        return !v.s.isEmpty();
    case Val::Null:
    case Val::Fault:
        break;
    }
    return false;
}

// The whole trimmed text must be a number: ' 12 ' reads as 12, '12px' fails. *out is written on
// failure too, so callers must look at the result first.
bool readsAsNumber(const QString &text, double *out)
{
    bool ok = false;
    *out = text.trimmed().toDouble(&ok);
    return ok;
}

// One operator table for integers, doubles and the sign that QString::compare answers, which is
// tested against 0.
template <class T> bool ordered(Cmp op, const T &a, const T &b)
{
    switch (op) {
    case Cmp::Eq:
        return a == b;
    case Cmp::Ne:
        return a != b;
    case Cmp::Lt:
        return a < b;
    case Cmp::Gt:
        return a > b;
    case Cmp::Le:
        return a <= b;
    case Cmp::Ge:
        return a >= b;
    }
    return false;
}

// Null is tested with = and <> only; values that cannot be compared compare false.
bool compare(Cmp op, const Val &x, const Val &y)
{
    if (x.kind == Val::Null || y.kind == Val::Null) {
        // At least one side is null here, so equal kinds mean that both are. null = null is true,
        // null <> 5 is true, and null < 5 is false.
        const bool bothNull = x.kind == y.kind;
        return op == Cmp::Eq ? bothNull : op == Cmp::Ne ? !bothNull : false;
    }
    // Two integers are compared as integers, since a double can't tell apart all 64-bit values.
    if (x.kind == Val::Int && y.kind == Val::Int)
        return ordered(op, x.i, y.i);
    // A mix of integer, float and truth value is compared as doubles.
    if (x.isNumeric() && y.isNumeric())
        return ordered(op, x.number(), y.number());
    // Letter case counts, and the order is that of the character codes, not of a language.
    if (x.kind == Val::Text && y.kind == Val::Text)
        return ordered(op, QString::compare(x.s, y.s), 0);
    // A text against a number compares as numbers: '12' = 12 is true. A text that is no number
    // makes each operator false, even <>, so 'abc' <> 12 is false.
    double n = 0;
    if (x.kind == Val::Text && y.isNumeric())
        return readsAsNumber(x.s, &n) && ordered(op, n, y.number());
    if (y.kind == Val::Text && x.isNumeric())
        return readsAsNumber(y.s, &n) && ordered(op, x.number(), n);
    return false;
}

} // namespace

struct Expression::Node {
    // The kind decides which members below are used. Children are added before their parent, so a
    // node refers only to nodes with lower indexes.
    enum Kind : quint8 { Literal, Field, Link, Not, And, Or, Compare, Iif, FloatToStr } kind;
    explicit Node(Kind k) : kind(k) {}
    Cmp op = Cmp::Eq;
    // Indexes into m_nodes, not pointers, because the vector moves its nodes as it grows. -1 means
    // not set.
    int a = -1, b = -1;             // operands of not and of comparisons
    int argBegin = 0, argCount = 0; // into m_args: and/or operands, function arguments
    Val literal;
    QString name; // the field; for links the field of the linked record
    QString link; // the link field of the row's record
    // Lookups cached per table: rows of one grid come from one table, so the hash lookup of a
    // name runs once per grid, not once per cell.
    mutable const TableData *table = nullptr;
    // Belongs to name in a Field node and to link in a Link node; the target members below serve
    // the linked record's field.
    mutable int field = -1;
    mutable QString fieldName; // the schema's own text of that field's name, shared
    mutable const TableData *target = nullptr;
    mutable int targetField = -1;
    mutable QString targetFieldName;
    mutable const TableData *linkOwner = nullptr;
    mutable const TableData *linkTable = nullptr;
};

namespace {

// The field index of a name in a table, through a one-entry cache that is checked against the
// schema, so a cache left from another model can never pick a wrong field. The cache holds the
// schema's own name text: while it is held its storage cannot be reused, so the same storage in
// the schema is the same name, and the check costs a pointer comparison.
int cachedField(const TableData *table, const QString &name, const TableData *&cacheTable,
                int &cacheField, QString &cacheName)
{
    // A field that was not found is cached as -1 and fails this test, so a missing name is looked
    // up again on each call.
    if (table == cacheTable && cacheField >= 0 && cacheField < table->fields.size()) {
        const QString &current = table->fields.at(cacheField).name;
        // The pointer test is the usual hit. When the schema holds the same name in other storage,
        // the text comparison still accepts the entry.
        if (current.constData() == cacheName.constData() || current == name)
            return cacheField;
    }
    cacheTable = table;
    cacheField = engine::fieldIndex(table, name);
    cacheName = cacheField >= 0 ? table->fields.at(cacheField).name : QString();
    return cacheField;
}

// A stored value read straight into a Val, as engine::storedValue reads it but without a QVariant
// in between: the key field answers the id, an unset slot null.
Val storedVal(const RecordData *record, int field)
{
    const TableData *table = record->table;
    Val r;
    // Must come before the slot is looked at: the key's value is the record's id.
    if (field == table->keyField) {
        r.kind = Val::Int;
        r.i = record->id;
        return r;
    }
    if (!record->holds(field))
        return r;
    const quint64 bits = *record->valueSlot(field);
    switch (table->fields.at(field).type) {
    case FieldType::Integer:
        r.kind = Val::Int;
        // The slot is 64 bits wide but an integer field is an int, so the value is narrowed and
        // its sign kept: a slot with all bits set reads as -1.
        r.i = int(qint64(bits));
        break;
    case FieldType::Float:
        r.kind = Val::Float;
        // The slot holds the bit pattern of the double. A cast would convert the pattern as if it
        // were a whole number, so the bytes are copied.
        std::memcpy(&r.d, &bits, sizeof(r.d));
        break;
    case FieldType::Boolean:
        r.kind = Val::Bool;
        r.b = bits != 0;
        break;
    case FieldType::String:
        r.kind = Val::Text;
        r.s = record->textAt(field);
        break;
    // A field of this type has no single value to compare or show and reads as null.
    case FieldType::Table:
        break;
    }
    return r;
}

// The table a link field points at, cached per table of the row like the field index.
const TableData *linkTarget(const TableData *table, int linkField, const TableData *&cacheOwner,
                            const TableData *&cacheTarget)
{
    // A null target is a cached answer too, so a link without a target table is resolved once and
    // not for each row.
    if (table == cacheOwner)
        return cacheTarget;
    const QString &targetName = table->fields.at(linkField).linkTable;
    cacheOwner = table;
    // A table that links to itself is answered directly, without a search by name.
    cacheTarget = targetName.isEmpty() || !table->database ? nullptr
                  : targetName == table->name
                      ? table
                      : engine::linkTarget(table->model, table->database, targetName);
    return cacheTarget;
}

} // namespace

// ---- Compiler ---------------------------------------------------------------------------------

struct ExpressionCompiler {
    // Keeps references only, so the text and the expression must outlive the compiler. Each parse
    // method starts at pos, writes a node index to *result and answers true, or records an error
    // and answers false. A false ends the whole compile, which is why neither pos nor depth is put
    // back on failure.
    ExpressionCompiler(const QString &t, Expression &e) : text(t), out(e) {}
    const QString &text;
    Expression &out;
    int pos = 0;
    int depth = 0;
    ExpressionError error;

    // Keeps the first error only and always answers false, so that a parse method can return its
    // result directly.
    bool failAt(int at, const QString &message)
    {
        if (error.isNull()) {
            error.position = at;
            error.message = message;
        }
        return false;
    }

    // Past the end this answers a null character, which is no digit, letter or operator, so
    // callers can look ahead without checking the length.
    QChar peek(int ahead = 0) const
    {
        return pos + ahead < text.size() ? text.at(pos + ahead) : QChar();
    }
    void skipSpace()
    {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
    }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // Callers test identStart first; otherwise the name could come out empty or start with a
    // digit.
    QString identifier()
    {
        const int start = pos;
        while (pos < text.size() && identPart(text.at(pos)))
            ++pos;
        return text.mid(start, pos - start);
    }
    // The keyword at the current position (not consumed), or false.
    bool atKeyword(const char *word) const
    {
        const int n = int(qstrlen(word));
        if (text.midRef(pos, n).compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, or a field named "order" would be read as the keyword "or".
        return pos + n >= text.size() || !identPart(text.at(pos + n));
    }

    // Answers the index of the new node. References into m_nodes must not be kept across a call,
    // since adding can move the nodes.
    int add(Expression::Node node)
    {
        out.m_nodes.push_back(std::move(node));
        return int(out.m_nodes.size()) - 1;
    }
    int literal(const QVariant &value)
    {
        Expression::Node n(Expression::Node::Literal);
        n.literal = fromVariant(value);
        return add(std::move(n));
    }

    // Each successful call needs a matching --depth once the nested part is parsed. With a limit
    // of 100, a hundred nested parentheses pass and the next one is refused at its own position.
    bool enter(int at)
    {
        if (++depth > kExpressionMaxDepth)
            return failAt(at,
                          QStringLiteral("nested deeper than %1 levels").arg(kExpressionMaxDepth));
        return true;
    }

    // and / or: one node over all operands of a chain, so a long chain adds no depth.
    bool chain(Expression::Node::Kind kind, const char *keyword,
               bool (ExpressionCompiler::*next)(int *), int *result)
    {
        std::vector<int> operands(1);
        if (!(this->*next)(&operands[0]))
            return false;
        for (;;) {
            skipSpace();
            if (!atKeyword(keyword))
                break;
            pos += int(qstrlen(keyword));
            int operand = -1;
            if (!(this->*next)(&operand))
                return false;
            operands.push_back(operand);
        }
        // Without a keyword there is no chain, and the operand goes up as it is; most levels of
        // the grammar add no node this way.
        if (operands.size() == 1) {
            *result = operands[0];
            return true;
        }
        Expression::Node n{kind};
        // Appended only after all operands are parsed, because nested chains append their own
        // first and each run must stay unbroken. In "a or b and c" the fields are nodes 0, 1 and
        // 2; "and" becomes node 3 with arguments 1, 2, then "or" stores 0, 3 from argBegin 2.
        n.argBegin = int(out.m_args.size());
        n.argCount = int(operands.size());
        out.m_args.insert(out.m_args.end(), operands.begin(), operands.end());
        *result = add(std::move(n));
        return true;
    }

    // Precedence comes from who calls whom: or calls and, which calls not, then comparison, then
    // primary. The later in this row, the tighter it binds.
    bool parseOr(int *result)
    {
        return chain(Expression::Node::Or, "or", &ExpressionCompiler::parseAnd, result);
    }
    bool parseAnd(int *result)
    {
        return chain(Expression::Node::And, "and", &ExpressionCompiler::parseNot, result);
    }

    // Binds looser than a comparison: "not a = 1" means not (a = 1). It calls itself for "not not
    // a", and each "not" counts as one level of depth.
    bool parseNot(int *result)
    {
        skipSpace();
        if (!atKeyword("not"))
            return parseComparison(result);
        const int at = pos;
        pos += 3;
        int operand = -1;
        if (!enter(at) || !parseNot(&operand))
            return false;
        --depth;
        Expression::Node n(Expression::Node::Not);
        n.a = operand;
        *result = add(std::move(n));
        return true;
    }

    // Consumes only white space when there is no operator. The two-character operators are tested
    // first; otherwise "<=" would be taken as "<" and its "=" refused as the start of a value.
    bool comparisonOperator(Cmp *op)
    {
        skipSpace();
        const QChar c = peek(), d = peek(1);
        if (c == QLatin1Char('=')) {
            *op = Cmp::Eq;
            pos += 1;
        } else if (c == QLatin1Char('<') && d == QLatin1Char('>')) {
            *op = Cmp::Ne;
            pos += 2;
        } else if (c == QLatin1Char('<') && d == QLatin1Char('=')) {
            *op = Cmp::Le;
            pos += 2;
        } else if (c == QLatin1Char('>') && d == QLatin1Char('=')) {
            *op = Cmp::Ge;
            pos += 2;
        } else if (c == QLatin1Char('<')) {
            *op = Cmp::Lt;
            pos += 1;
        } else if (c == QLatin1Char('>')) {
            *op = Cmp::Gt;
            pos += 1;
        } else {
            return false;
        }
        return true;
    }

    // One comparison at most: "a = b = c" does not parse.
    bool parseComparison(int *result)
    {
        int left = -1;
        if (!parsePrimary(&left))
            return false;
        Cmp op = Cmp::Eq;
        if (!comparisonOperator(&op)) {
            *result = left;
            return true;
        }
        int right = -1;
        if (!parsePrimary(&right))
            return false;
        Expression::Node n(Expression::Node::Compare);
        n.op = op;
        n.a = left;
        n.b = right;
        *result = add(std::move(n));
        return true;
    }

    // A minus sign is part of the literal; the grammar has no arithmetic.
    bool parseNumber(int *result)
    {
        const int start = pos;
        if (peek() == QLatin1Char('-'))
            ++pos;
        bool integral = true;
        while (peek().isDigit())
            ++pos;
        if (peek() == QLatin1Char('.')) {
            integral = false;
            ++pos;
            while (peek().isDigit())
                ++pos;
        }
        // An exponent counts only if a digit follows. "2e" therefore stops after the 2, and the
        // "e" is reported as text after the end.
        if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) &&
            (peek(1).isDigit() ||
             ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && peek(2).isDigit()))) {
            integral = false;
            // Skips the "e" and the character after it, which is a sign or the first digit; the
            // loop takes the rest.
            pos += 2;
            while (peek().isDigit())
                ++pos;
        }
        const QStringRef digits = text.midRef(start, pos - start);
        bool ok = false;
        // Whole numbers too large for 64 bits fall through and are read as doubles:
        // 9223372036854775808 is one more than fits and becomes a float.
        if (integral) {
            const qlonglong i = digits.toLongLong(&ok);
            if (ok) {
                *result = literal(i >= std::numeric_limits<int>::min() &&
                                          i <= std::numeric_limits<int>::max()
                                      ? QVariant(int(i))
                                      : QVariant(i));
                return true;
            }
        }
        const double d = digits.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return failAt(start, QStringLiteral("malformed number"));
        *result = literal(d);
        return true;
    }

    bool parseText(int *result)
    {
        // The opening quote's position is kept because an unterminated text is reported there, not
        // at the end.
        const int start = pos++;
        QString value;
        for (;;) {
            if (pos >= text.size())
                return failAt(start, QStringLiteral("unterminated text"));
            const QChar c = text.at(pos++);
            if (c == QLatin1Char('\'')) {
                // A doubled quote stands for one quote in the text, so 'it''s' gives it's; a
                // single one ends it.
                if (peek() != QLatin1Char('\''))
                    break;
                ++pos;
            }
            value.append(c);
        }
        *result = literal(value);
        return true;
    }

    // Called with pos on the "(" and at on the function's name, where an unknown name or a wrong
    // argument count is reported. Names are matched without regard to letter case.
    bool parseArguments(const QString &function, int at, int *result)
    {
        const QString lower = function.toLower();
        Expression::Node n(Expression::Node::Iif);
        int wanted = 3;
        if (lower == QLatin1String("floattostr")) {
            n.kind = Expression::Node::FloatToStr;
            wanted = 1;
        } else if (lower != QLatin1String("iif")) {
            return failAt(at, QStringLiteral("unknown function %1").arg(function));
        }
        ++pos; // "("
        if (!enter(at))
            return false;
        std::vector<int> args;
        skipSpace();
        // Lets "iif()" through as an empty list, so that it is refused for its count. After a
        // comma an argument is required, so "iif(a,)" fails at the ")".
        if (peek() != QLatin1Char(')')) {
            for (;;) {
                int arg = -1;
                if (!parseOr(&arg))
                    return false;
                args.push_back(arg);
                skipSpace();
                if (peek() == QLatin1Char(',')) {
                    ++pos;
                    continue;
                }
                break;
            }
        }
        if (peek() != QLatin1Char(')'))
            return failAt(pos, QStringLiteral("expected \",\" or \")\""));
        ++pos;
        --depth;
        // The evaluator reads the arguments without checking how many there are, so the count has
        // to be right before the node is added.
        if (int(args.size()) != wanted)
            return failAt(at, QStringLiteral("%1 takes %2 argument%3, not %4")
                                  .arg(function)
                                  .arg(wanted)
                                  .arg(wanted == 1 ? "" : "s")
                                  .arg(args.size()));
        n.argBegin = int(out.m_args.size());
        n.argCount = int(args.size());
        out.m_args.insert(out.m_args.end(), args.begin(), args.end());
        *result = add(std::move(n));
        return true;
    }

    bool parsePrimary(int *result)
    {
        skipSpace();
        const int at = pos;
        const QChar c = peek();
        if (c.isNull())
            return failAt(at, QStringLiteral("expected a value"));
        // A minus counts only directly before a digit or a dot: "-5" and "-.5" are numbers, while
        // "-a" is refused as unexpected.
        if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit()) ||
            (c == QLatin1Char('-') && (peek(1).isDigit() || peek(1) == QLatin1Char('.'))))
            return parseNumber(result);
        if (c == QLatin1Char('\''))
            return parseText(result);
        if (c == QLatin1Char('(')) {
            ++pos;
            if (!enter(at) || !parseOr(result))
                return false;
            skipSpace();
            if (peek() != QLatin1Char(')'))
                return failAt(pos, QStringLiteral("expected \")\""));
            ++pos;
            --depth;
            return true;
        }
        // A link is written without spaces, as in ~owner.name, and follows one step only: in
        // ~a.b.c the ".c" is left over and refused.
        if (c == QLatin1Char('~')) {
            ++pos;
            if (!identStart(peek()))
                return failAt(pos, QStringLiteral("expected a link field after \"~\""));
            Expression::Node n(Expression::Node::Link);
            n.link = identifier();
            if (peek() != QLatin1Char('.') || !identStart(peek(1)))
                return failAt(pos,
                              QStringLiteral("expected \".\" and a field after ~%1").arg(n.link));
            ++pos;
            n.name = identifier();
            *result = add(std::move(n));
            return true;
        }
        if (!identStart(c))
            return failAt(at, QStringLiteral("unexpected \"%1\"").arg(c));
        // Keywords can't name fields. Without this test the second word of "a and and b" would be
        // taken as a field called "and".
        for (const char *word : {"and", "or", "not"}) {
            if (atKeyword(word))
                return failAt(at, QStringLiteral("expected a value before \"%1\"").arg(word));
        }
        const QString name = identifier();
        const QString lower = name.toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("false")) {
            *result = literal(lower == QLatin1String("true"));
            return true;
        }
        if (lower == QLatin1String("null")) {
            *result = literal(QVariant());
            return true;
        }
        // Space is allowed between a function's name and its "(".
        skipSpace();
        if (peek() == QLatin1Char('('))
            return parseArguments(name, at, result);
        // The name is not checked against a table, since none is known while compiling; an unknown
        // field evaluates to null.
        Expression::Node n(Expression::Node::Field);
        n.name = name;
        *result = add(std::move(n));
        return true;
    }

    bool run()
    {
        // Only a "=" at the very start is skipped. pos goes on counting from the start of the
        // text, so error positions include it.
        pos = text.startsWith(QLatin1Char('=')) ? 1 : 0;
        int root = -1;
        if (!parseOr(&root))
            return false;
        skipSpace();
        // A complete expression followed by more text is refused. "a = b = c" stops here at the
        // second "=", and the message quotes up to 12 characters.
        if (pos < text.size())
            return failAt(pos, QStringLiteral("unexpected \"%1\" after the end of the expression")
                                   .arg(text.mid(pos, 12)));
        out.m_root = root;
        return true;
    }
};

// ---- Evaluation -------------------------------------------------------------------------------

namespace {

// Lives for one evaluation and owns none of what it points to. record, names and fault may each be
// null.
struct Evaluator {
    const std::vector<Expression::Node> &nodes;
    const std::vector<int> &args;
    const RecordData *record;
    const QVariantHash *names;
    QString *fault;

    Val faultWith(const QString &message) const
    {
        // The first message stays. A string that already holds text is not overwritten, so a
        // caller that reuses one must clear it to see a new message.
        if (fault && fault->isEmpty())
            *fault = message;
        Val v;
        v.kind = Val::Fault;
        return v;
    }

    Val field(const Expression::Node &n) const
    {
        if (names) {
            // Walks all entries because a hash lookup would respect letter case. A match hides the
            // record's field of that name even if its value is null.
            for (auto it = names->constBegin(); it != names->constEnd(); ++it) {
                if (it.key().compare(n.name, Qt::CaseInsensitive) == 0)
                    return fromVariant(it.value());
            }
        }
        if (!record)
            return Val();
        const int index = cachedField(record->table, n.name, n.table, n.field, n.fieldName);
        return index < 0 ? Val() : storedVal(record, index);
    }

    // Follows the link field to a record of the target table and reads one field there. Any step
    // that finds nothing answers null, not a fault, and the caller's names are not consulted.
    Val link(const Expression::Node &n) const
    {
        if (!record)
            return Val();
        const int linkIndex = cachedField(record->table, n.link, n.table, n.field, n.fieldName);
        if (linkIndex < 0)
            return Val();
        const TableData *table = linkTarget(record->table, linkIndex, n.linkOwner, n.linkTable);
        const Val id = storedVal(record, linkIndex);
        // The linked id may be stored as a number or as text: '17' gives 17. A null or a text that
        // is no integer gives 0, which counts as no link.
        const int key = id.kind == Val::Int     ? int(id.i)
                        : id.kind == Val::Float ? int(id.d)
                        : id.kind == Val::Text  ? id.s.toInt()
                                                : 0;
        const RecordData *target = table && key != 0 ? table->byId.value(key) : nullptr;
        if (!target)
            return Val();
        const int index =
            cachedField(target->table, n.name, n.target, n.targetField, n.targetFieldName);
        return index < 0 ? Val() : storedVal(target, index);
    }

    // Null becomes an empty text and a fault passes through. A text is read as a number and
    // written again, so '1.50' gives 1.5; other texts and truth values are faults.
    Val floatToStr(const Val &v) const
    {
        Val r;
        r.kind = Val::Text;
        double d = 0;
        switch (v.kind) {
        case Val::Null:
            return r;
        case Val::Fault:
            return v;
        case Val::Int:
            r.s = QString::number(v.i);
            return r;
        case Val::Float:
            r.s = host::floatToStr(v.d);
            return r;
        case Val::Text:
            if (!readsAsNumber(v.s, &d))
                return faultWith(QStringLiteral("FloatToStr needs a number, not '%1'").arg(v.s));
            r.s = host::floatToStr(d);
            return r;
        case Val::Bool:
            break;
        }
        return faultWith(QStringLiteral("FloatToStr needs a number, not a truth value"));
    }

    Val eval(int index) const
    {
        const Expression::Node &n = nodes[size_t(index)];
        switch (n.kind) {
        case Expression::Node::Literal:
            return n.literal;
        case Expression::Node::Field:
            return field(n);
        case Expression::Node::Link:
            return link(n);
        case Expression::Node::Not: {
            const Val v = eval(n.a);
            // A fault stays a fault. Turning it into false and negating that would make a failed
            // condition true.
            return v.kind == Val::Fault ? v : Val::boolean(!truth(v));
        }
        case Expression::Node::And:
        case Expression::Node::Or: {
            const bool isAnd = n.kind == Expression::Node::And;
            // Stops at the first operand that decides the result: a false one for and, a true one
            // for or. Later operands are not evaluated, so they can't raise a fault. The result is
            // a truth value, never the operand itself.
            for (int k = 0; k < n.argCount; ++k) {
                const Val v = eval(args[size_t(n.argBegin + k)]);
                if (v.kind == Val::Fault)
                    return v;
                if (truth(v) != isAnd)
                    return Val::boolean(!isAnd);
            }
            return Val::boolean(isAnd);
        }
        case Expression::Node::Compare: {
            const Val x = eval(n.a);
            if (x.kind == Val::Fault)
                return x;
            const Val y = eval(n.b);
            return y.kind == Val::Fault ? y : Val::boolean(compare(n.op, x, y));
        }
        case Expression::Node::Iif: {
            const Val c = eval(args[size_t(n.argBegin)]);
            if (c.kind == Val::Fault)
                return c;
            // The condition is at argBegin, the value for true one after it and the value for
            // false two after it. Only the chosen one is evaluated; a null condition takes the
            // second.
            return eval(args[size_t(n.argBegin + (truth(c) ? 1 : 2))]);
        }
        case Expression::Node::FloatToStr:
            return floatToStr(eval(args[size_t(n.argBegin)]));
        }
        return Val();
    }
};

} // namespace

// Defined here and not in the header because the vector of nodes needs the complete Node type.
Expression::Expression() = default;
Expression::~Expression() = default;

std::shared_ptr<const Expression> Expression::compile(const QString &text, ExpressionError *error)
{
    // The constructor is private, so std::make_shared can't call it.
    std::shared_ptr<Expression> expression(new Expression());
    expression->m_text = text;
    ExpressionCompiler compiler(text, *expression);
    if (!compiler.run()) {
        if (error)
            *error = compiler.error;
        return nullptr;
    }
    // Clears an error left in the caller's variable by an earlier compile.
    if (error)
        *error = ExpressionError();
    return expression;
}

QVariant Expression::evaluate(const TDXRecord &record, const QVariantHash *names,
                              QString *fault) const
{
    // Holds only for an expression without a root, which compile never hands out.
    if (m_root < 0)
        return QVariant();
    const Evaluator e{m_nodes, m_args, HandleAccess::record(record), names, fault};
    return toVariant(e.eval(m_root));
}

bool Expression::isTrue(const TDXRecord &record, const QVariantHash *names, QString *fault) const
{
    if (m_root < 0)
        return false;
    const Evaluator e{m_nodes, m_args, HandleAccess::record(record), names, fault};
    // Tests the value directly without building a QVariant; null and a fault both come out as
    // false.
    return truth(e.eval(m_root));
}

// The key is the exact text, so "=a" and "a" are compiled and kept separately. The caller shares
// ownership, so an expression stays valid even after the cache is gone.
std::shared_ptr<const Expression> ExpressionCache::get(const QString &text, ExpressionError *error)
{
    auto it = m_items.find(text);
    if (it == m_items.end()) {
        Item item;
        item.expression = Expression::compile(text, &item.error);
        it = m_items.insert(text, item);
    }
    if (error)
        *error = it->error;
    return it->expression;
}

bool isTrueValue(const QVariant &value)
{
    return truth(fromVariant(value));
}

QString floatToStr(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    // Whole numbers as plain digits ("25000000", never "2.5e+07").
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Reached by fractions, by whole numbers from 1e15 up and by values that are not finite. The
    // bound above keeps the cast to qint64 within range and exact.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace host
