/*
 * The edition menu window, built in code at a fixed design size. The constructor lays out a title
 * panel, a group holding one option button per entry of kiv::editions(), three picture buttons
 * with their labels, and an Exit button, then connects each button's Click to a handler. Form_Load
 * picks the help file and fits the window to the screen. Form_Paint fills in the texts of the
 * user's language from the string table. Start clears the figure boxes of both value windows and
 * opens the industry selection. Help goes through the F1 key handler. Other code finds the option
 * buttons by object name and can store a file name for each option.
 */
#include "shell/frm_menuselect.h"

#include "industry/frm_startup.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/language.h"
#include "shell/edition_choice.h"
#include "shell/editions.h"
#include "shell/frm_intr_about.h"
#include "shell/module1.h"
#include "values/frm_my_values.h"
#include "values3/frm_my_values_v3.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

using kiv::fit::Kind;

namespace {
const QColor kBackground(0, 0, 96);
const QColor kText(255, 255, 255);
// The colour for disabled text in the window's palette, so that editions the window leaves
// disabled are not drawn in white.
const QColor kUnavailable(150, 150, 190);

// Only WindowText changes, in every colour group, and the rest of the widget's palette is kept.
// Setting it on the widget overrides what the widget would otherwise take from its parent.
void setTextColor(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}
} // namespace

FrmMenuselect::FrmMenuselect()
    : Form(QStringLiteral("frmMenuselect"))
{
    // Designed at 800 x 600 pixels: the title across the top, the editions on the left, the
    // three picture buttons in a box on the right and Exit below them.
    setDesignSize(12000, 9000);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, kText);
    // The Disabled group gets its own text colour here. Without it, disabled controls would fall
    // back to the palette's default for that group.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kUnavailable);
    setPalette(pal);

    SSPanel7 = addControl(new kiv::Panel3D(QStringLiteral("SSPanel7"), this), Kind::Panel3D, 600, 420, 10800, 900, 20.0f);
    {
        // The title panel gets its own light background with dark text. Autofill is needed because
        // the panel's background is not drawn without it.
        QPalette p = SSPanel7->palette();
        p.setColor(QPalette::Window, QColor(208, 208, 224));
        p.setColor(QPalette::WindowText, QColor(0, 0, 96));
        SSPanel7->setPalette(p);
        SSPanel7->setAutoFillBackground(true);
        QFont f = SSPanel7->font();
        f.setBold(true);
        SSPanel7->setFont(f);
    }

    frameDataAvailable = addControl(new QGroupBox(this), Kind::Frame, 600, 1680, 6300, 6600, 11.0f);
    frameDataAvailable->setObjectName(QStringLiteral("frameDataAvailable"));
    {
        QFont f = frameDataAvailable->font();
        f.setBold(true);
        frameDataAvailable->setFont(f);
    }
    // Two columns: the first ten editions of the table on the left, the other nine on the right.
    std::size_t index = 0;
    // One button per table entry, in table order, which is also their order in options_. Worked
    // example: index 12 gives left 3300 and top 480 + 2 × 600 = 1680, the third row of the right
    // column; index 9 gives left 300 and top 480 + 9 × 600 = 5880, the last row on the left.
    for (const kiv::Edition& e : kiv::editions()) {
        // The option string becomes the button's object name, which editionOption and the tests
        // match against. The caption from the table is its first text.
        const QString name = QString::fromUtf16(e.option);
        auto* opt = new kiv::OptionButton(name, frameDataAvailable, QString::fromUtf16(e.caption));
        const float left = index < 10 ? 300.0f : 3300.0f;
        const float top = 480.0f + static_cast<float>(index % 10) * 600.0f;
        addControl(opt, Kind::OptionButton, left, top, 2880, 480, 10.0f);
        // Every edition starts unavailable and not bold; the data-folder scan enables the ones it
        // finds and makes them bold, as the tests check.
        opt->setEnabled(false);
        QFont f = opt->font();
        f.setBold(false);
        opt->setFont(f);
        options_.push_back(opt);
        ++index;
    }
    // These fixed indexes assume the edition table has at least 19 entries in this order. A
    // shorter table would index past the end of options_.
    optVol1 = options_[0];
    optVol2 = options_[1];
    optVol3 = options_[2];
    optAtlantic = options_[3];
    optQuebec = options_[4];
    optOntario = options_[5];
    optManitoba = options_[6];
    optSaskatchewan = options_[7];
    optPrairies = options_[8];
    optAlberta = options_[9];
    optBritishColumbia = options_[10];
    optNewfoundland = options_[11];
    optPrinceEdwardIsland = options_[12];
    optNovaScotia = options_[13];
    optNewBrunswick = options_[14];
    optYukon = options_[15];
    optTerritories = options_[16];
    optNWT_Nunavut = options_[17];
    optOther = options_[18];

    Shape1 = addControl(new kiv::ShapeControl(QStringLiteral("Shape1"), this), Kind::Shape, 7200, 1680, 4200, 5100);
    Shape1->setBorderColor(QColor(255, 204, 0));
    Shape1->setBorderWidth(2);

    using Art = kiv::PictureControl::Art;
    // The picture buttons connect through kiv::CommandButton::Click below, so the same handler
    // mechanism serves them and the Exit button.
    Startapp = addControl(new kiv::PictureButton(QStringLiteral("Startapp"), this, Art::Start), Kind::Button3D, 7500, 1980, 1050, 1050);
    CmdHelp = addControl(new kiv::PictureButton(QStringLiteral("CmdHelp"), this, Art::Book), Kind::Button3D, 7500, 3480, 1050, 1050);
    Aboutproduct = addControl(new kiv::PictureButton(QStringLiteral("Aboutproduct"), this, Art::Info), Kind::Button3D, 7500, 4980, 1050, 1050);
    Label1 = addControl(new kiv::Label(QStringLiteral("Label1"), this), Kind::Label, 8700, 1980, 2460, 1050, 12.0f);
    Label2 = addControl(new kiv::Label(QStringLiteral("Label2"), this), Kind::Label, 8700, 3480, 2460, 1050, 12.0f);
    Label3 = addControl(new kiv::Label(QStringLiteral("Label3"), this), Kind::Label, 8700, 4980, 2460, 1050, 12.0f);
    // The three captions sit left-aligned and vertically centred beside their buttons, in the
    // window's white text.
    for (kiv::Label* l : {Label1, Label2, Label3}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextColor(l, kText);
    }

    Quit = addControl(new kiv::CommandButton(QStringLiteral("Quit"), this), Kind::Button3D, 7200, 7560, 4200, 720, 12.0f);

    connect(Startapp, &kiv::CommandButton::Click, this, &FrmMenuselect::Startapp_Click);
    connect(CmdHelp, &kiv::CommandButton::Click, this, &FrmMenuselect::CmdHelp_Click);
    connect(Aboutproduct, &kiv::CommandButton::Click, this, &FrmMenuselect::Aboutproduct_Click);
    connect(Quit, &kiv::CommandButton::Click, this, &FrmMenuselect::Quit_Click);
}

// Used by Form_Load; apart from the font rule, every field of the variant keeps its default value.
kiv::fit::Variant FrmMenuselect::fitVariant()
{
    kiv::fit::Variant v;
    v.font = {kiv::fit::FontRule::Keep, 0};
    return v;
}

// A linear search by object name. It returns the first match, and nullptr when no button carries
// that option name.
kiv::OptionButton* FrmMenuselect::editionOption(QStringView option) const
{
    for (kiv::OptionButton* o : options_)
        if (o->objectName() == option)
            return o;
    return nullptr;
}

// An option that was never given a file name yields an empty string.
QString FrmMenuselect::listedFileName(QStringView option) const
{
    return listedNames_.value(option.toString());
}

void FrmMenuselect::setListedFileName(const QString& option, const QString& name)
{
    // Storing a name again for the same option replaces the earlier one.
    listedNames_.insert(option, name);
}

void FrmMenuselect::Form_Load()
{
    // The help file is chosen once, at load, from gLanguage. F1 then opens that file even if the
    // language changes afterwards.
    HelpFile = kiv::helpFile();
    FitFormToScreen(fitVariant());
}

void FrmMenuselect::Form_Paint()
{
    // kiv::text adds gLanguage to the base id: text(314) reads entry 314 in English and entry 315
    // in French.
    setCaption(kiv::text(314));
    Label1->setText(kiv::text(322));
    Label2->setText(kiv::text(324));
    Label3->setText(kiv::text(326));
    // In French (gLanguage 1) the three captions are set to a larger size.
    if (gLanguage == 1)
        for (kiv::Label* l : {Label1, Label2, Label3})
            setControlFontSize(l, 17.0f);
    SSPanel7->setText(kiv::text(316));
    // The title stays centred in its panel.
    SSPanel7->setAlignment(Qt::AlignCenter);
    Quit->setText(kiv::text(328));
    // Only these options take their caption from the string table. The others keep the caption
    // given by the edition table at construction.
    optBritishColumbia->setText(kiv::text(414));
    optAtlantic->setText(kiv::text(416));
    optQuebec->setText(kiv::text(418));
    frameDataAvailable->setTitle(kiv::text(438));
    optNewfoundland->setText(kiv::text(446));
    optPrinceEdwardIsland->setText(kiv::text(448));
    optNovaScotia->setText(kiv::text(450));
    optNewBrunswick->setText(kiv::text(452));
    optTerritories->setText(kiv::text(454));
    optPrairies->setText(kiv::text(456));
    optNWT_Nunavut->setText(kiv::text(458));
}

void FrmMenuselect::keyPressEvent(QKeyEvent* event)
{
    // F1 is accepted here so it goes no further. Every other key goes to Form's handling.
    if (event->key() == Qt::Key_F1) {
        event->accept();
        kiv::showHelpFile(HelpFile);
        return;
    }
    Form::keyPressEvent(event);
}

void FrmMenuselect::Startapp_Click()
{
    // Only when the data folder holds no edition is none selected: there is nothing to open.
    if (!kiv::selectedEdition()) {
        kiv::MsgBox(inLanguage(u"No edition of the data is available.", u"Aucune édition des données n'est disponible."));
        return;
    }
    // Every figure box of both value windows is set to "0" before the industry selection opens, so
    // a new edition starts from zero figures.
    for (kiv::TextBox* box : frmMyValues().figureBoxes())
        box->setText(QStringLiteral("0"));
    for (kiv::TextBox* box : frmMyValuesV3().amountBoxes())
        box->setText(QStringLiteral("0"));
    frmStartup().Show();
    // An edition that cannot be opened sends the user back here: the industry selection has
    // then told why and given up its instance, and the menu stays up for another choice.
    if (frmStartup_Exists())
        Hide();
}

void FrmMenuselect::Aboutproduct_Click()
{
    frmIntrAbout().Show();
    // The menu hides behind the About window.
    Hide();
}

void FrmMenuselect::CmdHelp_Click()
{
    // The Help button does what F1 does, and returns once the key has been handled.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers the key at once to this window's keyPressEvent, so the Help button and F1
    // share one path.
    QApplication::sendEvent(this, &press);
}

void FrmMenuselect::Quit_Click()
{
    // The program ends only if the user answers Yes.
    kiv::ConfirmExit(QStringLiteral("Kivob"));
}
