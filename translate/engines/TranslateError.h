#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The kind of an engine's failure.
enum TranslateErrorType : unsigned {
    TranslateErrorTypeParameter = 0, // a missing or empty argument
    TranslateErrorTypeRequest = 1, // a failed service request
    TranslateErrorTypeApi = 2,
    TranslateErrorTypeUnsupportLanguage = 3,
    TranslateErrorTypeUnsupported = 4, // the engine makes no request for the operation
};

// The user-information key of the request that failed.
inline const QString TranslateErrorRequestKey = QStringLiteral("TranslateErrorRequestKey");
// The user-information key of the error's text.
inline const QString TranslateErrorDescriptionKey = QStringLiteral("NSLocalizedDescription");

// An engine's failure: its fixed domain, the kind as the code, the text and the request.
struct TranslateEngineError {
    QString domain;
    unsigned code = 0;
    QVariantMap userInfo;

    QString localizedDescription() const { return userInfo.value(TranslateErrorDescriptionKey).toString(); }
    std::optional<QVariant> request() const;
};

class TranslateError
{
public:
    static const QString domain;

    // The kind's text, then ": " and the message when there is one; "未知错误" when
    // neither exists.
    static TranslateEngineError errorWithType(
        TranslateErrorType type, const QString &message = {}, const std::optional<QVariant> &request = {});
    // Empty for a kind without a text.
    static QString textOfType(TranslateErrorType type);
};
