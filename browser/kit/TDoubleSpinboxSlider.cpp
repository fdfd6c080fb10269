#include "browser/kit/TDoubleSpinboxSlider.h"

#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

void xDoubleSlider::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed();
    QDoubleSlider::mousePressEvent(event);
}

void xDoubleSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QDoubleSlider::mouseReleaseEvent(event);
    Q_EMIT released();
}

TDoubleSpinboxSlider::TDoubleSpinboxSlider(QWidget *parent) : QAbstractSlider(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    mainLayout = new QHBoxLayout;
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(ScaleToScreenWidth(3));

    // Created without parents: the layouts below reparent them, and the destructor takes
    // them down in a fixed order (the shared caption and slider before their panel).
    slider = std::make_shared<xDoubleSlider>();
    caption = std::make_shared<QLabel>();
    spinBox = new QDoubleSpinBox;
    unitLabel = new QLabel;
    slider->setMaximumWidth(ScaleToScreenWidth(95));
    spinBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    unitLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    unitLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    spinBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    spinLayout = new QHBoxLayout;
    spinLayout->addWidget(spinBox, 50);
    spinLayout->addWidget(unitLabel, 50);
    spinLayout->setContentsMargins(0, 0, 0, 1);
    spinLayout->setSpacing(0);

    sliderPanel = new QWidget;
    sliderPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sliderPanelLayout = new QHBoxLayout;
    sliderPanelLayout->setContentsMargins(0, 0, 0, 0);
    sliderPanelLayout->setSpacing(3);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sliderPanel->setMaximumWidth(ScaleToScreenWidth(210));
    sliderPanelLayout->addWidget(caption.get(), 40);
    sliderPanelLayout->addWidget(slider.get(), 60);
    sliderPanel->setLayout(sliderPanelLayout);

    mainLayout->addWidget(sliderPanel, 80);
    mainLayout->addLayout(spinLayout, 20);
    setLayout(mainLayout);

    const QString disabled = ReadStringSetting(QStringLiteral("ColorScheme"), QStringLiteral("DisabledColor"),
                                               QStringLiteral("26, 81, 136"));
    const QString labelSheet = QStringLiteral("QLabel:!enabled { color: rgb(%1); }").arg(disabled);
    unitLabel->setStyleSheet(labelSheet);
    caption->setStyleSheet(labelSheet);
    spinBox->setStyleSheet(QStringLiteral(
        "QDoubleSpinBox {border: none;}"
        "QDoubleSpinBox::up-button {image: none; width: 0px; height: 0px; border: none;}"
        "QDoubleSpinBox::up-arrow {image: none; width: 0px; height: 0px; border: none;}"
        "QDoubleSpinBox::down-arrow {image: none; width: 0px; height: 0px; border: none;}"
        "QDoubleSpinBox::down-button {image: none; width: 0px; height: 0px; border: none;}"));

    connect(slider.get(), qOverload<double>(&QDoubleSlider::valueChanged), this, [this](double x) {
        {
            const QSignalBlocker block(spinBox);
            spinBox->setValue(x);
        }
        if (!signalsBlocked())
            Q_EMIT valueChanged(x);
    });
    connect(spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) {
        slider->setValue(v, true);
        if (!signalsBlocked())
            Q_EMIT valueChanged(v);
    });
    // Qt's own emit already honours a blocked receiver; the forwards are plain.
    connect(slider.get(), &xDoubleSlider::pressed, this, &TDoubleSpinboxSlider::pressed);
    connect(slider.get(), &xDoubleSlider::released, this, &TDoubleSpinboxSlider::released);

    setStyleSheet(sliderStyleSheet());
}

TDoubleSpinboxSlider::~TDoubleSpinboxSlider()
{
    slider.reset();
    caption.reset();
    delete sliderPanelLayout;
    delete sliderPanel;
    delete spinLayout;
    delete unitLabel;
    delete spinBox;
    delete mainLayout;
}

QString TDoubleSpinboxSlider::sliderStyleSheet() const
{
    const QString h = QString::number(ScaleToScreenHeight(6)) + QStringLiteral("px");
    const QString w = QString::number(ScaleToScreenWidth(20)) + QStringLiteral("px");
    return QStringLiteral("QSlider { min-height: 0px; }"
                          "QSlider::groove:horizontal { border: 1px solid white; height: %1; "
                          "background: transparent; border-radius: 0px; }"
                          "QSlider::sub-page:horizontal { background: transparent; border: 0px solid white; "
                          "height: %1; border-radius: 0px; }"
                          "QSlider::add-page:horizontal { background: transparent; border: 0px solid white; "
                          "height: %1; border-radius: 0px; }"
                          "QSlider::handle:horizontal { background: white; border: none; width: %2; "
                          "border-radius: 0px; }"
                          "QSlider::handle:horizontal:hover { background: white; border-radius: 0px; }"
                          "QSlider::handle:horizontal:pressed { background: white; border-radius: 0px; }"
                          "QSlider::sub-page:horizontal:disabled { background: #999; border-color: #444; "
                          "border-radius: 0px; }"
                          "QSlider::add-page:horizontal:disabled { background: #666; border-color: #444; "
                          "border-radius: 0px; }"
                          "QSlider::handle:horizontal:disabled { background: #eee; border: 0px solid white; "
                          "border-radius: 0px; }"
                          "*{ border : none; }"
                          "QWidget { background-color: transparent; };")
        .arg(h, w);
}

double TDoubleSpinboxSlider::value() const
{
    return spinBox->value();
}

void TDoubleSpinboxSlider::setValue(double value)
{
    spinBox->setValue(value);
}

void TDoubleSpinboxSlider::setDecimals(int decimals)
{
    spinBox->setDecimals(decimals);
}

void TDoubleSpinboxSlider::setSingleStep(double step)
{
    slider->SetStep(step);
    spinBox->setSingleStep(step);
}

void TDoubleSpinboxSlider::setMinimum(double minimum)
{
    slider->SetMinimum(minimum);
    spinBox->setMinimum(minimum);
    Q_EMIT rangeChanged(minimum, slider->GetMaximum());
}

void TDoubleSpinboxSlider::setMaximum(double maximum)
{
    slider->SetMaximum(maximum);
    spinBox->setMaximum(maximum);
    Q_EMIT rangeChanged(slider->GetMinimum(), maximum);
}

void TDoubleSpinboxSlider::setRange(double minimum, double maximum)
{
    slider->SetMinimum(minimum);
    slider->SetMaximum(maximum);
    spinBox->setMinimum(minimum);
    spinBox->setMaximum(maximum);
    Q_EMIT rangeChanged(minimum, maximum);
}

QString TDoubleSpinboxSlider::label() const
{
    return caption->text();
}

void TDoubleSpinboxSlider::setLabel(const QString &text)
{
    caption->setText(text);
}

void TDoubleSpinboxSlider::setUnitLabel(const QString &text)
{
    unitLabel->setText(text);
}

void TDoubleSpinboxSlider::setEnabled(bool enabled)
{
    QAbstractSlider::setEnabled(enabled);
    unitLabel->setEnabled(enabled);
    caption->setEnabled(enabled);
}
