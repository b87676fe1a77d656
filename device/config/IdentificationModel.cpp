/*
 * Copies one USB identification entry from JSON into a record. The ids and the model number stay
 * text as written; IdentificationNumbers parses such text, reading "0x1EA7" and "1ea7" as the same
 * id.
 */
#include "device/config/IdentificationModel.h"

#include "base/util/JsonFields.h"

IdentificationModel IdentificationModel::fromJson(const QJsonObject &object)
{
    IdentificationModel identification;
    identification.reportId = JsonFields::text(object, QStringLiteral("reportId"));
    identification.vid = JsonFields::text(object, QStringLiteral("vid"));
    identification.pid = JsonFields::text(object, QStringLiteral("pid"));
    identification.model = JsonFields::text(object, QStringLiteral("model"));
    identification.usagePage = JsonFields::text(object, QStringLiteral("usagePage"));
    identification.rawdata = JsonFields::flag(object, QStringLiteral("rawdata"));
    identification.name = JsonFields::text(object, QStringLiteral("name"));
    return identification;
}
