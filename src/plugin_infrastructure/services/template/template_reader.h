#pragma once

#include "common/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Renders Liquid templates with liquidjs, run in a script engine of the
// calling thread (made at the thread's first render and kept). Nothing of one
// call stays for the next. Templates can load no other file: include, render
// and layout find nothing.
class TemplateReader {
public:
    // values: a JSON object whose keys are the template's variables. Parse
    // and render failures throw PosError with liquidjs' message.
    [[nodiscard]] static QCoro::Task<QString> render(QString templateText, Json values);

    // The same, answered at once on the calling thread.
    static QString renderNow(const QString &templateText, const Json &values);
};
