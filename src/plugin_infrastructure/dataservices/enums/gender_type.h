#pragma once

#include <QString>

// The gender of a loyalty guest. U (not given or unknown) is the default.
enum class GenderType { U, M, F };

// "GenderType.M": the enumeration's name, a point and the member's. Screens
// look the member's display name up by this text.
QString toString(GenderType member);
// "M".
QString genderTypeName(GenderType member);
// The member whose text form or bare name equals the text exactly, tried in
// the order U, M, F; U for an empty or unknown text.
GenderType genderTypeFromText(const QString &text);
