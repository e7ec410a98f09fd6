/*
 * Shows a fixed-size blue dialog that asks whether to export to Excel or Lotus. openExportDialog
 * picks the one-year or three-year instance from the slot's dialog kind, remembers which widget
 * had focus in the opening window, shows the dialog over that window and then sets the slot's
 * owner flags. OK and Cancel both hide the dialog and look up the owner registered for the
 * dialog's kind. An OwnerBack object then re-enables the owner's window and returns its focus when
 * the handler ends, whether or not an export ran. Closing the form takes the Cancel path.
 */
#include "values/frm_export.h"

#include "platform/dialogs.h"
#include "platform/language.h"
#include "shell/module1.h"
#include "values/export_window.h"

#include <cmath>

namespace kiv {

namespace {

// Design size of the dialog in twips; pixels() turns these into the fixed window size.
constexpr double kWidth = 4380;
constexpr double kHeight = 2385;

// Converts twips to whole pixels, rounding to the nearest one; under std::lround, halves round
// away from zero.
int pixels(double twips)
{
    return static_cast<int>(std::lround(twips / fit::kTwipsPerPixel));
}

// Brings the owner back on every way out of OK or Cancel, with the focus where the user left it.
class OwnerBack {
public:
    // With a null owner the destructor does nothing, so the dialog can close when no owner is
    // registered.
    OwnerBack(ExportOwner* owner, QWidget* focus)
        : owner_(owner)
        , focus_(focus)
    {
    }
    ~OwnerBack()
    {
        if (!owner_)
            return;
        Form& window = owner_->form();
        window.ZOrder(0);
        window.setEnabled(true);
        // The focus comes back with the window: no control is entered or left by it.
        if (focus_ && focus_->window() == &window && focus_->isVisible() && focus_->isEnabled())
            focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    // Not copyable, so the owner is brought back exactly once, when the single object leaves its
    // scope.
    OwnerBack(const OwnerBack&) = delete;
    OwnerBack& operator=(const OwnerBack&) = delete;

private:
    ExportOwner* owner_;
    // The QPointer reads as null if the remembered widget is deleted while the dialog is open, so
    // the destructor then skips the focus step.
    QPointer<QWidget> focus_;
};

} // namespace

ExportDialog::ExportDialog(const QString& name, exports::DialogKind kind)
    : Form(name)
    , kind_(kind)
{
    // The title bar keeps only a close button, with no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setDesignSize(kWidth, kHeight);
    // The size is fixed in pixels, so the user can't resize the dialog.
    setFixedSize(pixels(kWidth), pixels(kHeight));
    setCaption(QStringLiteral("Export"));
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(back);
    setAutoFillBackground(true);

    // Every option shares the same top, height and font size; only the left edge and width differ.
    // The text is bold yellow on the blue background.
    const auto option = [this](const char16_t* objectName, const char16_t* caption, float left, float width) {
        auto* o = addControl(new OptionButton(QString::fromUtf16(objectName), this, QString::fromUtf16(caption)),
                             fit::Kind::OptionButton, left, 915, width, 330, 9.75f);
        QFont f = o->font();
        f.setBold(true);
        o->setFont(f);
        QPalette p = o->palette();
        p.setColor(QPalette::WindowText, QColor(255, 255, 0));
        o->setPalette(p);
        return o;
    };
    optExcel = option(u"optExcel", u"Excel", 945, 1290);
    optLotus = option(u"optLotus", u"Lotus", 2310, 1140);
    cmdOK = addControl(new CommandButton(QStringLiteral("cmdOK"), this), fit::Kind::CommandButton, 855, 1635, 1170, 390);
    cmdOK->setText(QStringLiteral("OK"));
    cmdCancel = addControl(new CommandButton(QStringLiteral("cmdCancel"), this), fit::Kind::CommandButton, 2235, 1635, 1185, 390);
    cmdCancel->setText(QStringLiteral("Cancel"));
    lblExportMsg = addControl(new Label(QStringLiteral("lblExportMsg"), this), fit::Kind::Label, 105, 120, 4125, 630, 8.25f);
    {
        QFont f = lblExportMsg->font();
        f.setBold(true);
        lblExportMsg->setFont(f);
        QPalette p = lblExportMsg->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        lblExportMsg->setPalette(p);
        lblExportMsg->setAutoFillBackground(false);
    }
    // Excel starts checked, so OK normally finds one of the two options set.
    optExcel->setChecked(true);
    setTabOrder(optExcel, optLotus);
    setTabOrder(optLotus, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &CommandButton::Click, this, &ExportDialog::cmdOK_Click);
    connect(cmdCancel, &CommandButton::Click, this, &ExportDialog::cmdCancel_Click);
}

// Returns the top-left offset, in twips, that centres the dialog. For example, a 19200 by 10800
// twip screen gives ((19200 - 4380) / 2, (10800 - 2385) / 2) = (7410, 4207.5). A screen smaller
// than the dialog gives a negative offset.
QPointF centredPosition(QSizeF screenTwips, QSizeF dialogTwips)
{
    return QPointF((screenTwips.width() - dialogTwips.width()) / 2.0, (screenTwips.height() - dialogTwips.height()) / 2.0);
}

void ExportDialog::Form_Load()
{
    // Centred on the screen of the window it is opened from; shown later from a window on
    // another screen, it goes there, still centred.
    const QScreen* screen = screenOf(*this);
    const QPointF at = centredPosition(screenSizeTwips(screen), QSizeF(kWidth, kHeight));
    // The offset is converted to pixels and added to the top-left corner of the screen's available
    // area.
    move(availableScreenArea(screen).topLeft() + QPoint(pixels(at.x()), pixels(at.y())));
}

void ExportDialog::Form_Paint()
{
    // The texts are set on each paint, so a change of language shows at the next repaint.
    setCaption(inLanguage(u"Export", u"Exporter"));
    lblExportMsg->setText(inLanguage(u"You must have Excel or Lotus installed in order for the export function to be performed.",
                                     u"Excel ou Lotus doivent être installé pour executer cette fonction."));
}

void ExportDialog::Form_Unload()
{
    // Closing the form takes the Cancel path: the dialog is hidden and the owner brought back.
    cmdCancel_Click();
}

ExportOwner* ExportDialog::owner() const
{
    // The owner is looked up by this dialog's kind on every call; if none is registered, the
    // result is null.
    const auto slot = exports::findOwner(kind_);
    return slot ? exportOwner(*slot) : nullptr;
}

void ExportDialog::cmdOK_Click()
{
    // The dialog hides before the export runs. The option buttons keep their checked state, which
    // is read next.
    Hide();
    const bool excel = optExcel->isChecked();
    const bool lotus = optLotus->isChecked();
    ExportOwner* o = owner();
    // Created before the null check and the export calls, so its destructor brings the owner back
    // after excel() or lotus() returns, or right away when there is no owner.
    OwnerBack back(o, ownerFocus_);
    if (!o)
        return;
    if (excel)
        o->excel();
    else if (lotus)
        o->lotus();
    else
        MsgBox(QStringLiteral("Option button error")); // nothing exported; the owner comes back all the same
}

void ExportDialog::cmdCancel_Click()
{
    Hide();
    // Nothing else is needed: the destructor does the work at the end of this scope.
    OwnerBack back(owner(), ownerFocus_);
}

void openExportDialog(exports::OwnerSlot slot, Form& window)
{
    // A OneYear slot gets the frmExport instance; any other kind gets frmExportV3.
    ExportDialog& dialog = exports::dialogOf(slot) == exports::DialogKind::OneYear ? static_cast<ExportDialog&>(frmExport())
                                                                                   : static_cast<ExportDialog&>(frmExportV3());
    // Remembered before the dialog is shown, so OwnerBack can put the focus back there after OK or
    // Cancel.
    dialog.ownerFocus_ = window.focusWidget();
    dialog.ShowOver(window);
    exports::setOwnerFlags(slot);
}

} // namespace kiv

// Each instance carries its own kind, which owner() uses to find its owner.
FrmExport::FrmExport()
    : ExportDialog(QStringLiteral("frmExport"), kiv::exports::DialogKind::OneYear)
{
}

FrmExportV3::FrmExportV3()
    : ExportDialog(QStringLiteral("frmExportV3"), kiv::exports::DialogKind::ThreeYear)
{
}
