// Records carried by the rows of the library browser's lists: each row keeps its catalogue,
// model or sleeve record by value in the user role (256) as a variant of a type registered
// under the record's class name without namespace ("ImplantManufacturer", "AbutmentObject",
// "TSleeveInfo", "SleeveVector", ...). Reading a row back with another type gives an empty
// record. GUI thread only (the registration runs once, on first use).
#pragma once

#include "OrvanCAD/components/CatalogueRecords.h"
#include "OrvanView/TModelInfo.h"
#include "OrvanView/TSleeveInfo.h"

#include <QListWidgetItem>
#include <QMetaType>
#include <QVariant>

Q_DECLARE_METATYPE(STLLibraryV2::ImplantManufacturer)
Q_DECLARE_METATYPE(STLLibraryV2::ImplantModel)
Q_DECLARE_METATYPE(STLLibraryV2::ImplantObject)
Q_DECLARE_METATYPE(STLLibraryV2::AbutmentManufacturer)
Q_DECLARE_METATYPE(STLLibraryV2::AbutmentModel)
Q_DECLARE_METATYPE(STLLibraryV2::AbutmentObject)
Q_DECLARE_METATYPE(STLLibraryV2::ImplantAnalogueObject)
Q_DECLARE_METATYPE(STLLibraryV2::PrimaryScanAbutmentObject)
Q_DECLARE_METATYPE(STLLibraryV2::SecondaryAbutmentObject)
Q_DECLARE_METATYPE(STLLibraryV2::SecondaryScanAbutmentObject)

// Registers the record types under their names (idempotent).
void RegisterLibraryItemTypes();

constexpr int kLibraryItemRole = Qt::UserRole; // 256

template <typename Record>
Record ItemRecord(const QListWidgetItem *item)
{
    if (!item)
        return Record();
    const QVariant value = item->data(kLibraryItemRole);
    return value.canConvert<Record>() ? value.value<Record>() : Record();
}

template <typename Record>
void SetItemRecord(QListWidgetItem *item, const Record &record)
{
    item->setData(kLibraryItemRole, QVariant::fromValue(record));
}
