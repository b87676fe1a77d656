#pragma once

// The collaborator a component was given, or else one process-wide Default: how the
// components take their neighbours (tests give fakes, the application gives nothing).
template<typename Interface, typename Default>
Interface &injectedOrDefault(Interface *given)
{
    static Default fallback;
    return given ? *given : fallback;
}
