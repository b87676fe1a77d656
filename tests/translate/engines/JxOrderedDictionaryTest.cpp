/*
 * Checks a dictionary that keeps its keys in a chosen order beside the entries themselves. The
 * tests build small dictionaries, change them and compare the key order, the values and the
 * counts, so that the two parts cannot drift apart unnoticed. "Sorted" in the method names means
 * this kept order, not alphabetical order. Construction can yield no dictionary, so the optional
 * is tested or known to be filled before it is used.
 */
#include "translate/engines/JxOrderedDictionary.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{

using Dictionary = JxOrderedDictionary<QString, int>;

QStringList keysOf(const Dictionary &dictionary)
{
    return dictionary.sortedKeys();
}

struct KeysAndObjectsCase {
    const char *name;
    QList<Dictionary::KeyAndObject> arguments;
    std::optional<QStringList> keys; // nothing: no dictionary
};

// A duplicate key or a missing object gives no dictionary at all rather than a partial one. An
// empty argument list is valid and gives an empty dictionary.
TEST(OrderedDictionary, KeysAndObjectsMakeADictionaryOnlyWhenEachKeyHasOneObject)
{
    const QList<KeysAndObjectsCase> cases = {
        { "two pairs", { { "a", 1 }, { "b", 2 } }, QStringList { "a", "b" } },
        { "a key listed twice", { { "a", 1 }, { "a", 2 } }, std::nullopt },
        { "a key without object", { { "a", 1 }, { "b", std::nullopt } }, std::nullopt },
        { "nothing", {}, QStringList {} },
    };
    for (const KeysAndObjectsCase &testCase : cases) {
        const std::optional<Dictionary> dictionary = Dictionary::initWithKeysAndObjects(testCase.arguments);
        // Fatal on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(dictionary.has_value(), testCase.keys.has_value()) << testCase.name;
        if (!dictionary)
            continue;
        EXPECT_EQ(keysOf(*dictionary), *testCase.keys) << testCase.name;
        EXPECT_EQ(dictionary->count(), testCase.keys->size()) << testCase.name;
    }
    EXPECT_EQ(Dictionary::initWithKeysAndObjects({ { "a", 1 }, { "b", 2 } })->objectForKey("b"), 2);
}

TEST(OrderedDictionary, SortedKeysAndCountsMustAgree)
{
    // One key for two entries is refused, since "b" would have no place in the order.
    EXPECT_FALSE(Dictionary::initWithSortedKeys({ "a" }, { { "a", 1 }, { "b", 2 } }));
    // The order comes from the key list: "b" stays in front although "a" is listed first among the
    // entries.
    const std::optional<Dictionary> dictionary
        = Dictionary::initWithSortedKeys({ "b", "a" }, { { "a", 1 }, { "b", 2 } });
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(keysOf(*dictionary), QStringList({ "b", "a" }));
}

struct UpdateCase {
    const char *name;
    bool moveToLast;
    std::function<void(Dictionary &)> update;
    QStringList keys;
};

// Pins where a key ends up after a write. setObject leaves a present key in place unless
// moveToLast is set, and a new key is appended. insertObject moves a present key: for "a" at 1,
// the order a, b, c first becomes b, c and then b, a, c.
TEST(OrderedDictionary, UpdatesKeepOrMoveTheKeyAsAsked)
{
    const QList<UpdateCase> cases = {
        { "a present key keeps its place", false, [](Dictionary &d) { d.setObject(9, "a"); }, { "a", "b", "c" } },
        { "moved to the end when asked", true, [](Dictionary &d) { d.setObject(9, "a"); }, { "b", "c", "a" } },
        { "a new key goes to the end", true, [](Dictionary &d) { d.setObject(9, "d"); }, { "a", "b", "c", "d" } },
        { "inserted in front", false, [](Dictionary &d) { d.insertObject(9, "c", 0); }, { "c", "a", "b" } },
        { "placed among the others", false, [](Dictionary &d) { d.insertObject(9, "a", 1); }, { "b", "a", "c" } },
        { "by position", false, [](Dictionary &d) { d.setObjectAtIndex(9, 2); }, { "a", "b", "c" } },
    };
    for (const UpdateCase &testCase : cases) {
        // Each case starts from a fresh a, b, c, so the cases do not depend on their order.
        Dictionary dictionary = *Dictionary::initWithKeysAndObjects({ { "a", 1 }, { "b", 2 }, { "c", 3 } });
        dictionary.setMoveToLastWhenUpdateValue(testCase.moveToLast);
        testCase.update(dictionary);
        EXPECT_EQ(keysOf(dictionary), testCase.keys) << testCase.name;
        // The order and the entries must have the same size; a key listed twice after a move would
        // show here.
        EXPECT_EQ(dictionary.count(), dictionary.dictionary().size()) << testCase.name;
        // 9 is not among the starting values 1 to 3, so finding it proves that the write took
        // place.
        EXPECT_TRUE(dictionary.sortedValues().contains(9)) << testCase.name;
    }
}

TEST(OrderedDictionary, RemovalsTakeTheKeyFromTheOrderAndTheEntries)
{
    Dictionary dictionary = *Dictionary::initWithKeysAndObjects({ { "a", 1 }, { "b", 2 }, { "c", 3 } });
    // Index 1 is "b"; with it gone, removing "a" by key leaves "c".
    dictionary.removeObjectAtIndex(1);
    dictionary.removeObjectForKey("a");
    EXPECT_EQ(keysOf(dictionary), QStringList({ "c" }));
    EXPECT_EQ(dictionary.objectForKey("b"), std::nullopt);
    EXPECT_EQ(dictionary.allKeys(), QStringList({ "c" }));
    dictionary.removeAllObjects();
    EXPECT_EQ(dictionary.count(), 0);
    EXPECT_TRUE(dictionary.dictionary().isEmpty());
}

TEST(OrderedDictionary, EveryViewFollowsTheInsertionOrder)
{
    Dictionary dictionary;
    dictionary.setObject(3, "c");
    dictionary.setObject(1, "a");
    dictionary.setObject(2, "b");

    EXPECT_EQ(dictionary.sortedKeys(), QStringList({ "c", "a", "b" }));
    EXPECT_EQ(dictionary.reverseSortedKeys(), QStringList({ "b", "a", "c" }));
    EXPECT_EQ(dictionary.sortedValues(), QList<int>({ 3, 1, 2 }));
    EXPECT_EQ(dictionary.reverseSortedValues(), QList<int>({ 2, 1, 3 }));
    EXPECT_EQ(dictionary.keyAtIndex(1), "a");
    EXPECT_EQ(dictionary.objectAtIndex(2), 2);

    Dictionary::KeyEnumerator backwards = dictionary.reverseKeyEnumerator();
    QStringList enumerated;
    // An empty optional ends the enumeration, so an empty string as a key would not stop it.
    while (const std::optional<QString> key = backwards.nextObject())
        enumerated << *key;
    EXPECT_EQ(enumerated, QStringList({ "b", "a", "c" }));

    QStringList visited;
    // The index is the key's place in the forward order even when walking backwards, so the last
    // of three keys is reported as 2. The stop flag takes effect after the current visit: "a" is
    // still recorded, while "c" at 0 is not reached.
    dictionary.reverseEnumerateKeysAndObjectsUsingBlock([&](const QString &key, int, qsizetype index, bool &stop) {
        visited << QStringLiteral("%1@%2").arg(key).arg(index);
        stop = key == "a";
    });
    EXPECT_EQ(visited, QStringList({ "b@2", "a@1" }));
}

// A value type that describes itself. It returns the level it was given, which shows how deep the
// dictionary thinks it is.
struct Nested {
    QString descriptionWithLocale(const QLocale *, unsigned level) const { return QStringLiteral("at %1").arg(level); }
};

// At level n the braces are indented by n tabs and the entries by n + 1. A value with its own
// descriptionWithLocale is called with the entries' level, so a dictionary at level 1 passes 2.
TEST(OrderedDictionary, DescriptionListsTheEntriesInOrderOneLevelIn)
{
    const Dictionary dictionary = *Dictionary::initWithKeysAndObjects({ { "a", 1 }, { "b", 2 } });

    EXPECT_EQ(dictionary.description(), QStringLiteral("{\n\t[0] a = 1;\n\t[1] b = 2;\n}"));
    EXPECT_EQ(dictionary.descriptionWithLocale(nullptr, 1), QStringLiteral("\t{\n\t\t[0] a = 1;\n\t\t[1] b = 2;\n\t}"));

    auto nested = *JxOrderedDictionary<QString, Nested>::initWithKeysAndObjects({ { "n", Nested {} } });
    EXPECT_EQ(nested.descriptionWithLocale(nullptr, 1), QStringLiteral("\t{\n\t\t[0] n = at 2;\n\t}"));
}

TEST(OrderedDictionary, AMutableCopyIsIndependentAndCopyIsRefused)
{
    Dictionary original = *Dictionary::initWithKeysAndObjects({ { "a", 1 }, { "b", 2 } });
    original.setMoveToLastWhenUpdateValue(true);

    // The copy takes over the move-to-last setting as well as the entries: writing "a" in it later
    // gives b, a. The original's two writes give b, a, c and must not reach the copy.
    Dictionary copied = original.mutableCopy();
    original.setObject(9, "a");
    original.setObject(3, "c");

    EXPECT_EQ(keysOf(copied), QStringList({ "a", "b" }));
    EXPECT_EQ(copied.objectForKey("a"), 1);
    EXPECT_TRUE(copied.moveToLastWhenUpdateValue());
    copied.setObject(5, "a");
    EXPECT_EQ(keysOf(copied), QStringList({ "b", "a" }));
    EXPECT_EQ(keysOf(original), QStringList({ "b", "a", "c" }));

    // The capture has to start before copy(), which logs its message and then throws it.
    testsupport::StdoutCapture log;
    const QString message = QStringLiteral("-[JxOrderedDictionary copy] not supported, please use mutableCopy!");
    // Caught by hand instead of with EXPECT_THROW, so that the exception's text can be compared.
    try {
        original.copy();
        FAIL() << "copy returned";
    } catch (const std::logic_error &error) {
        EXPECT_EQ(QString::fromStdString(error.what()), message);
    }
    EXPECT_TRUE(log.text().contains(message)) << qPrintable(log.text());
}

} // namespace
