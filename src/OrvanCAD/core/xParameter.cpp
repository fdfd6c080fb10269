#include "OrvanCAD/core/xParameter.h"

#include <algorithm>

#include <cstdint>
#include <cstring>

namespace {
namespace parameter_detail {

const char *const kValueTags[] = {"Value", "DefaultValue", "Min", "Max", "Step"};

// Bytes of an alternative as stored on disk: long is written as 32 bits.
QByteArray ValueBytes(const xParameterValue &value)
{
    auto bytesOf = [](const auto &v) { return QByteArray(reinterpret_cast<const char *>(&v), sizeof(v)); };
    switch (value.index()) {
    case 1:
        return bytesOf(std::get<double>(value));
    case 2:
        return bytesOf(std::get<float>(value));
    case 3:
        return bytesOf(static_cast<int32_t>(std::get<long>(value)));
    case 4:
        return bytesOf(static_cast<int32_t>(std::get<int>(value)));
    case 5:
        return bytesOf(static_cast<uint8_t>(std::get<bool>(value) ? 1 : 0));
    default:
        return {};
    }
}

template <class T> T DecodeZeroFilled(const QByteArray &bytes)
{
    T value{};
    std::memcpy(&value, bytes.constData(), std::min<std::size_t>(sizeof(T), static_cast<std::size_t>(bytes.size())));
    return value;
}

// The value for an on-disk index 0..4 from decoded bytes; false for other indices.
bool DecodeValue(int index, const QByteArray &bytes, xParameterValue &out)
{
    switch (index) {
    case 0:
        out = DecodeZeroFilled<double>(bytes);
        return true;
    case 1:
        out = DecodeZeroFilled<float>(bytes);
        return true;
    case 2:
        out = static_cast<long>(DecodeZeroFilled<int32_t>(bytes));
        return true;
    case 3:
        out = static_cast<int>(DecodeZeroFilled<int32_t>(bytes));
        return true;
    case 4:
        out = DecodeZeroFilled<uint8_t>(bytes) != 0;
        return true;
    default:
        return false;
    }
}

template <class T> constexpr bool kIsEmpty = std::is_same_v<T, std::monostate>;

template <class T> using Promoted = std::conditional_t<std::is_same_v<T, bool>, int, T>;

xParameterValue Combine(const xParameterValue &a, const xParameterValue &b, bool add)
{
    return std::visit(
        [add, &a](const auto &x, const auto &y) -> xParameterValue {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            if constexpr (kIsEmpty<X> || kIsEmpty<Y>) {
                return a;
            } else {
                const Promoted<X> px = x;
                const Promoted<Y> py = y;
                using R = decltype(px + py);
                return R(add ? px + py : px - py);
            }
        },
        a, b);
}

} // namespace parameter_detail
} // namespace

int ParameterValueIndex(const xParameterValue &value)
{
    return static_cast<int>(value.index()) - 1;
}

xParameter::xParameter(int type, xParameterValue value, xParameterValue minimum, xParameterValue maximum,
                       xParameterValue step)
    : Type(type), Value(value), DefaultValue(value), Min(minimum), Max(maximum), Step(step)
{}

void xParameter::AddToValue(const xParameterValue &operand)
{
    Value = parameter_detail::Combine(Value, operand, true);
}

void xParameter::SubtractFromValue(const xParameterValue &operand)
{
    Value = parameter_detail::Combine(Value, operand, false);
}

QDomElement xParameter::Write(QDomDocument &document, QDomElement &parent, xSaveProject *)
{
    QDomElement element = document.createElement(QStringLiteral("Parameter"));
    parent.appendChild(element);
    WriteInt(document, element, QStringLiteral("Type"), Type);
    const xParameterValue *values[] = {&Value, &DefaultValue, &Min, &Max, &Step};
    for (int i = 0; i < 5; ++i) {
        if (IsParameterValueEmpty(*values[i]))
            continue;
        QDomElement child = document.createElement(QString::fromLatin1(parameter_detail::kValueTags[i]));
        element.appendChild(child);
        child.setAttribute(QStringLiteral("Size"), 1);
        child.appendChild(
            document.createTextNode(QString::fromLatin1(parameter_detail::ValueBytes(*values[i]).toBase64())));
        child.setAttribute(QStringLiteral("Index"), ParameterValueIndex(*values[i]));
    }
    return element;
}

bool xParameter::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Parameter"))
        return ReadChildren(this, element, context, true);
    if (tag == QLatin1String("Type")) {
        int32_t type = -1;
        if (DecodeRaw(element).isEmpty())
            return false;
        ReadRawBase64Value(element, type);
        Type = type;
        return true;
    }
    xParameterValue *values[] = {&Value, &DefaultValue, &Min, &Max, &Step};
    for (int i = 0; i < 5; ++i) {
        if (tag != QLatin1String(parameter_detail::kValueTags[i]))
            continue;
        const int index = element.attribute(QStringLiteral("Index"), QStringLiteral("0")).toInt();
        parameter_detail::DecodeValue(index, DecodeRaw(element), *values[i]); // other indices: value kept
        return true;
    }
    return true;
}

const xParameter &xParameters::FindParameter(int id) const
{
    for (const xParameter &parameter : m_parameters)
        if (parameter.Type == id)
            return parameter;
    return m_empty;
}

xParameter *xParameters::FindParameterPtr(int id)
{
    for (xParameter &parameter : m_parameters)
        if (parameter.Type == id)
            return &parameter;
    return nullptr;
}

void xParameters::Reserve(int count)
{
    if (count > 0)
        m_parameters.reserve(static_cast<std::size_t>(count));
}

void xParameters::UpdateFrom(const xParameters &other)
{
    for (const xParameter &parameter : other.m_parameters)
        if (xParameter *own = FindParameterPtr(parameter.Type))
            *own = parameter;
}

QDomElement xParameters::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(QStringLiteral("Parameters"));
    parent.appendChild(element);
    if (!m_parameters.empty()) {
        element.setAttribute(QStringLiteral("Size"), static_cast<int>(m_parameters.size()));
        for (xParameter &parameter : m_parameters)
            parameter.Write(document, element, context);
    }
    return element;
}

bool xParameters::Read(const QDomElement &element, xLoadProject *context)
{
    const QString tag = element.tagName();
    if (tag == QLatin1String("Parameters")) {
        // An empty list is written without "Size": it reads back as an empty list.
        if (element.hasAttribute(QStringLiteral("Size"))) {
            bool ok = false;
            const int size = element.attribute(QStringLiteral("Size")).toInt(&ok);
            if (!ok || size < 0)
                return false;
            // Room for the entries the element actually holds, whatever the attribute claims.
            Reserve(std::min(size, element.childNodes().count()));
        }
        return ReadChildren(this, element, context, false);
    }
    if (tag == QLatin1String("Parameter")) {
        xParameter parameter;
        if (!ReadChildren(&parameter, element, context, true))
            return false;
        if (xParameter *existing = FindParameterPtr(parameter.Type))
            *existing = parameter;
        else
            m_parameters.push_back(parameter);
        return true;
    }
    return true;
}
