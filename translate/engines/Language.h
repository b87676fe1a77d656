#pragma once

#include <QString>

#include <optional>

// A language of the translation engines and the translation window, 0 to 115.
using Language = unsigned;

// The language value that asks an engine to detect the source language.
constexpr Language LanguageAuto = 0;
constexpr Language LanguageCount = 116;

// The Chinese name of the language the window titles its choices with; nothing outside
// 0 to 115. Safe from any thread.
std::optional<QString> LanguageDisplayName(Language language);
