// xObject: a bag of named Qt dynamic properties (tool arguments, links between meshes and
// planning objects). Typed pointer reads take the pointer when the variant holds exactly
// that type and otherwise try Qt's registered conversions; a failed conversion is null.
//
// Thread safety: one thread at a time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QObject;

class xObject
{
public:
    xObject();
    explicit xObject(const std::vector<std::pair<QString, QVariant>> &properties);
    virtual ~xObject();
    xObject(const xObject &) = delete;
    xObject &operator=(const xObject &) = delete;

    bool SetProperty(const QString &name, const QVariant &value);
    // The property's value, invalid when absent.
    QVariant GetProperty(const QString &name) const;
    // True when the property's value is not null.
    bool HasProperty(const QString &name) const;
    bool TryGetProperty(const QString &name, QVariant &value) const;
    // Names of the properties set so far.
    QList<QByteArray> GetPropertyNames() const;

    template <class T> T *GetPointerProperty(const QString &name) const
    {
        return static_cast<T *>(PointerOfType(GetProperty(name), qMetaTypeId<T *>()));
    }
    // The pointer held by value as the registered pointer type named className + "*"
    // (converted when needed), or null when the type is unknown or conversion fails.
    static void *PointerOfClass(const QVariant &value, const char *className);
    static void *PointerOfType(const QVariant &value, int pointerTypeId);

private:
    std::unique_ptr<QObject> m_bag;
};
