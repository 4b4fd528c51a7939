#pragma once

// The host's expression language: display expressions, visibility conditions and the record and
// field conditions of grid rules. Grammar, precedence, null rules and functions are described in
// docs/expressions.md.
//
// A text is compiled once into an Expression; evaluating it for a record does no parsing and
// allocates nothing beyond the value it answers (a text value, or FloatToStr's result).

#include "host/engine/tdx.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace host {

// Why a text does not compile: the 0-based position in the text as given (a leading "=" counts)
// and a message people read.
struct HOST_EXPORT ExpressionError {
    int position = -1;
    QString message;
    bool isNull() const { return position < 0; }
};

// Nesting deeper than this (parentheses, function arguments, not) is refused with a parse
// error, so no text can exhaust the stack of the parser or the evaluator.
constexpr int kExpressionMaxDepth = 100;

class HOST_EXPORT Expression {
public:
    struct Node;

    // Compiles a text; a leading "=" is skipped. Null, with *error filled when given, for a text
    // that does not parse (an empty text does not parse either).
    static std::shared_ptr<const Expression> compile(const QString &text,
                                                     ExpressionError *error = nullptr);

    ~Expression();
    Expression(const Expression &) = delete;
    Expression &operator=(const Expression &) = delete;

    QString text() const { return m_text; }

    // The value for a record: an invalid QVariant for null, else a bool, an integer, a double or
    // a text. Names in *names (e.g. "FieldName" for a rule's field condition) are looked up,
    // without regard to letter case, before the record's fields. A fault while evaluating
    // (FloatToStr of a text that is no number) answers null and sets *fault when given.
    QVariant evaluate(const TDXRecord &record, const QVariantHash *names = nullptr,
                      QString *fault = nullptr) const;
    // The value read as a condition: null, false, 0, an empty text and a fault are false.
    bool isTrue(const TDXRecord &record, const QVariantHash *names = nullptr,
                QString *fault = nullptr) const;

private:
    Expression();
    friend struct ExpressionCompiler;
    QString m_text;
    std::vector<Node> m_nodes;
    std::vector<int> m_args; // operands of and/or and function arguments, by node
    int m_root = -1;
};

// Each distinct text compiled once and kept. A text that does not compile is kept with its
// error, so asking again costs a lookup.
class HOST_EXPORT ExpressionCache {
public:
    // The compiled text, or null with *error filled.
    std::shared_ptr<const Expression> get(const QString &text, ExpressionError *error = nullptr);
    int size() const { return m_items.size(); }

private:
    struct Item {
        std::shared_ptr<const Expression> expression;
        ExpressionError error;
    };
    QHash<QString, Item> m_items;
};

// Truthiness of a value as conditions read it (see Expression::isTrue).
HOST_EXPORT bool isTrueValue(const QVariant &value);
// The shortest text that reads back as the same number: 2, 1.5, 0.1.
HOST_EXPORT QString floatToStr(double value);

} // namespace host
