#!/usr/bin/env python3
"""Generates the tool parameter classes (x<Tool>Params) from ToolParams.table.

Every class is a QObject whose meta-object lists the signals of all parameters, then the
invokable methods of all parameters, each group parameter by parameter, each parameter in
the fixed order of its kind (KINDS below). Method bodies live in the generated .cpp files
and call the shared records of xToolParamRecords.h, so the contract is written once.

Usage: generate_tool_params.py TABLE OUTDIR     writes OUTDIR/x*.h, x*.cpp, xToolParamsCatalog.cpp
       generate_tool_params.py TABLE --list     prints the class names
Files are only rewritten when their content changes.
"""
import os
import shlex
import sys

# kind -> (record type, value type, signals, methods); a method is (name pattern, result, argument)
RANGE_SIGNALS = ["Notify{P}Changed", "Notify{P}VisibleChanged", "Notify{P}EnableChanged", "Notify{P}AllChanged"]


def range_methods(t):
    return [("Get{P}Value", t, None), ("Get{P}Min", t, None), ("Get{P}Max", t, None), ("Get{P}Step", t, None),
            ("Get{P}Label", "QString", None), ("Get{P}Visible", "bool", None), ("Get{P}Enable", "bool", None),
            ("Get{P}Order", "int", None), ("Get{P}UnitLabel", "QString", None), ("Set{P}Pressed", "void", None),
            ("Set{P}Released", "void", None), ("Set{P}", "void", (t, "arg"))]


CHECKBOX_METHODS = [("Get{P}Value", "bool", None), ("Get{P}Visible", "bool", None), ("Get{P}Label", "QString", None),
                    ("Get{P}Enable", "bool", None), ("Get{P}Order", "int", None), ("Set{P}", "void", ("bool", "arg"))]

KINDS = {
    "float": ("xToolParamRange", "float", RANGE_SIGNALS, range_methods("float")),
    "int": ("xToolParamIntRange", "int", RANGE_SIGNALS, range_methods("int")),
    "boundfloat": ("xToolParamBoundRange", "float", RANGE_SIGNALS, range_methods("float")),
    "checkbox": ("xToolParamCheckbox", "bool",
                 ["Notify{P}VisibleChanged", "Notify{P}Changed", "Notify{P}EnableChanged"], CHECKBOX_METHODS),
    "boundcheckbox": ("xToolParamBoundCheckbox", "bool",
                      ["Notify{P}Changed", "Notify{P}VisibleChanged", "Notify{P}EnableChanged"], CHECKBOX_METHODS),
    "button": ("xToolParamButton", None, ["Notify{P}StateChanged", "Notify{P}VisibleChanged", "Notify{P}EnableChanged"],
               [("Get{P}Visible", "bool", None), ("Get{P}Enable", "bool", None), ("Get{P}Order", "int", None),
                ("Invoke{P}", "void", None), ("GetInvoke{P}Label", "QString", None), ("Get{P}State", "bool", None)]),
    "text": ("xToolParamText", None, ["Notify{P}TextChanged", "Notify{P}VisibleChanged"],
             [("Get{P}Visible", "bool", None), ("Get{P}Order", "int", None), ("Get{P}Text", "QString", None)]),
    "image": ("xToolParamImage", None, ["Notify{P}VisibleChanged"],
              [("Get{P}Visible", "bool", None), ("Get{P}Alignment", "int", None), ("Get{P}Order", "int", None),
               ("Get{P}Path", "QString", None)]),
    "selection": ("xToolParamSelection", "int",
                  ["Notify{P}VisibleChanged", "Notify{P}SelectionChanged", "Notify{P}EnableChanged",
                   "Notify{P}AllChanged"],
                  [("Get{P}Selected", "int", None), ("Get{P}Visible", "bool", None),
                   ("Get{P}ItemLabels", "std::vector<QString>", None), ("Get{P}Items", "std::vector<int>", None),
                   ("Get{P}Label", "QString", None), ("Get{P}Enable", "bool", None), ("Get{P}Order", "int", None),
                   ("Set{P}Selected", "void", ("int", "selected"))]),
}

CATALOG_KIND = {"float": "FloatRange", "int": "IntRange", "boundfloat": "BoundFloatRange", "checkbox": "Checkbox",
                "boundcheckbox": "BoundCheckbox", "button": "Button", "text": "Text", "image": "Image",
                "selection": "Selection"}

# Getter bodies: method pattern -> expression over the record r (per kind where they differ).
COMMON_GETTERS = {"Get{P}Visible": "r.visible", "Get{P}Enable": "r.enable", "Get{P}Order": "r.order"}
GETTERS = {
    "float": {"Get{P}Value": "r.value", "Get{P}Min": "r.minimum", "Get{P}Max": "r.maximum", "Get{P}Step": "r.step",
              "Get{P}Label": "r.label", "Get{P}UnitLabel": "r.unit"},
    "boundfloat": {"Get{P}Value": "r.value", "Get{P}Min": "r.Min()", "Get{P}Max": "r.Max()", "Get{P}Step": "r.Step()",
                   "Get{P}Label": "r.Label()", "Get{P}UnitLabel": "r.Unit()"},
    "checkbox": {"Get{P}Value": "r.value", "Get{P}Label": "r.label"},
    "boundcheckbox": {"Get{P}Value": "r.value", "Get{P}Label": "r.Label()"},
    "button": {"GetInvoke{P}Label": "r.label", "Get{P}State": "r.state"},
    "text": {"Get{P}Text": "r.text"},
    "image": {"Get{P}Alignment": "r.alignment", "Get{P}Path": "r.path"},
    "selection": {"Get{P}Selected": "r.selected", "Get{P}ItemLabels": "r.itemLabels", "Get{P}Items": "r.items",
                  "Get{P}Label": "r.label"},
}
GETTERS["int"] = GETTERS["float"]
ACTIONS = {"Set{P}Pressed": "r.Press();", "Set{P}Released": "r.Release();", "Set{P}": "r.Set(arg);",
           "Invoke{P}": "r.Invoke();", "Set{P}Selected": "r.Set(selected);"}

FIELDS = {
    "float": {"value": "num", "min": "num", "max": "num", "step": "num", "label": "tr", "unit": "str", "visible": "bool",
              "enable": "bool", "order": "int"},
    "boundfloat": {"property": "int", "visible": "bool", "enable": "bool", "order": "int"},
    "checkbox": {"value": "bool", "label": "tr", "visible": "bool", "enable": "bool", "order": "int"},
    "boundcheckbox": {"property": "int", "visible": "bool", "enable": "bool", "order": "int"},
    "button": {"label": "tr", "visible": "bool", "enable": "bool", "order": "int"},
    "text": {"text": "tr", "visible": "bool", "order": "int"},
    "image": {"path": "str", "visible": "bool", "alignment": "int", "order": "int"},
    "selection": {"label": "tr", "visible": "bool", "enable": "bool", "order": "int"},
}
FIELDS["int"] = FIELDS["float"]
RECORD_FIELD = {"min": "minimum", "max": "maximum"}


class TableError(Exception):
    pass


def parse_table(path):
    classes = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            words = shlex.split(line)
            if words[0] == "class":
                attrs = dict(w.split("=", 1) for w in words[2:])
                classes.append({"name": words[1], "family": attrs.get("family", ""), "params": []})
                continue
            if not classes:
                raise TableError(f"{path}:{number}: parameter before the first class")
            name, kind = words[0], words[1]
            if kind not in KINDS:
                raise TableError(f"{path}:{number}: unknown kind {kind}")
            if name.startswith("Invoke"):
                raise TableError(f"{path}:{number}: a parameter name must not begin with Invoke")
            fields = {}
            for w in words[2:]:
                key, value = w.split("=", 1)
                if key not in FIELDS[kind]:
                    raise TableError(f"{path}:{number}: field {key} does not belong to a {kind}")
                fields[key] = value
            cls = classes[-1]
            if any(p["name"] == name for p in cls["params"]):
                raise TableError(f"{path}:{number}: {name} twice in {cls['name']}")
            cls["params"].append({"name": name, "kind": kind, "fields": fields})
    return classes


def c_string(text):
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        if c in '"\\':
            out.append("\\" + c)
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def literal(kind, ftype, value):
    if ftype == "num":
        return (repr(float(value)) + "f") if kind != "int" else str(int(float(value)))
    if ftype == "int":
        return str(int(value))
    if ftype == "bool":
        if value not in ("true", "false"):
            raise TableError(f"not a bool: {value}")
        return value
    if ftype == "tr":
        return f"QObject::tr({c_string(value)})" if value else "QString()"
    if ftype == "str":
        # An explicitly empty text is an empty string, not a missing one.
        return f"QString::fromUtf8({c_string(value)})" if value else 'QStringLiteral("")'
    raise TableError(ftype)


def method_signature(pattern, result, arg, p):
    name = pattern.format(P=p)
    argument = f"{arg[0]} {arg[1]}" if arg else ""
    return name, argument


def generate_header(cls):
    n = cls["name"]
    lines = ["// Generated by generate_tool_params.py from ToolParams.table: do not edit.",
             "#pragma once", "", '#include "OrvanCAD/params/xToolParamRecords.h"', "", "#include <QObject>", ""]
    lines += [f"class {n} : public QObject", "{", "    Q_OBJECT", "", "public:", f"    {n}();", f"    ~{n}() override;"]
    signals = [(p, s.format(P=p["name"])) for p in cls["params"] for s in KINDS[p["kind"]][2]]
    if signals:
        lines += ["", "Q_SIGNALS:"] + [f"    void {s}();" for _, s in signals]
    if cls["params"]:
        lines += ["", "public:"]
    for p in cls["params"]:
        for pattern, result, arg in KINDS[p["kind"]][3]:
            name, argument = method_signature(pattern, result, arg, p["name"])
            const = " const" if pattern.startswith("Get") else ""
            lines.append(f"    Q_INVOKABLE {result} {name}({argument}){const};")
    updates = [p for p in cls["params"] if KINDS[p["kind"]][1]]
    if updates:
        lines += ["", "    // The owning tool's notifying updates (no meta-methods): store as Set<P> does, call the",
                  "    // change callback when asked, then emit the parameter's change signal."]
        for p in updates:
            setter = "Set{P}SelectedAndNotify" if p["kind"] == "selection" else "Set{P}AndNotify"
            lines.append(f"    void {setter.format(P=p['name'])}({KINDS[p['kind']][1]} value, bool callChanged = true);")
    if cls["params"]:
        lines.append("")
        lines += [f"    {KINDS[p['kind']][0]} m_{p['name']};" for p in cls["params"]]
    lines += ["};", ""]
    return "\n".join(lines)


def generate_source(cls):
    n = cls["name"]
    lines = ["// Generated by generate_tool_params.py from ToolParams.table: do not edit.",
             f'#include "OrvanCAD/params/{n}.h"', "", f"{n}::{n}()", "{", "    xRegisterToolParamTypes();"]
    for p in cls["params"]:
        kind, fields = p["kind"], p["fields"]
        for key, value in fields.items():
            if key == "property":
                lines.append(f"    m_{p['name']}.Bind({int(value)});")
                continue
            target = RECORD_FIELD.get(key, key)
            lines.append(f"    m_{p['name']}.{target} = {literal(kind, FIELDS[kind][key], value)};")
            if key == "value":
                default = "defaultSelected" if kind == "selection" else "defaultValue"
                lines.append(f"    m_{p['name']}.{default} = m_{p['name']}.value;")
    lines += ["}", "", f"{n}::~{n}() = default;"]
    signal_index = {}
    index = 0
    for p in cls["params"]:
        for s in KINDS[p["kind"]][2]:
            signal_index[s.format(P=p["name"])] = index
            index += 1
    for p in cls["params"]:
        kind = p["kind"]
        getters = dict(COMMON_GETTERS, **GETTERS[kind])
        for pattern, result, arg in KINDS[kind][3]:
            name, argument = method_signature(pattern, result, arg, p["name"])
            const = " const" if pattern.startswith("Get") else ""
            lines += ["", f"{result} {n}::{name}({argument}){const}", "{"]
            if pattern in getters:
                lines.append(f"    const auto &r = m_{p['name']};")
                lines.append(f"    return {getters[pattern]};")
            else:
                lines.append(f"    auto &r = m_{p['name']};")
                lines.append(f"    {ACTIONS[pattern]}")
            lines.append("}")
        if KINDS[kind][1]:
            selection = kind == "selection"
            setter = ("Set{P}SelectedAndNotify" if selection else "Set{P}AndNotify").format(P=p["name"])
            signal = ("Notify{P}SelectionChanged" if selection else "Notify{P}Changed").format(P=p["name"])
            lines += ["", f"void {n}::{setter}({KINDS[kind][1]} value, bool callChanged)", "{",
                      f"    m_{p['name']}.Update(value, callChanged, {{this, &staticMetaObject, {signal_index[signal]}}});",
                      "}"]
    # The meta-object code compiles here, in the unity batches beside the class, rather than
    # in one large translation unit of all classes.
    lines += ["", f'#include "moc_{n}.cpp"']
    return "\n".join(lines) + "\n"


def generate_catalog(classes):
    lines = ["// Generated by generate_tool_params.py from ToolParams.table: do not edit.",
             '#include "OrvanCAD/params/xToolParamsCatalog.h"', ""]
    lines += [f'#include "OrvanCAD/params/{c["name"]}.h"' for c in classes]
    lines += ["", "const std::vector<xToolParamsClassInfo> &xToolParamsCatalog()", "{",
              "    using K = xToolParamKind;", "    static const std::vector<xToolParamsClassInfo> catalog = {"]
    for c in classes:
        params = ", ".join(f'{{"{p["name"]}", K::{CATALOG_KIND[p["kind"]]}}}' for p in c["params"])
        lines.append(f'        {{"{c["name"]}", "{c["family"]}", &{c["name"]}::staticMetaObject,')
        lines.append(f'         []() -> QObject * {{ return new {c["name"]}; }},')
        lines.append(f"         {{{params}}}}},")
    lines += ["    };", "    return catalog;", "}", ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        classes = parse_table(argv[1])
    except (TableError, ValueError) as error:
        sys.stderr.write(f"{error}\n")
        return 1
    if argv[2] == "--list":
        print(";".join(c["name"] for c in classes))
        return 0
    outdir = os.path.join(argv[2], "OrvanCAD", "params")
    os.makedirs(outdir, exist_ok=True)
    try:
        for c in classes:
            write_if_changed(os.path.join(outdir, c["name"] + ".h"), generate_header(c))
            write_if_changed(os.path.join(outdir, c["name"] + ".cpp"), generate_source(c))
        write_if_changed(os.path.join(outdir, "xToolParamsCatalog.cpp"), generate_catalog(classes))
    except TableError as error:
        sys.stderr.write(f"{error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
