#pragma once

#include "base/net/HttpClient.h"

#include <functional>
#include <optional>

// The OCR service's access token, kept in LanguageManger for the run (not stored).
namespace OcrToken
{

using Done = std::function<void(const std::optional<HttpError> &error)>;

// GETs a client-credentials token (the service takes the secret only in the query) and
// keeps the reply's "access_token". A failure, or a reply without that text, is logged and
// leaves the token as it was. done, when given, runs afterwards with the error, if any.
HttpTask request(Done done = {});

// Runs send at once when a token is held. Otherwise one token request goes first and send
// runs after it whatever its outcome (an empty token is the service's to refuse), except
// when it was cancelled: failure then receives that. Returns the first request's handle.
HttpTask thenSend(std::function<HttpTask()> send, HttpClient::Failure failure);

} // namespace OcrToken
