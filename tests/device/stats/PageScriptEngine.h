#pragma once

#include "device/config/ScriptHost.h"

#include <QJSEngine>
#include <QStringList>
#include <QVariantMap>

namespace testsupport
{

// A page whose sendStatEvent records its arguments, run by a real script engine.
class PageScriptEngine : public ScriptHost
{
public:
    struct Call {
        QString name;
        QVariantMap fields;
    };

    PageScriptEngine();

    void evaluateScript(const QString &script) override;

    QStringList scripts;
    QStringList errors;
    QList<Call> calls() const;
    // A global that a script broken out of its string would set.
    bool injected() const;

private:
    QJSEngine m_engine;
};

} // namespace testsupport
