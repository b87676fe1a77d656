#pragma once

#include <QJsonObject>
#include <QString>

// One key of a cloud configuration's key pages: the functions offered for its short and
// long press, and their defaults.
struct UiPagesModel {
    QString long_functions;
    QString short_default;
    QString name; // "m_key", "ai_key", "voice_key" or "translate_key"
    QString short_functions;
    QString long_default;

    static UiPagesModel fromJson(const QJsonObject &object);
};
