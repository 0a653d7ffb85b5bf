/*
 * Renders Liquid templates by running the bundled liquidjs in a QJSEngine. The first render on a
 * thread builds a LiquidEngine: it loads the bundle from the resources, then evaluates a set-up
 * script whose value is the render function. Later renders on that thread only call this function
 * with the template text and the values as JSON. Script errors do not leave the engine as such but
 * come back as error values, which are turned into PosError.
 */
#include "template_reader.h"

#include "common/pos_error.h"

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLoggingCategory>

#include <memory>
#include <mutex>

// The resource of a static library must be registered by name, outside any
// namespace.
static void initLiquidResource()
{
    Q_INIT_RESOURCE(liquidjs);
}

namespace {

// The filter that was installed before ours; other categories are passed on to it, so their log
// rules keep working.
QLoggingCategory::CategoryFilter s_previousFilter = nullptr;

// The engine's compiler notes ("used before its declaration") about the
// bundle are harmless and would flood the log at every first load.
void quietScriptCompiler(QLoggingCategory *category)
{
    // Only debug, info and warning are switched off; critical messages of this category keep their
    // setting.
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtWarningMsg, false);
        return;
    }
    if (s_previousFilter)
        s_previousFilter(category);
}

QString loadBundle()
{
    initLiquidResource();
    QFile file(QStringLiteral(":/liquidjs/liquid.browser.umd.js"));
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("the liquidjs bundle is not in the resources"));
    return QString::fromUtf8(file.readAll());
}

QString errorText(const QJSValue &error)
{
    const QString message = error.property(QStringLiteral("message")).toString();
    return message.isEmpty() ? error.toString() : message;
}

// The file system handed to liquidjs: it holds no file, so include, render
// and layout fail to look anything up and never reach a disk or the network.
const char *const s_setUp = R"js(
(function (global) {
    // liquidjs writes the position into an error's stack, which this engine
    // keeps read-only; the message already holds the position by then.
    var update = global.liquidjs.LiquidError.prototype.update;
    global.liquidjs.LiquidError.prototype.update = function () {
        try {
            update.call(this);
        } catch (e) {
            if (!(e instanceof TypeError))
                throw e;
        }
    };
    var noFiles = {
        sep: '/',
        exists: function () { return Promise.resolve(false); },
        existsSync: function () { return false; },
        readFile: function (file) { return Promise.reject(new Error('no file: ' + file)); },
        readFileSync: function (file) { throw new Error('no file: ' + file); },
        resolve: function (root, file, ext) { return String(file); },
        contains: function () { return false; },
        dirname: function () { return ''; }
    };
    var engine = new global.liquidjs.Liquid({
        fs: noFiles,
        root: [],
        partials: [],
        layouts: [],
        relativeReference: false,
        cache: false
    });
    return function (templateText, valuesJson) {
        return engine.parseAndRenderSync(templateText, JSON.parse(valuesJson));
    };
})(this)
)js";

class LiquidEngine {
public:
    LiquidEngine()
    {
        // The filter belongs to the whole process while engines are made per thread, hence once
        // only. A second install would return quietScriptCompiler itself as the previous filter,
        // and it would then call itself without end.
        static std::once_flag quiet;
        std::call_once(
            quiet, [] { s_previousFilter = QLoggingCategory::installFilter(quietScriptCompiler); });

        // The browser bundle looks for window or self as its global object.
        QJSValue global = m_engine.globalObject();
        global.setProperty(QStringLiteral("window"), global);
        global.setProperty(QStringLiteral("self"), global);
        const QJSValue loaded =
            m_engine.evaluate(loadBundle(), QStringLiteral("liquid.browser.umd.js"));
        if (loaded.isError())
            throw PosError(QStringLiteral("liquidjs does not load: %1").arg(errorText(loaded)));
        // The script evaluates to a function that closes over one Liquid instance. Anything not
        // callable means the set-up failed, and the constructor throws.
        m_render = m_engine.evaluate(QString::fromLatin1(s_setUp));
        if (m_render.isError() || !m_render.isCallable())
            throw PosError(
                QStringLiteral("liquidjs cannot be set up: %1").arg(errorText(m_render)));
    }

    QString render(const QString &templateText, const Json &values)
    {
        // The values cross over as JSON text and are parsed anew at each call, so a template works
        // on its own objects and cannot change the caller's values.
        const QJSValue result =
            m_render.call({QJSValue(templateText), QJSValue(PosJson::dump(values))});
        if (result.isError())
            throw PosError(errorText(result));
        return result.toString();
    }

private:
    QJSEngine m_engine;
    // Declared after m_engine so that it is destroyed first: the function must not outlive the
    // engine it belongs to.
    QJSValue m_render;
};

LiquidEngine &threadEngine()
{
    // One engine per thread, since a QJSEngine must not be used from several threads at once. If
    // its construction throws, the pointer stays empty and the next render tries again.
    thread_local std::unique_ptr<LiquidEngine> engine;
    if (!engine)
        engine = std::make_unique<LiquidEngine>();
    return *engine;
}

} // namespace

QString TemplateReader::renderNow(const QString &templateText, const Json &values)
{
    // Null counts as no variables and is rendered as {}; an array such as [1] or a bare string is
    // refused.
    if (!values.is_object() && !values.is_null())
        throw PosError(QStringLiteral("template values must be a JSON object"));
    return threadEngine().render(templateText, values.is_null() ? Json::object() : values);
}

QCoro::Task<QString> TemplateReader::render(QString templateText, Json values)
{
    // Nothing is awaited here, so the calling thread is busy until the text is ready. A PosError
    // is kept in the task and thrown when the caller awaits it.
    co_return renderNow(templateText, values);
}
