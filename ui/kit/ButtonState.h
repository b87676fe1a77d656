#pragma once

class QAbstractButton;

// A button's on/off state as a flag: only "on" reads true (a check box's partial state reads
// false); setting gives on or off.
bool jx_isOn(const QAbstractButton &button);
void setJx_isOn(QAbstractButton &button, bool on);
