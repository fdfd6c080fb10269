#include "OrvanCAD/params/ParameterMethodList.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace {
namespace parameter_method_list_detail {

ParameterMethodList Lookup(const QObject *params, const QString &name, const QStringList &patterns)
{
    ParameterMethodList list;
    if (!params)
        return list;
    const QMetaObject *meta = params->metaObject();
    for (const QString &pattern : patterns) {
        const QByteArray signature = QString(pattern).replace(QStringLiteral("<P>"), name).toLatin1();
        const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature.constData()).constData());
        if (index >= 0)
            list.emplace_back(index, meta->method(index).name());
    }
    return list;
}

} // namespace parameter_method_list_detail
} // namespace

using parameter_method_list_detail::Lookup;

ParameterMethodList BindButtonParameter(const QObject *params, const QString &name)
{
    return Lookup(params, name,
                  {"Invoke<P>()", "GetInvoke<P>Label()", "Get<P>State()", "Notify<P>StateChanged()", "Get<P>Visible()",
                   "Notify<P>VisibleChanged()", "Get<P>Enable()", "Notify<P>EnableChanged()", "Get<P>Order()"});
}

ParameterMethodList BindSelectionParameter(const QObject *params, const QString &name)
{
    return Lookup(params, name,
                  {"Get<P>Selected()", "Set<P>Selected(int)", "Notify<P>SelectionChanged()", "Get<P>Label()",
                   "Get<P>Items()", "Get<P>ItemLabels()", "Get<P>Visible()", "Notify<P>VisibleChanged()",
                   "Get<P>Enable()", "Notify<P>EnableChanged()", "Notify<P>AllChanged()", "Get<P>Order()"});
}

ParameterMethodList BindTextParameter(const QObject *params, const QString &name)
{
    return Lookup(
        params, name,
        {"Get<P>Text()", "Notify<P>TextChanged()", "Get<P>Visible()", "Notify<P>VisibleChanged()", "Get<P>Order()"});
}

ParameterMethodList BindPathParameter(const QObject *params, const QString &name)
{
    return Lookup(
        params, name,
        {"Get<P>Path()", "Get<P>Alignment()", "Get<P>Visible()", "Notify<P>VisibleChanged()", "Get<P>Order()"});
}

ParameterMethodList BindValueParameter(const QObject *params, const QString &name)
{
    if (!params)
        return {};
    const QMetaObject *meta = params->metaObject();
    const int getter = meta->indexOfMethod(QString("Get%1Value()").arg(name).toLatin1().constData());
    if (getter < 0)
        return {};
    const QString type = QString::fromLatin1(meta->method(getter).typeName());
    return Lookup(params, name,
                  {"Get<P>Value()", "Set<P>(" + type + ")", "Notify<P>Changed()", "Get<P>Label()", "Get<P>Min()",
                   "Get<P>Max()", "Get<P>Step()", "Set<P>Pressed()", "Set<P>Released()", "Get<P>Visible()",
                   "Notify<P>VisibleChanged()", "Get<P>Enable()", "Notify<P>EnableChanged()", "Notify<P>AllChanged()",
                   "Get<P>Order()", "Get<P>UnitLabel()"});
}

std::vector<xToolParameterEntry> FindToolParameters(const QObject *params)
{
    std::vector<xToolParameterEntry> found;
    if (!params)
        return found;
    static const QRegularExpression button(QStringLiteral("^GetInvoke(.+)Label$"));
    static const QRegularExpression value(QStringLiteral("^Get(.+)Value$"));
    static const QRegularExpression text(QStringLiteral("^Notify(.+)TextChanged$"));
    static const QRegularExpression path(QStringLiteral("^Get(.+)Path$"));
    static const QRegularExpression selection(QStringLiteral("^Get(.+)Selected$"));
    const QMetaObject *meta = params->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        xToolParameterEntry entry;
        QRegularExpressionMatch match;
        if ((match = button.match(name)).hasMatch())
            entry.marker = xToolParameterMarker::Button;
        else if ((match = value.match(name)).hasMatch())
            entry.marker = xToolParameterMarker::Value, entry.valueType = method.typeName();
        else if (method.methodType() == QMetaMethod::Signal && (match = text.match(name)).hasMatch())
            entry.marker = xToolParameterMarker::Text;
        else if ((match = path.match(name)).hasMatch())
            entry.marker = xToolParameterMarker::Path;
        else if ((match = selection.match(name)).hasMatch())
            entry.marker = xToolParameterMarker::Selection;
        else
            continue;
        entry.name = match.captured(1);
        const bool known =
            std::any_of(found.begin(), found.end(), [&](const xToolParameterEntry &e) { return e.name == entry.name; });
        if (!known)
            found.push_back(std::move(entry));
    }
    return found;
}
