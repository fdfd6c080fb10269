#include "OrvanCAD/core/xObject.h"

#include <QByteArray>
#include <QObject>

xObject::xObject() : m_bag(std::make_unique<QObject>())
{}

xObject::xObject(const std::vector<std::pair<QString, QVariant>> &properties) : xObject()
{
    for (const auto &[name, value] : properties)
        SetProperty(name, value);
}

xObject::~xObject() = default;

bool xObject::SetProperty(const QString &name, const QVariant &value)
{
    return m_bag->setProperty(name.toUtf8().constData(), value);
}

QVariant xObject::GetProperty(const QString &name) const
{
    return m_bag->property(name.toUtf8().constData());
}

bool xObject::HasProperty(const QString &name) const
{
    return !GetProperty(name).isNull();
}

bool xObject::TryGetProperty(const QString &name, QVariant &value) const
{
    const QVariant found = GetProperty(name);
    if (found.isNull())
        return false;
    value = found;
    return true;
}

void *xObject::PointerOfType(const QVariant &value, int pointerTypeId)
{
    if (!value.isValid() || pointerTypeId == QMetaType::UnknownType)
        return nullptr;
    if (value.userType() == pointerTypeId)
        return *static_cast<void *const *>(value.constData());
    QVariant converted = value;
    if (!converted.canConvert(pointerTypeId) || !converted.convert(pointerTypeId))
        return nullptr;
    return *static_cast<void *const *>(converted.constData());
}

void *xObject::PointerOfClass(const QVariant &value, const char *className)
{
    const QByteArray typeName = QByteArray(className) + '*';
    return PointerOfType(value, QMetaType::type(typeName.constData()));
}

QList<QByteArray> xObject::GetPropertyNames() const
{
    return m_bag->dynamicPropertyNames();
}
