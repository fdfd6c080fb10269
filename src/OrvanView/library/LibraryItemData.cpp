#include "OrvanView/library/LibraryItemData.h"

#include "OrvanView/panels/TModelLibrary.h"

void RegisterLibraryItemTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<STLLibraryV2::ImplantManufacturer>("ImplantManufacturer");
        qRegisterMetaType<STLLibraryV2::ImplantModel>("ImplantModel");
        qRegisterMetaType<STLLibraryV2::ImplantObject>("ImplantObject");
        qRegisterMetaType<STLLibraryV2::AbutmentManufacturer>("AbutmentManufacturer");
        qRegisterMetaType<STLLibraryV2::AbutmentModel>("AbutmentModel");
        qRegisterMetaType<STLLibraryV2::AbutmentObject>("AbutmentObject");
        qRegisterMetaType<STLLibraryV2::ImplantAnalogueObject>("ImplantAnalogueObject");
        qRegisterMetaType<STLLibraryV2::PrimaryScanAbutmentObject>("PrimaryScanAbutmentObject");
        qRegisterMetaType<STLLibraryV2::SecondaryAbutmentObject>("SecondaryAbutmentObject");
        qRegisterMetaType<STLLibraryV2::SecondaryScanAbutmentObject>("SecondaryScanAbutmentObject");
        RegisterLibraryMetaTypes(); // TModelInfo, TSleeveInfo, SleeveVector
        return true;
    }();
    (void)registered;
}
