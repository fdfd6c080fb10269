#include "OrvanView/chrome/TChangeLayoutWidget.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/ViewerNameTables.h"

#include <QGridLayout>
#include <QToolButton>

QList<int> TChangeLayoutWidget::OfferedViews()
{
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 28, 10, 11, 12, 13, 14, 15, 16, 17, 18, 27};
}

TChangeLayoutWidget::TChangeLayoutWidget(int currentView, bool hasPanoramicCurve, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("changeLayoutWidget"));
    setWindowTitle(tr("Layout"));
    setModal(true);
    auto *grid = new QGridLayout(this);
    int i = 0;
    for (int view : OfferedViews()) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("view%1").arg(view));
        // The view names without their leading "_" and "_VIEW" ending.
        QString text = QLatin1String(GetDeskLayoutName(view));
        text.remove(0, 1);
        text.replace(QStringLiteral("_VIEW"), QString()).replace(QLatin1Char('_'), QLatin1Char(' '));
        button->setText(text);
        button->setCheckable(true);
        button->setChecked(view == currentView);
        button->setEnabled(hasPanoramicCurve || !TLayoutManager::IsCurveDependentView(view));
        connect(button, &QToolButton::clicked, this, [this, view] {
            m_chosen = view;
            accept();
        });
        grid->addWidget(button, i / 4, i % 4);
        ++i;
    }
}
