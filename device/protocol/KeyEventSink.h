#pragma once

#include <QtGlobal>

// Key dispatch as the report parser sees it: for every key report, first the link the
// report came over, then its key code (0 for a code the key table does not know).
class KeyEventSink
{
public:
    virtual ~KeyEventSink() = default;

    virtual void setIsBluetooth(bool isBluetooth) = 0;
    virtual void pressEventHandle(qint64 keyCode) = 0;
};

// Until key dispatch exists: key presses go nowhere.
class NullKeyEventSink : public KeyEventSink
{
public:
    void setIsBluetooth(bool) override { }
    void pressEventHandle(qint64) override { }
};
