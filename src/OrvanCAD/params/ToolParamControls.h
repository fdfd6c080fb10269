// Builds the non-numeric panel controls of a parameter object by parameter name alone: a
// TToolButton per button, a TToolCombobox per selection, a TToolLabel per text, a TToolImage
// per picture and a TToolSwitcher per value parameter whose nine-entry list has a bool value.
// Ranges (sixteen-entry value lists) get numeric editors elsewhere and are skipped here.
// The controls are returned sorted by their GetOrder (stable for equal orders).
//
// Thread safety: GUI thread only.
#pragma once

#include <QString>

#include <vector>

class QObject;
class QWidget;

struct xToolParamControl {
    QString name;
    int order;
    QWidget *widget; // owned by the parent given to CreateToolParamControls
};

std::vector<xToolParamControl> CreateToolParamControls(QObject *params, QWidget *parent);
