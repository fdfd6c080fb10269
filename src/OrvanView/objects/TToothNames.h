// The tooth position names implants are named after: the 16 names of each jaw from the
// patient's right to the patient's left, in FDI or US numbering ("MainSettings" /
// "UseUSToothMap", 0 FDI, read on every call), and the names of a jaw that no live
// implant of a collection bears yet. GUI thread only (the settings object is not locked).
#pragma once

#include <QStringList>

class TObject3DCollection;

QStringList GetMaxillaToothNames();
QStringList GetMandibleToothNames();
// The names of the list, in its order, that equal (exactly) the name of no implant (type
// 8) of the collection that is not marked deleted.
QStringList FilterUnusedToothNames(const QStringList &names, const TObject3DCollection &collection);
QStringList GetFreeMaxillaToothNames(const TObject3DCollection &collection);
QStringList GetFreeMandibleToothNames(const TObject3DCollection &collection);
