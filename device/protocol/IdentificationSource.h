#pragma once

#include "device/config/IdentificationModel.h"

#include <QList>

// The USB identification entries of the connected model, from its two configurations.
class IdentificationSource
{
public:
    virtual ~IdentificationSource() = default;

    // The "identification" entries of the cloud configuration held now; empty without one.
    virtual QList<IdentificationModel> cloudIdentifications() const = 0;
    // Those of the built-in configuration of the connected model; empty without one.
    virtual QList<IdentificationModel> builtInIdentifications() const = 0;
    // Loads the connected model's built-in configuration unless one is loaded already.
    virtual void loadBuiltInConfigurationIfNone() = 0;
};

// Until the configurations exist: no entries.
class NullIdentificationSource : public IdentificationSource
{
public:
    QList<IdentificationModel> cloudIdentifications() const override { return {}; }
    QList<IdentificationModel> builtInIdentifications() const override { return {}; }
    void loadBuiltInConfigurationIfNone() override { }
};
