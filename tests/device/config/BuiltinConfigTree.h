#pragma once

#include "base/session/RVUserInfoData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport
{

// A temporary "DeviceConfigs" folder to which a test adds model folders.
class BuiltinConfigTree
{
public:
    BuiltinConfigTree();

    QString path() const { return m_path; }
    // Writes "<folder>/device.json" and a small PNG picture for each name in pictures.
    void addModel(const QString &folder, const QByteArray &json, const QStringList &pictures = {}) const;

private:
    QString m_path;
};

// Makes the session's connected mouse one of the given model.
void connectMouse(RVUserInfoData &session, qint64 model);

} // namespace testsupport
