#pragma once

#include <QWebEngineUrlSchemeHandler>

// Answers every request of its scheme with one fixed page. Nothing installs it.
class CustomSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override;
};
