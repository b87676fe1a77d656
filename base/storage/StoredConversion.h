#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <concepts>

// How a preference of type T reads what the preferences file holds, whatever JSON type
// that is, and the form it is written in: one place per type. A value that cannot be
// read as T reads as T's empty value.
template<typename T>
struct StoredConversion;

template<>
struct StoredConversion<QVariant> {
    static QVariant read(const QVariant &stored) { return stored; }
    // An invalid value makes the store forget the key.
    static QVariant write(const QVariant &value) { return value; }
};

template<>
struct StoredConversion<QString> {
    // Texts as they are, numbers and booleans in their text form.
    static QString read(const QVariant &stored);
    static QVariant write(const QString &value) { return value; }
};

template<>
struct StoredConversion<qint64> {
    // Numbers as numbers, texts by their leading digits.
    static qint64 read(const QVariant &stored);
    static QVariant write(qint64 value) { return QVariant::fromValue<qint64>(value); }
};

// Narrower and unsigned integers are kept as signed 64-bit numbers and cut back on reading.
template<std::integral T>
struct StoredConversion<T> {
    static T read(const QVariant &stored) { return static_cast<T>(StoredConversion<qint64>::read(stored)); }
    static QVariant write(T value) { return StoredConversion<qint64>::write(static_cast<qint64>(value)); }
};

template<>
struct StoredConversion<double> {
    // Numbers as numbers, texts by their decimal form.
    static double read(const QVariant &stored);
    static QVariant write(double value) { return value; }
};

template<>
struct StoredConversion<bool> {
    // Numbers other than 0 are true; so are "yes", "true" and texts that start with a
    // number other than 0.
    static bool read(const QVariant &stored);
    static QVariant write(bool value) { return value; }
};

template<>
struct StoredConversion<QVariantList> {
    static QVariantList read(const QVariant &stored);
    static QVariant write(const QVariantList &value) { return value; }
};

template<>
struct StoredConversion<QVariantMap> {
    static QVariantMap read(const QVariant &stored);
    static QVariant write(const QVariantMap &value) { return value; }
};
