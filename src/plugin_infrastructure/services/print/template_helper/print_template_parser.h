#pragma once

#include "common/json.h"

#include <QString>

// The value and condition language of the print templates. Stateless; a
// null Json stands for an absent value.
namespace PrintTemplateParser {

// Every {{path}} replaced by its value. A truth value, list or object
// fails with a PosError.
QString resolveTemplate(const QString &text, const Json &data);
Json getValueFromPath(const Json &data, const QString &path);
// The value the whole path leads to, without a copy; null when the walk stops
// early (getValueFromPath then judges where it stopped).
const Json *findPath(const Json &data, const QString &path);
// Never fails: a failure is logged and counts as false.
bool evaluateCondition(const QString &condition, const Json &data);

bool _evaluateSimpleCondition(const QString &condition, const Json &data);
Json _getSimpleValue(const QString &operand, const Json &data, bool leftSide);
bool isSimpleVariable(const QString &text);
QStringList _splitCompositeCondition(const QString &condition);
bool _isNumeric(const QString &text);

// The text a value prints as: integers plain, reals in their shortest form
// with at least one decimal ("5.0"), "true"/"false", "null", JSON otherwise.
QString textForm(const Json &value);

} // namespace PrintTemplateParser
