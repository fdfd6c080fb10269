#include "OrvanCAD/params/ToolControlCalls.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

namespace xToolControlCalls {

ParameterMethodList Checked(const ParameterMethodList &list, int expectedCount)
{
    return static_cast<int>(list.size()) == expectedCount ? list : ParameterMethodList();
}

QByteArray NameAt(const ParameterMethodList &list, int position)
{
    return position >= 0 && position < static_cast<int>(list.size()) ? list[position].second : QByteArray();
}

int IndexAt(const ParameterMethodList &list, int position)
{
    return position >= 0 && position < static_cast<int>(list.size()) ? list[position].first : -1;
}

namespace {
template <class T> T CallReturning(QObject *params, const QByteArray &method, const char *typeName, T fallback)
{
    if (!params || method.isEmpty())
        return fallback;
    T result = fallback;
    if (!QMetaObject::invokeMethod(params, method.constData(), QReturnArgument<T>(typeName, result)))
        return fallback;
    return result;
}
} // namespace

bool CallBool(QObject *params, const QByteArray &method, bool fallback)
{
    return CallReturning<bool>(params, method, "bool", fallback);
}

int CallInt(QObject *params, const QByteArray &method, int fallback)
{
    return CallReturning<int>(params, method, "int", fallback);
}

QString CallString(QObject *params, const QByteArray &method)
{
    return CallReturning<QString>(params, method, "QString", QString());
}

std::vector<int> CallIntList(QObject *params, const QByteArray &method)
{
    return CallReturning<std::vector<int>>(params, method, "std::vector<int>", {});
}

std::vector<QString> CallStringList(QObject *params, const QByteArray &method)
{
    return CallReturning<std::vector<QString>>(params, method, "std::vector<QString>", {});
}

bool CallVoid(QObject *params, const QByteArray &method)
{
    return params && !method.isEmpty() && QMetaObject::invokeMethod(params, method.constData());
}

bool CallWithInt(QObject *params, const QByteArray &method, int argument)
{
    return params && !method.isEmpty() && QMetaObject::invokeMethod(params, method.constData(), Q_ARG(int, argument));
}

bool CallWithBool(QObject *params, const QByteArray &method, bool argument)
{
    return params && !method.isEmpty() && QMetaObject::invokeMethod(params, method.constData(), Q_ARG(bool, argument));
}

int FindOwnSlot(const QObject *control, const char *slotName)
{
    const QMetaObject *meta = control->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        if (meta->method(i).name() == slotName)
            return i;
    }
    return -1;
}

void ConnectDirect(QObject *params, int signalIndex, QObject *control, int slotIndex)
{
    if (params && signalIndex >= 0 && slotIndex >= 0)
        QMetaObject::connect(params, signalIndex, control, slotIndex, Qt::DirectConnection);
}

} // namespace xToolControlCalls
