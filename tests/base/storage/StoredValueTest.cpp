/*
 * Checks both directions of StoredValue<T> over a UserDefaults store that sits on a JSON file. The
 * Coercion table starts from raw JSON in the file and reads it through the UserDefaults getters
 * and through StoredValue, which have to agree. The Write table starts from a set or remove call
 * and then reads the file back, once with Qt's JSON parser and once with a second UserDefaults.
 * The last two tests keep one store over several steps, because they are about when the
 * constructor's fallback takes over from the stored value. Everything goes through one key, so two
 * StoredValue objects on the same store see each other's writes.
 */
#include "base/storage/StoredValue.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

namespace
{

const QString Key = QStringLiteral("value");

// A preferences file holding one value, written as raw JSON so that every JSON type
// can be stored, not only those the setters make.
QString fileHolding(const char *json)
{
    // The path is returned even when json is null, so the caller then opens a store on a file that
    // this helper did not create.
    const QString path
        = testsupport::makeTemporaryFolder(QStringLiteral("stored")) + QStringLiteral("/UserDefaults.json");
    if (json) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The text goes in unquoted, so a JSON string has to bring its own quotes: R"("yes")"
        // makes {"value": "yes"}, while true makes {"value": true}. Leaving the block closes the
        // QFile, which flushes the bytes before a store opens the path.
        file.write(QByteArray(R"({"value": )") + json + '}');
    }
    return path;
}

// One stored value and what it must read as in each of the six types.
struct CoercionCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    const char *json; // null: the key is missing
    QString text;
    // Also serves the narrower and unsigned reads after a cast: -3 is expected as
    // 18446744073709551613 from a quint64.
    qint64 integer;
    double number;
    bool flag;
    // Lists and maps are compared by size alone; 0 stands for an empty one as well as for a value
    // of another type.
    qsizetype listSize;
    qsizetype mapSize;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const CoercionCase &c, std::ostream *out)
{
    *out << c.name;
}

class Coercion : public ::testing::TestWithParam<CoercionCase>
{
};

TEST_P(Coercion, EachTypeReadsAStoredValueOfAnyJsonType)
{
    const CoercionCase &c = GetParam();
    UserDefaults defaults(fileHolding(c.json));
    EXPECT_EQ(defaults.stringForKey(Key), c.text);
    EXPECT_EQ(defaults.integerForKey(Key), c.integer);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(Key), c.number);
    EXPECT_EQ(defaults.boolForKey(Key), c.flag);
    EXPECT_EQ(defaults.arrayForKey(Key).size(), c.listSize);
    EXPECT_EQ(defaults.dictionaryForKey(Key).size(), c.mapSize);

    // The same reads again through StoredValue. No fallback is given, so the missing key must
    // yield the type's empty value: "", 0, false or an empty container.
    EXPECT_EQ(StoredValue<QString>(defaults, Key).get(), c.text);
    EXPECT_EQ(StoredValue<qint64>(defaults, Key).get(), c.integer);
    EXPECT_EQ(StoredValue<qint32>(defaults, Key).get(), static_cast<qint32>(c.integer));
    EXPECT_EQ(StoredValue<quint64>(defaults, Key).get(), static_cast<quint64>(c.integer));
    EXPECT_DOUBLE_EQ(StoredValue<double>(defaults, Key).get(), c.number);
    EXPECT_EQ(StoredValue<bool>(defaults, Key).get(), c.flag);
    EXPECT_EQ(StoredValue<QVariantList>(defaults, Key).get().size(), c.listSize);
    EXPECT_EQ(StoredValue<QVariantMap>(defaults, Key).get().size(), c.mapSize);
}

// Numbers and texts convert by different rules. The number 2.5 rounds to the integer 3, while the
// text "3.5" is cut to 3. The number 0.25 is true as a flag, while the text "0.5" is false.
// "42abc" gives 42 as an integer but 0 as a double, and blanks around a text are ignored except
// when it is read as text.
INSTANTIATE_TEST_SUITE_P(Table, Coercion,
    ::testing::Values(CoercionCase { "Missing", nullptr, "", 0, 0, false, 0, 0 },
        CoercionCase { "Null", "null", "", 0, 0, false, 0, 0 },
        CoercionCase { "True", "true", "true", 1, 1, true, 0, 0 },
        CoercionCase { "False", "false", "false", 0, 0, false, 0, 0 },
        CoercionCase { "Zero", "0", "0", 0, 0, false, 0, 0 },
        CoercionCase { "Negative", "-3", "-3", -3, -3, true, 0, 0 },
        CoercionCase { "Fraction", "2.5", "2.5", 3, 2.5, true, 0, 0 },
        CoercionCase { "SmallFraction", "0.25", "0.25", 0, 0.25, true, 0, 0 },
        CoercionCase { "DigitsThenLetters", R"("42abc")", "42abc", 42, 0, true, 0, 0 },
        CoercionCase { "DigitsInBlanks", R"(" 12 ")", " 12 ", 12, 12, true, 0, 0 },
        CoercionCase { "DecimalText", R"("3.5")", "3.5", 3, 3.5, true, 0, 0 },
        CoercionCase { "DecimalTextBelowOne", R"("0.5")", "0.5", 0, 0.5, false, 0, 0 },
        CoercionCase { "Yes", R"("yes")", "yes", 0, 0, true, 0, 0 },
        CoercionCase { "TrueInCapitals", R"(" TRUE ")", " TRUE ", 0, 0, true, 0, 0 },
        CoercionCase { "No", R"("no")", "no", 0, 0, false, 0, 0 },
        CoercionCase { "EmptyText", R"("")", "", 0, 0, false, 0, 0 },
        CoercionCase { "List", R"([1, "two"])", "", 0, 0, false, 2, 0 },
        CoercionCase { "EmptyList", "[]", "", 0, 0, false, 0, 0 },
        CoercionCase { "Object", R"({"k": 1})", "", 0, 0, false, 0, 1 }),
    [](const ::testing::TestParamInfo<CoercionCase> &info) { return std::string(info.param.name); });

// Goes round UserDefaults on purpose of independence: the file is judged by Qt's own parser. If it
// cannot be opened or parsed the result is an empty object, in which any key is undefined.
QJsonObject fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

struct WriteCase {
    const char *name;
    // Takes the store rather than a StoredValue, so that each row can choose its own T.
    std::function<void(UserDefaults &)> store;
    QJsonValue expected; // undefined: the key is gone
};

void PrintTo(const WriteCase &c, std::ostream *out)
{
    *out << c.name;
}

class Write : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(Write, EachTypeIsWrittenThroughInItsJsonForm)
{
    const WriteCase &c = GetParam();
    // Starting with another value shows that set replaces it, and gives the removing rows
    // something to remove.
    const QString path = fileHolding(R"("before")");
    UserDefaults defaults(path);
    c.store(defaults);
    // The store is still alive here, so the value must be on disk when set or remove returns, not
    // when the store is destroyed.
    EXPECT_EQ(fileContents(path).value(Key), c.expected);
    EXPECT_EQ(UserDefaults(path).objectForKey(Key), defaults.objectForKey(Key)) << "the same after a restart";
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through double would store
// ...992. A null QString is written as "" and keeps the key, while an invalid QVariant takes the
// key away just as remove does.
INSTANTIATE_TEST_SUITE_P(Table, Write,
    ::testing::Values(WriteCase { "Bool", [](UserDefaults &d) { StoredValue<bool>(d, Key).set(false); }, false },
        WriteCase { "NegativeInt32", [](UserDefaults &d) { StoredValue<qint32>(d, Key).set(-1); }, -1 },
        WriteCase { "Unsigned", [](UserDefaults &d) { StoredValue<quint64>(d, Key).set(4); }, 4 },
        WriteCase { "Large", [](UserDefaults &d) { StoredValue<qint64>(d, Key).set(9007199254740993LL); },
            QJsonValue(9007199254740993LL) },
        WriteCase { "Double", [](UserDefaults &d) { StoredValue<double>(d, Key).set(0.5); }, 0.5 },
        WriteCase { "Text", [](UserDefaults &d) { StoredValue<QString>(d, Key).set(QStringLiteral("中文")); },
            QStringLiteral("中文") },
        WriteCase { "NullTextIsStoredEmpty", [](UserDefaults &d) { StoredValue<QString>(d, Key).set(QString()); },
            QStringLiteral("") },
        WriteCase { "List",
            [](UserDefaults &d) {
                StoredValue<QVariantList>(d, Key).set({ 1, QStringLiteral("two") });
            },
            QJsonArray { 1, QStringLiteral("two") } },
        WriteCase { "Map",
            [](UserDefaults &d) {
                StoredValue<QVariantMap>(d, Key).set({ { QStringLiteral("k"), true } });
            },
            QJsonObject { { QStringLiteral("k"), true } } },
        WriteCase { "InvalidVariantForgets", [](UserDefaults &d) { StoredValue<QVariant>(d, Key).set(QVariant()); },
            QJsonValue(QJsonValue::Undefined) },
        WriteCase { "Remove", [](UserDefaults &d) { StoredValue<QString>(d, Key).remove(); },
            QJsonValue(QJsonValue::Undefined) }),
    [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST(StoredValue, TheFallbackIsAskedOnEachReadOfAMissingKeyOnly)
{
    UserDefaults defaults(fileHolding(nullptr));
    int asked = 0;
    // Counts its calls, to show when the fallback is consulted.
    StoredValue<QString> language(defaults, Key, [&asked] {
        ++asked;
        return QStringLiteral("model default");
    });
    EXPECT_EQ(language.get(), QStringLiteral("model default"));
    // A second read asks again, so the fallback's answer is not kept after the first one.
    EXPECT_EQ(language.get(), QStringLiteral("model default"));
    EXPECT_EQ(asked, 2) << "a changed default applies at once";

    language.set(QStringLiteral(""));
    EXPECT_EQ(language.get(), QStringLiteral("")) << "a stored empty text is a choice";
    EXPECT_EQ(asked, 2);

    // Removing the key brings the fallback back, which is the third call. valueOr then returns its
    // own argument without asking the fallback, so the count ends at 3 and not 4.
    language.remove();
    EXPECT_EQ(language.get(), QStringLiteral("model default"));
    EXPECT_EQ(language.valueOr(QStringLiteral("given")), QStringLiteral("given"));
    EXPECT_EQ(asked, 3);
}

TEST(StoredValue, AStoredZeroOrFalseIsAValueNotAMissingKey)
{
    UserDefaults defaults(fileHolding(nullptr));
    // Here the fallbacks are plain values instead of callables. Both objects share one key, so
    // region.set(0) also makes enabled read the stored 0 as false instead of falling back to true.
    StoredValue<quint64> region(defaults, Key, 1);
    StoredValue<bool> enabled(defaults, Key, true);
    EXPECT_EQ(region.get(), 1u);
    EXPECT_TRUE(enabled.get());
    region.set(0);
    EXPECT_EQ(region.get(), 0u);
    EXPECT_FALSE(enabled.get());
    EXPECT_EQ(region.valueOr(9), 0u);
}

} // namespace
