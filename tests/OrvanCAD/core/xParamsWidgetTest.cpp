// The parameter-only step widget: its parameter list, events passing through, and the
// parameter object going with it.
#include "OrvanCAD/core/xParamsWidget.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(ParamsWidgetTest, ReportsItsParametersAndLetsEventsPass)
{
    auto *params = new QObject;
    QPointer<QObject> watch(params);
    {
        xParamsWidget widget(QStringLiteral("Denture Base"), std::unique_ptr<QObject>(params));
        const auto list = widget.GetParams();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].title, QStringLiteral("Denture Base"));
        EXPECT_EQ(list[0].params, params);
        EXPECT_FALSE(list[0].grouped || list[0].secondLayout);

        EXPECT_FALSE(widget.OnLeftButtonDown(3, 4, 0, nullptr));
        EXPECT_TRUE(widget.IsLeftPressed());
        EXPECT_FALSE(widget.OnMouseMove(5, 6, 0, nullptr));
        EXPECT_FALSE(widget.OnLeftButtonUp(5, 6, 0, nullptr));
        EXPECT_FALSE(widget.IsLeftPressed());
        EXPECT_FALSE(widget.OnRightButtonDown(0, 0, 3, nullptr));
        EXPECT_FALSE(widget.OnMouseWheel(1, 0, nullptr));
        EXPECT_FALSE(widget.OnKeyPress(QStringLiteral("a"), false, 0, nullptr));
    }
    EXPECT_TRUE(watch.isNull()); // deleted with the widget
}

TEST(ParamsWidgetTest, NoParameterObjectMeansAnEmptyList)
{
    xParamsWidget widget(QStringLiteral("Maxilla"), nullptr);
    EXPECT_TRUE(widget.GetParams().empty());
    EXPECT_EQ(widget.GetName(), QStringLiteral("Maxilla"));
    xParamsWidget untitled(QString(), std::make_unique<QObject>());
    ASSERT_EQ(untitled.GetParams().size(), 1u);
    EXPECT_TRUE(untitled.GetParams()[0].title.isEmpty());
}

} // namespace
