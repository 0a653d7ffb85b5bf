/*
 * Resolves the "{{path}}" placeholders of a print template and evaluates its conditions against a
 * JSON document. Texts and conditions are first parsed into small structures, kept in a cache per
 * thread, and then run against the data given with each call. Placeholders and condition operands
 * share one path walk, in which a loop's variables hide document keys of the same name. Conditions
 * fail softly: an error is logged and counts as false, while resolveTemplate throws when a
 * placeholder holds something other than text, number or null.
 */
#include "services/print/template_helper/print_template_parser.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "utils/decimal.h"

#include <QHash>
#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

#include <cmath>

namespace {

// Matches word characters joined by dots with no blanks, so "{{bill.total}}" is a placeholder
// while "{{ bill.total }}" stays in the output as plain text.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{\{(\w+(?:\.\w+)*)\}\})"));
    return pattern;
}

// Accepts plain decimals such as "-3.50"; "+1", ".5" and "1e5" do not match and are then treated
// as paths or texts.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    return pattern;
}

const QRegularExpression &simpleVariablePattern()
{
    // The trailing "($$)?" of the template language adds nothing; kept so
    // that the same texts match.
    static const QRegularExpression pattern(QStringLiteral(R"(^[a-zA-Z0-9_]+(\.[a-zA-Z0-9_]+)*($$)?$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Needs white space on both sides of the operator: "a && b" gives two pieces, "a&&b" stays one.
const QRegularExpression &compositeSplitPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\s+(?:&&|\|\|)\s+)"));
    return pattern;
}

// Runs on text in which parseComparison has already turned "==" into "=" and "!=" into "#". The
// optional "=" after ">" or "<" is taken greedily, so ">=" is not read as ">".
const QRegularExpression &operatorPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((==|!=|[><]=?|#|=))"));
    return pattern;
}


// The bounds are exclusive: 0.000005 counts as zero, 0.00001 does not.
bool nearZero(double value)
{
    return value > -0.00001 && value < 0.00001;
}

// Both arguments must be numbers. Two integers are compared as 64-bit values, because doubles
// would make 9007199254740993 and 9007199254740992 equal; any other pair is compared as doubles.
int compareNumbers(const Json &left, const Json &right)
{
    if (left.is_number_integer() && right.is_number_integer()) {
        const auto a = left.get<qint64>();
        const auto b = right.get<qint64>();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const double a = left.get<double>();
    const double b = right.get<double>();
    return a < b ? -1 : (a > b ? 1 : 0);
}


std::vector<std::string> segmentsOf(const QString &path)
{
    std::vector<std::string> segments;
    for (const QStringView segment : QStringView(path).split(u'.'))
        segments.push_back(segment.toString().toStdString());
    return segments;
}

using PrintTemplateParser::LoopVariables;

// The result points into the loop's variables, so it must not outlive them. Null means the name is
// not a loop variable.
const Json *loopVariable(const LoopVariables &loop, const std::string &key)
{
    if (key == "item")
        return loop.item;
    if (key == "index")
        return &loop.index;
    if (key == "length")
        return &loop.length;
    return nullptr;
}

// Where the first segment leads under a loop's variables: a variable, the
// document's own key, or nothing (the walk stops at the loop's object).
const Json *loopRoot(const Json &data, const LoopVariables &loop, const std::string &key)
{
    // Loop variables come first: inside a loop, a document key named "item", "index" or "length"
    // is hidden by the loop's own.
    if (const Json *variable = loopVariable(loop, key))
        return variable;
    if (!data.is_object())
        return nullptr;
    const auto found = data.find(key);
    return found == data.end() ? nullptr : &*found;
}

// Walks the path as far as it goes: true when it reached its end, with
// `current` where it stopped; null when it stopped at a loop's object.
bool walkSegments(const Json &data, const std::vector<std::string> &segments, const LoopVariables *loop,
                  const Json *&current)
{
    current = &data;
    size_t first = 0;
    if (loop && !segments.empty()) {
        current = loopRoot(data, *loop, segments.front());
        if (!current)
            return false;
        first = 1;
    }
    for (size_t i = first; i < segments.size(); ++i) {
        // Only objects are entered. Arrays have no index syntax, so "lines.0" stops at the array
        // "lines" and leaves `current` there.
        if (!current->is_object())
            return false;
        const auto found = current->find(segments[i]);
        if (found == current->end())
            return false;
        current = &*found;
    }
    return true;
}

// A complete walk returns the value unchanged; a walk cut short is judged by where it stopped.
// With {"price": "3.50"}, "price" gives the string "3.50", while "price.x" stops at that string
// and gives the number 3.5. Stopping at a null gives an empty string, at an array the whole array,
// and at an object or an unreadable text null.
Json valueAtSegments(const Json &data, const std::vector<std::string> &segments, const LoopVariables *loop = nullptr)
{
    const Json *current = nullptr;
    const bool walked = walkSegments(data, segments, loop, current);
    // An object without the key: a walk stopped at an object.
    if (!current)
        return nullptr;
    if (walked)
        return *current;
    if (current->is_null())
        return Json("");
    if (current->is_array())
        return *current;
    // An object's text form is never a truth value, null or a number.
    if (current->is_object())
        return nullptr;
    const QString text = PrintTemplateParser::textForm(*current);
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    if (text == u"null")
        return nullptr;
    if (PrintTemplateParser::_isNumeric(text))
        return text.toDouble();
    return nullptr;
}

// Templates repeat the same texts for every line of a bill: each text and
// condition is read once and kept in its parsed form.
template<typename Parsed>
const Parsed &cachedParse(const QString &text, Parsed (*parse)(const QString &))
{
    // One cache exists per thread and per Parsed type, so no lock is needed. The key is the text
    // alone, so each Parsed type must be used with one parse function only. The returned reference
    // ends with the clear() below, which a later call for the same type on the same thread can
    // trigger; use it before parsing another text.
    thread_local QHash<QString, std::shared_ptr<const Parsed>> t_cache;
    if (const auto found = t_cache.constFind(text); found != t_cache.constEnd())
        return **found;
    // Templates are few; a long-running process never grows the cache unbounded.
    if (t_cache.size() >= 2048)
        t_cache.clear();
    return **t_cache.insert(text, std::make_shared<const Parsed>(parse(text)));
}

// One operand of a condition, classified once.
struct Operand {
    enum Kind { absent, yes, no, numeric, path } kind = absent;
    double number = 0;
    // number: its text, looked up as a key; path: the text a missing right
    // side stands for.
    std::string text;
    std::vector<std::string> segments;
};

// Keywords and numbers are recognised before paths, since "true" or "12" would pass as path
// segments too. An empty operand is the same as "null".
Operand parseOperand(const QString &operand)
{
    Operand parsed;
    if (operand.isEmpty() || operand == u"null")
        return parsed;
    if (operand == u"true") {
        parsed.kind = Operand::yes;
        return parsed;
    }
    if (operand == u"false") {
        parsed.kind = Operand::no;
        return parsed;
    }
    parsed.text = operand.toStdString();
    if (PrintTemplateParser::_isNumeric(operand)) {
        parsed.kind = Operand::numeric;
        parsed.number = operand.toDouble();
        return parsed;
    }
    parsed.kind = Operand::path;
    parsed.segments = segmentsOf(operand);
    return parsed;
}

Json valueOf(const Operand &operand, const Json &data, bool leftSide, const LoopVariables *loop)
{
    switch (operand.kind) {
    case Operand::absent:
        return nullptr;
    case Operand::yes:
        return true;
    case Operand::no:
        return false;
    case Operand::numeric:
        // A number that is also a top-level document key takes its type from that entry. With
        // "2.5" as the operand, an integer entry gives 2, a float entry gives 2.5, and an entry of
        // another type is returned itself. Loop variables are not consulted here.
        if (data.is_object()) {
            const auto found = data.find(operand.text);
            if (found != data.end()) {
                if (found->is_number_integer() || found->is_number_unsigned())
                    return Json(qint64(std::trunc(operand.number)));
                if (found->is_number_float())
                    return operand.number;
                return *found;
            }
        }
        return operand.number;
    case Operand::path:
        break;
    }
    Json value = valueAtSegments(data, operand.segments, loop);
    // A path without a value means different things on each side. In "status == paid", a missing
    // "status" becomes an empty string, while "paid", not being a key, stands for its own text.
    // This is how templates write text constants without quotes.
    if (value.is_null())
        return leftSide ? Json("") : Json(operand.text);
    return value;
}

// Booleans count as they are; otherwise a value is true when its text form is not empty. So 0,
// "false" and an empty array are true, while an empty string and a missing path are false.
bool truthOf(const Operand &operand, const Json &data, const LoopVariables *loop)
{
    const Json value = valueOf(operand, data, true, loop);
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_null())
        return false;
    return !PrintTemplateParser::textForm(value).isEmpty();
}

// One comparison of a condition ("a == b", "a > 2"), or a lone variable.
struct Comparison {
    enum Op { none, equal, unequal, greater, less, atLeast, atMost } op = none;
    bool variable = false;
    Operand left;
    Operand right;
};

Comparison parseComparison(const QString &condition)
{
    Comparison parsed;
    // Must come before the operator search: a lone name has no operator and would otherwise end as
    // `none`, which compares as false.
    if (PrintTemplateParser::isSimpleVariable(condition)) {
        parsed.variable = true;
        parsed.left = parseOperand(condition);
        return parsed;
    }
    QString text = condition;
    // "a >= 2" becomes "a>=2" and splits into "a", ">=" and "2". Blanks inside an operand are
    // removed as well, so a text constant reaches the comparison without its spaces.
    text.remove(u' ');
    text.replace(QStringLiteral("=="), QStringLiteral("="));
    text.replace(QStringLiteral("!="), QStringLiteral("#"));
    const QRegularExpressionMatch match = operatorPattern().match(text);
    if (!match.hasMatch())
        return parsed;
    const QString op = match.captured(1);
    parsed.op = op == u"=" ? Comparison::equal
              : op == u"#" ? Comparison::unequal
              : op == u">" ? Comparison::greater
              : op == u"<" ? Comparison::less
              : op == u">=" ? Comparison::atLeast
                            : Comparison::atMost;
    parsed.left = parseOperand(text.left(match.capturedStart()).trimmed());
    parsed.right = parseOperand(text.mid(match.capturedEnd()).trimmed());
    return parsed;
}

// Two numbers are compared by value, with all six operators. Any other pair without a null is
// compared by text form, and only for equality or inequality: a document string "10" is never
// greater than 5.
bool compare(const Comparison &comparison, const Json &data, const LoopVariables *loop)
{
    if (comparison.variable)
        return truthOf(comparison.left, data, loop);
    if (comparison.op == Comparison::none)
        return false;
    const Json left = valueOf(comparison.left, data, true, loop);
    const Json right = valueOf(comparison.right, data, false, loop);
    const Comparison::Op op = comparison.op;
    // Nulls are settled before the text comparison, where a null would otherwise equal the string
    // "null". Ordering against null is false.
    if (left.is_null() || right.is_null()) {
        if (op == Comparison::equal)
            return left.is_null() && right.is_null();
        if (op == Comparison::unequal)
            return left.is_null() != right.is_null();
        return false;
    }
    if (left.is_number() && right.is_number()) {
        const int order = compareNumbers(left, right);
        switch (op) {
        case Comparison::equal:
            return order == 0;
        case Comparison::unequal:
            return order != 0;
        case Comparison::greater:
            return order > 0;
        case Comparison::less:
            return order < 0;
        case Comparison::atLeast:
            return order >= 0;
        default:
            return order <= 0;
        }
    }
    if (op == Comparison::equal)
        return PrintTemplateParser::textForm(left) == PrintTemplateParser::textForm(right);
    if (op == Comparison::unequal)
        return PrintTemplateParser::textForm(left) != PrintTemplateParser::textForm(right);
    return false;
}

bool evaluateComparison(const Comparison &comparison, const QString &source, const Json &data,
                        const LoopVariables *loop = nullptr)
{
    // Caught per comparison, so a failing piece counts as false and the other pieces of a
    // composite condition can still decide the result.
    try {
        return compare(comparison, data, loop);
    } catch (const std::exception &e) {
        logE(QStringLiteral("条件表达式解析错误: ") + source + QStringLiteral(", 错误: ") + exceptionText(e));
        return false;
    }
}

// The cached form of a condition. `parts` and `sources` run in parallel and are indexed together.
// A condition that cannot be parsed is kept as `failed` with its message, so it is parsed once but
// reported at each evaluation.
struct ParsedCondition {
    enum Kind { zero, notZero, single, all, any, failed } kind = single;
    // zero and notZero: the tested value.
    Operand operand;
    QList<Comparison> parts;
    // Each part's text, for the logs.
    QStringList sources;
    QString failure;
};

// The operand of a zero test: the piece after the first ":", up to a second one.
Operand zeroTestOperand(const QString &condition)
{
    // "consideredAsZero:bill.tip" gives the operand "bill.tip"; a second ":" and what follows it
    // are dropped. Without a colon the throw turns the condition into `failed` in parseCondition.
    const qsizetype first = condition.indexOf(u':');
    if (first < 0)
        throw PosError(QStringLiteral("missing ':' in %1").arg(condition));
    const qsizetype second = condition.indexOf(u':', first + 1);
    const QString operand = second < 0 ? condition.mid(first + 1)
                                       : condition.mid(first + 1, second - first - 1);
    return parseOperand(operand.trimmed());
}

// Strips the braces and a " == true", so "{{paid}} == true" becomes the lone variable "paid".
// "paid == false" remains a comparison: it holds when "paid" is false, but not when it is missing,
// because the left side is then an empty string. Zero tests are looked for first and take the
// whole text as one test.
ParsedCondition parseCondition(const QString &condition)
{
    ParsedCondition parsed;
    try {
        QString text = condition;
        text.remove(QStringLiteral("{{"));
        text.remove(QStringLiteral("}}"));
        text.remove(QStringLiteral(" == true"));
        text.replace(QStringLiteral(" == false"), QStringLiteral("==false"));
        if (text.contains(u"consideredAsZero")) {
            parsed.kind = ParsedCondition::zero;
            parsed.operand = zeroTestOperand(text);
            return parsed;
        }
        if (text.contains(u"consideredNotZero")) {
            parsed.kind = ParsedCondition::notZero;
            parsed.operand = zeroTestOperand(text);
            return parsed;
        }
        if (!PrintTemplateParser::isSimpleVariable(text) && (text.contains(u"&&") || text.contains(u"||"))) {
            // One "&&" makes the whole list an `all`, even beside "||": the split cuts at both
            // operators and there is no precedence or grouping.
            parsed.kind = text.contains(u"&&") ? ParsedCondition::all : ParsedCondition::any;
            parsed.sources = PrintTemplateParser::_splitCompositeCondition(text);
        } else {
            parsed.kind = ParsedCondition::single;
            parsed.sources = QStringList{text};
        }
        for (const QString &source : std::as_const(parsed.sources))
            parsed.parts.append(parseComparison(source));
    } catch (const std::exception &e) {
        parsed.kind = ParsedCondition::failed;
        parsed.failure = exceptionText(e);
    }
    return parsed;
}

// A text cut at its placeholders: each piece holds the literal before a placeholder and that
// placeholder's path, and `tail` holds what follows the last one.
struct ParsedText {
    struct Piece {
        QString literal;
        QString path;
        std::vector<std::string> segments;
    };
    QList<Piece> pieces;
    QString tail;
};

// "Total: {{sum}} EUR" gives one piece with the literal "Total: " and the path "sum", and the tail
// " EUR". A text without a valid placeholder gives no pieces and is all tail.
ParsedText parseText(const QString &text)
{
    ParsedText parsed;
    qsizetype last = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString path = match.captured(1);
        parsed.pieces.append({text.mid(last, match.capturedStart() - last), path, segmentsOf(path)});
        last = match.capturedEnd();
    }
    parsed.tail = text.mid(last);
    return parsed;
}

} // namespace

namespace PrintTemplateParser {

// The one conversion to text that output and comparisons share, so a change here also alters which
// conditions hold. Strings come without quotes, null as "null", arrays and objects as their JSON
// dump.
QString textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string &>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return numberText(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        return PosJson::dump(value);
    }
}

bool _isNumeric(const QString &text)
{
    return numberPattern().match(text).hasMatch();
}

bool isSimpleVariable(const QString &text)
{
    return simpleVariablePattern().match(text).hasMatch();
}

QStringList _splitCompositeCondition(const QString &condition)
{
    return condition.split(compositeSplitPattern());
}

// Returns a copy and applies the rules for incomplete walks, so a result does not prove that the
// path exists; findPath tells the two apart.
Json getValueFromPath(const Json &data, const QString &path, const LoopVariables *loop)
{
    return valueAtSegments(data, segmentsOf(path), loop);
}

// The pointer leads into `data` or the loop's variables and is valid only as long as they are.
// Null means the path is incomplete; a key that is present with a null value gives a valid pointer
// to that null.
const Json *findPath(const Json &data, const QString &path, const LoopVariables *loop)
{
    const Json *current = nullptr;
    return walkSegments(data, segmentsOf(path), loop, current) ? current : nullptr;
}

// Inserted values are not searched for placeholders again, so "{{" within the data is output as it
// stands.
QString resolveTemplate(const QString &text, const Json &data, const LoopVariables *loop)
{
    if (!text.contains(u"{{"))
        return text;
    const ParsedText &parsed = cachedParse<ParsedText>(text, &parseText);
    QString result;
    result.reserve(text.size());
    for (const ParsedText::Piece &piece : parsed.pieces) {
        result += piece.literal;
        const Json value = valueAtSegments(data, piece.segments, loop);
        // Checked before the null test below: a missing value prints nothing, but a boolean, array
        // or object stops the whole text with an error naming the path.
        if (value.is_boolean() || value.is_array() || value.is_object())
            throw PosError(QStringLiteral("Placeholder {{%1}} holds a %2, not a text or number")
                               .arg(piece.path, PosJson::kindName(value)));
        if (!value.is_null())
            result += textForm(value);
    }
    result += parsed.tail;
    return result;
}

Json _getSimpleValue(const QString &operand, const Json &data, bool leftSide)
{
    return valueOf(parseOperand(operand), data, leftSide, nullptr);
}

// Takes a single comparison or variable, with the braces already removed and without loop
// variables. It parses on each call, bypassing the cache.
bool _evaluateSimpleCondition(const QString &condition, const Json &data)
{
    return evaluateComparison(parseComparison(condition), condition, data);
}

bool evaluateCondition(const QString &condition, const Json &data, const LoopVariables *loop)
{
    const ParsedCondition &parsed = cachedParse<ParsedCondition>(condition, &parseCondition);
    try {
        switch (parsed.kind) {
        case ParsedCondition::failed:
            // Thrown into the handler below, so a condition that failed to parse is logged and
            // false like one that fails while running.
            throw PosError(parsed.failure);
        case ParsedCondition::zero: {
            const Json value = valueOf(parsed.operand, data, true, loop);
            return value.is_number() && nearZero(value.get<double>());
        }
        case ParsedCondition::notZero: {
            const Json value = valueOf(parsed.operand, data, true, loop);
            // The exact opposite of the zero case. A value that is not a number, such as a missing
            // path or the string "0", therefore counts as not zero.
            return !value.is_number() || !nearZero(value.get<double>());
        }
        case ParsedCondition::single:
            return evaluateComparison(parsed.parts.first(), parsed.sources.first(), data, loop);
        case ParsedCondition::all:
            for (qsizetype i = 0; i < parsed.parts.size(); ++i) {
                // Stops at the first false piece, so later pieces are neither evaluated nor
                // logged.
                if (!evaluateComparison(parsed.parts[i], parsed.sources[i], data, loop))
                    return false;
            }
            return true;
        case ParsedCondition::any: {
            // Every piece is evaluated (and a failing one logged), as the language does.
            bool any = false;
            for (qsizetype i = 0; i < parsed.parts.size(); ++i)
                any = evaluateComparison(parsed.parts[i], parsed.sources[i], data, loop) || any;
            return any;
        }
        }
        return false;
    } catch (const std::exception &e) {
        logE(QStringLiteral("条件表达式错误: ") + condition + QStringLiteral(", 错误: ")
             + exceptionText(e));
        return false;
    }
}

} // namespace PrintTemplateParser
