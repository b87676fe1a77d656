/*
 * Packs source text into a named engine script; it has no effect until it is added to a script
 * collection.
 */
#include "home/web/StartScript.h"

QWebEngineScript documentStartScript(const QString &name, const QString &source, QWebEngineScript::ScriptWorldId world)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}
