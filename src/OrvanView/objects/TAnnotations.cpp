#include "OrvanView/objects/TAnnotations.h"

#include "OrvanView/objects/TItemLabel.h"
#include "OrvanView/report/TAnnotationsDialog.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"

TAnnotations::TAnnotations()
{
    TAnnotations::Init();
}

TAnnotations::~TAnnotations() = default;

void TAnnotations::Init()
{
    TItem2D::Init();
    m_objectType = kAnnotationObject;
    SetMaxPoints(kMaxPoints);
    m_dialog.reset();
}

QString TAnnotations::GetText() const
{
    return m_label->GetLine(0);
}

void TAnnotations::AddAnnot(QString string)
{
    m_label->SetLineCount(1);
    m_label->SetLine(string, 0);
    RefreshOwners(0);
}

void TAnnotations::FinishCreation()
{
    if (m_interactionState != 0) {
        m_dialog = std::make_unique<TAnnotationsDialog>(nullptr, 0);
        connect(m_dialog.get(), &TAnnotationsDialog::returnValue, this, &TAnnotations::AddAnnot);
        RunModalDialog(*m_dialog);
    }
    TItem2D::FinishCreation();
    Q_EMIT annotFinish(m_objectType);
}

void TAnnotations::SaveToXml(CXml &document, const QString &prefix)
{
    TItem2D::SaveToXml(document, prefix);
    document.SetString(prefix + QStringLiteral("ANNOTATION_TEXT"), GetText().toLocal8Bit().constData());
}

void TAnnotations::LoadFromXml(CXml &document, const QString &prefix)
{
    TItem2D::LoadFromXml(document, prefix);
    QString text;
    if (document.GetLocal8BitString((prefix + QStringLiteral("ANNOTATION_TEXT")).toLatin1().constData(), text) == 0)
        m_label->SetLine(text, 0);
}

void TAnnotations::ShowStatusHint(int state)
{
    const char *text = nullptr;
    switch (state) {
    case 0:
        text = "Idle";
        break;
    case 1:
        text = "Moving annotation";
        break;
    case 2:
        text = "Click to move annotation point";
        break;
    case 3:
        text = "Moving Info";
        break;
    case 4:
        text = "Click to move the Info position";
        break;
    case 11:
        text = "Click to define the End of the annotation arrow.";
        break;
    default:
        return;
    }
    ShowHintText("TAnnotations", text);
}
