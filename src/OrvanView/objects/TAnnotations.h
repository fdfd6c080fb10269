// TAnnotations: an arrow with a free text in a 2D view (object type 1; the arrow's two
// ends are its points). The text is caption line 0; it is asked for once, when the user
// finishes drawing the arrow, through TAnnotationsDialog. Saved as "ANNOTATION_TEXT" in
// the local 8-bit encoding. GUI thread only.
#pragma once

#include "OrvanView/objects/TItem2D.h"

#include <memory>

class TAnnotationsDialog;

class TAnnotations : public TItem2D
{
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 2;

    TAnnotations();
    ~TAnnotations() override;
    void Init() override;
    // While an interaction is under way (state not 0) the dialog asks for the text.
    void FinishCreation() override;
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    void ShowStatusHint(int state) override;
    QString GetText() const;
    TAnnotationsDialog *GetDialog() const { return m_dialog.get(); }

public Q_SLOTS:
    void AddAnnot(QString string);

Q_SIGNALS:
    void annotFinish(int type);

private:
    QString m_text;
    std::unique_ptr<TAnnotationsDialog> m_dialog;
};
