#include "OrvanCAD/core/xParameter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray Base64Of(const void *bytes, int size)
{
    return QByteArray(static_cast<const char *>(bytes), size).toBase64();
}

QDomElement WriteList(QDomDocument &document, xParameters &list)
{
    QDomElement root = document.createElement("Root");
    document.appendChild(root);
    return list.Write(document, root, nullptr);
}

TEST(xParameterTest, FloatParameterWritesTypeThenFiveValuesWithIndex1)
{
    xParameters list;
    list.Add(xParameter(7, 1.275f, 0.05f, 15.0f, 0.05f));
    QDomDocument document;
    const QDomElement parameters = WriteList(document, list);
    EXPECT_EQ(parameters.attribute("Size"), "1");
    const QDomElement parameter = parameters.firstChildElement();
    ASSERT_EQ(parameter.tagName(), "Parameter");

    QStringList tags;
    for (QDomElement child = parameter.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        tags << child.tagName();
    EXPECT_EQ(tags, QStringList({"Type", "Value", "DefaultValue", "Min", "Max", "Step"}));

    const QDomElement value = parameter.firstChildElement("Value");
    const float expected = 1.275f;
    EXPECT_EQ(value.attribute("Size"), "1");
    EXPECT_EQ(value.attribute("Index"), "1");
    EXPECT_EQ(value.text().toLatin1(), Base64Of(&expected, 4));
    EXPECT_EQ(parameter.firstChildElement("Step").attribute("Index"), "1");
    const int32_t type = 7;
    EXPECT_EQ(parameter.firstChildElement("Type").text().toLatin1(), Base64Of(&type, 4));
}

TEST(xParameterTest, EveryAlternativeRoundTripsAndEmptyValuesStayEmpty)
{
    xParameters list;
    list.Add(xParameter(1, 2.5, 0.0, 10.0, 0.5));
    list.Add(xParameter(2, 7L, -3L, 900000L, 1L));
    list.Add(xParameter(3, 4, {}, 9, 1));
    xParameter flag(4, true, {}, {}, {});
    list.Add(flag);

    QDomDocument document;
    const QDomElement written = WriteList(document, list);
    const QDomElement boolValue = written.lastChildElement().firstChildElement("Value");
    EXPECT_EQ(boolValue.attribute("Index"), "4");
    EXPECT_EQ(QByteArray::fromBase64(boolValue.text().toLatin1()).size(), 1);
    EXPECT_TRUE(written.childNodes().at(2).firstChildElement("Min").isNull());

    xParameters read;
    ASSERT_TRUE(read.Read(written, nullptr));
    ASSERT_EQ(read.Size(), 4);
    EXPECT_EQ(std::get<double>(read.FindParameter(1).Value), 2.5);
    EXPECT_EQ(std::get<long>(read.FindParameter(2).Max), 900000L);
    EXPECT_EQ(std::get<long>(read.FindParameter(2).Min), -3L);
    EXPECT_EQ(std::get<int>(read.FindParameter(3).DefaultValue), 4);
    EXPECT_TRUE(IsParameterValueEmpty(read.FindParameter(3).Min));
    EXPECT_TRUE(std::get<bool>(read.FindParameter(4).Value));
    EXPECT_TRUE(IsParameterValueEmpty(read.FindParameter(4).Step));
}

TEST(xParameterTest, ArithmeticTakesTheCommonTypeAndWrongAccessThrows)
{
    xParameter p(1, 3, {}, {}, {});
    p.SubtractFromValue(0.5f);
    ASSERT_TRUE(std::holds_alternative<float>(p.Value));
    EXPECT_FLOAT_EQ(std::get<float>(p.Value), 2.5f);
    EXPECT_THROW(GetParameterValue<int>(p.Value), std::bad_variant_access);

    xParameter q(1, 3, {}, {}, {});
    q.AddToValue(true);
    EXPECT_EQ(std::get<int>(q.Value), 4);
    q.AddToValue(2L);
    EXPECT_EQ(std::get<long>(q.Value), 6L);
    q.AddToValue(1.0);
    EXPECT_EQ(std::get<double>(q.Value), 7.0);
    q.AddToValue(xParameterValue{});
    EXPECT_EQ(std::get<double>(q.Value), 7.0);
}

TEST(xParameterTest, LookupUpdateAndTolerantReading)
{
    xParameters list;
    const xParameter &missing = list.FindParameter(42);
    EXPECT_EQ(missing.Type, -1);
    EXPECT_TRUE(IsParameterValueEmpty(missing.Value) && IsParameterValueEmpty(missing.Max));

    list.Add(xParameter(5, 1.0, 0.0, 2.0, 0.1));
    xParameters other;
    other.Add(xParameter(5, 9, 0, 10, 1));
    other.Add(xParameter(6, 1, 0, 1, 1));
    list.UpdateFrom(other);
    EXPECT_EQ(list.Size(), 1);
    EXPECT_EQ(std::get<int>(list.FindParameter(5).Value), 9);

    // A duplicate id keeps the later values; an unknown index leaves the value alone.
    const int32_t five = 5;
    const double one = 1.0;
    const QString xml =
        QString("<Parameters Size=\"2\">"
                "<Parameter><Type Size=\"1\">%1</Type><Value Size=\"1\" Index=\"0\">%2</Value></Parameter>"
                "<Parameter><Type Size=\"1\">%1</Type><Value Size=\"1\" Index=\"9\">AAAA</Value>"
                "<Max Size=\"1\" Index=\"0\">%2</Max></Parameter></Parameters>")
            .arg(QString(Base64Of(&five, 4)), QString(Base64Of(&one, 8)));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(xml));
    xParameters read;
    ASSERT_TRUE(read.Read(document.documentElement(), nullptr));
    ASSERT_EQ(read.Size(), 1);
    EXPECT_TRUE(IsParameterValueEmpty(read.FindParameter(5).Value));
    EXPECT_EQ(std::get<double>(read.FindParameter(5).Max), 1.0);

    // An empty list writes a bare element and reads back empty; a broken "Type" fails.
    xParameters empty;
    QDomDocument emptyDocument;
    const QDomElement bare = WriteList(emptyDocument, empty);
    EXPECT_FALSE(bare.hasAttribute("Size"));
    EXPECT_TRUE(empty.Read(bare, nullptr));
    QDomDocument broken;
    ASSERT_TRUE(broken.setContent(
        QString("<Parameters Size=\"1\"><Parameter><Type Size=\"1\"></Type></Parameter></Parameters>")));
    xParameters rejected;
    EXPECT_FALSE(rejected.Read(broken.documentElement(), nullptr));
    EXPECT_EQ(rejected.Size(), 0);

    // A "Size" the element does not hold reserves nothing beyond its entries; a negative one fails.
    QDomDocument hostile;
    ASSERT_TRUE(hostile.setContent(QString("<Parameters Size=\"2000000000\"/>")));
    xParameters huge;
    EXPECT_TRUE(huge.Read(hostile.documentElement(), nullptr));
    EXPECT_EQ(huge.Size(), 0);
    ASSERT_TRUE(hostile.setContent(QString("<Parameters Size=\"-3\"/>")));
    EXPECT_FALSE(huge.Read(hostile.documentElement(), nullptr));
}

} // namespace
