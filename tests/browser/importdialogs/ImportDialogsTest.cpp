// The new-patient form, the STL import and the double-scan dialog, driven as a user drives
// them: typing, clicking their buttons and menus, picking files.
#include "browser/importdialogs/TAddPatient.h"
#include "browser/importdialogs/TDoubleScan.h"
#include "browser/importdialogs/TImportSTL.h"
#include "ImportDialogsSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace import_dialogs_test;

struct PatientTexts {
    int result = -1;
    QString name, surname, dob, notes;
};

// Fills the form and presses the button (objectName), or Escape when button is empty.
PatientTexts RunPatientForm(const QString &name, const QString &dob, const QString &notes, const char *button)
{
    PatientTexts out;
    TAddPatient form;
    ScopedModalResponder user([&](QDialog &dialog) {
        auto &f = static_cast<TAddPatient &>(dialog);
        f.nameEdit()->setText(name);
        f.surnameEdit()->setText(QStringLiteral("Roe"));
        f.dobEdit()->setText(dob);
        f.notesEdit()->setPlainText(notes);
        if (button)
            ClickDialogButton(dialog, QLatin1String(button));
        else
            dialog.reject(); // Escape
    });
    out.result = form.execNewPatient(out.name, out.surname, out.dob, out.notes);
    return out;
}

TEST(NewPatientForm, DatesBecomeYearMonthDayOrNothingAndCancelReturnsNothing)
{
    const struct {
        const char *typed, *stored;
    } dates[] = {{"05031970", "19700305"}, {"29022000", "20000229"}, {"29022001", ""},
                 {"31042000", ""},         {"", ""},                 {"1/2/3", ""}};
    for (const auto &d : dates) {
        const PatientTexts out = RunPatientForm(QStringLiteral("Ann"), QLatin1String(d.typed), QString(), "okBtn");
        EXPECT_EQ(out.result, 1);
        EXPECT_EQ(out.dob, QLatin1String(d.stored)) << d.typed;
    }
    const PatientTexts accepted =
        RunPatientForm(QStringLiteral("Ann Lee"), QStringLiteral("05031970"), QStringLiteral("one\ntwo"), "okBtn");
    EXPECT_EQ(accepted.name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(accepted.surname, QStringLiteral("Roe"));
    EXPECT_EQ(accepted.notes, QStringLiteral("one\ntwo"));
    for (const char *button : {"cancelBtn", "upperCloseBtn", static_cast<const char *>(nullptr)}) {
        const PatientTexts out = RunPatientForm(QStringLiteral("Ann"), QStringLiteral("05031970"), QStringLiteral("n"), button);
        EXPECT_EQ(out.result, 0);
        EXPECT_TRUE(out.name.isEmpty() && out.surname.isEmpty() && out.dob.isEmpty() && out.notes.isEmpty());
    }
}

class StlImport : public ImportDialogsFixture
{
protected:
    TStudy Study()
    {
        TStudy study;
        study.study_instance_UID = QStringLiteral("S1");
        study.patient_name = QStringLiteral("Doe Jane");
        return study;
    }
    QString Projects() const { return StudyFolder(QStringLiteral("S1")) + QStringLiteral("Projects/"); }
    QStringList Stored() const { return QDir(Projects()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(StlImport, MeshesAreStoredUnderTheirTypeAndOtherFilesAreRefusedInOneMessage)
{
    WriteFile(Path("in/lower jaw [copy].stl"), OneTriangleStl());
    WriteFile(Path("in/b.stl"), OneTriangleStl());
    WriteFile(Path("in/photo.stl"), "not a mesh at all");
    WriteFile(Path("in/c.stl"), OneTriangleStl());
    TImportSTL dialog;
    QSignalSpy changed(&dialog, &TImportSTL::updateObjectsTable);
    User user;
    user.other = [&](QDialog &d) {
        if (&d != &dialog)
            return false;
        // Import before a type is chosen, then as Anatomy.
        ClickDialogButton(d, QStringLiteral("okButton"));
        dialog.typeButton(QStringLiteral("anatomyBtn"))->click();
        ClickDialogButton(d, QStringLiteral("okButton"));
        ClickDialogButton(d, QStringLiteral("backButton"));
        return true;
    };
    user.files << QStringList{Path("in/lower jaw [copy].stl"), Path("in/photo.stl"), Path("in/b.stl"),
                              Path("in/c.stl")};
    dialog.execForStudy(Study());
    EXPECT_EQ(Stored(), QStringList({"[Anatomy]_b.stl", "[Anatomy]_c.stl", "[Anatomy]_lower_jaw__copy_.stl"}));
    ASSERT_EQ(user.seen.size(), 3) << user.seen.join(" | ").toStdString();
    EXPECT_TRUE(user.seen[0].contains("Please select STL type to import or press Cancel"));
    EXPECT_TRUE(user.seen[2].contains("photo.stl")) << user.seen[2].toStdString();
    EXPECT_EQ(dialog.progressShown(), QList<int>({33, 67, 100}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("S1"));
    EXPECT_EQ(m_settings->value("MainSettings/AddObjectPath").toString(), Path("in/c.stl"));
    EXPECT_TRUE(dialog.type().isEmpty()) << "the type is cleared after an import";
}

TEST_F(StlImport, ExistingTypeIsMarkedAndReplacedOnlyWhenConfirmedAndANewScanCame)
{
    WriteFile(Projects() + "[Marker Scan]_a.stl", OneTriangleStl());
    WriteFile(Path("in/new.stl"), OneTriangleStl());
    WriteFile(Path("in/bad.stl"), "text");
    const struct {
        bool confirm;
        QString pick;
        QStringList stored;
    } cases[] = {
        {false, Path("in/new.stl"), {"[Marker Scan]_a.stl"}},
        // Only files that are not meshes: the old scan stays.
        {true, Path("in/bad.stl"), {"[Marker Scan]_a.stl"}},
        {true, Path("in/new.stl"), {"[Marker Scan]_new.stl"}},
    };
    for (const auto &c : cases) {
        TImportSTL dialog;
        bool marked = false;
        User user;
        user.answers << c.confirm << false;
        user.files << QStringList{c.pick};
        user.other = [&](QDialog &d) {
            if (&d != &dialog)
                return false;
            marked = dialog.typeButton(QStringLiteral("markerScanBtn"))->property("previouslyChecked").toBool();
            dialog.typeButton(QStringLiteral("markerScanBtn"))->click();
            ClickDialogButton(d, QStringLiteral("okButton"));
            d.reject();
            return true;
        };
        dialog.execForStudy(Study());
        EXPECT_TRUE(marked);
        EXPECT_EQ(Stored(), c.stored) << c.pick.toStdString() << " confirm " << c.confirm;
    }
}

TEST_F(StlImport, FreeTypeFromOtherNamesTheFilesAndCancellingKeepsThePreviousType)
{
    WriteFile(Path("in/s.stl"), OneTriangleStl());
    TImportSTL dialog;
    User user;
    int typed = 0;
    user.other = [&](QDialog &d) {
        if (auto *edit = d.findChild<QLineEdit *>(QStringLiteral("projectNameLbl"))) {
            // First question cancelled, second answered.
            if (typed++ == 0)
                return d.reject(), true;
            edit->setText(QStringLiteral("Implant Scan"));
            ClickDialogButton(d, QStringLiteral("okButton"));
            return true;
        }
        if (&d != &dialog)
            return false;
        QAction *other = dialog.typeMenu()->actions().last();
        dialog.typeButton(QStringLiteral("anatomyBtn"))->click();
        other->trigger();
        EXPECT_EQ(dialog.type(), QStringLiteral("Anatomy"));
        EXPECT_EQ(dialog.typeButton(QStringLiteral("otherBtn"))->text(), QStringLiteral("other"));
        other->trigger();
        EXPECT_EQ(dialog.type(), QStringLiteral("Implant Scan"));
        ClickDialogButton(d, QStringLiteral("okButton"));
        d.reject();
        return true;
    };
    user.files << QStringList{Path("in/s.stl")};
    dialog.execForStudy(Study());
    EXPECT_EQ(Stored(), QStringList({"[Implant Scan]_s.stl"}));
}

TEST_F(ImportDialogsFixture, DoubleScanReturnsTheRoleAndAsksBeforeReplacingOne)
{
    TStudy study;
    study.study_instance_UID = QStringLiteral("S2");
    WriteFile(StudyFolder("S2") + "Upper jaw/slice.dcm", "x");
    const struct {
        const char *menu;
        int entry;
        QList<bool> answers;
        const char *role;
        bool folder;
        int questions;
    } cases[] = {
        {"maxillaDICOM", 1, {true}, "Upper jaw", true, 1},
        {"maxillaDICOM", 0, {false}, "", false, 1}, // declined: the dialog stays; then closed
        {"mandibleDICOM", 0, {}, "Lower jaw", false, 0},
    };
    for (const auto &c : cases) {
        TDoubleScan dialog;
        User user;
        user.answers = c.answers;
        bool upperMarked = false;
        user.other = [&](QDialog &d) {
            if (&d != &dialog)
                return false;
            upperMarked = dialog.roleButton("maxillaDICOM")->property("previouslyChecked").toBool();
            dialog.roleButton(c.menu)->menu()->actions().at(c.entry)->trigger();
            if (d.result() != QDialog::Accepted)
                ClickDialogButton(d, QStringLiteral("backButton"));
            return true;
        };
        TDoubleScanChoice choice;
        const QString role = dialog.execForStudy(study, choice);
        EXPECT_TRUE(upperMarked);
        EXPECT_EQ(role, QLatin1String(c.role)) << c.menu;
        EXPECT_EQ(choice.role, role);
        EXPECT_EQ(choice.importFolder, c.folder) << c.menu;
        EXPECT_EQ(user.seen.size(), c.questions) << user.seen.join(" | ").toStdString();
    }
}

} // namespace
