#pragma once

#include "platform/LoginItem.h"

namespace platform
{

// An XDG autostart entry made from the application's desktop entry, with Exec= naming
// this executable.
class XdgLoginItem : public LoginItem
{
public:
    XdgLoginItem(QString templatePath, QString autostartPath, QString executablePath);

    Result setEnabled(bool enabled) override;

    // Quotes an argument for the Exec key of a desktop entry.
    static QString quoteExecArgument(const QString &argument);

private:
    QString m_templatePath;
    QString m_autostartPath;
    QString m_executablePath;
};

} // namespace platform
