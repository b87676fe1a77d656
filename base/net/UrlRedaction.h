#pragma once

#include <QString>

// Text with the query of every address in it removed. Error texts that reach the log go
// through this, since tokens and credentials travel in queries.
QString withoutUrlQueries(const QString &text);
