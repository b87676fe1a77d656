#pragma once

#include "base/net/HttpClient.h"
#include "tests/support/EventLoopWait.h"

#include <functional>
#include <optional>

// The outcome of one request: the reply or the error, and how often a callback ran.
template<typename Reply>
struct RequestOutcome {
    std::optional<Reply> reply;
    std::optional<HttpError> error;
    int calls = 0;

    std::function<void(const Reply &)> success()
    {
        return [this](const Reply &value) {
            reply = value;
            ++calls;
        };
    }
    HttpClient::Failure failure()
    {
        return [this](const HttpError &value) {
            error = value;
            ++calls;
        };
    }
    bool wait()
    {
        return testsupport::processEventsUntil([this] { return calls > 0; });
    }
};
