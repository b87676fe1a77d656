/*
 * Pins down the list helpers that take a callback and the two that build dictionaries. The
 * callback receives the element, its index and a stop flag, and its return value decides what goes
 * into the result. Where it matters how far a helper walks, the callback counts its own calls and
 * the count is compared along with the result.
 */
#include "base/util/Collections.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using Words = QList<QString>;

TEST(CollectionHelpers, MapKeepsResultsInOrderSkipsNoneAndStops)
{
    const Words words { "a", "bb", "ccc", "dddd" };
    struct Case {
        const char *name;
        Words input;
        // An empty optional leaves the element out of the result; setting the bool ends the walk
        // after this call.
        std::function<std::optional<qsizetype>(const QString &, qsizetype, bool &)> callback;
        QList<qsizetype> expected;
        int calls;
    };
    // Shared by all the callbacks through their reference captures, so the loop below has to reset
    // it before each case.
    int calls = 0;
    const Case cases[] = {
        { "lengths", words,
            [&](const QString &w, qsizetype, bool &) {
                ++calls;
                return std::optional(w.size());
            },
            { 1, 2, 3, 4 }, 4 },
        { "none for every element", words,
            [&](const QString &, qsizetype, bool &) {
                ++calls;
                return std::optional<qsizetype>();
            },
            {}, 4 },
        { "odd indexes only", words,
            [&](const QString &, qsizetype i, bool &) {
                ++calls;
                return i % 2 ? std::optional(i) : std::nullopt;
            },
            { 1, 3 }, 4 },
        { "stop on the second", words,
            [&](const QString &w, qsizetype i, bool &stop) {
                ++calls;
                // Stopping does not discard the current result: the call for "bb" sets the flag
                // and its 2 is still kept, giving { 1, 2 } after two calls.
                stop = i == 1;
                return std::optional(w.size());
            },
            { 1, 2 }, 2 },
        { "empty list", {},
            [&](const QString &, qsizetype, bool &) {
                ++calls;
                return std::optional<qsizetype>(1);
            },
            {}, 0 },
    };
    for (const Case &c : cases) {
        calls = 0;
        EXPECT_EQ(jx_map(c.input, c.callback), c.expected) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(CollectionHelpers, FindGivesTheFirstCallbackResultAndStopsThere)
{
    // The screens under the mouse: the first frame that holds the point, in list order.
    const QList<QRectF> screens { { 0, 0, 100, 100 }, { 100, 0, 100, 100 }, { 150, 0, 100, 100 } };
    int calls = 0;
    auto screenUnder = [&](QPointF mouse) {
        calls = 0;
        // The result is what the callback returned, here an index, and not the frame that matched.
        return jx_find(screens, [&](const QRectF &frame, qsizetype index, bool &) {
            ++calls;
            return frame.contains(mouse) ? std::optional(index) : std::nullopt;
        });
    };
    // x = 160 lies in both the second frame (100 to 200) and the third (150 to 250). List order
    // decides for index 1, and the third is not tried.
    EXPECT_EQ(screenUnder({ 160, 50 }), std::optional<qsizetype>(1));
    EXPECT_EQ(calls, 2);
    // No frame holds this point, so all three are tried and the result is empty.
    EXPECT_EQ(screenUnder({ 500, 50 }), std::nullopt);
    EXPECT_EQ(calls, 3);
}

TEST(CollectionHelpers, WhereAndCombineKeepOrderAndDuplicates)
{
    const Words words { "x", "yy", "x", "zzz" };
    EXPECT_EQ(jx_where(words, [](const QString &w, qsizetype, bool &) { return w.size() == 1; }), (Words { "x", "x" }));
    // The returned lists are joined end to end, so one element can add several entries or, like
    // "yy" with its empty list, none.
    const Words combined = jx_combine(words, [](const QString &w, qsizetype, bool &) {
        return w.size() == 2 ? Words {} : Words { w, w.toUpper() };
    });
    EXPECT_EQ(combined, (Words { "x", "X", "x", "X", "zzz", "ZZZ" }));
}

TEST(CollectionHelpers, IndexAndReverseDictionaries)
{
    // A repeated element keeps its last index: "x" stands at 0 and 2 and maps to 2.
    const QHash<QString, qsizetype> indexes = jx_objectToIndexDictionary(Words { "x", "y", "x" });
    EXPECT_EQ(indexes, (QHash<QString, qsizetype> { { "x", 2 }, { "y", 1 } }));

    // When two keys share a value, reversing would lose one of them, so the whole result is
    // nullopt. An empty dictionary can be reversed and gives an empty one.
    const struct {
        const char *name;
        QHash<QString, int> dictionary;
        std::optional<QHash<int, QString>> reversed;
    } cases[] = {
        { "distinct values", { { "one", 1 }, { "two", 2 } }, QHash<int, QString> { { 1, "one" }, { 2, "two" } } },
        { "a shared value", { { "one", 1 }, { "uno", 1 } }, std::nullopt },
        { "empty", {}, QHash<int, QString> {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(jx_reverseKeysAndObjectsDictionary(c.dictionary), c.reversed) << c.name;
}

} // namespace
