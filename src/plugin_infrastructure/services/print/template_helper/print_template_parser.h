#pragma once

#include "common/json.h"

#include <QString>

// The value and condition language of the print templates. Stateless; a
// null Json stands for an absent value.
namespace PrintTemplateParser {

// What a loop adds to the data document for one element: "item", "index"
// and "length" laid over the document's root, winning over its keys of
// those names. Reading through them equals reading a copy of the document
// with the three keys set, without the copy.
struct LoopVariables {
    const Json *item = nullptr;
    Json index;
    Json length;
};

// Every {{path}} replaced by its value. A truth value, list or object
// fails with a PosError.
QString resolveTemplate(const QString &text, const Json &data, const LoopVariables *loop = nullptr);
Json getValueFromPath(const Json &data, const QString &path, const LoopVariables *loop = nullptr);
// The value the whole path leads to, without a copy; null when the walk stops
// early (getValueFromPath then judges where it stopped).
const Json *findPath(const Json &data, const QString &path, const LoopVariables *loop = nullptr);
// Never fails: a failure is logged and counts as false.
bool evaluateCondition(const QString &condition, const Json &data, const LoopVariables *loop = nullptr);

bool _evaluateSimpleCondition(const QString &condition, const Json &data);
Json _getSimpleValue(const QString &operand, const Json &data, bool leftSide);
bool isSimpleVariable(const QString &text);
QStringList _splitCompositeCondition(const QString &condition);
bool _isNumeric(const QString &text);

// The text a value prints as: integers plain, reals in their shortest form
// with at least one decimal ("5.0"), "true"/"false", "null", JSON otherwise.
QString textForm(const Json &value);

} // namespace PrintTemplateParser
