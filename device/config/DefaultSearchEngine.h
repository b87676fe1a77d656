#pragma once

#include <QString>

// The default web search engine (Baidu), whose host is a setting.
namespace DefaultSearchEngine
{

QString host();
// The search address to which the search text is appended.
QString searchAddress();

} // namespace DefaultSearchEngine
