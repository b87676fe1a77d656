#pragma once

#include <QString>

#include <vector>

// The page request paths and how a request text is matched against them. Literals are
// tested on the request's path (the text before the first "?"), so a query value never
// selects a handler; a literal that holds "?" is tested at the start of the request.
namespace RequestTable
{
enum class Test { Equals, Contains };

struct Literal {
    QString text;
    Test test;
};

// One row of the synchronous table: the request runs the handler registered under
// handlerName when it matches either literal.
struct Row {
    int number;
    Literal literal;
    Literal alsoLiteral; // empty text when the row has one literal
    QString handlerName;
};

bool matches(const QString &request, const Literal &literal);
bool matches(const QString &request, const Row &row);

// The synchronous rows, in the order they run.
const std::vector<Row> &synchronousRows();

// The page token, which only some pages may ask for.
const Literal &deviceToken();
// The literals of the asynchronous requests.
const Literal &openDialog();
const Literal &chooseFileLocation();
const Literal &deleteKeyWord();
const Literal &installedAppList();
// Answered when the store lookup ends, so the window never waits for it.
const Literal &checkUpdate();
} // namespace RequestTable
