#pragma once

#include <QString>

// Text with the query and the user information of every address in it removed. Texts
// that reach the log go through this, since tokens and credentials travel in both.
QString withoutUrlSecrets(const QString &text);

// A host setting ("host", "host:port", maybe "user:password@host:port") without its
// user information, for the log.
QString hostWithoutUserInfo(const QString &host);
