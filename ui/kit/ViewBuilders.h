#pragma once

#include <QObject>

#include <concepts>
#include <memory>
#include <type_traits>

// Create or take an object, configure it in a callback and hand it back, so that a view
// can be made and set up in one expression.

// A value (a paragraph format, a font): made, configured, returned.
template<typename T, std::invocable<T &> Configure>
requires(!std::is_base_of_v<QObject, T>) T jx_make(Configure configure)
{
    T object {};
    configure(object);
    return object;
}

// An object with no parent yet: the caller owns it until it hands it to a parent.
template<typename T, std::invocable<T *> Configure>
requires std::is_base_of_v<QObject, T> std::unique_ptr<T> jx_make(Configure configure)
{
    auto object = std::make_unique<T>();
    configure(object.get());
    return object;
}

// A child of the parent, which owns it.
template<typename T, typename Parent, std::invocable<T *> Configure>
requires std::is_base_of_v<QObject, T> && std::is_base_of_v<QObject, Parent> T *jx_make(
    Parent *parent, Configure configure)
{
    auto *object = new T(parent);
    configure(object);
    return object;
}

template<typename T, std::invocable<T *> Configure>
T *jx_put(T *object, Configure configure)
{
    configure(object);
    return object;
}

template<typename T, std::invocable<T &> Configure>
requires(!std::is_pointer_v<T>) T &jx_put(T &object, Configure configure)
{
    configure(object);
    return object;
}
