/*
 * Builds and runs the three-year ratio comparison window: six ratios, each over three years,
 * showing the firm's value, the industry median and a better-or-worse position in a grid laid out
 * in twips. The constructor creates every control and wires the buttons and clickable ratio names.
 * Form_Load fits the window to the screen, Form_Paint fills captions from the string table, and
 * rebuild fills the grid. rebuild runs on each activation and again when return_ reports a return
 * from another window. It reads the industry quartiles, copies the firm's values from the values
 * window's labels, and ranks each value against its quartiles. After construction, controls are
 * reached only by object name through label and setText, so the names in the cell table are what
 * ties these steps together.
 */
#include "ratios3/frm_my_ratios_v3.h"

#include "industry/frm_startup.h"
#include "platform/dialogs.h"
#include "platform/print/printer.h"
#include "ratios3/ratio_definitions_v3.h"
#include "ratios3/three_year_comparison.h"
#include "shell/module1.h"
#include "values/entry_controls.h"
#include "values/font_size.h"
#include "values/frm_export.h"
#include "values3/frm_my_values_v3.h"

#include <QEvent>
#include <QScopeGuard>

using namespace kiv::ratios3;
using kiv::setBold;
using kiv::setColours;

namespace {

// Teal is the window background; white, yellow and light grey colour the heads, captions and grid
// cells.
const QColor kTeal(0, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kLightGrey(192, 192, 192);

// Title passed to the exit confirmation.
const QString kTitle = QStringLiteral("Kivob Vol3");

// Design of the window, in twips.
constexpr float kDesignWidth = 10200;
constexpr float kDesignHeight = 8100;
// Cells are 255 twips high, 15 more than the 240-twip step between year rows in rowTop.
constexpr float kCellWidth = 615;
constexpr float kCellHeight = 255;
constexpr float kYearLeft = 3180;
constexpr float kFirmLeft = 4260;
constexpr float kMedianLeft = 5220;
constexpr float kBetterLeft = 6420;
constexpr float kWorseLeft = 7740;
// The two boundary columns, right of the worse column, hold the hidden quartile labels.
constexpr float kBetterBoundaryLeft = 8820;
constexpr float kWorseBoundaryLeft = 9540;
constexpr float kPositionHeadWidth = 1200;
constexpr float kNameLeft = 120;
constexpr float kNameWidth = 3000;

// Top of a cell's row: 3000 twips, plus 780 per ratio, which holds three 240-twip year rows, plus
// 240 per year. Ratio index 1 with year value 2 gives 3000 + 780 + 480 = 4260.
float rowTop(const Cell& c)
{
    return 3000 + 780 * static_cast<float>(c.ratio) + 240 * static_cast<float>(c.year);
}

// The captions a painting sets, in its order: the control and its string-table id.
struct PaintedCaption {
    const char16_t* control;
    int id;
};
// Form_Paint appends the three year texts to id 430. A listed control that is not found, or is
// neither a QLabel nor a button, keeps its text.
constexpr PaintedCaption kCaptions[] = {
    {u"cmdExport", 432}, {u"CmdFontSize", 434}, {u"lblIndustryNum", 62}, {u"lblRevenue", 430},
    {u"lblProfitability", 104}, {u"lblMrRatios", 234}, {u"lblAverage", 236}, {u"Label1", 248},
    {u"lblBetter", 250}, {u"lblWorse", 252}, {u"lblSice1", 50}, {u"cmdView1", 226},
    {u"Command2", 240}, {u"cmdChoose", 20}, {u"cmdQuit", 328}, {u"cmdPrint", 58},
    {u"CmdHelp", 298}, {u"lblNetProfitMargin", 106}, {u"lblPretaxProfitMargin", 108}, {u"lblGrossProfitMargin", 112},
    {u"lblPretaxProfitToAssets", 118}, {u"lblReturnOnEquity", 122}, {u"lblLiabilitiesToAssets", 136},
};

} // namespace

// Controls are added back to front. Each addControl records a design rectangle and a fit kind, so
// fit rules such as the one in Form_Load can treat controls by kind.
FrmMyRatiosV3::FrmMyRatiosV3()
    : Form(QStringLiteral("frmMyRatiosV3"))
{
    setDesignSize(kDesignWidth, kDesignHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kTeal);
    setPalette(pal);

    // The frame around the ratios lies under everything else.
    Shape1 = addControl(new kiv::ShapeControl(QStringLiteral("Shape1"), this), kiv::fit::Kind::Shape, 60, 2940, 8400, 4740);
    Shape1->setBorderColor(kWhite);

    // Every button is 375 twips high and bold; the two rows of buttons start at tops 0 and 375.
    const auto button = [this](const QString& name, float left, float top, float width) {
        auto* b = addControl(new kiv::CommandButton(name, this), kiv::fit::Kind::CommandButton, left, top, width, 375);
        setBold(b);
        return b;
    };
    cmdChoose = button(QStringLiteral("cmdChoose"), 0, 0, 2400);
    Command2 = button(QStringLiteral("Command2"), 2400, 0, 4200);
    cmdView1 = button(QStringLiteral("cmdView1"), 6600, 0, 3600);
    cmdPrint = button(QStringLiteral("cmdPrint"), 0, 375, 2040);
    cmdExport = button(QStringLiteral("cmdExport"), 2040, 375, 2040);
    CmdFontSize = button(QStringLiteral("CmdFontSize"), 4080, 375, 2040);
    CmdHelp = button(QStringLiteral("CmdHelp"), 6120, 375, 2040);
    cmdQuit = button(QStringLiteral("cmdQuit"), 8160, 375, 2040);
    // The Excel and Lotus buttons stay hidden, but their clicks are wired to exportTo.
    cmdExcMR = button(QStringLiteral("cmdExcMR"), 8820, 765, 600);
    cmdLotusMR = button(QStringLiteral("cmdLotusMR"), 9480, 765, 600);
    cmdExcMR->setText(QStringLiteral("Excel"));
    cmdLotusMR->setText(QStringLiteral("Lotus"));
    cmdExcMR->setVisible(false);
    cmdLotusMR->setVisible(false);

    // Inside the constructor this lambda shadows the member label(name), so these calls create
    // labels rather than look them up.
    const auto label = [this](const QString& name, float left, float top, float width, float height) {
        return addControl(new kiv::Label(name, this), kiv::fit::Kind::Label, left, top, width, height);
    };
    lblSice1 = label(QStringLiteral("lblSice1"), 45, 765, 660, 300);
    lblSice = label(QStringLiteral("lblSice"), 720, 765, 1425, 300);
    lblIndustryDescription = label(QStringLiteral("lblIndustryDescription"), 45, 1110, 10035, 300);
    lblIndustryDescription->setFrameShape(QFrame::Box);
    for (kiv::Label* header : {lblSice1, lblSice, lblIndustryDescription}) {
        setColours(header, kYellow);
        setBold(header);
    }
    // Both labels are hidden, yet rebuild still writes the industry number into lblIndustryNumber.
    lblIndustryNum = label(QStringLiteral("lblIndustryNum"), 2250, 765, 1200, 300);
    lblIndustryNumber = label(QStringLiteral("lblIndustryNumber"), 3510, 765, 900, 300);
    lblIndustryNum->setVisible(false);
    lblIndustryNumber->setVisible(false);
    lblRevenue = label(QStringLiteral("lblRevenue"), 45, 1440, 10035, 255);
    setColours(lblRevenue, kWhite);
    setBold(lblRevenue);

    lblProfitability = label(QStringLiteral("lblProfitability"), kNameLeft, 2700, kNameWidth, 255);
    setColours(lblProfitability, kYellow);
    setBold(lblProfitability);
    // The width runs from the better column to 1260 past the worse column's left: 7740 + 1260 -
    // 6420 = 2580 twips, covering both 1200-wide heads and the 120 between them.
    Label1 = label(QStringLiteral("Label1"), kBetterLeft, 1710, kWorseLeft + 1260 - kBetterLeft, 255);
    lblMrRatios = label(QStringLiteral("lblMrRatios"), kFirmLeft, 1950, 900, 990);
    lblAverage = label(QStringLiteral("lblAverage"), kMedianLeft, 1950, 1140, 990);
    // The better and worse heads keep a gap between them, so that their lines read apart.
    lblBetter = label(QStringLiteral("lblBetter"), kBetterLeft, 1950, kPositionHeadWidth, 990);
    lblWorse = label(QStringLiteral("lblWorse"), kWorseLeft, 1950, kPositionHeadWidth, 990);
    for (kiv::Label* head : {Label1, lblMrRatios, lblAverage, lblBetter, lblWorse}) {
        head->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setColours(head, kWhite);
    }
    setBold(Label1);

    // The pointers are listed in Ratio order, so names[r] receives the label made for
    // static_cast<Ratio>(r). Reordering the list breaks that pairing.
    kiv::ClickLabel** names[kRatioCount] = {&lblNetProfitMargin, &lblPretaxProfitMargin, &lblGrossProfitMargin,
                                                     &lblPretaxProfitToAssets, &lblReturnOnEquity, &lblLiabilitiesToAssets};
    for (int r = 0; r < kRatioCount; ++r) {
        const Ratio ratio = static_cast<Ratio>(r);
        // Each name label starts at its ratio's Year3 row and is 735 twips high. Its object name
        // comes from ratioNameLabel, and showDefinition later uses that name as the key for the
        // definition.
        auto* name = addControl(new kiv::ClickLabel(ratioNameLabel(ratio), this), kiv::fit::Kind::Label, kNameLeft,
                                rowTop(cell(ratio, Year::Year3)), kNameWidth, 735);
        setColours(name, kWhite);
        *names[r] = name;
    }
    connect(lblNetProfitMargin, &kiv::ClickLabel::Click, this, &FrmMyRatiosV3::lblNetProfitMargin_Click);
    // These two handlers leave their argument unnamed, so the 0 and 1 passed here have no effect
    // on them.
    connect(lblPretaxProfitMargin, &kiv::ClickLabel::Click, this, [this] { lblPretaxProfitMargin_Click(0); });
    connect(lblGrossProfitMargin, &kiv::ClickLabel::Click, this, &FrmMyRatiosV3::lblGrossProfitMargin_Click);
    connect(lblPretaxProfitToAssets, &kiv::ClickLabel::Click, this, [this] { lblPretaxProfitToAssets_Click(1); });
    connect(lblReturnOnEquity, &kiv::ClickLabel::Click, this, &FrmMyRatiosV3::lblReturnOnEquity_Click);
    connect(lblLiabilitiesToAssets, &kiv::ClickLabel::Click, this, &FrmMyRatiosV3::lblLiabilitiesToAssets_Click);

    // The comparison labels of the 18 cells.
    for (int r = 0; r < kRatioCount; ++r) {
        for (int y = 0; y < kYearCount; ++y) {
            const Cell& c = cell(static_cast<Ratio>(r), static_cast<Year>(y));
            const float top = rowTop(c);
            // grey calls the constructor's label lambda and uses this cell's top, so all six
            // labels of a cell share one row.
            const auto grey = [&](const QString& name, float left, bool visible) {
                kiv::Label* l = label(name, left, top, kCellWidth, kCellHeight);
                l->setAlignment(Qt::AlignCenter);
                setColours(l, Qt::black, kLightGrey);
                l->setVisible(visible);
            };
            grey(c.firm, kFirmLeft, true);
            grey(c.median, kMedianLeft, true);
            grey(c.better, kBetterLeft, true);
            grey(c.worse, kWorseLeft, true);
            // The boundary labels stay hidden: rebuild writes the quartiles into them and then
            // reads them back for ranking.
            grey(c.betterBoundary, kBetterBoundaryLeft, false);
            grey(c.worseBoundary, kWorseBoundaryLeft, false);
            const bool last = c.ratio == Ratio::LiabilitiesToAssets && c.year == Year::Year1;
            // Only the year label of the liabilities-to-assets Year1 cell sits at 3165 instead of
            // 3180.
            kiv::Label* year = label(c.yearLabel, last ? 3165 : kYearLeft, top, kCellWidth, kCellHeight);
            year->setAlignment(Qt::AlignCenter);
            setColours(year, kWhite);
            // Placeholder text: y 0 reads Year3 and y 2 reads Year1. rebuild replaces it with
            // yearText.
            year->setText(QStringLiteral("Year") + QString::number(3 - y));
        }
    }

    // The dialog is registered without a rectangle under its own kind, which the fit rule in
    // Form_Load skips.
    CommonDialog1 = new kiv::CommonDialog(QStringLiteral("CommonDialog1"), this);
    addInvisibleControl(CommonDialog1, kiv::fit::Kind::CommonDialog);

    connect(cmdChoose, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::cmdChoose_Click);
    connect(Command2, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::Command2_Click);
    connect(cmdView1, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::cmdView1_Click);
    connect(cmdExport, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::cmdExport_Click);
    connect(cmdPrint, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::cmdPrint_Click);
    connect(CmdFontSize, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::CmdFontSize_Click);
    connect(CmdHelp, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::CmdHelp_Click);
    connect(cmdQuit, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::cmdQuit_Click);
    connect(cmdExcMR, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::cmdExcMR_Click);
    connect(cmdLotusMR, &kiv::CommandButton::Click, this, &FrmMyRatiosV3::cmdLotusMR_Click);
}

// Searches direct children only, by object name; returns null when no label has that name.
kiv::Label* FrmMyRatiosV3::label(const QString& name) const
{
    return findChild<kiv::Label*>(name, Qt::FindDirectChildrenOnly);
}

// Unknown names are ignored, so the clearing lists in rebuild may name controls that do not exist
// as labels.
void FrmMyRatiosV3::setText(const QString& name, const QString& text)
{
    if (kiv::Label* l = label(name))
        l->setText(text);
}

// Resets the font size to the load size each time, then fits the window with that fixed font.
void FrmMyRatiosV3::Form_Load()
{
    CommonDialog1->HelpFile = kiv::helpFile();
    CurrentFontSize = kiv::kFontSizeAtLoad;
    kiv::fit::Variant variant;
    variant.font = {kiv::fit::FontRule::Fixed, static_cast<float>(CurrentFontSize)};
    variant.kinds = {{kiv::fit::Kind::CommonDialog, kiv::fit::KindRule::Action::Skip, std::nullopt}};
    FitFormToScreen(variant);
}

// Sets the window title and each caption in kCaptions from the string table, overwriting texts set
// on these controls elsewhere.
void FrmMyRatiosV3::Form_Paint()
{
    setCaption(kiv::text(244));
    for (const PaintedCaption& c : kCaptions) {
        QWidget* w = findChild<QWidget*>(QString::fromUtf16(c.control), Qt::FindDirectChildrenOnly);
        QString text = kiv::text(c.id);
        // The revenue caption gets the year texts appended in Year1, Year2, Year3 order, separated
        // by commas.
        if (c.id == 430)
            text += yearText(Year::Year1) + QStringLiteral(", ") + yearText(Year::Year2) + QStringLiteral(", ") + yearText(Year::Year3);
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
    }
}

void FrmMyRatiosV3::Form_Activate()
{
    // Resetting return_ lets changeEvent recognise the next return to this window. Only this
    // rebuild may report a content problem.
    return_.reset();
    rebuild(true);
}

void FrmMyRatiosV3::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // Back from another window: rebuilt without telling again what the showing told.
    if (return_.returned(*this, *event))
        rebuild(false);
}

// Steps run in a fixed order: clear positions, fill industry fields and quartiles, copy and rank
// firm values, set year texts, and then report any problem.
void FrmMyRatiosV3::rebuild(bool report)
{
    // A message of the rebuild must not start another rebuild when its box gives the
    // activation back.
    if (rebuilding_)
        return;
    // The scope guard clears the flag on every exit, including after the message box closes.
    rebuilding_ = true;
    const auto done = qScopeGuard([this] { rebuilding_ = false; });

    // Clearing first keeps no rank from an earlier build, whether or not the industry reads.
    for (const QString& name : positionLabels())
        setText(name, QString());

    // cells[i] pairs with content->quartiles[i], so the working order must match the order of the
    // quartiles read.
    const auto cells = cellsInWorkingOrder();
    const auto read = readIndustry(gRSData.get(), gLanguage);
    // content is null whenever the read gave no IndustryContent; every industry field and quartile
    // is then blanked.
    const auto* content = std::get_if<IndustryContent>(&read);

    lblIndustryNumber->setText(content ? content->industryNumber : QString());
    lblSice->setText(content ? content->code : QString());
    lblIndustryDescription->setText(content ? content->description : QString());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = *cells[i];
        // The upper quartile goes to the better boundary, the median to the median column, and the
        // lower quartile to the worse boundary.
        setText(c.betterBoundary, content ? content->quartiles[i].q3 : QString());
        setText(c.median, content ? content->quartiles[i].q2 : QString());
        setText(c.worseBoundary, content ? content->quartiles[i].q1 : QString());
    }

    if (content) {
        FrmMyValuesV3& values = frmMyValuesV3();
        for (const Cell* c : cells) {
            // The firm value comes from the label with the cell's source name in the values
            // window; a missing label leaves the firm blank.
            const QLabel* source = values.findChild<QLabel*>(c->source);
            kiv::Label* firm = label(c->firm);
            firm->setText(source ? source->text() : QString());
            // Ranking reads back the texts just written, given as worse boundary, median and
            // better boundary. The result fills either the better or the worse column, and the
            // other column stays as cleared above.
            const kiv::QuartilePosition position =
                rankCell(*c, firm->text(), {label(c->worseBoundary)->text(), label(c->median)->text(), label(c->betterBoundary)->text()});
            setText(position.column == kiv::RankColumn::Better ? c->better : c->worse, position.text);
        }
    } else {
        for (const Cell* c : cells)
            setText(c->firm, QString());
    }

    // These texts replace the constructor's placeholders.
    for (const Cell* c : cells)
        setText(c->yearLabel, yearText(c->year));

    // report is false on a return to the window, so a problem is told once per activation.
    if (const auto* problem = std::get_if<ContentProblem>(&read); problem && report) {
        // The window shows its captions under the message, also when it is being shown first.
        if (isVisible())
            Form_Paint();
        kiv::MsgBox(kiv::ratios::problemMessage(*problem, gLanguage), kiv::vbOKOnly + kiv::vbExclamation);
    }
}

// ---- buttons --------------------------------------------------------------------------------

void FrmMyRatiosV3::cmdChoose_Click()
{
    // Only the Year3 better and worse labels are set, and they get a single space, before the
    // window leaves for the startup window.
    for (const Cell* c : cellsInWorkingOrder())
        if (c->year == Year::Year3) {
            setText(c->better, QStringLiteral(" "));
            setText(c->worse, QStringLiteral(" "));
        }
    // The startup window is shown before this one hides.
    frmStartup().Show();
    Hide();
}

void FrmMyRatiosV3::Command2_Click()
{
    frmMyValuesV3().Show();
    Hide();
}

void FrmMyRatiosV3::cmdView1_Click()
{
    FrmStartup& startup = frmStartup();
    // The lambda selects the view and ratios options on the startup window; showReportFor returns
    // whether a report was shown.
    const bool shown = startup.showReportFor(*this, [&] {
        startup.optView->setChecked(true);
        startup.optRatios->setChecked(true);
    });
    // A report that cannot be drawn leaves the user here, told why.
    if (shown)
        Hide();
}

void FrmMyRatiosV3::cmdExport_Click()
{
    kiv::openExportDialog(kiv::exports::OwnerSlot::ThreeYearRatios, *this);
}

void FrmMyRatiosV3::cmdPrint_Click()
{
    // The printout takes each control's text by name through controlText, so it prints what the
    // window currently shows.
    kiv::printDocument(comparisonPrintout([this](const QString& name) { return kiv::controlText(*this, name); }, gLanguage));
}

void FrmMyRatiosV3::CmdFontSize_Click()
{
    // ChangeFontSize returns the new size, which is kept so the next click steps from it.
    CurrentFontSize = kiv::ChangeFontSize(*this, CurrentFontSize);
}

void FrmMyRatiosV3::CmdHelp_Click()
{
    CommonDialog1->ShowHelp();
}

void FrmMyRatiosV3::cmdQuit_Click()
{
    kiv::ConfirmExit(kTitle);
}

// ---- definitions ----------------------------------------------------------------------------

void FrmMyRatiosV3::showDefinition(const QString& nameLabel)
{
    // The name label's object name is the key for the definition text in the current language.
    kiv::ShowDefinition(kiv::ratioDefinitionV3(nameLabel, gLanguage));
}

void FrmMyRatiosV3::lblNetProfitMargin_Click()
{
    showDefinition(lblNetProfitMargin->objectName());
}

void FrmMyRatiosV3::lblPretaxProfitMargin_Click(std::int16_t)
{
    showDefinition(lblPretaxProfitMargin->objectName());
}

void FrmMyRatiosV3::lblGrossProfitMargin_Click()
{
    showDefinition(lblGrossProfitMargin->objectName());
}

void FrmMyRatiosV3::lblPretaxProfitToAssets_Click(std::int16_t)
{
    showDefinition(lblPretaxProfitToAssets->objectName());
}

void FrmMyRatiosV3::lblReturnOnEquity_Click()
{
    showDefinition(lblReturnOnEquity->objectName());
}

void FrmMyRatiosV3::lblLiabilitiesToAssets_Click()
{
    showDefinition(lblLiabilitiesToAssets->objectName());
}

// ---- export ---------------------------------------------------------------------------------

void FrmMyRatiosV3::cmdExcMR_Click()
{
    exportTo(kiv::exports::Program::Excel);
}

void FrmMyRatiosV3::cmdLotusMR_Click()
{
    exportTo(kiv::exports::Program::Lotus);
}

void FrmMyRatiosV3::exportTo(kiv::exports::Program program)
{
    // The code comes from the industry selection in English and from this window in French.
    const QString code = gLanguage == 0 ? kiv::industryCodeText() : lblSice->text();
    // The cells are read from this window through the language's export layout and passed with the
    // chosen program and industry code.
    kiv::exports::ExportToSpreadsheet(
        kiv::exports::exportOperation(kiv::exports::threeYearRatiosExport(), program, code, kiv::windowCells(*this, exportLayout(gLanguage))));
}
