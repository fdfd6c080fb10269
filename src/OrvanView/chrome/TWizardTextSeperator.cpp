#include "OrvanView/chrome/TWizardTextSeperator.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QVariant>

void TWizardTextSeperator::Form::SetUp(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("wizardtextseperator"));
    form->resize(400, 300);
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame(form);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QString());
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(0);
    frame->setProperty("spacingFrame", QVariant(true));
    verticalLayout = new QVBoxLayout(frame);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(frame);
    label->setObjectName(QStringLiteral("label"));
    label->setProperty("dynamicNameLabel", QVariant(true));
    verticalLayout->addWidget(label);
    horizontalLayout->addWidget(frame);
    form->setWindowTitle(QCoreApplication::translate("wizardtextseperator", "Form"));
    label->setText(QCoreApplication::translate("wizardtextseperator", "TextLabel"));
    QMetaObject::connectSlotsByName(form);
}

TWizardTextSeperator::TWizardTextSeperator(const QString &text, QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>())
{
    m_form->SetUp(this);
    m_form->label->setText(text);
}

TWizardTextSeperator::~TWizardTextSeperator() = default;
