// The per-parameter method lists through which tool panel controls reach a parameter object,
// and the look-ups that build them.
//
// A ParameterMethodList holds (meta-method index, bare method name) pairs in the fixed order
// of one parameter kind. The Bind* functions look each signature of that order up with
// QMetaObject::indexOfMethod and append only those found, so a missing method moves every
// later entry up one place; controls check the length before they use a list.
// FindToolParameters sorts an object's meta-methods into parameters by the kind markers
// (GetInvoke<P>Label, Get<P>Value, signal Notify<P>TextChanged, Get<P>Path, Get<P>Selected).
//
// Thread safety: reads meta-objects only; callable from any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

class QObject;

using ParameterMethodList = std::vector<std::pair<int, QByteArray>>;

// Entry counts of a complete list per control kind.
enum : int {
    kButtonMethodCount = 9,
    kSelectionMethodCount = 12,
    kTextMethodCount = 5,
    kPathMethodCount = 5,
    kCheckboxMethodCount = 9,
    kRangeMethodCount = 16,
};

ParameterMethodList BindButtonParameter(const QObject *params, const QString &name);
ParameterMethodList BindSelectionParameter(const QObject *params, const QString &name);
ParameterMethodList BindTextParameter(const QObject *params, const QString &name);
ParameterMethodList BindPathParameter(const QObject *params, const QString &name);
// Sixteen signatures; the setter's argument type is the result type of Get<P>Value (empty
// list when Get<P>Value is missing). A checkbox has nine of them.
ParameterMethodList BindValueParameter(const QObject *params, const QString &name);

enum class xToolParameterMarker { Button, Value, Text, Path, Selection };

struct xToolParameterEntry {
    QString name;
    xToolParameterMarker marker;
    QByteArray valueType; // result type of Get<P>Value for Value entries
};

// The parameters of an object in meta-object order (first appearance of their marker).
std::vector<xToolParameterEntry> FindToolParameters(const QObject *params);
