/*
 * Edits its own copy of the print settings. The constructor loads the copy into the controls, and
 * done checks the controls and writes them back on OK. Paper and margins take another path:
 * OnSystemPageSetup runs the system's dialog and puts its answer into the copy at once. The
 * summary texts are built from the copy, not from the controls, so they must be refreshed after
 * such a change.
 */
#include "dialogs/CPrintPageDlg.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "platform/print_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// A decimal number in the classic locale; text that does not parse, or is
// not finite, reads as 0.
double ReadNumber(const QLineEdit* edit) {
    // Since 0 stands for unusable text, the "<= 0" test in done catches an empty edit and "abc" as
    // well.
    const std::optional<double> value = ParseDouble(edit->text().trimmed().toStdString());
    return value && std::isfinite(*value) ? *value : 0.0;
}
// The same, empty when the text is not a finite number.
std::optional<double> ReadOptionalNumber(const QLineEdit* edit) {
    // An overlap of 0 is valid, so unusable text has to stay distinct from it here.
    const std::optional<double> value = ParseDouble(edit->text().trimmed().toStdString());
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}
QString Number(double v) { return QString::fromStdString(Format("%g", v)); }
} // namespace

CPrintPageDlg::CPrintPageDlg(const PrintSettings& settings, bool autoLandscape, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_autoLandscape(autoLandscape) {
    setObjectName(QString::number(kDialogPageSetup));
    setWindowTitle("Page Setup");
    auto* layout = new QVBoxLayout(this);

    m_paperSummary = Named(new QLabel, kPageSetupPaperSummary);
    layout->addWidget(m_paperSummary);
    auto* paperButton = Named(new QPushButton("Paper, printer and margins..."), kPageSetupPaper);
    // Keeps Enter for OK, as a push button in a dialog is auto-default otherwise.
    paperButton->setAutoDefault(false);
    layout->addWidget(paperButton);
    m_marginSummary = Named(new QLabel, kPageSetupMarginSummary);
    layout->addWidget(m_marginSummary);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The last widget of each grid row advances the counter with row++; a widget added to a row
    // must keep to that.
    int row = 0;
    grid->addWidget(new QLabel("Orientation"), row, 0);
    m_orientation = Named(new QComboBox, kPageSetupOrientation);
    // The index is what is stored as the orientation: 0 auto, 1 portrait, 2 landscape.
    // ChosenLandscape and OnSystemPageSetup rely on this order.
    m_orientation->addItems({autoLandscape ? "Auto: landscape" : "Auto: portrait", "Portrait", "Landscape"});
    grid->addWidget(m_orientation, row++, 1, 1, 3);

    m_fit = Named(new QRadioButton("Fit to the page"), kPageSetupFit);
    m_scale = Named(new QRadioButton("Scale (paper : drawing)"), kPageSetupScale);
    // Radio buttons with the same parent exclude one another, so without the two groups the scale
    // pair and the range pair would act as one set of four.
    auto* scaleGroup = new QButtonGroup(this);
    scaleGroup->addButton(m_fit);
    scaleGroup->addButton(m_scale);
    grid->addWidget(m_fit, row++, 0, 1, 4);
    grid->addWidget(m_scale, row, 0);
    m_numerator = Named(new QLineEdit, kPageSetupScalePaper);
    m_denominator = Named(new QLineEdit, kPageSetupScaleDrawing);
    grid->addWidget(m_numerator, row, 1);
    grid->addWidget(new QLabel(":"), row, 2);
    grid->addWidget(m_denominator, row++, 3);
    grid->addWidget(new QLabel("1 : 1 prints the drawing at the size the view shows at 100% zoom."), row++, 0, 1, 4);

    m_several = Named(new QCheckBox("Use several pages when it is larger"), kPageSetupSeveralPages);
    grid->addWidget(m_several, row++, 0, 1, 4);
    m_overlapLabel = Named(new QLabel("Overlap"), kPageSetupOverlapLabel);
    m_overlap = Named(new QLineEdit, kPageSetupOverlap);
    m_overlapUnit = Named(new QLabel("mm"), kPageSetupOverlapUnit);
    grid->addWidget(m_overlapLabel, row, 0);
    grid->addWidget(m_overlap, row, 1);
    grid->addWidget(m_overlapUnit, row++, 2);

    m_whole = Named(new QRadioButton("The whole drawing"), kPageSetupWholeDrawing);
    m_view = Named(new QRadioButton("The current view"), kPageSetupCurrentView);
    auto* rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(m_whole);
    rangeGroup->addButton(m_view);
    grid->addWidget(m_whole, row, 0, 1, 2);
    grid->addWidget(m_view, row++, 2, 1, 2);
    m_centre = Named(new QCheckBox("Centre on the page"), kPageSetupCentre);
    grid->addWidget(m_centre, row++, 0, 1, 4);
    grid->addWidget(new QLabel("Colours"), row, 0);
    m_colour = Named(new QComboBox, kPageSetupColours);
    // The index is stored as colourMode, so new entries belong at the end.
    m_colour->addItems({"As drawn", "Greyscale", "Black lines and text, grey fills"});
    grid->addWidget(m_colour, row++, 1, 1, 3);
    m_cmyk = Named(new QCheckBox("Save As PDF writes CMYK colours"), kPageSetupCmyk);
    grid->addWidget(m_cmyk, row++, 0, 1, 4);
    m_unitsButton = Named(new QPushButton("Units and dimensions..."), kPageSetupUnits);
    m_unitsButton->setAutoDefault(false);
    grid->addWidget(m_unitsButton, row++, 0, 1, 2);
    layout->addWidget(OkCancelButtons(this));

    // Opening: the stored choices.
    const int orientation = m_settings.orientation;
    // A stored value outside 0 to 2, such as 7, falls back to the first entry; the colour box does
    // the same.
    m_orientation->setCurrentIndex(orientation >= 0 && orientation <= 2 ? orientation : 0);
    const int colour = m_settings.colourMode;
    m_colour->setCurrentIndex(colour >= 0 && colour <= 2 ? colour : 0);
    m_cmyk->setChecked(m_settings.pdfCmyk);
    (m_settings.fitToPage ? m_fit : m_scale)->setChecked(true);
    m_numerator->setText(Number(m_settings.scalePaper));
    m_denominator->setText(Number(m_settings.scaleDrawing));
    m_overlap->setText(Number(m_settings.overlap));
    (m_settings.printRange == 1 ? m_view : m_whole)->setChecked(true);
    m_centre->setChecked(m_settings.centerOnPage);
    m_several->setChecked(m_settings.severalPages);
    // Stays off until SetUnitsCallback supplies something to run.
    m_unitsButton->setEnabled(false);

    // clicked comes from the user and not from setChecked, so the loading above raises none of
    // these and UpdateEnabling is called by hand below.
    connect(m_fit, &QAbstractButton::clicked, this, [this] { UpdateEnabling(); });
    connect(m_scale, &QAbstractButton::clicked, this, [this] { UpdateEnabling(); });
    connect(m_several, &QAbstractButton::clicked, this, [this] { UpdateEnabling(); });
    connect(paperButton, &QPushButton::clicked, this, [this] { OnSystemPageSetup(); });
    connect(m_unitsButton, &QPushButton::clicked, this, [this] {
        if (m_units) m_units();
    });
    UpdateEnabling();
    UpdateSummaries();
}

void CPrintPageDlg::SetUnitsCallback(std::function<void()> callback) {
    m_units = std::move(callback);
    // Passing an empty function turns the button off again.
    m_unitsButton->setEnabled(bool(m_units));
}

void CPrintPageDlg::UpdateEnabling() {
    const bool scale = m_scale->isChecked();
    m_numerator->setEnabled(scale);
    m_denominator->setEnabled(scale);
    m_several->setEnabled(scale);
    // The several-pages box keeps its check mark while it is disabled, so its state alone does not
    // tell whether the overlap applies.
    const bool overlap = scale && m_several->isChecked();
    m_overlap->setEnabled(overlap);
    m_overlapLabel->setEnabled(overlap);
    m_overlapUnit->setEnabled(overlap);
}

void CPrintPageDlg::UpdateSummaries() {
    double w = 0, h = 0;
    m_settings.PaperSize(m_autoLandscape, w, h);
    m_paperSummary->setText(
        QString::fromStdString(Format("%s\nPrints on %g x %g mm", m_settings.Describe().c_str(), w, h)));
    const double* m = m_settings.margins;
    // Four equal margins are shown once: 10, 10, 10, 10 gives "Margins: 10 mm".
    const std::string margins = m[0] == m[1] && m[0] == m[2] && m[0] == m[3]
                                    ? Format("Margins: %g mm", m[0])
                                    : Format("Margins: %g, %g, %g, %g mm", m[0], m[1], m[2], m[3]);
    m_marginSummary->setText(QString::fromStdString(margins));
}

bool CPrintPageDlg::ChosenLandscape() const {
    const int index = m_orientation->currentIndex();
    // Auto takes the direction given to the constructor; Portrait is false whatever that was.
    return index == 2 || (index == 0 && m_autoLandscape);
}

void CPrintPageDlg::OnSystemPageSetup() {
    const bool landscape = ChosenLandscape();
    PageSetupRequest request;
    request.hasPrinter = GetPrinterDeviceDefaults(request.printer);
    // The choices made here go over the printer's defaults. A paper code of 0 or less means that
    // none is stored and leaves the printer's own paper.
    if (request.hasPrinter) {
        request.printer.landscape = landscape;
        if (m_settings.paperCode > 0) request.printer.paperCode = m_settings.paperCode;
    }
    // Rounds to hundredths: 12.706 becomes 1270.6, then 1271 after adding a half and flooring, so
    // 12.71.
    for (int i = 0; i < 4; ++i)
        request.margins[i] = std::floor(m_settings.margins[i] * 100 + 0.5) / 100;
    // Up to here only the request has been filled, so cancelling changes no setting.
    if (!ShowPageSetupDialog(request)) return;
    if (request.hasPrinter) SelectPrinter(request.printer);
    // Each margin is judged by itself; one that is negative or not finite keeps its stored value.
    for (int i = 0; i < 4; ++i)
        if (std::isfinite(request.margins[i]) && request.margins[i] >= 0) m_settings.margins[i] = request.margins[i];
    m_settings.paperCode = request.printer.paperCode > 0 ? request.printer.paperCode : -1;
    // The box moves only when the direction came back different, so Auto survives a visit that
    // changed just the paper or the margins.
    if (request.printer.landscape != landscape) m_orientation->setCurrentIndex(request.printer.landscape ? 2 : 1);
    double w = request.printer.paperWidth, h = request.printer.paperHeight;
    if (request.printer.paperCode > 0) PaperCodeSize(request.printer.paperCode, w, h);
    // A size that is not finite, or not above 1 each way, keeps the earlier paper.
    if (std::isfinite(w) && std::isfinite(h) && w > 1 && h > 1) {
        // The paper is stored upright, with the direction kept apart in orientation: 297 x 210
        // becomes 210 wide and 297 high.
        m_settings.paperWidth = std::min(w, h);
        m_settings.paperHeight = std::max(w, h);
    }
    // Must be stored before the summaries are rebuilt, as they read m_settings and not the box.
    m_settings.orientation = m_orientation->currentIndex();
    UpdateSummaries();
}

void CPrintPageDlg::done(int result) {
    // Cancel checks nothing and copies no control, but a paper choice already taken from the
    // system's dialog stays in m_settings.
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    m_settings.orientation = m_orientation->currentIndex();
    const bool fit = m_fit->isChecked();
    const double numerator = ReadNumber(m_numerator), denominator = ReadNumber(m_denominator);
    // The scale matters only when the drawing is not fitted to the page. A return here or at the
    // overlap check keeps the dialog open, with the focus on the edit to correct.
    if (!fit && (numerator <= 0 || denominator <= 0)) {
        ShowMessageBox("Enter the scale as two positive numbers, paper : drawing (for example 1 : 50).");
        m_numerator->setFocus();
        return;
    }
    const std::optional<double> overlap = ReadOptionalNumber(m_overlap);
    const bool overlapInRange = overlap && *overlap >= 0 && *overlap <= 100;
    // A bad overlap is refused only when it would be used: with several pages at a fixed scale.
    if (m_several->isChecked() && !fit && !overlapInRange) {
        ShowMessageBox("Enter the overlap between pages in mm, from 0 to 100.");
        m_overlap->setFocus();
        return;
    }
    m_settings.fitToPage = fit;
    // With fit chosen, a bad scale gets this far. The pair is replaced only as a whole, so "1"
    // over an empty edit keeps both old numbers.
    if (numerator > 0 && denominator > 0) {
        m_settings.scalePaper = numerator;
        m_settings.scaleDrawing = denominator;
    }
    m_settings.severalPages = m_several->isChecked();
    // An unused overlap out of range, such as 250, is dropped and the stored one stays.
    if (overlapInRange) m_settings.overlap = *overlap;
    m_settings.printRange = m_view->isChecked() ? 1 : 0;
    m_settings.centerOnPage = m_centre->isChecked();
    // currentIndex is -1 when nothing is selected, which is stored as 0.
    m_settings.colourMode = std::max(0, m_colour->currentIndex());
    m_settings.pdfCmyk = m_cmyk->isChecked();
    QDialog::done(result);
}
