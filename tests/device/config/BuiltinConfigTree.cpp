/*
 * Gives tests a configuration tree on disk and a connected mouse in a session. The constructor
 * only picks the path; folders and files appear when a model is added.
 */
#include "tests/device/config/BuiltinConfigTree.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport
{

BuiltinConfigTree::BuiltinConfigTree()
    : m_path(makeTemporaryFolder(QStringLiteral("tree")) + QStringLiteral("/DeviceConfigs"))
{
}

void BuiltinConfigTree::addModel(const QString &folder, const QByteArray &json, const QStringList &pictures) const
{
    const QString modelPath = m_path + QLatin1Char('/') + folder;
    // Also creates the "DeviceConfigs" folder itself when the first model is added.
    QDir().mkpath(modelPath);
    QFile file(modelPath + QStringLiteral("/device.json"));
    // Comparing the written count with the size catches a partial write too; a failure is recorded
    // and the pictures are still attempted.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(json) == json.size()) << qPrintable(file.fileName());
    for (const QString &name : pictures) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        EXPECT_TRUE(picture.save(modelPath + QLatin1Char('/') + name, "PNG")) << qPrintable(name);
    }
}

void connectMouse(RVUserInfoData &session, qint64 model)
{
    // A new item for each call, so a connection mode or devieType set on an earlier mouse does not
    // carry over.
    auto mouse = std::make_shared<RVMouseInfoItem>();
    mouse->deviceNum = model;
    mouse->sn = QStringLiteral("SN-%1").arg(model);
    session.setMouseInfoItem(mouse);
}

} // namespace testsupport
