#include "base/storage/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

const QString Key = QStringLiteral("value");

// A preferences file holding one value, written as raw JSON so that every JSON type
// can be stored, not only those the setters make.
QString fileHolding(const char *json)
{
    const QString path
        = testsupport::makeTemporaryFolder(QStringLiteral("stored")) + QStringLiteral("/UserDefaults.json");
    if (json) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"value": )") + json + '}');
    }
    return path;
}

struct CoercionCase {
    const char *name;
    const char *json; // null: the key is missing
    QString text;
    qint64 integer;
    double number;
    bool flag;
    qsizetype listSize;
    qsizetype mapSize;
};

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
    const UserDefaults defaults(fileHolding(c.json));
    EXPECT_EQ(defaults.stringForKey(Key), c.text);
    EXPECT_EQ(defaults.integerForKey(Key), c.integer);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(Key), c.number);
    EXPECT_EQ(defaults.boolForKey(Key), c.flag);
    EXPECT_EQ(defaults.arrayForKey(Key).size(), c.listSize);
    EXPECT_EQ(defaults.dictionaryForKey(Key).size(), c.mapSize);
}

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

} // namespace
