#include "OrvanView/panels/TMainTabWidget.h"

#include "OrvanCAD/steppanels/ITProceedWithWidget.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TSideTabbar.h"
#include "browser/window/WidgetKit.h"
#include "common/ScreenScaling.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace main_tabs_detail {

QString Text(const char *text)
{
    return QCoreApplication::translate("TMainTabWidget", text);
}

// The panoramic curve of the workspace has a panoramic view and more than one point.
bool PanoramicCurveReady(QWidget *anyWidget)
{
    auto *form = qobject_cast<TMainForm *>(anyWidget ? anyWidget->window() : nullptr);
    TItem3DCollection *items = form ? form->items3D() : nullptr;
    auto *curve = items ? dynamic_cast<TCPRCurve *>(items->GetCPRCurve()) : nullptr;
    return curve && curve->GetPanoramicView() && curve->ShapePointCount() > 1;
}

} // namespace main_tabs_detail
} // namespace

using namespace main_tabs_detail;

TMainTabWidget::TMainTabWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewerTabControllerForm"));
    setWindowTitle(QCoreApplication::translate("viewerTabControllerForm", "Form"));
    setProperty("makeItBlack", true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setMaximumWidth(ScaleToScreenWidth(420));

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_left"));
    left->setSpacing(0);
    left->setContentsMargins(0, 0, 0, 0);
    m_sideBar = new TSideTabbar(false, this);
    left->addWidget(m_sideBar); // full height: the bar itself keeps its buttons at the top
    row->addLayout(left);

    m_pane = new QFrame(this);
    m_pane->setObjectName(QStringLiteral("frame_3"));
    m_pane->setProperty("makeItBlack", true);
    auto *paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setSpacing(0);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_pane);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->horizontalScrollBar()->setEnabled(false);
    m_scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(contents);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMinimumHeight(250);
    m_stack->setMaximumWidth(ScaleToScreenWidth(298));
    contentsLayout->addWidget(m_stack, 0, Qt::AlignTop);
    m_scroll->setWidget(contents);
    paneLayout->addWidget(m_scroll, 1);

    m_stepBar = new QFrame(m_pane);
    m_stepBar->setObjectName(QStringLiteral("nextPreviousFrame"));
    m_stepBar->setProperty("topBorder", true);
    auto *steps = new QHBoxLayout(m_stepBar);
    auto makeStep = [this, steps](const char *name, const char *text) {
        auto *button = new QToolButton(m_stepBar);
        button->setObjectName(QLatin1String(name));
        button->setText(QCoreApplication::translate("viewerTabControllerForm", text));
        steps->addWidget(button);
        return button;
    };
    m_prev = makeStep("prevButton", "Previous step");
    m_next = makeStep("nextButton", "Next step");
    m_close = makeStep("closeButton", "Back");
    paneLayout->addWidget(m_stepBar);
    row->addWidget(m_pane, 1);

    m_close->hide();
    connect(m_prev, &QToolButton::clicked, this, &TMainTabWidget::prevButtonClicked);
    connect(m_next, &QToolButton::clicked, this, &TMainTabWidget::OnNextClicked);
    connect(m_close, &QToolButton::clicked, this, &TMainTabWidget::OnBackClicked);
    connect(m_sideBar, &TSideTabbar::tabChanged, this, &TMainTabWidget::OnTabChanged);
    connect(m_sideBar, &TSideTabbar::tabDeselected, this, &TMainTabWidget::OnTabDeselected);
    ApplyGlobalStyleSheet(this);
}

TMainTabWidget::~TMainTabWidget() = default;

void TMainTabWidget::AddTab(const QString &text, int tab, const QIcon &icon)
{
    m_tabButtons.insert(tab, m_sideBar->AddButton(text, icon));
}

void TMainTabWidget::AddSubmenuTab(const QString &text, int tab, const QIcon &icon)
{
    AddTab(text, tab, icon);
    m_submenuBars.insert(tab, std::make_shared<TSideTabbar>(true));
    TButton *button = m_sideBar->GetButton(m_tabButtons.value(tab));
    m_ownIcons.insert(tab, button ? button->icon() : icon);
    m_ownTexts.insert(tab, text);
}

void TMainTabWidget::AddSubmenuEntry(int parentTab, const QString &shortText, const QString &longText, int entry,
                                     const QIcon &icon)
{
    const auto bar = m_submenuBars.value(parentTab);
    if (!bar)
        return;
    m_entryButtons[parentTab].insert(entry, bar->AddButton(shortText, icon));
    m_entryParents.insert(entry, parentTab);
    m_longTexts.insert(entry, longText);
}

void TMainTabWidget::AddWizardPage(QWidget *page, int layoutType)
{
    int index = m_stack->indexOf(page);
    if (index < 0)
        index = m_stack->addWidget(page);
    m_pages.insert(layoutType, index);
}

void TMainTabWidget::AddTabLayout(int tab, int layoutType)
{
    // The reports panel pairs its layout again at every opening: one pair is enough.
    if (!m_pairs.contains(std::make_pair(tab, layoutType)))
        m_pairs.append(std::make_pair(tab, layoutType));
    if (!m_tabActions.contains(tab))
        m_tabActions.insert(tab, [this, tab, layoutType] {
            Q_EMIT layoutChanged(layoutType);
            ShowWizard(tab, layoutType);
        });
    m_layoutActions.insert(layoutType, [this, tab, layoutType] { ShowWizard(tab, layoutType); });
}

void TMainTabWidget::AddTabPageOnly(int tab, int layoutType)
{
    if (!m_pairs.contains(std::make_pair(tab, layoutType)))
        m_pairs.append(std::make_pair(tab, layoutType));
    if (!m_tabActions.contains(tab))
        m_tabActions.insert(tab, [this, tab, layoutType] {
            ShowWizard(tab, layoutType);
            m_prev->hide();
            m_next->hide();
            m_close->show();
        });
}

void TMainTabWidget::SetTabAction(int tab, std::function<void()> action)
{
    m_tabActions.insert(tab, std::move(action));
}

int TMainTabWidget::TabOfButton(int buttonId) const
{
    for (auto it = m_tabButtons.cbegin(); it != m_tabButtons.cend(); ++it)
        if (it.value() == buttonId)
            return it.key();
    return 0;
}

int TMainTabWidget::ButtonToMark(int tab) const
{
    return m_entryParents.contains(tab) ? m_tabButtons.value(m_entryParents.value(tab)) : m_tabButtons.value(tab);
}

void TMainTabWidget::ShowStepButtons()
{
    m_prev->setVisible(m_stepsAvailable);
    m_next->setVisible(m_stepsAvailable);
    m_close->hide();
}

void TMainTabWidget::SetStepButtonsAvailable(bool available)
{
    m_stepsAvailable = available;
    if (!m_close->isVisible())
        ShowStepButtons();
    else
        m_prev->setVisible(false);
}

void TMainTabWidget::OnTabChanged(int buttonId)
{
    int tab = TabOfButton(buttonId);
    if (const auto bar = m_submenuBars.value(tab)) {
        TButton *tabButton = m_sideBar->GetButton(buttonId);
        auto *popup = new TSideTabbarSubmenu(tabButton);
        const int upperLimit = parentWidget() ? parentWidget()->geometry().y() : 0;
        const int chosen = popup->Exec(bar.get(), m_sideBar->IsExpanded(), upperLimit);
        delete popup;
        if (chosen < 0) {
            m_sideBar->CheckButton(m_currentButton); // dismissed: the marked tab stays
            return;
        }
        int entry = 0;
        const QMap<int, int> entries = m_entryButtons.value(tab);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            if (it.value() == chosen) {
                entry = it.key();
                break;
            }
        if (TButton *chosenButton = bar->GetButton(chosen))
            tabButton->setIcon(chosenButton->icon());
        tabButton->setText(m_longTexts.value(entry));
        tab = entry;
    }
    ShowStepButtons();
    m_currentButton = buttonId;
    if (const auto action = m_tabActions.value(tab))
        action();
}

void TMainTabWidget::OnTabDeselected(int buttonId)
{
    const int tab = TabOfButton(buttonId);
    TButton *button = m_sideBar->GetButton(buttonId);
    if (!button)
        return;
    if (m_ownIcons.contains(tab))
        button->setIcon(m_ownIcons.value(tab));
    if (m_ownTexts.contains(tab))
        button->setText(m_ownTexts.value(tab));
}

void TMainTabWidget::ShowWizard(int tab, int layoutType)
{
    // Before the first layout the step bar stands at 0: no negative minimum.
    m_stack->setMinimumHeight(std::max(0, m_stepBar->y() - ScaleToScreenHeight(10)));
    const int button = ButtonToMark(tab);
    m_sideBar->CheckButton(button);
    m_currentButton = button;
    TBaseWizard *old = GetCurrentWizard();
    m_stack->setCurrentIndex(m_pages.value(layoutType));
    TBaseWizard *shown = GetCurrentWizard();
    if (old && old != shown)
        old->Deactivate();
    UpdateStepButtons(layoutType);
    if (shown)
        shown->Activate();
}

void TMainTabWidget::wizardChanged(int layoutType)
{
    UpdateStepButtons(layoutType);
    if (const auto action = m_layoutActions.value(layoutType))
        action();
}

void TMainTabWidget::UpdateStepButtons(int layoutType)
{
    m_proceedOwner.clear();
    m_proceedMember = nullptr;
    QString next = Text("Next step");
    QString prev = Text("Previous step");
    bool prevShown = true, prevEnabled = true, nextEnabled = true;
    switch (layoutType) {
    case 18:
        next = Text("Apply");
        prev = Text("Cancel");
        break;
    case 30:
    case 37:
        next = Text("Apply");
        prevShown = false;
        break;
    case 35:
    case 40:
        next = Text("Finish");
        break;
    case 36:
    case 64:
        next = Text("Apply Changes");
        prev = Text("Discard Changes");
        break;
    case 67:
        next = Text("Finish");
        prevShown = false;
        break;
    case 12:
        prevEnabled = false;
        break;
    case 27:
        nextEnabled = false;
        break;
    case 15:
        nextEnabled = PanoramicCurveReady(this);
        break;
    default:
        break;
    }
    m_next->setText(next);
    m_next->setEnabled(nextEnabled);
    m_prev->setText(prev);
    m_prev->setEnabled(prevEnabled);
    m_prev->setVisible(prevShown && m_stepsAvailable);
}

void TMainTabWidget::SelectTabOfLayout(int layoutType)
{
    for (const auto &pair : qAsConst(m_pairs))
        if (pair.second == layoutType) {
            const int button = ButtonToMark(pair.first);
            if (button == 0)
                return; // a tab without a button marks nothing
            m_sideBar->CheckButton(button);
            m_currentButton = button;
            return;
        }
}

void TMainTabWidget::SetNextButtonProceedWith(const QString &text, QObject *owner, ITProceedWithWidget *const *member)
{
    m_next->setText(text);
    if (owner && member && *member) {
        m_proceedOwner = owner;
        m_proceedMember = member;
    } else {
        m_proceedOwner.clear();
        m_proceedMember = nullptr;
    }
}

void TMainTabWidget::OnNextClicked()
{
    // The owner guards the member: a panel destroyed since it registered is never reached.
    if (m_proceedOwner && m_proceedMember && *m_proceedMember) {
        (*m_proceedMember)->ShowProceedWith(m_next);
        return;
    }
    Q_EMIT nextButtonClicked();
}

void TMainTabWidget::OnBackClicked()
{
    auto *form = qobject_cast<TMainForm *>(window());
    const int layoutType = form && form->layoutManager() ? form->layoutManager()->GetLayoutType() : -1;
    for (const auto &pair : qAsConst(m_pairs))
        if (pair.second == layoutType) {
            ShowWizard(pair.first, layoutType);
            break;
        }
    ShowStepButtons();
}

TBaseWizard *TMainTabWidget::GetCurrentWizard() const
{
    return dynamic_cast<TBaseWizard *>(m_stack->currentWidget());
}

void TMainTabWidget::DeactivateCurrentWizard()
{
    if (TBaseWizard *wizard = GetCurrentWizard())
        wizard->Deactivate();
}

void TMainTabWidget::SetButtonsEnabled(bool enabled)
{
    m_next->setEnabled(enabled);
}

void TMainTabWidget::DisableTabs()
{
    m_sideBar->DisableAll();
}

void TMainTabWidget::EnableTabs()
{
    m_sideBar->EnableAll();
    for (int tab : qAsConst(m_unavailable))
        if (TButton *button = TabButton(tab))
            button->setEnabled(false);
}

void TMainTabWidget::SetTabEnabled(int tab, bool enabled)
{
    m_unavailable.removeAll(tab);
    if (!enabled)
        m_unavailable.append(tab);
    if (TButton *button = TabButton(tab))
        button->setEnabled(enabled);
}

bool TMainTabWidget::IsWizardPaneVisible() const
{
    return m_pane->isVisible();
}

void TMainTabWidget::SetWizardPaneVisible(bool visible)
{
    m_pane->setVisible(visible);
    setFixedWidth(ScaleToScreenWidth(visible ? 420 : 120));
    if (QWidget *parent = parentWidget())
        if (QLayout *layout = parent->layout()) {
            layout->invalidate();
            layout->activate();
        }
}

QList<int> TMainTabWidget::TabOrder() const
{
    QList<std::pair<int, int>> byButton;
    for (auto it = m_tabButtons.cbegin(); it != m_tabButtons.cend(); ++it)
        byButton.append(std::make_pair(it.value(), it.key()));
    std::sort(byButton.begin(), byButton.end());
    QList<int> tabs;
    for (const auto &entry : byButton)
        tabs.append(entry.second);
    return tabs;
}

QList<int> TMainTabWidget::SubmenuEntries(int tab) const
{
    QList<std::pair<int, int>> byButton;
    const QMap<int, int> entries = m_entryButtons.value(tab);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        byButton.append(std::make_pair(it.value(), it.key()));
    std::sort(byButton.begin(), byButton.end());
    QList<int> result;
    for (const auto &entry : byButton)
        result.append(entry.second);
    return result;
}

TButton *TMainTabWidget::TabButton(int tab) const
{
    return m_tabButtons.contains(tab) ? m_sideBar->GetButton(m_tabButtons.value(tab)) : nullptr;
}

TSideTabbar *TMainTabWidget::SubmenuBar(int tab) const
{
    return m_submenuBars.value(tab).get();
}

int TMainTabWidget::CurrentTab() const
{
    return TabOfButton(m_currentButton);
}

QWidget *TMainTabWidget::CurrentPage() const
{
    return m_stack->currentWidget();
}
