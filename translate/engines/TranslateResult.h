#pragma once

#include "translate/engines/Language.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The results of the translation engines: plain records, every field may be empty.

struct TranslatePhonetic {
    QString name; // the pronunciation's label
    QString value; // the transcription
    QString speakURL;
};

struct TranslatePart {
    QString part; // part of speech
    QStringList means;
};

struct TranslateExchange {
    QString name; // the word form's name
    QStringList words;
};

struct TranslateSimpleWord {
    QString word;
    QString part;
    QStringList means;
};

// A dictionary-style result for a single word.
struct TranslateWordResult {
    QList<TranslatePhonetic> phonetics {};
    QList<TranslatePart> parts {};
    QList<TranslateExchange> exchanges {};
    QList<TranslateSimpleWord> simpleWords {};
};

struct TranslateResult {
    QString text; // the query
    QString link; // the translation on the service's own site
    Language from = LanguageAuto;
    Language to = LanguageAuto;
    std::optional<TranslateWordResult> wordResult;
    QStringList normalResults; // one per translated piece
    QString fromSpeakURL;
    QString toSpeakURL;
    QVariant raw; // the service's reply
};

struct OCRText {
    QString text;
    QString translatedText; // when the service delivered one
};

struct OCRResult {
    Language from = LanguageAuto;
    Language to = LanguageAuto;
    QList<OCRText> texts;
    QString mergedText;
    QVariant raw;
};
