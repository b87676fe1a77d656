#pragma once

#include "base/net/HttpError.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// The maker's text translation relay. Exactly one callback runs, later, on the main thread:
// success with the reply's JSON object whatever its "resp_code", failure otherwise.
class TranslationRelay
{
public:
    using Success = std::function<void(const QJsonObject &reply)>;
    using Failure = std::function<void(const HttpError &error)>;

    virtual ~TranslationRelay() = default;
    virtual void httpGoogleTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, Success success, Failure failure)
        = 0;
};

// A relay that is not there: every request fails, later, with a line in the log.
class NullTranslationRelay : public TranslationRelay
{
public:
    void httpGoogleTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, Success success, Failure failure) override;
};
