#pragma once

#include <QJsonObject>
#include <QString>

// A key action of a built-in configuration.
struct ActionModel {
    QString key;
    QString action;
    QString url;
    QString mark; // "TypingEnter" in the first entry ends voice typing with Return

    static ActionModel fromJson(const QJsonObject &object);
};
