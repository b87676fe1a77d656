#pragma once

#include <QString>
#include <QWebEngineScript>

// A script that runs in the main frame when a document is created, before any of the page's
// own.
QWebEngineScript documentStartScript(const QString &name, const QString &source, QWebEngineScript::ScriptWorldId world);
