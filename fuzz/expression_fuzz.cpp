// The host's expression language: any text either compiles or is refused at a place inside
// it; a compiled expression evaluates over every record of a small fixed table, the same way
// each time, and reads as a condition the way its value does.

#include "fuzz_support.h"
#include "sample_table.h"

#include "host/engine/expression.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    host::ExpressionError error;
    const std::shared_ptr<const host::Expression> expression =
        host::Expression::compile(text, &error);
    if (!expression) {
        fuzz::check(error.position >= 0 && error.position <= text.size() &&
                        !error.message.isEmpty(),
                    "a refused text names a place inside it", text.toUtf8());
        return 0;
    }
    const TDXTable table = fuzz::makeTable();
    const QVariantHash names{{QStringLiteral("FieldName"), QStringLiteral("Code")}};
    for (int r = -1; r < table.recordCount(); ++r) { // -1: a null record
        const TDXRecord record = table.records(r);
        QString fault;
        const QVariant value = expression->evaluate(record, &names, &fault);
        QString againFault;
        const QVariant again = expression->evaluate(record, &names, &againFault);
        fuzz::check(value == again && value.isValid() == again.isValid() && fault == againFault,
                    "an expression evaluates the same way twice", text.toUtf8());
        const bool truth = expression->isTrue(record, &names);
        fuzz::check(truth == (fault.isEmpty() && host::isTrueValue(value)),
                    "a condition reads as its value", text.toUtf8());
    }
    return 0;
}
