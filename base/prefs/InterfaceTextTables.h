#pragma once

#include <QJsonObject>

// The interface-text tables of the bundle: text code to text, in Chinese and in the
// current interface language.
class InterfaceTextTables
{
public:
    virtual ~InterfaceTextTables() = default;
    virtual QJsonObject chianLanguages() const = 0;
    virtual QJsonObject appLanguages() const = 0;
};

// Tables that know no text: every code stands for itself.
class NoInterfaceTexts final : public InterfaceTextTables
{
public:
    QJsonObject chianLanguages() const override { return {}; }
    QJsonObject appLanguages() const override { return {}; }
};
