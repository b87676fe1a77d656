#pragma once

#include <QObject>

#include <functional>

// Runs a callback on the thread it lives on each time it is poked from any thread. The
// poke carries nothing: what to do travels under the caller's own lock, where thread
// checkers see it.
class OtaEventTarget : public QObject
{
public:
    explicit OtaEventTarget(std::function<void()> onPoke);

    void poke();

protected:
    void customEvent(QEvent *event) override;

private:
    std::function<void()> m_onPoke;
};
