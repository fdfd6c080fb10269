// Typed parameters of parametric parts (pillars, support bottoms, screw entries).
//
// xParameterValue is empty or one of double, float, long, int, bool; the alternative's
// position in that list (0 to 4) is the "Index" written beside the value. On disk "long"
// is 32 bits wide (4 bytes), as the project format fixes it; in memory it is a C++ long,
// written and read through a 32-bit integer.
//
// Value arithmetic follows C++'s usual arithmetic conversions (bool takes part as int).
// Reading a value in another alternative than the one held throws std::bad_variant_access.
//
// Thread safety: none; a list belongs to one part on one thread.
#pragma once

#include "OrvanCAD/core/xSerialize.h"

#include <variant>
#include <vector>

using xParameterValue = std::variant<std::monostate, double, float, long, int, bool>;

// The alternative index of a value (0 double .. 4 bool), -1 when empty.
int ParameterValueIndex(const xParameterValue &value);
inline bool IsParameterValueEmpty(const xParameterValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}
// Reads the alternative T; throws std::bad_variant_access when the value holds another.
template <class T> T GetParameterValue(const xParameterValue &value)
{
    return std::get<T>(value);
}

class xParameter : public xSerialize
{
public:
    xParameter() = default;
    xParameter(int type, xParameterValue value, xParameterValue minimum, xParameterValue maximum, xParameterValue step);
    ~xParameter() override = default;
    xParameter(const xParameter &) = default;
    xParameter &operator=(const xParameter &) = default;

    void SetValue(const xParameterValue &value) { Value = value; }
    // Value = Value +/- operand in the common arithmetic type; an empty side does nothing.
    void AddToValue(const xParameterValue &operand);
    void SubtractFromValue(const xParameterValue &operand);

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

    int Type = -1;
    xParameterValue Value;
    xParameterValue DefaultValue;
    xParameterValue Min;
    xParameterValue Max;
    xParameterValue Step;
};

class xParameters : public xSerialize
{
public:
    xParameters() = default;
    ~xParameters() override = default;
    xParameters(const xParameters &) = default;
    xParameters &operator=(const xParameters &) = default;

    // The first parameter with this id, or an empty parameter (Type -1).
    const xParameter &FindParameter(int id) const;
    xParameter *FindParameterPtr(int id);
    void Add(const xParameter &parameter) { m_parameters.push_back(parameter); }
    void Reserve(int count);
    // Overwrites, for every parameter of other whose id exists here, the first one with it.
    void UpdateFrom(const xParameters &other);
    const std::vector<xParameter> &GetParameters() const { return m_parameters; }
    int Size() const { return static_cast<int>(m_parameters.size()); }

    bool Read(const QDomElement &element, xLoadProject *context) override;
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

private:
    std::vector<xParameter> m_parameters;
    xParameter m_empty;
};
