#pragma once

#include "base/storage/StoredConversion.h"
#include "base/storage/UserDefaults.h"

#include <QString>

#include <functional>
#include <utility>

// One preference: a key in the user defaults, read and written as a T. A missing key
// reads as the fallback; every change is written to the file at once.
template<typename T>
class StoredValue
{
public:
    using Fallback = std::function<T()>;

    // The fallback is asked on every read of a missing key, and only then.
    StoredValue(UserDefaults &defaults, QString key, Fallback fallback)
        : m_defaults(defaults)
        , m_key(std::move(key))
        , m_fallback(std::move(fallback))
    {
    }

    StoredValue(UserDefaults &defaults, QString key, T fallback = T())
        : StoredValue(defaults, std::move(key), Fallback([fallback] { return fallback; }))
    {
    }

    T get() const { return isStored() ? read() : m_fallback(); }
    // For a fallback that has to be worked out before the stored value is looked at.
    T valueOr(const T &fallback) const { return isStored() ? read() : fallback; }

    // A value whose stored form is invalid (an invalid QVariant) forgets the key.
    void set(const T &value)
    {
        m_defaults.setObject(StoredConversion<T>::write(value), m_key);
        m_defaults.synchronize();
    }

    // Writes the file even when the key was missing.
    void remove()
    {
        m_defaults.removeObjectForKey(m_key);
        m_defaults.synchronize();
    }

private:
    bool isStored() const { return m_defaults.contains(m_key); }
    T read() const { return StoredConversion<T>::read(m_defaults.objectForKey(m_key)); }

    UserDefaults &m_defaults;
    QString m_key;
    Fallback m_fallback;
};
