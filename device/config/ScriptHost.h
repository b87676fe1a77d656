#pragma once

#include <QObject>
#include <QString>

// A loaded page that runs script text, such as the device home page. The web view that
// provides one makes it its child, so a pointer to it is cleared with the view.
class ScriptHost : public QObject
{
public:
    using QObject::QObject;

    // Runs the script in the page; results and errors are ignored.
    virtual void evaluateScript(const QString &script) = 0;
};
