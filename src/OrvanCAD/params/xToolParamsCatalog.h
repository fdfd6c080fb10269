// The catalogue of every generated tool parameter class: its name, its family (the group of
// tools it serves), its static meta-object, a factory and its parameters with their kinds in
// declaration order. Generated from ToolParams.table together with the classes themselves;
// used by checks that walk all classes and by code that builds a panel for any class.
//
// Thread safety: the catalogue is built once, on first use, and read-only afterwards.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

enum class xToolParamKind {
    FloatRange,
    IntRange,
    BoundFloatRange,
    Checkbox,
    BoundCheckbox,
    Button,
    Text,
    Image,
    Selection
};

struct xToolParamInfo {
    const char *name;
    xToolParamKind kind;
};

struct xToolParamsClassInfo {
    const char *name;
    const char *family; // "shared", "volume", "crown", "bar", "provisional", "mesh"
    const QMetaObject *metaObject;
    QObject *(*create)(); // a new parentless object with the constructor's values; caller owns it
    std::vector<xToolParamInfo> params;
};

const std::vector<xToolParamsClassInfo> &xToolParamsCatalog();
