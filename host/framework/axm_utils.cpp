#include "host/framework/axm_utils.h"

#include "host/framework/names.h"

#include <QUuid>

bool AXMUtils::isSSAVTTaxMethod(const TDXModel &model)
{
    return model.findTable(dbnBusinessDB, ptnOption).asPropTable().asInteger(pfnSSTaxMethod) == 1;
}

bool AXMUtils::isSDAVTTaxMethod(const TDXModel &model)
{
    return model.findTable(dbnBusinessDB, ptnOption).asPropTable().asInteger(pfnTaxMethod) == 1;
}

void AXMUtils::setRecordGUID(TDXRecord record)
{
    TDXField field = record.findField(pfnGUID);
    if (!field.isNull())
        field.setValue(QUuid::createUuid().toString());
}
