#include "services/print/template_helper/print_template_parser.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "utils/decimal.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{\{(\w+(?:\.\w+)*)\}\})"));
    return pattern;
}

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

const QRegularExpression &compositeSplitPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\s+(?:&&|\|\|)\s+)"));
    return pattern;
}

const QRegularExpression &operatorPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((==|!=|[><]=?|#|=))"));
    return pattern;
}

bool truthOfPath(const QString &path, const Json &data)
{
    const Json value = PrintTemplateParser::_getSimpleValue(path, data, true);
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_null())
        return false;
    return !PrintTemplateParser::textForm(value).isEmpty();
}

// The operand of a zero test: the piece after the first ":", up to a second one.
Json zeroTestOperand(const QString &condition, const Json &data)
{
    const qsizetype first = condition.indexOf(u':');
    if (first < 0)
        throw PosError(QStringLiteral("missing ':' in %1").arg(condition));
    const qsizetype second = condition.indexOf(u':', first + 1);
    const QString operand = second < 0 ? condition.mid(first + 1)
                                       : condition.mid(first + 1, second - first - 1);
    return PrintTemplateParser::_getSimpleValue(operand.trimmed(), data, true);
}

bool nearZero(double value)
{
    return value > -0.00001 && value < 0.00001;
}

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

} // namespace

namespace PrintTemplateParser {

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

Json getValueFromPath(const Json &data, const QString &path)
{
    const Json *current = &data;
    bool walked = true;
    for (const QStringView segment : QStringView(path).split(u'.')) {
        if (!current->is_object()) {
            walked = false;
            break;
        }
        const auto found = current->find(segment.toString().toStdString());
        if (found == current->end()) {
            walked = false;
            break;
        }
        current = &*found;
    }
    if (walked)
        return *current;
    if (current->is_null())
        return Json("");
    if (current->is_array())
        return *current;
    // An object's text form is never a truth value, null or a number.
    if (current->is_object())
        return nullptr;
    const QString text = textForm(*current);
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    if (text == u"null")
        return nullptr;
    if (_isNumeric(text))
        return text.toDouble();
    return nullptr;
}

QString resolveTemplate(const QString &text, const Json &data)
{
    if (!text.contains(u"{{"))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        const Json value = getValueFromPath(data, match.captured(1));
        if (value.is_boolean() || value.is_array() || value.is_object())
            throw PosError(QStringLiteral("Placeholder {{%1}} holds a %2, not a text or number")
                               .arg(match.captured(1), PosJson::kindName(value)));
        if (!value.is_null())
            result += textForm(value);
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

Json _getSimpleValue(const QString &operand, const Json &data, bool leftSide)
{
    if (operand.isEmpty() || operand == u"null")
        return nullptr;
    if (operand == u"true")
        return true;
    if (operand == u"false")
        return false;
    if (_isNumeric(operand)) {
        if (data.is_object()) {
            const auto found = data.find(operand.toStdString());
            if (found != data.end()) {
                if (found->is_number_integer() || found->is_number_unsigned())
                    return Json(qint64(std::trunc(operand.toDouble())));
                if (found->is_number_float())
                    return operand.toDouble();
                return *found;
            }
        }
        return operand.toDouble();
    }
    Json value = getValueFromPath(data, operand);
    if (value.is_null())
        return leftSide ? Json("") : Json(operand.toStdString());
    return value;
}

bool _evaluateSimpleCondition(const QString &condition, const Json &data)
{
    try {
        if (isSimpleVariable(condition))
            return truthOfPath(condition, data);
        QString text = condition;
        text.remove(u' ');
        text.replace(QStringLiteral("=="), QStringLiteral("="));
        text.replace(QStringLiteral("!="), QStringLiteral("#"));
        const QRegularExpressionMatch match = operatorPattern().match(text);
        if (!match.hasMatch())
            return false;
        const QString op = match.captured(1);
        const Json left = _getSimpleValue(text.left(match.capturedStart()).trimmed(), data, true);
        const Json right = _getSimpleValue(text.mid(match.capturedEnd()).trimmed(), data, false);
        if (left.is_null() || right.is_null()) {
            if (op == u"=")
                return left.is_null() && right.is_null();
            if (op == u"#")
                return left.is_null() != right.is_null();
            return false;
        }
        if (left.is_number() && right.is_number()) {
            const int order = compareNumbers(left, right);
            if (op == u"=")
                return order == 0;
            if (op == u"#")
                return order != 0;
            if (op == u">")
                return order > 0;
            if (op == u"<")
                return order < 0;
            if (op == u">=")
                return order >= 0;
            return order <= 0;
        }
        if (op == u"=")
            return textForm(left) == textForm(right);
        if (op == u"#")
            return textForm(left) != textForm(right);
        return false;
    } catch (const std::exception &e) {
        logE(QStringLiteral("条件表达式解析错误: ") + condition + QStringLiteral(", 错误: ")
             + exceptionText(e));
        return false;
    }
}

bool evaluateCondition(const QString &condition, const Json &data)
{
    try {
        QString text = condition;
        text.remove(QStringLiteral("{{"));
        text.remove(QStringLiteral("}}"));
        text.remove(QStringLiteral(" == true"));
        text.replace(QStringLiteral(" == false"), QStringLiteral("==false"));

        if (text.contains(u"consideredAsZero")) {
            const Json value = zeroTestOperand(text, data);
            return value.is_number() && nearZero(value.get<double>());
        }
        if (text.contains(u"consideredNotZero")) {
            const Json value = zeroTestOperand(text, data);
            return !value.is_number() || !nearZero(value.get<double>());
        }
        if (isSimpleVariable(text))
            return truthOfPath(text, data);
        if (text.contains(u"&&") || text.contains(u"||")) {
            const QStringList pieces = _splitCompositeCondition(text);
            if (text.contains(u"&&")) {
                for (const QString &piece : pieces) {
                    if (!_evaluateSimpleCondition(piece, data))
                        return false;
                }
                return true;
            }
            bool any = false;
            for (const QString &piece : pieces)
                any = _evaluateSimpleCondition(piece, data) || any;
            return any;
        }
        return _evaluateSimpleCondition(text, data);
    } catch (const std::exception &e) {
        logE(QStringLiteral("条件表达式错误: ") + condition + QStringLiteral(", 错误: ")
             + exceptionText(e));
        return false;
    }
}

} // namespace PrintTemplateParser
