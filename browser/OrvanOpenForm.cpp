// The fixed frame of the browser window: the studies column (title panel with search and
// sort above the studies holder) and the holder of the tab panel.
#include "browser/OrvanOpen.h"

#include "browser/window/TClickLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

void OrvanOpen::BuildMainForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("OrvanOpenClass"));
    resize(1190, 762);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *outer = new QHBoxLayout(central);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 2, 0, 0);
    auto *columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout"));
    columns->setSpacing(0);
    columns->setContentsMargins(0, -1, -1, 0);
    outer->addLayout(columns);

    studiesHolderWidget = new QWidget(central);
    studiesHolderWidget->setObjectName(QStringLiteral("studiesHolderWidget"));
    studiesHolderWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    studiesHolderWidget->setMinimumSize(700, 200);
    auto *studiesColumn = new QVBoxLayout(studiesHolderWidget);
    studiesColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    studiesColumn->setSpacing(0);
    studiesColumn->setContentsMargins(0, 0, 0, 1);

    titleLabelPnl = new QWidget(studiesHolderWidget);
    titleLabelPnl->setObjectName(QStringLiteral("titleLabelPnl"));
    titleLabelPnl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    titleLabelPnl->setMinimumHeight(60);
    titleLabelPnlLayout = new QHBoxLayout(titleLabelPnl);
    titleLabelPnlLayout->setObjectName(QStringLiteral("titleLabelPnlLayout"));
    titleLabelPnlLayout->setSpacing(5);
    titleLabelPnlLayout->setContentsMargins(0, 0, 40, 0);
    auto *titleWidget = new QWidget(titleLabelPnl);
    titleWidget->setObjectName(QStringLiteral("widget_4"));
    titleWidget->setMinimumWidth(50);
    titleWidget->setProperty("leftSide", true);
    auto *titleOuter = new QHBoxLayout(titleWidget);
    titleOuter->setObjectName(QStringLiteral("horizontalLayout_7"));
    titleOuter->setSpacing(6);
    titleOuter->setContentsMargins(11, 0, 9, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    titleRow->setSpacing(20);
    titleRow->setContentsMargins(15, -1, 0, -1);
    titleOuter->addLayout(titleRow);
    titleLabelPnlLayout->addWidget(titleWidget);

    patientTitleLabel = new QLabel(titleWidget);
    patientTitleLabel->setObjectName(QStringLiteral("patientTitleLabel"));
    patientTitleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    patientTitleLabel->setProperty("leftSide", true);
    patientTitleLabel->setProperty("openerTitle", true);
    searchLineEdit = new QLineEdit(titleWidget);
    searchLineEdit->setObjectName(QStringLiteral("searchLineEdit"));
    searchLineEdit->setMinimumHeight(28);
    QFont searchFont(QStringLiteral("Roboto Regular"));
    searchFont.setWeight(QFont::Normal);
    searchFont.setItalic(false);
    searchLineEdit->setFont(searchFont);
    searchLineEdit->setFrame(false);
    searchLineEdit->setCursorPosition(0);
    sortPnl = new QWidget(titleWidget);
    sortPnl->setObjectName(QStringLiteral("sortPnl"));
    sortPnl->setMinimumSize(80, 27);
    sortPnl->setMaximumHeight(30);
    sortPnl->setStyleSheet(QStringLiteral(
        "QWidget#sortPnl { border: 1px solid white; border-radius: 10px; color: white; background: transparent; }"));
    auto *sortGrid = new QGridLayout(sortPnl);
    sortGrid->setObjectName(QStringLiteral("gridLayout_2"));
    sortGrid->setHorizontalSpacing(5);
    sortGrid->setVerticalSpacing(0);
    sortGrid->setContentsMargins(2, 2, 2, 2);
    auto *frame = new QFrame(sortPnl);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("background: transparent;"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(0);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto *innerGrid = new QGridLayout;
    innerGrid->setObjectName(QStringLiteral("gridLayout"));
    innerGrid->setHorizontalSpacing(5);
    innerGrid->setVerticalSpacing(0);
    innerGrid->setContentsMargins(3, 3, 3, 3);
    frameLayout->addLayout(innerGrid);
    sortByLabel = new TClickLabel(frame);
    sortByLabel->setObjectName(QStringLiteral("sortByLabel"));
    QFont sortFont(QStringLiteral("Roboto Light Regular"));
    sortFont.setWeight(QFont::Normal);
    sortByLabel->setFont(sortFont);
    sortByLabel->setAlignment(Qt::AlignCenter);
    sortDown = new QToolButton(frame);
    sortDown->setObjectName(QStringLiteral("sortDown"));
    sortDown->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sortDown->setStyleSheet(
        QStringLiteral("QWidget { border: none; color: white; background: transparent; text-align: left; }"));
    sortDown->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sortDown->setArrowType(Qt::NoArrow);
    sortDown->setIcon(
        QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/32x32/arrow_down.png")));
    innerGrid->addWidget(sortByLabel, 0, 0, 2, 1);
    innerGrid->addWidget(sortDown, 1, 1);
    sortGrid->addWidget(frame, 0, 0);

    titleRow->addWidget(patientTitleLabel);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleRow->addWidget(searchLineEdit);
    titleRow->addWidget(sortPnl);
    titleRow->setStretch(0, 2);
    titleRow->setStretch(1, 0);
    titleRow->setStretch(2, 2);
    titleRow->setStretch(3, 0);
    studiesColumn->addWidget(titleLabelPnl);

    studiesHolderTable = new QWidget(studiesHolderWidget);
    studiesHolderTable->setObjectName(QStringLiteral("studiesHolderTable"));
    studiesHolderTable->setProperty("leftSide", true);
    auto *tableRow = new QHBoxLayout(studiesHolderTable);
    tableRow->setObjectName(QStringLiteral("horizontalLayout_8"));
    tableRow->setSpacing(0);
    tableRow->setContentsMargins(0, 0, 0, 0);
    studiesHolderLayout = new QHBoxLayout;
    studiesHolderLayout->setObjectName(QStringLiteral("studiesHolderLayout"));
    studiesHolderLayout->setSpacing(0);
    tableRow->addLayout(studiesHolderLayout);
    rightGradient2 = new QLabel(studiesHolderTable);
    rightGradient2->setObjectName(QStringLiteral("rightGradient2"));
    rightGradient2->setMinimumWidth(20);
    rightGradient2->setMaximumWidth(20);
    rightGradient2->setProperty("leftSideTransition", true);
    tableRow->addWidget(rightGradient2);
    studiesColumn->addWidget(studiesHolderTable);
    columns->addWidget(studiesHolderWidget);

    tabWidgetHolder = new QWidget(central);
    tabWidgetHolder->setObjectName(QStringLiteral("tabWidgetHolder"));
    tabWidgetHolder->setMinimumWidth(200);
    tabHolderLayout = new QHBoxLayout(tabWidgetHolder);
    tabHolderLayout->setObjectName(QStringLiteral("horizontalLayout_6"));
    tabHolderLayout->setSpacing(0);
    tabHolderLayout->setContentsMargins(0, 0, 0, 0);
    auto *emptyHolder = new QHBoxLayout;
    emptyHolder->setObjectName(QStringLiteral("horizontalLayout_3"));
    emptyHolder->setSpacing(0);
    tabHolderLayout->addLayout(emptyHolder);
    columns->addWidget(tabWidgetHolder);

    setCentralWidget(central);
    retranslateMainForm();

    connect(searchLineEdit, &QLineEdit::returnPressed, this, &OrvanOpen::searchTextChanged);
    connect(sortDown, &QToolButton::clicked, this, &OrvanOpen::sortDownPressed);
    connect(sortByLabel, &TClickLabel::clicked, this, &OrvanOpen::sortDownPressed);
}

void OrvanOpen::retranslateMainForm()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("OrvanOpenClass", text); };
    setWindowTitle(tr("OrvanOpen"));
    patientTitleLabel->setText(tr("Patients"));
    searchLineEdit->setText(QString());
    searchLineEdit->setPlaceholderText(tr("Search"));
    sortByLabel->setText(tr("Sort by"));
    sortDown->setText(QString());
    rightGradient2->setText(QString());
}
