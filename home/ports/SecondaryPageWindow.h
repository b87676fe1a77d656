#pragma once

#include <QUrl>

#include <memory>

// A small window beside the main window that holds one local page.
class SecondaryPageWindow
{
public:
    virtual ~SecondaryPageWindow() = default;
    virtual void showWindow() = 0;
    virtual void setUrl(const QUrl &url) = 0;
};

class SecondaryPageWindowMaker
{
public:
    virtual ~SecondaryPageWindowMaker() = default;
    virtual std::unique_ptr<SecondaryPageWindow> makeSecondaryWindow() = 0;
};
