#pragma once

#include <QString>
#include <QUrl>

// The applications and pages that key functions open, as the service settings name them
// for this desktop. An application is a desktop-file id or a command with its arguments.
namespace KeyFunctionTargets
{

QString calculator();
QString terminal();
// The AI-key application of one model.
QString vexa();

QUrl defaultSearchEngineHomePage();
QUrl googleHomePage();

} // namespace KeyFunctionTargets
