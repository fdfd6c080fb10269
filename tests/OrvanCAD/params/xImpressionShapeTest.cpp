#include "OrvanCAD/params/xImpressionShape.h"
#include "OrvanCAD/params/xWidgetData.h"

#include <QDomDocument>
#include <vtkMatrix4x4.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QDomElement Written(QDomDocument &document, xImpressionShape &shape)
{
    QDomElement parent = document.createElement(QStringLiteral("Label"));
    document.appendChild(parent);
    return shape.Write(document, parent, nullptr);
}

void Bounds(xImpressionShape &shape, double bounds[6])
{
    shape.GetMesh()->GetBounds(bounds);
}

TEST(xImpressionShapeTest, AFreshImpressionIsAUnitCylinderAndScaleGivesDiameterAndDepth)
{
    xImpressionShape shape;
    shape.PostRead(nullptr);
    EXPECT_EQ(shape.GetMesh()->GetNumberOfPoints(), 202);
    EXPECT_EQ(shape.GetMesh()->GetNumberOfPolys(), 400);
    double b[6];
    Bounds(shape, b);
    EXPECT_NEAR(b[0], -1, 1e-6);
    EXPECT_NEAR(b[1], 1, 1e-6);
    EXPECT_NEAR(b[4], -0.5, 1e-6);
    EXPECT_NEAR(b[5], 0.5, 1e-6);

    vtkNew<vtkMatrix4x4> placement;
    placement->SetElement(0, 0, 2.5);
    placement->SetElement(1, 1, 2.5);
    placement->SetElement(2, 2, 3);
    placement->SetElement(0, 3, 10);
    shape.SetMatrixElements(placement->GetData());
    shape.PostRead(nullptr);
    shape.PostRead(nullptr); // rebuilt from the unit cylinder, never moved twice
    Bounds(shape, b);
    EXPECT_NEAR(b[1] - b[0], 5, 1e-5);
    EXPECT_NEAR(b[5] - b[4], 3, 1e-5);
    EXPECT_NEAR((b[0] + b[1]) / 2, 10, 1e-5);
    EXPECT_NEAR((b[4] + b[5]) / 2, 0, 1e-5);
}

TEST(xImpressionShapeTest, WrittenAndReadBackKeepsTheMatrixBitForBit)
{
    xImpressionShape shape;
    double matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = (i + 1) / 3.0 - 1e-13 * i;
    shape.SetMatrixElements(matrix);
    shape.PostRead(nullptr);
    QDomDocument document;
    const QDomElement element = Written(document, shape);
    ASSERT_EQ(element.tagName(), "ImpressionShape");
    const QDomElement data = element.firstChildElement("Transform").firstChildElement("Data");
    EXPECT_EQ(data.attribute("Size"), "16");

    xImpressionShape read;
    ASSERT_TRUE(xSerialize::ReadChildren(&read, element, nullptr, true));
    double back[16];
    read.GetMatrixElements(back);
    EXPECT_EQ(std::memcmp(back, matrix, sizeof(back)), 0);
    double b[6];
    Bounds(read, b);
    double expected[6];
    Bounds(shape, expected);
    EXPECT_NEAR(b[1], expected[1], 1e-5);
}

TEST(xImpressionShapeTest, OnlyAWholeMatrixIsTakenAndTheLastTransformAtAnyDepthWins)
{
    double matrix[16];
    vtkMatrix4x4::Identity(matrix);
    matrix[3] = 4.0;
    xImpressionShape source;
    source.SetMatrixElements(matrix);
    QDomDocument document;
    QDomElement element = Written(document, source);
    QDomElement data = element.firstChildElement("Transform").firstChildElement("Data");
    const QString whole = data.text();

    struct Case {
        QString text;
        double x;
    };
    const QByteArray longer = QByteArray(136, '\x01').toBase64();
    for (const Case &c : {Case{whole.left(40), 0.0}, Case{QString::fromLatin1(longer), 0.0},
                          Case{QStringLiteral("!!") + whole + QStringLiteral("\n"), 4.0}}) {
        data.firstChild().setNodeValue(c.text);
        xImpressionShape read;
        EXPECT_TRUE(xSerialize::ReadChildren(&read, element, nullptr, true));
        double back[16];
        read.GetMatrixElements(back);
        EXPECT_EQ(back[3], c.x) << c.text.toStdString();
        EXPECT_EQ(back[0], 1.0);
        EXPECT_EQ(back[15], 1.0);
    }

    // A second transform nested deeper is read after the first and wins.
    data.firstChild().setNodeValue(whole);
    matrix[3] = 6.0;
    xImpressionShape other;
    other.SetMatrixElements(matrix);
    QDomDocument second;
    QDomElement nested = Written(second, other).firstChildElement("Transform");
    QDomElement wrapper = document.createElement(QStringLiteral("Extra"));
    wrapper.appendChild(document.importNode(nested, true));
    element.appendChild(wrapper);
    xImpressionShape read;
    EXPECT_TRUE(xSerialize::ReadChildren(&read, element, nullptr, true));
    double back[16];
    read.GetMatrixElements(back);
    EXPECT_EQ(back[3], 6.0);
}

TEST(xWidgetDataTest, WritesNothingAndReadsNothing)
{
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("Tool"));
    xWidgetData data;
    EXPECT_EQ(data.Write(document, parent, nullptr), parent);
    EXPECT_FALSE(parent.hasChildNodes());
    EXPECT_FALSE(data.Read(parent, nullptr));
}

} // namespace
