#pragma once

#include <QString>
#include <QStringList>

// The pictures of the connected model's cloud configuration, by file name ("device.png"),
// as PNG Base64 text; empty text when there is no such picture.
class CloudImageSource
{
public:
    virtual ~CloudImageSource() = default;
    virtual QString getImageCodeWith(const QString &name) const = 0;
    // The names of the pictures there are, in listing order.
    virtual QStringList getAllImageNames() const = 0;
};

// Stands in while no cloud files are kept: every picture is missing.
class NullCloudImageSource final : public CloudImageSource
{
public:
    QString getImageCodeWith(const QString &) const override { return {}; }
    QStringList getAllImageNames() const override { return {}; }
};
