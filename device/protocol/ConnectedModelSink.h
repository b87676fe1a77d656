#pragma once

#include <QtGlobal>

// Told the model of the mouse the session holds now, as soon as its report is read and
// before anyone hears of the mouse, so that what belongs to another model goes first.
class ConnectedModelSink
{
public:
    virtual ~ConnectedModelSink() = default;

    virtual void mouseModelReported(qint64 model) = 0;
};
