// The meta-object of every generated parameter class against the contract: signals of all
// parameters first, then the invokable methods, parameter by parameter, each kind in its
// fixed order, with the contract's names, result types and argument names.
#include "OrvanCAD/params/xToolParamsCatalog.h"

#include "OrvanCAD/params/xBarParametricScrewSeatParams.h"
#include "OrvanCAD/params/xCheckboxParam.h"
#include "OrvanCAD/params/xSectionAnalysisParams.h"

#include <QMetaMethod>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

struct ExpectedMethod {
    std::string name; // with {P} standing for the parameter name
    std::string result;
    std::string argumentType; // empty: no argument
    std::string argumentName;
};

struct KindPattern {
    std::vector<std::string> signals;
    std::vector<ExpectedMethod> methods;
};

std::vector<ExpectedMethod> RangeMethods(const std::string &t)
{
    return {
        {"Get{P}Value", t, "", ""},        {"Get{P}Min", t, "", ""},           {"Get{P}Max", t, "", ""},
        {"Get{P}Step", t, "", ""},         {"Get{P}Label", "QString", "", ""}, {"Get{P}Visible", "bool", "", ""},
        {"Get{P}Enable", "bool", "", ""},  {"Get{P}Order", "int", "", ""},     {"Get{P}UnitLabel", "QString", "", ""},
        {"Set{P}Pressed", "void", "", ""}, {"Set{P}Released", "void", "", ""}, {"Set{P}", "void", t, "arg"}};
}

const std::map<xToolParamKind, KindPattern> &Patterns()
{
    static const std::vector<std::string> rangeSignals = {"Notify{P}Changed", "Notify{P}VisibleChanged",
                                                          "Notify{P}EnableChanged", "Notify{P}AllChanged"};
    static const std::vector<ExpectedMethod> checkboxMethods = {
        {"Get{P}Value", "bool", "", ""},  {"Get{P}Visible", "bool", "", ""}, {"Get{P}Label", "QString", "", ""},
        {"Get{P}Enable", "bool", "", ""}, {"Get{P}Order", "int", "", ""},    {"Set{P}", "void", "bool", "arg"}};
    static const std::map<xToolParamKind, KindPattern> patterns = {
        {xToolParamKind::FloatRange, {rangeSignals, RangeMethods("float")}},
        {xToolParamKind::BoundFloatRange, {rangeSignals, RangeMethods("float")}},
        {xToolParamKind::IntRange, {rangeSignals, RangeMethods("int")}},
        {xToolParamKind::Checkbox,
         {{"Notify{P}VisibleChanged", "Notify{P}Changed", "Notify{P}EnableChanged"}, checkboxMethods}},
        {xToolParamKind::BoundCheckbox,
         {{"Notify{P}Changed", "Notify{P}VisibleChanged", "Notify{P}EnableChanged"}, checkboxMethods}},
        {xToolParamKind::Button,
         {{"Notify{P}StateChanged", "Notify{P}VisibleChanged", "Notify{P}EnableChanged"},
          {{"Get{P}Visible", "bool", "", ""},
           {"Get{P}Enable", "bool", "", ""},
           {"Get{P}Order", "int", "", ""},
           {"Invoke{P}", "void", "", ""},
           {"GetInvoke{P}Label", "QString", "", ""},
           {"Get{P}State", "bool", "", ""}}}},
        {xToolParamKind::Text,
         {{"Notify{P}TextChanged", "Notify{P}VisibleChanged"},
          {{"Get{P}Visible", "bool", "", ""}, {"Get{P}Order", "int", "", ""}, {"Get{P}Text", "QString", "", ""}}}},
        {xToolParamKind::Image,
         {{"Notify{P}VisibleChanged"},
          {{"Get{P}Visible", "bool", "", ""},
           {"Get{P}Alignment", "int", "", ""},
           {"Get{P}Order", "int", "", ""},
           {"Get{P}Path", "QString", "", ""}}}},
        {xToolParamKind::Selection,
         {{"Notify{P}VisibleChanged", "Notify{P}SelectionChanged", "Notify{P}EnableChanged", "Notify{P}AllChanged"},
          {{"Get{P}Selected", "int", "", ""},
           {"Get{P}Visible", "bool", "", ""},
           {"Get{P}ItemLabels", "std::vector<QString>", "", ""},
           {"Get{P}Items", "std::vector<int>", "", ""},
           {"Get{P}Label", "QString", "", ""},
           {"Get{P}Enable", "bool", "", ""},
           {"Get{P}Order", "int", "", ""},
           {"Set{P}Selected", "void", "int", "selected"}}}},
    };
    return patterns;
}

std::string Expand(const std::string &pattern, const char *parameter)
{
    std::string s = pattern;
    s.replace(s.find("{P}"), 3, parameter);
    return s;
}

TEST(ToolParamsMetaObject, EveryClassFollowsTheContractOrder)
{
    const auto &catalog = xToolParamsCatalog();
    ASSERT_EQ(catalog.size(), 98u);
    for (const xToolParamsClassInfo &cls : catalog) {
        SCOPED_TRACE(cls.name);
        const QMetaObject *meta = cls.metaObject;
        EXPECT_STREQ(meta->className(), cls.name);
        EXPECT_EQ(meta->superClass(), &QObject::staticMetaObject);
        EXPECT_EQ(meta->propertyCount(), meta->propertyOffset());
        EXPECT_EQ(meta->enumeratorCount(), meta->enumeratorOffset());
        EXPECT_EQ(meta->classInfoCount(), meta->classInfoOffset());
        EXPECT_EQ(meta->constructorCount(), 0);

        std::vector<std::pair<std::string, const ExpectedMethod *>> expected;
        static const ExpectedMethod signal = {"", "void", "", ""};
        for (const auto &p : cls.params)
            for (const std::string &s : Patterns().at(p.kind).signals)
                expected.emplace_back(Expand(s, p.name), &signal);
        const std::size_t signalCount = expected.size();
        for (const auto &p : cls.params)
            for (const ExpectedMethod &m : Patterns().at(p.kind).methods)
                expected.emplace_back(Expand(m.name, p.name), &m);

        ASSERT_EQ(meta->methodCount() - meta->methodOffset(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QMetaMethod method = meta->method(meta->methodOffset() + static_cast<int>(i));
            const ExpectedMethod &want = *expected[i].second;
            SCOPED_TRACE(expected[i].first);
            EXPECT_EQ(method.name().toStdString(), expected[i].first) << "local index " << i;
            EXPECT_EQ(method.methodType(), i < signalCount ? QMetaMethod::Signal : QMetaMethod::Method);
            EXPECT_EQ(method.access(), QMetaMethod::Public);
            EXPECT_EQ(std::string(method.typeName()), want.result);
            if (want.argumentType.empty()) {
                EXPECT_EQ(method.parameterCount(), 0);
            } else {
                ASSERT_EQ(method.parameterCount(), 1);
                EXPECT_EQ(method.parameterTypes().at(0).toStdString(), want.argumentType);
                EXPECT_EQ(method.parameterNames().at(0).toStdString(), want.argumentName);
            }
        }
    }
}

// Totals per family, as the tables of each family count them: catches a row left out, added
// or given the wrong kind.
TEST(ToolParamsMetaObject, KindTotalsPerFamily)
{
    struct Totals {
        int classes = 0, floats = 0, bound = 0, ints = 0, checkboxes = 0, boundCheckboxes = 0, buttons = 0, texts = 0,
            images = 0, selections = 0;
    };
    std::map<std::string, Totals> totals;
    for (const xToolParamsClassInfo &cls : xToolParamsCatalog()) {
        Totals &t = totals[cls.family];
        ++t.classes;
        for (const auto &p : cls.params) {
            switch (p.kind) {
            case xToolParamKind::BoundFloatRange:
                ++t.bound;
                [[fallthrough]];
            case xToolParamKind::FloatRange:
                ++t.floats;
                break;
            case xToolParamKind::IntRange:
                ++t.ints;
                break;
            case xToolParamKind::BoundCheckbox:
                ++t.boundCheckboxes;
                [[fallthrough]];
            case xToolParamKind::Checkbox:
                ++t.checkboxes;
                break;
            case xToolParamKind::Button:
                ++t.buttons;
                break;
            case xToolParamKind::Text:
                ++t.texts;
                break;
            case xToolParamKind::Image:
                ++t.images;
                break;
            case xToolParamKind::Selection:
                ++t.selections;
                break;
            }
        }
    }
    struct Row {
        const char *family;
        Totals want;
    };
    const Row rows[] = {
        // family        classes floats bound ints checkboxes bound buttons texts images selections
        {"shared", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},          {"volume", {15, 36, 18, 2, 20, 0, 31, 8, 0, 0}},
        {"crown", {22, 35, 0, 1, 8, 0, 43, 0, 1, 0}},        {"bar", {21, 41, 0, 1, 11, 0, 38, 1, 0, 1}},
        {"provisional", {18, 41, 5, 1, 11, 2, 25, 2, 0, 0}}, {"mesh", {21, 17, 3, 4, 15, 0, 39, 5, 0, 0}},
    };
    Totals all;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.family);
        const Totals &got = totals[row.family];
        EXPECT_EQ(got.classes, row.want.classes);
        EXPECT_EQ(got.floats, row.want.floats);
        EXPECT_EQ(got.bound, row.want.bound);
        EXPECT_EQ(got.ints, row.want.ints);
        EXPECT_EQ(got.checkboxes, row.want.checkboxes);
        EXPECT_EQ(got.boundCheckboxes, row.want.boundCheckboxes);
        EXPECT_EQ(got.buttons, row.want.buttons);
        EXPECT_EQ(got.texts, row.want.texts);
        EXPECT_EQ(got.images, row.want.images);
        EXPECT_EQ(got.selections, row.want.selections);
        all.floats += got.floats, all.bound += got.bound, all.ints += got.ints, all.checkboxes += got.checkboxes;
        all.boundCheckboxes += got.boundCheckboxes, all.buttons += got.buttons, all.texts += got.texts;
    }
    // The system-wide counts.
    EXPECT_EQ(all.floats, 170);
    EXPECT_EQ(all.bound, 26);
    EXPECT_EQ(all.ints, 9);
    EXPECT_EQ(all.checkboxes, 66);
    EXPECT_EQ(all.boundCheckboxes, 2);
    EXPECT_EQ(all.buttons, 176);
    EXPECT_EQ(all.texts, 16);
}

int LocalIndex(const QMetaObject &meta, const char *signature)
{
    const int index = meta.indexOfMethod(signature);
    return index < 0 ? -1 : index - meta.methodOffset();
}

const xToolParamsClassInfo *Find(const char *name)
{
    for (const auto &cls : xToolParamsCatalog())
        if (std::string(cls.name) == name)
            return &cls;
    return nullptr;
}

TEST(ToolParamsMetaObject, IndicesNamedByTheTables)
{
    struct Case {
        const char *cls;
        const char *signature;
        int index;
    };
    const Case cases[] = {
        {"xSectionAnalysisParams", "NotifyMinAreaAllChanged()", 3},
        {"xSectionAnalysisParams", "GetMinAreaValue()", 4},
        {"xSectionAnalysisParams", "SetMinArea(float)", 15},
        {"xCheckboxParam", "NotifyValueVisibleChanged()", 0},
        {"xCheckboxParam", "NotifyValueChanged()", 1},
        {"xCheckboxParam", "GetValueValue()", 3},
        {"xCheckboxParam", "SetValue(bool)", 8},
        {"xBoneGraftParams", "GetInvertGraftRegionValue()", 28},
        {"xTeethChainParams", "NotifyKeepOcclusionChanged()", 0},
        {"xTeethChainParams", "NotifyMoveOpposingToothVisibleChanged()", 4},
        {"xVolumeBrushParams", "NotifyIndividualSelectionVisibleChanged()", 20},
        {"xVolumeBrushParams", "NotifyIndividualSelectionChanged()", 21},
        {"xBarParametricScrewSeatParams", "GetChamferHeigthValue()", 107},
        {"xBarParametricScrewSeatParams", "GetChamferHeightValue()", -1},
        {"xCrownBridgeCrownBottomsBorderParams", "SetBorder(float)", -1},
        {"xCrownBridgeCrownBottomsMillingParams", "SetSmooth(int)", 65},
        {"xModelationParams", "SetSmooth(int)", -1},
        {"xMeshToMeshRegistrationByPointsParams", "SetTipLabel1(QString)", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "::" + c.signature);
        const xToolParamsClassInfo *cls = Find(c.cls);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(LocalIndex(*cls->metaObject, c.signature), c.index);
    }

    // Signal and method totals of a few classes.
    struct Count {
        const char *cls;
        int signals, methods;
    };
    const Count counts[] = {{"xSectionAnalysisParams", 4, 12},
                            {"xVolumeSplitToComponentsParams", 6, 12},
                            {"xZZToothSegmentationParams", 38, 84},
                            {"xBoneGraftParams", 28, 72},
                            {"xBarSpacersParams", 0, 0},
                            {"xTransformTeethChainParams", 0, 0}};
    for (const Count &c : counts) {
        SCOPED_TRACE(c.cls);
        const QMetaObject *meta = Find(c.cls)->metaObject;
        int signals = 0, methods = 0;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            ++(meta->method(i).methodType() == QMetaMethod::Signal ? signals : methods);
        EXPECT_EQ(signals, c.signals);
        EXPECT_EQ(methods, c.methods);
    }
}

// The static dispatcher's index-of-method request: a pointer to one of the class's signals
// answers its local index, any other pointer leaves the slot untouched.
TEST(ToolParamsMetaObject, IndexOfMethodRequestLeavesForeignPointersAlone)
{
    auto request = [](const QMetaObject &meta, void *function) {
        int result = -77;
        void *args[] = {&result, function};
        meta.d.static_metacall(nullptr, QMetaObject::IndexOfMethod, 0, args);
        return result;
    };
    void (xCheckboxParam::*own)() = &xCheckboxParam::NotifyValueEnableChanged;
    EXPECT_EQ(request(xCheckboxParam::staticMetaObject, &own), 2);
    void (xSectionAnalysisParams::*foreign)() = &xSectionAnalysisParams::NotifyMinAreaChanged;
    EXPECT_EQ(request(xCheckboxParam::staticMetaObject, &foreign), -77);
}

TEST(ToolParamsMetaObject, ListMetaTypesAreRegisteredByName)
{
    xCheckboxParam object; // any parameter object registers them
    EXPECT_NE(QMetaType::type("std::vector<int>"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("std::vector<QString>"), QMetaType::UnknownType);
}

TEST(ToolParamsMetaObject, EveryClassConstructsParentless)
{
    for (const xToolParamsClassInfo &cls : xToolParamsCatalog()) {
        std::unique_ptr<QObject> object(cls.create());
        EXPECT_EQ(object->parent(), nullptr) << cls.name;
        EXPECT_EQ(object->metaObject(), cls.metaObject) << cls.name;
    }
}

} // namespace
