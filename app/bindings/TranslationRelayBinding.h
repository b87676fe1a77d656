#pragma once

#include "keys/TranslationRelay.h"

// The key actions' translations, sent to the maker's relay.
class TranslationRelayBinding : public TranslationRelay
{
public:
    void httpGoogleTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, Success success, Failure failure) override;
};
