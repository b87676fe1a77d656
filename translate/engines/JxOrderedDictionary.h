#pragma once

#include "base/util/AppLog.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace jxdescription
{

template<typename T>
concept DescribesWithIndent = requires(const T &value, const QLocale *locale, unsigned level)
{
    {
        value.descriptionWithLocale(locale, level)
        } -> std::convertible_to<QString>;
};

template<typename T>
concept DescribesWithLocale = requires(const T &value, const QLocale *locale)
{
    {
        value.descriptionWithLocale(locale)
        } -> std::convertible_to<QString>;
};

template<typename T>
concept HasToString = requires(const T &value)
{
    {
        value.toString()
        } -> std::convertible_to<QString>;
};

// The text of a key or value in a description; nested descriptions go one level deeper.
template<typename T>
QString textOf(const T &value, const QLocale *locale, unsigned level)
{
    if constexpr (std::is_convertible_v<T, QString>)
        return value;
    else if constexpr (DescribesWithIndent<T>)
        return value.descriptionWithLocale(locale, level + 1);
    else if constexpr (DescribesWithLocale<T>)
        return value.descriptionWithLocale(locale);
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else if constexpr (HasToString<T>)
        return value.toString();
    else
        return value.description();
}

} // namespace jxdescription

// A dictionary that keeps its keys in the order they came in. Copies are made with
// mutableCopy only. Positions passed in must lie inside the order (an insertion may name
// the end). Not synchronised: one thread at a time.
template<typename K, typename V>
class JxOrderedDictionary
{
public:
    // One argument pair of initWithKeysAndObjects; a key may come without its value.
    struct KeyAndObject {
        K key;
        std::optional<V> object;
    };
    using Block = std::function<void(const K &key, const V &object, qsizetype index, bool &stop)>;

    // Hands out the keys of a snapshot of the order, one after another.
    class KeyEnumerator
    {
    public:
        explicit KeyEnumerator(QList<K> keys)
            : m_keys(std::move(keys))
        {
        }
        std::optional<K> nextObject()
        {
            if (m_next >= m_keys.size())
                return std::nullopt;
            return m_keys.at(m_next++);
        }

    private:
        QList<K> m_keys;
        qsizetype m_next = 0;
    };

    JxOrderedDictionary()
        : JxOrderedDictionary(0)
    {
    }
    explicit JxOrderedDictionary(qsizetype capacity)
    {
        m_dictionary.reserve(capacity);
        m_array.reserve(capacity);
    }
    JxOrderedDictionary(const JxOrderedDictionary &) = delete;
    JxOrderedDictionary &operator=(const JxOrderedDictionary &) = delete;
    JxOrderedDictionary(JxOrderedDictionary &&) = default;
    JxOrderedDictionary &operator=(JxOrderedDictionary &&) = default;

    static JxOrderedDictionary dictionaryWithCapacity(qsizetype capacity) { return JxOrderedDictionary(capacity); }

    // Key, object, key, object...: nothing when a key is listed twice or the last key has
    // no object.
    static std::optional<JxOrderedDictionary> initWithKeysAndObjects(const QList<KeyAndObject> &arguments)
    {
        JxOrderedDictionary result;
        for (const KeyAndObject &argument : arguments) {
            result.m_array.append(argument.key);
            if (!argument.object)
                break;
            result.m_dictionary.insert(argument.key, *argument.object);
        }
        if (result.m_array.size() != result.m_dictionary.size())
            return std::nullopt;
        return result;
    }

    // Nothing unless there are as many keys as entries; the keys are not compared.
    static std::optional<JxOrderedDictionary> initWithSortedKeys(
        const QList<K> &sortedKeys, const QHash<K, V> &keysAndObjects)
    {
        if (sortedKeys.size() != keysAndObjects.size())
            return std::nullopt;
        JxOrderedDictionary result;
        result.m_array = sortedKeys;
        result.m_dictionary = keysAndObjects;
        return result;
    }

    JxOrderedDictionary mutableCopy() const
    {
        JxOrderedDictionary result;
        result.m_moveToLastWhenUpdateValue = m_moveToLastWhenUpdateValue;
        result.m_dictionary = m_dictionary;
        result.m_array = m_array;
        return result;
    }

    // Not supported: says so in the log and throws.
    [[noreturn]] void copy() const
    {
        const QString message = QStringLiteral("-[%1 %2] not supported, please use mutableCopy!")
                                    .arg(QStringLiteral("JxOrderedDictionary"), QStringLiteral("copy"));
        AppLog("%s", qPrintable(message));
        throw std::logic_error(message.toStdString());
    }

    void setObject(const V &object, const K &key)
    {
        if (!m_dictionary.contains(key))
            m_array.append(key);
        else if (m_moveToLastWhenUpdateValue) {
            m_array.removeOne(key);
            m_array.append(key);
        }
        m_dictionary.insert(key, object);
    }

    void setObjectAtIndex(const V &object, qsizetype index) { m_dictionary.insert(m_array.at(index), object); }

    // index counts in the order without the key.
    void insertObject(const V &object, const K &key, qsizetype index)
    {
        if (m_dictionary.contains(key))
            removeObjectForKey(key);
        Q_ASSERT(index >= 0 && index <= m_array.size());
        m_array.insert(index, key);
        m_dictionary.insert(key, object);
    }

    void removeObjectAtIndex(qsizetype index)
    {
        const K key = m_array.takeAt(index);
        m_dictionary.remove(key);
    }

    void removeObjectForKey(const K &key)
    {
        m_array.removeOne(key);
        m_dictionary.remove(key);
    }

    void removeAllObjects()
    {
        m_array.clear();
        m_dictionary.clear();
    }

    qsizetype count() const { return m_array.size(); }
    QHash<K, V> keysAndObjects() const { return m_dictionary; }
    K keyAtIndex(qsizetype index) const { return m_array.at(index); }
    std::optional<V> objectForKey(const K &key) const
    {
        const auto entry = m_dictionary.constFind(key);
        if (entry == m_dictionary.constEnd())
            return std::nullopt;
        return *entry;
    }
    V objectAtIndex(qsizetype index) const { return m_dictionary.value(m_array.at(index)); }

    QList<K> allKeys() const { return m_dictionary.keys(); }
    QList<V> allValues() const { return m_dictionary.values(); }
    // The order the keys came in: nothing is sorted.
    QList<K> sortedKeys() const { return m_array; }
    QList<K> reverseSortedKeys() const { return QList<K>(m_array.crbegin(), m_array.crend()); }
    QList<V> sortedValues() const
    {
        QList<V> values;
        values.reserve(m_array.size());
        for (const K &key : m_array)
            values.append(m_dictionary.value(key));
        return values;
    }
    QList<V> reverseSortedValues() const
    {
        QList<V> values = sortedValues();
        std::reverse(values.begin(), values.end());
        return values;
    }
    KeyEnumerator keyEnumerator() const { return KeyEnumerator(sortedKeys()); }
    KeyEnumerator reverseKeyEnumerator() const { return KeyEnumerator(reverseSortedKeys()); }

    void enumerateKeysAndObjectsUsingBlock(const Block &block) const
    {
        bool stop = false;
        for (qsizetype index = 0; index < m_array.size() && !stop; ++index)
            block(m_array.at(index), m_dictionary.value(m_array.at(index)), index, stop);
    }
    // The position passed is the key's own one in the order.
    void reverseEnumerateKeysAndObjectsUsingBlock(const Block &block) const
    {
        bool stop = false;
        for (qsizetype index = m_array.size() - 1; index >= 0 && !stop; --index)
            block(m_array.at(index), m_dictionary.value(m_array.at(index)), index, stop);
    }

    QString description() const { return descriptionWithLocale(nullptr); }
    QString descriptionWithLocale(const QLocale *locale) const { return descriptionWithLocale(locale, 0); }
    // One line per entry in order, each level one tab further in; no line feed at the end.
    QString descriptionWithLocale(const QLocale *locale, unsigned level) const
    {
        const QString indent(qsizetype(level), QLatin1Char('\t'));
        QString text = indent + QStringLiteral("{\n");
        for (qsizetype index = 0; index < m_array.size(); ++index) {
            const K &key = m_array.at(index);
            text += QStringLiteral("%1\t[%2] %3 = %4;\n")
                        .arg(indent, QString::number(index), jxdescription::textOf(key, locale, level),
                            jxdescription::textOf(m_dictionary.value(key), locale, level));
        }
        return text + indent + QLatin1Char('}');
    }

    bool moveToLastWhenUpdateValue() const { return m_moveToLastWhenUpdateValue; }
    void setMoveToLastWhenUpdateValue(bool move) { m_moveToLastWhenUpdateValue = move; }
    const QHash<K, V> &dictionary() const { return m_dictionary; }
    void setDictionary(const QHash<K, V> &dictionary) { m_dictionary = dictionary; }
    const QList<K> &array() const { return m_array; }
    void setArray(const QList<K> &array) { m_array = array; }

private:
    bool m_moveToLastWhenUpdateValue = false;
    QHash<K, V> m_dictionary;
    QList<K> m_array;
};
