// TWizardTextSeperator: one caption line between groups of controls in side panels. Its
// look comes from the application's style sheet, which selects its frame and label by
// the dynamic properties "spacingFrame" and "dynamicNameLabel". GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class TWizardTextSeperator : public QWidget
{
    Q_OBJECT
public:
    explicit TWizardTextSeperator(const QString &text, QWidget *parent = nullptr);
    ~TWizardTextSeperator() override;

    QLabel *GetLabel() const { return m_form->label; }
    QFrame *GetFrame() const { return m_form->frame; }

private:
    // The form's objects, as its set-up builds them.
    struct Form {
        QHBoxLayout *horizontalLayout = nullptr;
        QFrame *frame = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QLabel *label = nullptr;
        void SetUp(QWidget *form);
    };
    std::unique_ptr<Form> m_form;
};
