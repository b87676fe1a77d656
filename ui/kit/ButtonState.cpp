/*
 * Asks a check box for its check state before trying the plain flag, because isChecked also reads
 * true for a partially checked box.
 */
#include "ui/kit/ButtonState.h"

#include <QCheckBox>

bool jx_isOn(const QAbstractButton &button)
{
    if (const auto *box = qobject_cast<const QCheckBox *>(&button))
        return box->checkState() == Qt::Checked;
    return button.isChecked();
}

void setJx_isOn(QAbstractButton &button, bool on)
{
    if (auto *box = qobject_cast<QCheckBox *>(&button))
        box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    else
        button.setChecked(on);
}
