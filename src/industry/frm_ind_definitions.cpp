/*
 * Builds the window that shows the current industry's name and definition, and routes its three
 * buttons. The constructor lays out the controls in design coordinates and connects Print, Back
 * and Continue to their handlers. Form_Load then fits that layout to the screen using the variant
 * from fitVariant. The startup window fills the title label and the text box, while Print reads
 * the definition again from the shared data set gRSData. Back and Continue both hand control to
 * the startup window and hide this one.
 */
#include "industry/frm_ind_definitions.h"

#include "industry/frm_startup.h"
#include "industry/edition_data.h"
#include "industry/industry_reports.h"
#include "platform/dialogs.h"
#include "platform/language.h"
#include "shell/module1.h"

namespace {
// Returns a bold Times New Roman font at the given point size: 12 for the buttons, 14.25 for the
// title.
QFont timesBold(double points)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}
} // namespace

FrmIndDefinitions::FrmIndDefinitions()
    : Form(QStringLiteral("frmIndDefinitions"))
{
    // The addControl positions below are given in the units of this 9660 by 7245 design area,
    // which Form_Load's fitting works from.
    setDesignSize(9660, 7245);
    setCaption(QStringLiteral("Industry Definitions"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 128));
    setPalette(pal);

    using K = kiv::fit::Kind;
    Cmdcontinue = new kiv::CommandButton(QStringLiteral("Cmdcontinue"), this);
    Cmdcontinue->setFont(timesBold(12));
    Cmdcontinue->setText(QStringLiteral("Continue"));
    addControl(Cmdcontinue, K::CommandButton, 15, 15, 3075, 375, 12.0f);
    BACK = new kiv::CommandButton(QStringLiteral("BACK"), this);
    BACK->setFont(timesBold(12));
    BACK->setText(QStringLiteral("Back"));
    addControl(BACK, K::CommandButton, 3075, 15, 3435, 375, 12.0f);
    Print = new kiv::CommandButton(QStringLiteral("Print"), this);
    Print->setFont(timesBold(12));
    Print->setText(QStringLiteral("Print"));
    addControl(Print, K::CommandButton, 6510, 15, 3150, 375, 12.0f);

    TilDisplay = new kiv::Label(QStringLiteral("TilDisplay"), this, QStringLiteral("Title"));
    TilDisplay->setFont(timesBold(14.25));
    QPalette yellow = TilDisplay->palette();
    // The title text is yellow on the window's teal background.
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    TilDisplay->setPalette(yellow);
    addControl(TilDisplay, K::Label, 1290, 555, 7230, 615, 14.25f);

    Definitions = new QPlainTextEdit(this);
    Definitions->setObjectName(QStringLiteral("Definitions"));
    // The box is only for reading; long definitions wrap at the box's width and scroll, with the
    // scroll bar always shown.
    Definitions->setReadOnly(true);
    Definitions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Definitions->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont sans(QStringLiteral("Sans Serif"));
    sans.setPointSizeF(9.75);
    Definitions->setFont(sans);
    addControl(Definitions, K::TextBox, 1320, 1560, 7185, 3855, 9.75f);

    // addControl hands back the control it was given, so each picture is created, registered and
    // stored in one statement.
    Image1 = addControl(new kiv::PictureControl(QStringLiteral("Image1"), this, kiv::PictureControl::Art::Book), K::Image, 240, 600, 720, 720);
    Image2 = addControl(new kiv::PictureControl(QStringLiteral("Image2"), this, kiv::PictureControl::Art::Info), K::Image, 8700, 600, 720, 720);
    Image3 = addControl(new kiv::PictureControl(QStringLiteral("Image3"), this, kiv::PictureControl::Art::Chart), K::Image, 240, 5900, 720, 720);
    Image4 = addControl(new kiv::PictureControl(QStringLiteral("Image4"), this, kiv::PictureControl::Art::Folder), K::Image, 8700, 5900, 720, 720);

    connect(Print, &kiv::CommandButton::Click, this, &FrmIndDefinitions::Print_Click);
    connect(BACK, &kiv::CommandButton::Click, this, &FrmIndDefinitions::BACK_Click);
    connect(Cmdcontinue, &kiv::CommandButton::Click, this, &FrmIndDefinitions::Cmdcontinue_Click);
}

// Fonts keep their sizes, except command buttons: they are scaled and get a fixed 12-point font.
kiv::fit::Variant FrmIndDefinitions::fitVariant()
{
    kiv::fit::Variant v;
    v.font = {kiv::fit::FontRule::Keep, 0};
    v.kinds = {{kiv::fit::Kind::CommandButton, kiv::fit::KindRule::Action::Scale, kiv::fit::Font{kiv::fit::FontRule::Fixed, 12}}};
    return v;
}

void FrmIndDefinitions::Form_Load()
{
    FitFormToScreen(fitVariant());
}

void FrmIndDefinitions::Print_Click()
{
    // The definition is read again from the current industry, not from the text box; a
    // definition the edition leaves empty prints as an empty line.
    QString definition;
    try {
        // The column depends on the language. A database error is reported in the current
        // language, and nothing is printed.
        definition = gRSData->Field(kiv::industry::definitionColumn(gLanguage)).toText();
    } catch (const kiv::db::DbError& e) {
        kiv::MsgBox(inLanguage(u"The definition could not be read from the edition (%1).",
                               u"La définition n'a pas pu être lue dans l'édition (%1).")
                        .arg(e.detail()),
                    kiv::vbOKOnly + kiv::vbExclamation);
        return;
    }
    // The printed title is whatever the title label currently shows, next to the freshly read
    // definition.
    kiv::printDocument(kiv::industry::industryDefinitionPrintout(TilDisplay->text(), definition, gLanguage));
}

void FrmIndDefinitions::BACK_Click()
{
    // Back returns to the startup window with its search controls hidden, so no list or search
    // field is left open from before.
    FrmStartup& startup = frmStartup();
    startup.Show();
    startup.hideSearchControls();
    Hide();
}

void FrmIndDefinitions::Cmdcontinue_Click()
{
    // Continue runs the startup window's own Continue handler, which routes to the report or
    // comparison chosen there, then hides this window.
    frmStartup().cmdContinue_Click();
    Hide();
}
