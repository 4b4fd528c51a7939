#include "host/util/json_text.h"
#include "host/util/json_scan.h"
#include "host/util/rapidjson_config.h"

#include <cstring>

#include <string>
#include <unordered_set>
#include <vector>

namespace host {
namespace json {

QString lineColumn(const QByteArray &text, qint64 offset)
{
    offset = qBound<qint64>(0, offset, text.size());
    const char *data = text.constData();
    qint64 line = 1;
    qint64 lineStart = 0;
    for (qint64 i = 0; i < offset; ++i) {
        if (data[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    qint64 column = 1;
    for (qint64 i = lineStart; i < offset; ++i) {
        if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80)
            ++column;
    }
    return QStringLiteral("line ") + QString::number(line) + QStringLiteral(", column ") +
           QString::number(column);
}

QString syntaxFault(const QByteArray &text, int parseErrorCode, qint64 offset)
{
    const auto at = [&](qint64 i) {
        return i >= 0 && i < text.size() ? static_cast<unsigned char>(text.at(int(i))) : 0u;
    };
    QString what;
    if (offset < text.size() && at(offset) == 0) {
        what = QStringLiteral("a raw NUL character");
    } else if (offset >= text.size() &&
               parseErrorCode != rapidjson::kParseErrorDocumentRootNotSingular) {
        what = QStringLiteral("the text ends inside the document");
    } else {
        switch (static_cast<rapidjson::ParseErrorCode>(parseErrorCode)) {
        case rapidjson::kParseErrorDocumentEmpty:
            what = QStringLiteral("no value");
            break;
        case rapidjson::kParseErrorDocumentRootNotSingular:
            what = QStringLiteral("text after the document");
            break;
        case rapidjson::kParseErrorValueInvalid:
            what = QStringLiteral("not a JSON value");
            break;
        case rapidjson::kParseErrorObjectMissName:
            what = QStringLiteral("expected a key in double quotes");
            break;
        case rapidjson::kParseErrorObjectMissColon:
            what = QStringLiteral("expected ':' after a key");
            break;
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
            what = QStringLiteral("expected ',' or '}' after a member");
            break;
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
            what = QStringLiteral("expected ',' or ']' after an element");
            break;
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
            what = QStringLiteral("\\u must be followed by four hexadecimal digits");
            break;
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
            what = QStringLiteral("a lone surrogate in a \\u escape");
            break;
        case rapidjson::kParseErrorStringEscapeInvalid:
            if (at(offset) == '\\')
                what = QStringLiteral("unknown escape \\") +
                       QString::fromUtf8(text.mid(int(offset) + 1, 1));
            else
                what =
                    QStringLiteral("a raw control character U+") +
                    QString::number(at(offset), 16).rightJustified(4, QLatin1Char('0')).toUpper() +
                    QStringLiteral(" inside a text");
            break;
        case rapidjson::kParseErrorStringMissQuotationMark:
            what = QStringLiteral("a text without its closing quote");
            break;
        case rapidjson::kParseErrorStringInvalidEncoding:
            what = QStringLiteral("invalid UTF-8");
            break;
        case rapidjson::kParseErrorNumberTooBig:
            what = QStringLiteral("a number too large for a double");
            break;
        case rapidjson::kParseErrorNumberMissFraction:
            what = QStringLiteral("a number needs digits after its '.'");
            break;
        case rapidjson::kParseErrorNumberMissExponent:
            what = QStringLiteral("a number needs digits in its exponent");
            break;
        default:
            what = QStringLiteral("unexpected text");
            break;
        }
    }
    return QStringLiteral("malformed JSON: ") + what + QStringLiteral(" (") +
           lineColumn(text, offset) + QLatin1Char(')');
}

bool hasLoneSurrogate(const char *utf8, size_t size)
{
    // Surrogates encode as ED A0..BF xx; valid input never holds them, so only \u escapes can.
    const char *end = utf8 + size;
    for (const char *p = utf8; (p = static_cast<const char *>(memchr(p, '\xED', size_t(end - p))));
         ++p) {
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0)
            return true;
    }
    return false;
}

QString badString(const QByteArray &text, size_t quote, size_t *at)
{
    const char *data = text.constData();
    const size_t size = size_t(text.size());
    size_t end = quote + 1;
    while (end < size && data[end] != '"')
        end += data[end] == '\\' ? 2 : 1;
    for (size_t i = quote + 1; i + 2 < end; ++i) {
        if (data[i] == '\\' && data[i + 1] == 'u' && (data[i + 2] == 'd' || data[i + 2] == 'D')) {
            *at = i;
            return QStringLiteral("a lone surrogate in a \\u escape");
        }
        if (data[i] == '\\')
            ++i;
    }
    const size_t raw = invalidUtf8At(data + quote + 1, std::min(end, size) - quote - 1);
    *at = quote + 1 + raw;
    return QStringLiteral("invalid UTF-8");
}

namespace {

constexpr unsigned kStrict = rapidjson::kParseIterativeFlag |
                             rapidjson::kParseValidateEncodingFlag |
                             rapidjson::kParseStopWhenDoneFlag;

// Walks a document keeping the path; subclasses decide when to stop.
struct PathWalker : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PathWalker> {
    struct Step {
        bool isKey = false;
        std::string key;
        int index = -1; // elements so far in an array
    };
    std::vector<Step> path;
    const rapidjson::StringStream *stream = nullptr;
    const QByteArray *text = nullptr;

    size_t tell() const { return stream->Tell(); }

    // Called before each value; arrays count their elements.
    void beginValue()
    {
        if (!path.empty() && !path.back().isKey)
            ++path.back().index;
    }
};

struct StrictChecker : PathWalker {
    std::vector<std::unordered_set<std::string>> keys;
    QString fault;
    qint64 faultOffset = -1;

    QString place() const
    {
        QString out;
        for (const Step &s : path) {
            if (s.isKey)
                out += (out.isEmpty() ? QString() : QStringLiteral(".")) +
                       QString::fromStdString(s.key);
            else
                out += QLatin1Char('[') + QString::number(s.index) + QLatin1Char(']');
        }
        return out.isEmpty() ? QStringLiteral("top level") : out;
    }
    bool refuse(const QString &what, qint64 offset)
    {
        fault = place() + QStringLiteral(": ") + what;
        faultOffset = offset;
        return false;
    }
    bool scalar()
    {
        beginValue();
        return true;
    }
    bool Null() { return scalar(); }
    bool Bool(bool) { return scalar(); }
    bool Int(int) { return scalar(); }
    bool Uint(unsigned) { return scalar(); }
    bool Int64(int64_t) { return scalar(); }
    bool Uint64(uint64_t) { return scalar(); }
    bool Double(double) { return scalar(); }
    bool String(const char *s, rapidjson::SizeType n, bool)
    {
        beginValue();
        if (hasLoneSurrogate(s, n))
            return refuse(QStringLiteral("a lone surrogate in a \\u escape"),
                          qint64(stringAt(*text, tell())));
        return true;
    }
    bool StartObject()
    {
        beginValue();
        keys.emplace_back();
        path.push_back(Step{true, std::string(), -1});
        return true;
    }
    bool Key(const char *s, rapidjson::SizeType n, bool)
    {
        path.back().key.assign(s, n);
        const qint64 at = qint64(stringAt(*text, tell()));
        if (hasLoneSurrogate(s, n))
            return refuse(QStringLiteral("a lone surrogate in a \\u escape"), at);
        if (!keys.back().insert(path.back().key).second)
            return refuse(QStringLiteral("duplicate key \"") + QString::fromUtf8(s, int(n)) +
                              QLatin1Char('"'),
                          at);
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        keys.pop_back();
        path.pop_back();
        return true;
    }
    bool StartArray()
    {
        beginValue();
        path.push_back(Step{false, std::string(), -1});
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        path.pop_back();
        return true;
    }
};

// Finds where the value (or key) at a path starts.
struct Locator : PathWalker {
    std::vector<Step> target;
    bool wantKey = false;
    qint64 found = -1;

    bool matches() const
    {
        if (path.size() != target.size())
            return false;
        for (size_t i = 0; i < path.size(); ++i) {
            if (path[i].isKey != target[i].isKey ||
                (path[i].isKey ? path[i].key != target[i].key : path[i].index != target[i].index))
                return false;
        }
        return true;
    }
    bool at(qint64 offset)
    {
        if (!wantKey && matches()) {
            found = offset;
            return false;
        }
        return true;
    }
    bool scalar(qint64 start)
    {
        beginValue();
        return at(start);
    }
    bool Null() { return scalar(qint64(scalarAt(*text, tell()))); }
    bool Bool(bool) { return Null(); }
    bool Int(int) { return Null(); }
    bool Uint(unsigned) { return Null(); }
    bool Int64(int64_t) { return Null(); }
    bool Uint64(uint64_t) { return Null(); }
    bool Double(double) { return Null(); }
    bool String(const char *, rapidjson::SizeType, bool)
    {
        return scalar(qint64(stringAt(*text, tell())));
    }
    bool StartObject()
    {
        beginValue();
        if (!at(qint64(openAt(text->constData(), tell()))))
            return false;
        path.push_back(Step{true, std::string(), -1});
        return true;
    }
    bool Key(const char *s, rapidjson::SizeType n, bool)
    {
        path.back().key.assign(s, n);
        if (wantKey && matches()) {
            found = qint64(stringAt(*text, tell()));
            return false;
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        path.pop_back();
        return true;
    }
    bool StartArray()
    {
        beginValue();
        if (!at(qint64(openAt(text->constData(), tell()))))
            return false;
        path.push_back(Step{false, std::string(), -1});
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        path.pop_back();
        return true;
    }
};

} // namespace

QByteArray withRoomBehind(const QByteArray &text)
{
    if (text.capacity() - text.size() >= kRoomBehind)
        return text;
    QByteArray copy;
    copy.reserve(text.size() + kRoomBehind);
    copy.append(text);
    return copy;
}

QString strictFault(const QByteArray &text)
{
    const QByteArray padded = withRoomBehind(text);
    rapidjson::StringStream stream(padded.constData());
    StrictChecker checker;
    checker.stream = &stream;
    checker.text = &text;
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kStrict>(stream, checker);
    if (!checker.fault.isEmpty())
        return checker.fault + QStringLiteral(" (") + lineColumn(text, checker.faultOffset) +
               QLatin1Char(')');
    if (result.IsError())
        return syntaxFault(text, result.Code(), qint64(result.Offset()));
    const size_t end = skipSpace(padded, stream.Tell());
    if (end < size_t(text.size()))
        return syntaxFault(text, rapidjson::kParseErrorDocumentRootNotSingular, qint64(end));
    return QString();
}

qint64 offsetOf(const QByteArray &text, const QVector<QVariant> &path, bool key)
{
    const QByteArray padded = withRoomBehind(text);
    rapidjson::StringStream stream(padded.constData());
    Locator locator;
    locator.stream = &stream;
    locator.text = &text;
    locator.wantKey = key && !path.isEmpty() && path.last().type() == QVariant::String;
    for (const QVariant &step : path) {
        if (step.type() == QVariant::String)
            locator.target.push_back(PathWalker::Step{true, step.toString().toStdString(), -1});
        else
            locator.target.push_back(PathWalker::Step{false, std::string(), step.toInt()});
    }
    if (locator.target.empty())
        return qint64(skipSpace(padded, 0));
    rapidjson::Reader reader;
    reader.Parse<kStrict>(stream, locator);
    return locator.found;
}

} // namespace json
} // namespace host
