#pragma once

#include <QtGlobal>

#include <typeinfo>

// The process-wide instance of T that the composition root built and registered: the
// sharedX() accessors return it, and asking before it exists is a start-up order fault.
// A registration ends with its scope and brings back the one it covered, so a test can
// register its own instance for its duration.
template<typename T>
class SharedInstance
{
public:
    class Registration
    {
    public:
        explicit Registration(T &instance)
            : m_covered(s_instance)
        {
            s_instance = &instance;
        }
        ~Registration() { s_instance = m_covered; }
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

    private:
        T *m_covered;
    };

    static T &get()
    {
        if (!s_instance)
            qFatal("%s was asked for before the application built it", typeid(T).name());
        return *s_instance;
    }

    static bool exists() { return s_instance != nullptr; }

private:
    static inline T *s_instance = nullptr;
};
