#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/curves/xPolyLineInterpolation.h"

#include "CurveFixtures.h"
#include "fuzz/PolyLineReaderCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vtkActor.h>
#include <vtkPoints.h>

#include <array>
#include <cmath>

using curve_fixtures::Points;

namespace {

const float ZAxis[3] = {0, 0, 1};

std::array<float, 3> At(const xPolyLineInterpolation &curve, float t, float *dir = nullptr, float *result = nullptr)
{
    std::array<float, 3> p = {-9, -9, -9};
    const float r = curve.GetPoint(t, p.data(), dir);
    if (result)
        *result = r;
    return p;
}

constexpr std::array<float, 3> Untouched = {-9, -9, -9};

// Writes the curve into a save context and returns the XML and the blob data.
std::pair<QByteArray, QByteArray> Save(xPolyLineInterpolation &curve, xSaveProject &context)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Root"));
    document.appendChild(root);
    curve.Write(document, root, &context);
    return {document.toByteArray(), context.GetBinaryData()};
}

bool Load(xPolyLineInterpolation &curve, const QByteArray &xml, const QByteArray &data)
{
    xLoadProject context(QString(), QString(), 0);
    context.SetBuffers(xml, data);
    QDomDocument document;
    document.setContent(xml);
    const bool ok = curve.Read(document.documentElement().firstChildElement(), &context);
    curve.PostRead(&context);
    return ok;
}

} // namespace

TEST(xPolyLineInterpolation, ArcLengthParameterAndDirections)
{
    xPolyLineInterpolation curve(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), false, ZAxis, nullptr, 0);
    ASSERT_EQ(curve.GetMeasures().size(), 3u);
    EXPECT_FLOAT_EQ(curve.GetMeasures()[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(curve.GetMeasures()[1], 2.0f / 3.0f);
    EXPECT_EQ(curve.GetMeasures()[2], 1.0f);
    EXPECT_EQ(curve.GetLength(), 3.0f);
    float dir[3], length = 0;
    EXPECT_EQ(At(curve, 0.5f, dir, &length), (std::array<float, 3>{1.5f, 0, 0}));
    EXPECT_EQ(length, 1.0f);
    EXPECT_EQ(dir[0], 1.0f);
    EXPECT_EQ(At(curve, 1.0f, dir), (std::array<float, 3>{3, 0, 0}));
    EXPECT_EQ(At(curve, 1.0000001f), Untouched);
    EXPECT_EQ(At(curve, std::nanf("")), Untouched);
    long long index = -1;
    curve.GetNearestVertex(0.4f, index);
    EXPECT_EQ(index, 1);
    curve.GetNearestVertex(0.55f, index);
    EXPECT_EQ(index, 2);
    curve.GetNearestVertex(1.0000001f, index);
    EXPECT_EQ(index, 0);

    xPolyLineInterpolation two(Points({{0, 0, 0}, {10, 0, 0}}), false, ZAxis, nullptr, 0);
    EXPECT_EQ(At(two, -0.1f)[0], -1.0f); // extrapolated before the first vertex
}

TEST(xPolyLineInterpolation, DegenerateCurvesAnswerOnlyTheirEnds)
{
    xPolyLineInterpolation single(Points({{1, 2, 3}}), false, ZAxis, nullptr, 0);
    EXPECT_TRUE(single.GetMeasures().empty());
    EXPECT_EQ(At(single, 0.0f), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(At(single, 1.0f), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(At(single, 0.5f), Untouched);

    xPolyLineInterpolation coincident(Points({{4, 4, 4}, {4, 4, 4}, {4, 4, 4}}), false, ZAxis, nullptr, 0);
    EXPECT_TRUE(std::isnan(coincident.GetMeasures()[0]));
    EXPECT_EQ(At(coincident, 1.0f), (std::array<float, 3>{4, 4, 4}));
    EXPECT_EQ(At(coincident, 0.3f), Untouched);

    xPolyLineInterpolation empty(nullptr, false, ZAxis, nullptr, 0);
    EXPECT_EQ(At(empty, 0.0f), Untouched);
}

TEST(xPolyLineInterpolation, AngularParameterCountsEveryTurn)
{
    // equal angles of 45 degrees at different radii, twice around (17 points), and a
    // point on the axis that contributes nothing
    auto points = vtkSmartPointer<vtkPoints>::New();
    for (int i = 0; i <= 16; ++i) {
        const double a = i * 3.14159265358979 / 4.0, r = 1.0 + (i % 3);
        points->InsertNextPoint(5 + r * std::cos(a), -2 + r * std::sin(a), 0.1 * i);
    }
    const float centre[3] = {5, -2, 0};
    xPolyLineInterpolation curve(points, true, ZAxis, centre, 0);
    EXPECT_NEAR(curve.GetLength(), 4.0 * 3.14159265, 1e-5);
    for (int i = 1; i <= 16; ++i)
        EXPECT_NEAR(curve.GetMeasures()[static_cast<size_t>(i - 1)], i / 16.0, 1e-6);

    xPolyLineInterpolation withCentrePoint(Points({{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}), true, ZAxis,
                                           std::array<float, 3>{0, 0, 0}.data(), 0);
    EXPECT_NEAR(withCentrePoint.GetLength(), 3.14159265f / 2.0f, 1e-6);
    EXPECT_EQ(withCentrePoint.GetMeasures()[0], 0.0f);
    EXPECT_EQ(withCentrePoint.GetMeasures()[1], 0.0f);
}

TEST(xPolyLineInterpolation, SavedAndReadBackEqual)
{
    for (int render : {0, 1}) {
        xPolyLineInterpolation curve(Points({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 2}}), false, ZAxis, nullptr,
                                     render);
        xSaveProject context(QStringLiteral("/nonexistent"), QStringLiteral("p"), 0);
        context.AddBlob(QByteArray("earlier blob")); // offsets need not start at 0
        const auto [xml, data] = Save(curve, context);
        EXPECT_TRUE(xml.contains("<Lenghts Size=\"1\">"));
        xPolyLineInterpolation back;
        ASSERT_TRUE(Load(back, xml, data));
        EXPECT_EQ(back.GetNumberOfPoints(), 4);
        EXPECT_EQ(back.GetLength(), curve.GetLength());
        EXPECT_EQ(back.GetMeasures(), curve.GetMeasures());
        EXPECT_EQ(back.GetRender(), render != 0);
        EXPECT_EQ(back.GetActor() != nullptr, render != 0);
        for (long long i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(back.GetVertex(i)[k], curve.GetVertex(i)[k]);
    }
}

TEST(xPolyLineInterpolation, InconsistentProjectsAreRefusedAndChangeNothing)
{
    xPolyLineInterpolation curve(Points({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}), false, ZAxis, nullptr, 0);
    xSaveProject context(QStringLiteral("/nonexistent"), QStringLiteral("p"), 0);
    const qint64 shortTable = context.AddBlob(QByteArray(4, '\0')); // one entry instead of two
    const auto [xml, data] = Save(curve, context);
    const qint64 tableOffset = 12 + 8; // after the short table blob
    const QString good = QString::fromLatin1(xml);
    auto base64 = [](qint64 v) { return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(&v), 8).toBase64()); };
    auto replaced = [&](const QString &tag, const QString &value) {
        QString text = good;
        const int start = text.indexOf(QStringLiteral("<%1 Size=\"1\">").arg(tag));
        const int open = text.indexOf('>', start) + 1, close = text.indexOf('<', open);
        return text.replace(open, close - open, value).toLatin1();
    };
    QByteArray truncated = data;
    truncated.chop(5); // the points block loses part of its last point
    const std::pair<QByteArray, QByteArray> cases[] = {
        {replaced(QStringLiteral("Lenghts"), base64(shortTable)), data},   // table and points disagree
        {replaced(QStringLiteral("NumOfPoints"), base64(5)), data},        // count and points disagree
        {replaced(QStringLiteral("Points"), base64(1 << 20)), data},       // points offset outside
        {replaced(QStringLiteral("Points"), base64(tableOffset)), data},   // not a points block
        {xml, truncated},
    };
    ASSERT_EQ(context.GetDataSize(), data.size());
    xPolyLineInterpolation target(Points({{7, 7, 7}, {8, 8, 8}}), false, ZAxis, nullptr, 0);
    for (const auto &[badXml, badData] : cases) {
        EXPECT_FALSE(Load(target, badXml, badData));
        EXPECT_EQ(target.GetNumberOfPoints(), 2);
        EXPECT_EQ(target.GetMeasures(), std::vector<float>{1.0f});
        EXPECT_EQ(target.GetVertex(1)[0], 8.0f);
    }
    EXPECT_TRUE(Load(target, xml, data));
    EXPECT_EQ(target.GetNumberOfPoints(), 3);
}

TEST(xPolyLineInterpolation, KeptFuzzInputsHoldTheReaderProperty)
{
    const QDir folder(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/regressions"));
    const QDir seeds(QStringLiteral(PRAXOLITE_SOURCE_DIR "/tests/fuzz/corpus/polyline"));
    QStringList files;
    for (const QString &name : folder.entryList({QStringLiteral("polyline-*")}, QDir::Files))
        files << folder.filePath(name);
    for (const QString &name : seeds.entryList(QDir::Files))
        files << seeds.filePath(name);
    ASSERT_GE(files.size(), 4);
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(polyline_reader_check::Holds(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                                 static_cast<size_t>(bytes.size())))
            << path.toStdString();
    }
}
