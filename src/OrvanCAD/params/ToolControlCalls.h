// Calls from a tool panel control into its parameter object, by method name through the
// meta-object (QMetaObject::invokeMethod, default connection type), and the wiring of the
// object's notification signals to the control's slots.
//
// Each result starts from the caller's default, which stands when the call fails (unknown
// name, mismatching result type). Lists shorter than a control needs are never read past
// their end: a missing entry is an empty name or index -1, and calls on it fail.
//
// Thread safety: GUI thread, like the controls.
#pragma once

#include "OrvanCAD/params/ParameterMethodList.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QObject;

namespace xToolControlCalls {

// The list when it has exactly the entries of the control's kind, else an empty list (a list
// with a gap would shift every later entry onto the wrong method).
ParameterMethodList Checked(const ParameterMethodList &list, int expectedCount);

QByteArray NameAt(const ParameterMethodList &list, int position);
int IndexAt(const ParameterMethodList &list, int position);

bool CallBool(QObject *params, const QByteArray &method, bool fallback = false);
int CallInt(QObject *params, const QByteArray &method, int fallback = -1);
QString CallString(QObject *params, const QByteArray &method);
std::vector<int> CallIntList(QObject *params, const QByteArray &method);
std::vector<QString> CallStringList(QObject *params, const QByteArray &method);
bool CallVoid(QObject *params, const QByteArray &method);
bool CallWithInt(QObject *params, const QByteArray &method, int argument);
bool CallWithBool(QObject *params, const QByteArray &method, bool argument);

// The index of the control's own slot of that name, searched from the last method down.
int FindOwnSlot(const QObject *control, const char *slotName);
// Direct connection from the object's signal (absolute index) to the control's slot.
void ConnectDirect(QObject *params, int signalIndex, QObject *control, int slotIndex);

} // namespace xToolControlCalls
