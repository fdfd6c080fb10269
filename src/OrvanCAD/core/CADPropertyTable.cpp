#include "OrvanCAD/core/CADPropertyTable.h"

#include <QObject>

namespace {
namespace cad_property_table_detail {
CADPropertyTable *g_instance = nullptr;
} // namespace cad_property_table_detail
} // namespace

CADPropertyTable::CADPropertyTable()
{
    const QString mm = QStringLiteral("mm");
    const QString none;
    const QString degree = QString(QChar(0x00B0));
    auto range = [this](int id, const char *label, float def, float min, float max, float step, const QString &unit) {
        Insert(id, std::make_unique<xRangeProperty<float>>(QObject::tr(label), def, min, max, step, unit));
    };
    auto flag = [this](int id, const char *label) {
        Insert(id, std::make_unique<xProperty<bool>>(QObject::tr(label), false));
    };
    range(0, "Crown thickness", 0.1f, 0.1f, 2.0f, 0.25f, mm);
    range(1, "Crown cement spacer", 0.1f, 0.1f, 1.0f, 0.05f, mm);
    range(2, "Abutment cement spacer", 0.1f, 0.1f, 1.0f, 0.05f, mm);
    range(3, "Teeth offset", 0.2f, 0.1f, 0.5f, 0.01f, mm);
    range(4, "Tool size", 5.0f, 0.5f, 30.0f, 0.1f, mm);
    range(5, "Tool strength", 60.0f, 1.0f, 100.0f, 1.0f, none);
    flag(6, "Fill");
    flag(7, "Keep opposing arch in occlusion");
    flag(8, "Move opposing tooth");
    range(9, "Diameter", 2.0f, 0.5f, 50.0f, 0.5f, mm);
    range(10, "Tool strength", 40.0f, 1.0f, 100.0f, 1.0f, none);
    range(11, "Size", 5.0f, 0.5f, 30.0f, 0.5f, mm);
    range(12, "Depth", 20.0f, 1.0f, 50.0f, 1.0f, mm);
    range(13, "Angle", 0.0f, 0.0f, 90.0f, 0.5f, degree);
    range(14, "Handle angle", 0.0f, -90.0f, 90.0f, 0.5f, degree);
    range(15, "Blockout offset", 0.1f, 0.0f, 1.0f, 0.01f, mm);
    range(16, "Blockout angle", 0.0f, 0.0f, 30.0f, 0.5f, degree);
    range(17, "Undercuts up to", 0.1f, 0.0f, 3.0f, 0.01f, mm);
    range(18, "Smooth diameter", 1.0f, 0.0f, 6.0f, 0.01f, mm);
    range(19, "Repair mesh filter", 0.0f, 0.0f, 10.0f, 1.0f, none);
    range(20, "Main offset", 2.0f, 0.0f, 5.0f, 0.01f, mm);
    range(21, "Perimeter thickness", 2.0f, 1.0f, 8.0f, 0.01f, mm);
    range(22, "Occlusion thickness", 3.0f, 1.0f, 8.0f, 0.01f, mm);
    range(23, "Regions offset size", 2.0f, 0.5f, 30.0f, 0.5f, mm);
    range(24, "Upper Threshold", 400.0f, 100.0f, 500.0f, 1.0f, none);
    range(25, "Lower Threshold", 200.0f, 100.0f, 300.0f, 1.0f, none);
    Insert(26, std::make_unique<xRangeProperty<int>>(QObject::tr("Threshold"), 0, 1, 100, 1, none));
    range(27, "Add Diameter", 0.5f, 0.5f, 50.0f, 0.5f, mm);
    cad_property_table_detail::g_instance = this;
}

CADPropertyTable::~CADPropertyTable()
{
    if (cad_property_table_detail::g_instance == this)
        cad_property_table_detail::g_instance = nullptr;
}

CADPropertyTable *CADPropertyTable::Instance()
{
    return cad_property_table_detail::g_instance;
}

std::unique_ptr<CADPropertyTable> *CADPropertyTable::OwnerSlot()
{
    static std::unique_ptr<CADPropertyTable> owner;
    return &owner;
}

xPropertyBase *CADPropertyTable::Find(int id) const
{
    const auto it = m_records.find(id);
    return it == m_records.end() ? nullptr : it->second.get();
}

void CADPropertyTable::Insert(int id, std::unique_ptr<xPropertyBase> record)
{
    m_records[id] = std::move(record);
}

bool CADPropertyTable::SetPropertyRange(int id, float value, float minimum, float maximum, float step)
{
    CADPropertyTable *table = Instance();
    if (!table)
        return false;
    auto *record = table->FindAs<xRangeProperty<float>>(id);
    if (!record)
        return false;
    record->SetDefaultValue(value);
    record->SetMin(minimum);
    record->SetMax(maximum);
    record->SetStep(step);
    return true;
}
