/*
 * Plays the part of the web page in a real script engine: sendStatEvent appends its arguments to a
 * global array, which calls() turns back into Qt values.
 */
#include "tests/device/stats/PageScriptEngine.h"

namespace testsupport
{

PageScriptEngine::PageScriptEngine()
{
    // The argument count is kept too, since a missing argument would otherwise look like an
    // undefined one.
    m_engine.evaluate(QStringLiteral("var recorded = [];"
                                     "function sendStatEvent(name, fields) {"
                                     "  recorded.push({ name: name, fields: fields, count: arguments.length });"
                                     "}"));
}

void PageScriptEngine::evaluateScript(const QString &script)
{
    scripts << script;
    const QJSValue result = m_engine.evaluate(script);
    // A failing script is noted as text and does not stop later ones.
    if (result.isError())
        errors << result.toString();
}

QList<PageScriptEngine::Call> PageScriptEngine::calls() const
{
    QList<Call> calls;
    const QVariantList recorded = m_engine.globalObject().property(QStringLiteral("recorded")).toVariant().toList();
    for (const QVariant &entry : recorded) {
        const QVariantMap call = entry.toMap();
        // Calls without exactly two arguments are left out, so a test sees them as missing.
        if (call.value(QStringLiteral("count")).toInt() == 2)
            calls.append(
                { call.value(QStringLiteral("name")).toString(), call.value(QStringLiteral("fields")).toMap() });
    }
    return calls;
}

bool PageScriptEngine::injected() const
{
    return m_engine.globalObject().hasProperty(QStringLiteral("pwned"));
}

} // namespace testsupport
