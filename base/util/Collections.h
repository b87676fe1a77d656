#pragma once

#include <QHash>
#include <QList>

#include <optional>

// Walks over a list, calling back with each element, its index and a stop flag that ends
// the walk after the current element. The results are new containers; the input is kept.

// The callback's results that are not none, in element order.
template<typename T, typename Callback>
auto jx_map(const QList<T> &list, Callback callback)
{
    using Result = typename std::invoke_result_t<Callback, const T &, qsizetype, bool &>::value_type;
    QList<Result> results;
    bool stop = false;
    for (qsizetype index = 0; index < list.size() && !stop; ++index) {
        if (std::optional<Result> result = callback(list.at(index), index, stop))
            results.append(std::move(*result));
    }
    return results;
}

// The elements the callback answers true for, in order.
template<typename T, typename Callback>
QList<T> jx_where(const QList<T> &list, Callback callback)
{
    QList<T> results;
    bool stop = false;
    for (qsizetype index = 0; index < list.size() && !stop; ++index) {
        if (callback(list.at(index), index, stop))
            results.append(list.at(index));
    }
    return results;
}

// The first result of the callback that is not none (which need not be the element); the
// walk stops there.
template<typename T, typename Callback>
auto jx_find(const QList<T> &list, Callback callback) -> std::invoke_result_t<Callback, const T &, qsizetype, bool &>
{
    bool stop = false;
    for (qsizetype index = 0; index < list.size() && !stop; ++index) {
        if (auto result = callback(list.at(index), index, stop))
            return result;
    }
    return std::nullopt;
}

// The elements of every list the callback gives, appended in element order.
template<typename T, typename Callback>
auto jx_combine(const QList<T> &list, Callback callback)
{
    std::invoke_result_t<Callback, const T &, qsizetype, bool &> results;
    bool stop = false;
    for (qsizetype index = 0; index < list.size() && !stop; ++index)
        results.append(callback(list.at(index), index, stop));
    return results;
}

// Each element with its index; a repeated element keeps the index of its last occurrence.
template<typename T>
QHash<T, qsizetype> jx_objectToIndexDictionary(const QList<T> &list)
{
    QHash<T, qsizetype> indexes;
    for (qsizetype index = 0; index < list.size(); ++index)
        indexes.insert(list.at(index), index);
    return indexes;
}

// Every value as key with its key as value; none when two keys share a value.
template<typename Key, typename Value>
std::optional<QHash<Value, Key>> jx_reverseKeysAndObjectsDictionary(const QHash<Key, Value> &dictionary)
{
    QHash<Value, Key> reversed;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry)
        reversed.insert(entry.value(), entry.key());
    if (reversed.size() < dictionary.size())
        return std::nullopt;
    return reversed;
}
