#include "browser/kit/TCollapsibleWidget.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace collapsible_test {

TCollapsibleWidget *MakeSection(const QString &title)
{
    auto *section = new TCollapsibleWidget;
    section->AddToolButton(title);
    section->setContentWidget(new QLabel(title + QStringLiteral(" options")));
    return section;
}

TEST(Collapsible, HeaderButtonTogglesTheContentAndEveryChangeIsReported)
{
    TCollapsibleWidget section;
    section.AddToolButton(QStringLiteral("A"));
    section.AddToolButton(QStringLiteral("B"));
    ASSERT_EQ(section.headerButtons().size(), 1);
    QAbstractButton *header = section.headerButtons().first();
    EXPECT_EQ(header->text(), QStringLiteral("B"));
    section.setContentWidget(new QLabel(QStringLiteral("one")));
    section.setContentWidget(new QLabel(QStringLiteral("two")));
    EXPECT_TRUE(section.content()->property("collapsableWidgetContent").toBool());
    EXPECT_EQ(section.content()->findChildren<QLabel *>().size(), 2);
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));
    EXPECT_FALSE(section.content()->isVisible());

    QSignalSpy toggled(&section, &TCollapsibleWidget::toggled);
    QSignalSpy collapsed(&section, &TCollapsibleWidget::collapsed);
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(section.isExpanded());
    EXPECT_TRUE(section.content()->isVisible());
    EXPECT_TRUE(header->isChecked());
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(section.isExpanded());
    EXPECT_FALSE(header->isChecked());
    // Collapsing a collapsed section still reports.
    section.collapse();
    EXPECT_EQ(collapsed.count(), 2);
    ASSERT_EQ(toggled.count(), 3);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(toggled.at(2).at(0).toBool());
}

TEST(Collapsible, DesignerFormIsAdoptedAndTwoHeaderButtonsKeepTheirState)
{
    TCollapsibleWidget section;
    auto *first = new QToolButton(&section);
    auto *frame = new QFrame(&section);
    section.show();
    ASSERT_EQ(section.headerButtons().size(), 1);
    EXPECT_EQ(section.headerButtons().first(), first);
    EXPECT_EQ(section.content(), frame);
    EXPECT_TRUE(frame->property("collapsableWidgetContent").toBool());
    section.expand();
    EXPECT_TRUE(first->isChecked());

    auto *second = new QToolButton(&section);
    section.registerHeaderButton(second);
    second->setChecked(false);
    section.toggle();
    EXPECT_FALSE(section.isExpanded());
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
}

TEST(Collapsible, ContainerKeepsAtMostOneSectionOpenOnceShown)
{
    TExclusiveCollapsibleContainerWidget container;
    TCollapsibleWidget *sections[] = {MakeSection("1"), MakeSection("2"), MakeSection("3")};
    for (TCollapsibleWidget *section : sections)
        container.addWidget(section);
    // Before the first show several may be open.
    sections[0]->expand();
    sections[2]->expand();
    EXPECT_TRUE(sections[0]->isExpanded() && sections[2]->isExpanded());
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
    EXPECT_FALSE(sections[0]->isExpanded());
    EXPECT_TRUE(sections[2]->isExpanded());
    EXPECT_EQ(container.current(), sections[2]);

    sections[1]->expand();
    EXPECT_FALSE(sections[0]->isExpanded());
    EXPECT_TRUE(sections[1]->isExpanded());
    EXPECT_FALSE(sections[2]->isExpanded());
    EXPECT_EQ(container.current(), sections[1]);
    // Hiding and showing again keeps the open one, and the handler stays single.
    container.hide();
    container.show();
    EXPECT_TRUE(sections[1]->isExpanded());
    QSignalSpy collapsedFirst(sections[0], &TCollapsibleWidget::collapsed);
    QTest::mouseClick(sections[2]->headerButtons().first(), Qt::LeftButton);
    EXPECT_FALSE(sections[1]->isExpanded());
    EXPECT_EQ(collapsedFirst.count(), 1);
    EXPECT_EQ(container.current(), sections[2]);
    sections[2]->collapse();
    EXPECT_EQ(container.current(), nullptr);
}

} // namespace collapsible_test
