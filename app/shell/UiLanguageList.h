#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The interface-language list of a reply of the maker's API: one {"lang","langName"} per
// element of "datas". No value when the reply's "resp_code" is not the text "0".
std::optional<QVariantList> uiLanguageListFromReply(const QVariantMap &reply);
