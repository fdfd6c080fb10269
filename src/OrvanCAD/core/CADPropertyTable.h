// The CAD property table: numbered CAD settings shared by several tools (label, default,
// current value; range entries add minimum, maximum, step and unit). Built with fixed
// defaults each time a CAD layout is entered; nothing of it is saved. Values are not
// clamped: clamping is the business of the parameter objects and panel controls.
//
// Thread safety: GUI thread only.
#pragma once

#include <QString>

#include <cmath>
#include <memory>
#include <unordered_map>

class xPropertyBase
{
public:
    explicit xPropertyBase(QString label) : m_label(std::move(label)) {}
    virtual ~xPropertyBase() = default;
    QString GetLabel() const { return m_label; }

private:
    QString m_label;
};

namespace cad_property_detail {
// Equal values are not stored again; a NaN on either side counts as a change.
template <class T> bool Differs(T a, T b)
{
    if constexpr (std::is_floating_point<T>::value)
        return std::isnan(a) || std::isnan(b) || a != b;
    else
        return a != b;
}
} // namespace cad_property_detail

template <class T> class xProperty : public xPropertyBase
{
public:
    xProperty(QString label, T defaultValue)
        : xPropertyBase(std::move(label)), m_default(defaultValue), m_value(defaultValue)
    {}
    T GetDefaultValue() const { return m_default; }
    T GetValue() const { return m_value; }
    void SetValue(T value)
    {
        if (cad_property_detail::Differs(value, m_value))
            m_value = value;
    }
    // Sets both the default and the current value.
    void SetDefaultValue(T value)
    {
        m_default = value;
        m_value = value;
    }

private:
    T m_default;
    T m_value;
};

template <class T> class xRangeProperty : public xProperty<T>
{
public:
    xRangeProperty(QString label, T defaultValue, T minimum, T maximum, T step, QString unit)
        : xProperty<T>(std::move(label), defaultValue), m_min(minimum), m_max(maximum), m_step(step),
          m_unit(std::move(unit))
    {}
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    T GetStep() const { return m_step; }
    QString GetUnit() const { return m_unit; }
    void SetMin(T value) { Store(m_min, value); }
    void SetMax(T value) { Store(m_max, value); }
    void SetStep(T value) { Store(m_step, value); }

private:
    static void Store(T &field, T value)
    {
        if (cad_property_detail::Differs(value, field))
            field = value;
    }
    T m_min;
    T m_max;
    T m_step;
    QString m_unit;
};

class CADPropertyTable
{
public:
    CADPropertyTable();
    ~CADPropertyTable();
    CADPropertyTable(const CADPropertyTable &) = delete;
    CADPropertyTable &operator=(const CADPropertyTable &) = delete;

    // The live table, or null.
    static CADPropertyTable *Instance();
    // The owning pointer kept by the CAD context.
    static std::unique_ptr<CADPropertyTable> *OwnerSlot();

    // The record under id, or null.
    xPropertyBase *Find(int id) const;
    template <class R> R *FindAs(int id) const { return dynamic_cast<R *>(Find(id)); }
    // Replaces (and deletes) the record under id.
    void Insert(int id, std::unique_ptr<xPropertyBase> record);
    std::size_t GetCount() const { return m_records.size(); }

    // Sets default and value, then minimum, maximum and step of a float range entry.
    // False when no table exists, the id is absent or the entry is of another kind.
    static bool SetPropertyRange(int id, float value, float minimum, float maximum, float step);

private:
    std::unordered_map<int, std::unique_ptr<xPropertyBase>> m_records;
};
