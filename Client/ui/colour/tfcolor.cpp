/*
 * Runs the colour and font dialog: it edits a working copy of the board's appearance, pushes each
 * change to the board through apply, and writes each setting under the form store key as soon as
 * it changes. showEvent reloads the working copy, the previews and the size sliders from the
 * board. Colour, font and picture choices go through non-blocking sub-dialogs whose answers reach
 * chooseColour, chooseFont and choosePicture. The size sliders resize the board at once, and done
 * rebuilds the board when its size differs from the size at the last show.
 */
#include "tfcolor.h"

#include "clientcore.h"
#include "boardlook.h"
#include "colortext.h"
#include "colourrules.h"
#include "fonttext.h"
#include "skinapply.h"
#include "skinlist.h"
#include "usercopy.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

namespace {
const QString kFormStore = QString::fromLatin1(ClientSettings::FormStoreKey);

QColor *colourField(BoardAppearance &look, int button)
{
    // Buttons 0..4 map in this order to the wait, doing, over, week and other colours: e.g. button
    // 3 edits WeekColor.
    QColor *fields[] = {&look.WaitColor, &look.DoingColor, &look.OverColor, &look.WeekColor, &look.OtherColor};
    return fields[button];
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setPreviewBackground(QLabel *label, const QColor &background)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    // Without auto-fill a label does not paint its Window colour, so the preview background would
    // not show.
    label->setAutoFillBackground(true);
}
} // namespace

TFColor::TFColor(DialogContext context, BoardLook &board, std::function<void()> rebuildBoard, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_board(board)
    , m_rebuildBoard(std::move(rebuildBoard))
    , m_eFace(new QLineEdit(this))
    , m_label8(new QLabel(this))
    , m_label11(new QLabel(this))
    , m_label12(new QLabel(this))
    , m_label9(new QLabel(this))
    , m_label10(new QLabel(this))
    , m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("FColor"));
    auto *grid = new QGridLayout;
    // Seven rows: five colours, the font and the picture; only the first five buttons open the
    // colour dialog.
    for (int i = 0; i < 7; ++i) {
        m_labels[i] = new QLabel(this);
        m_labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        m_labels[i]->setMinimumWidth(120);
        m_labels[i]->setContentsMargins(6, 2, 6, 2);
        m_buttons[i] = new QPushButton(QStringLiteral("..."), this);
        m_buttons[i]->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        grid->addWidget(m_labels[i], i, 0);
        // The picture row's button goes in column 2 because the read-only file name takes column
        // 1; the other buttons span both columns.
        grid->addWidget(m_buttons[i], i, i == 6 ? 2 : 1, 1, i == 6 ? 1 : 2);
        if (i < 5)
            connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { openColourDialog(i); });
    }
    m_eFace->setObjectName(QStringLiteral("eFace"));
    m_eFace->setReadOnly(true);
    grid->addWidget(m_eFace, 6, 1);
    connect(m_buttons[5], &QPushButton::clicked, this, &TFColor::openFontDialog);
    connect(m_buttons[6], &QPushButton::clicked, this, &TFColor::openPictureDialog);

    // Slider 1 is the opacity, 0..255; sliders 2 and 3 are width and height up to 2000, and
    // showEvent replaces their start values with the board's size.
    const int starts[] = {100, 800, 600};
    const int maxima[] = {255, 2000, 2000};
    QLabel *names[] = {m_label8, m_label11, m_label12};
    QLabel *values[] = {nullptr, m_label9, m_label10};
    for (int i = 0; i < 3; ++i) {
        m_trackBars[i] = new QSlider(Qt::Horizontal, this);
        m_trackBars[i]->setObjectName(QStringLiteral("TrackBar%1").arg(i + 1));
        m_trackBars[i]->setRange(0, maxima[i]);
        // A step of 255 makes one arrow or page key press cross the whole opacity range.
        m_trackBars[i]->setSingleStep(255);
        m_trackBars[i]->setPageStep(255);
        m_trackBars[i]->setTickPosition(QSlider::NoTicks);
        // Set before the signals are connected, so these start values neither change the board nor
        // write settings.
        m_trackBars[i]->setValue(starts[i]);
        names[i]->setContentsMargins(6, 2, 6, 2); // in line with the preview labels above
        grid->addWidget(names[i], 7 + i, 0);
        grid->addWidget(m_trackBars[i], 7 + i, 1);
        if (values[i]) {
            values[i]->setMinimumWidth(40);
            grid->addWidget(values[i], 7 + i, 2);
        }
    }
    connect(m_trackBars[0], &QSlider::valueChanged, this, &TFColor::TrackBar1Change);
    // The opacity is stored only on release, while valueChanged applies it live.
    connect(m_trackBars[0], &QSlider::sliderReleased, this,
            [this] { write(QStringLiteral("AlphaBlendValue"), QString::number(m_look.AlphaBlendValue)); });
    // Each size slider changes only its own side and keeps the board's current other side.
    connect(m_trackBars[1], &QSlider::valueChanged, this, [this](int w) { sizeChange({w, m_board.boardSize().height()}); });
    connect(m_trackBars[2], &QSlider::valueChanged, this, [this](int h) { sizeChange({m_board.boardSize().width(), h}); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    m_close->setObjectName(QStringLiteral("BitBtn1"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    loadTexts();
}

void TFColor::loadTexts()
{
    setWindowTitle(m_context.text(34));
    const int texts[] = {35, 36, 37, 38, 39, 40, 42};
    for (int i = 0; i < 7; ++i) {
        m_labels[i]->setText(m_context.text(texts[i]));
        if (i < 6) {
            m_buttons[i]->setText(m_context.text(texts[i]));
            m_buttons[i]->setToolTip(m_context.text(texts[i]));
        }
    }
    // The picture button shows '...', and only its tooltip takes the row's text.
    m_buttons[6]->setText(QStringLiteral("..."));
    m_buttons[6]->setToolTip(m_context.text(42));
    m_label8->setText(m_context.text(43));
    m_label11->setText(m_context.text(47));
    m_label12->setText(m_context.text(48));
    m_close->setText(m_context.text(41));
}

void TFColor::showEvent(QShowEvent *event)
{
    // The working copy is reloaded on each show, dropping edits from earlier openings.
    m_look = m_board.appearance();
    m_shownSize = m_board.boardSize();
    applyUserFont(this, m_look.Font);
    for (int i = 0; i < 5; ++i) {
        setTextColour(m_labels[i], *colourField(m_look, i));
        setPreviewBackground(m_labels[i], m_board.backgroundColour());
    }
    m_labels[5]->setFont(m_look.Font);
    setTextColour(m_labels[5], m_look.FormColor);
    m_eFace->setText(QFileInfo(m_look.Face).fileName());
    for (int i = 1; i < 3; ++i) {
        // Blocked so that setting a slider to the board's size does not call sizeChange and write
        // the same size back.
        const QSignalBlocker quiet(m_trackBars[i]);
        m_trackBars[i]->setValue(i == 1 ? m_shownSize.width() : m_shownSize.height());
    }
    m_label9->setText(QString::number(m_shownSize.width()));
    m_label10->setText(QString::number(m_shownSize.height()));
    loadTexts();
    QDialog::showEvent(event);
}

QLabel *TFColor::previewLabel(int n) const
{
    // n counts from 1 like the object names Label1..Label7, so it must be 1..7.
    return m_labels[n - 1];
}
QSlider *TFColor::slider(int n) const
{
    return m_trackBars[n - 1];
}

void TFColor::write(const QString &name, const QString &value)
{
    m_context.core.settings().RegWrite(name, value, kFormStore);
}

void TFColor::apply()
{
    // The board gets the whole working copy first, so the background read back below already
    // reflects the change.
    m_board.SetAllObjColor(m_look);
    // The previews stand on what the board's texts stand on: its picture or its colour.
    const QColor background = m_board.backgroundColour();
    for (int i = 0; i < 5; ++i)
        setPreviewBackground(m_labels[i], background);
}

void TFColor::openColourDialog(int button)
{
    auto *dialog = new QColorDialog(*colourField(m_look, button), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this, [this, button](const QColor &c) { chooseColour(button, c); });
    // On cancel the board is re-applied from the unchanged working copy.
    connect(dialog, &QDialog::rejected, this, &TFColor::apply);
    dialog->open();
}

bool TFColor::chooseColour(int button, const QColor &colour)
{
    // A colour refused against the window colour (FormColor) is neither stored nor applied, and
    // the caller gets false.
    if (colour::refusedColour(colour, m_look.FormColor)) {
        showMessage(this, m_context, 34, QMessageBox::NoIcon, 113);
        return false;
    }
    setTextColour(m_labels[button], colour);
    *colourField(m_look, button) = colour;
    // The setting's name comes from the colour rules' table, which is indexed like colourField.
    write(QString::fromLatin1(colour::kColourFields[button].valueName), util::colorToText(colour));
    apply();
    return true;
}

void TFColor::openFontDialog()
{
    auto *fonts = new QFontDialog(m_look.Font, this);
    fonts->setAttribute(Qt::WA_DeleteOnClose);
    connect(fonts, &QFontDialog::fontSelected, this, [this](const QFont &font) {
        // The one colour of the font and of the window is chosen right after the font.
        auto *colours = new QColorDialog(m_look.FormColor, this);
        colours->setAttribute(Qt::WA_DeleteOnClose);
        colours->setWindowTitle(m_context.text(40));
        connect(colours, &QColorDialog::colorSelected, this, [this, font](const QColor &c) { chooseFont(font, c); });
        // Cancelling the colour step still takes the font and keeps the current FormColor.
        connect(colours, &QDialog::rejected, this, [this, font] { chooseFont(font, m_look.FormColor); });
        colours->open();
    });
    // Cancelling the font dialog passes no font, so chooseFont only runs the dd skin step.
    connect(fonts, &QDialog::rejected, this, [this] { chooseFont(std::nullopt, QColor()); });
    fonts->open();
}

void TFColor::chooseFont(const std::optional<QFont> &font, const QColor &colour)
{
    if (font) {
        setTextColour(m_labels[5], colour);
        m_look.Font = *font;
        m_labels[5]->setFont(*font);
        m_look.FormColor = colour;
        write(QStringLiteral("FormColor"), util::colorToText(colour));
        write(QStringLiteral("FormFont"), util::FontToString(*font));
        apply();
    }
    const ClientPaths &paths = m_context.core.paths();
    // Runs whether or not a font was chosen; the dd skin is read back and applied only when
    // rewriteDdSkin returns true.
    if (settingsdialog::rewriteDdSkin(paths, m_look.Font.family()))
        applySkinLook(settingsdialog::readSkin(paths, QStringLiteral("dd")));
}

void TFColor::openPictureDialog()
{
    auto *dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The current picture is preselected only if it exists in PicPath.
    const QString current = m_context.core.paths().PicPath + u'/' + QFileInfo(m_look.Face).fileName();
    if (QFileInfo::exists(current))
        dialog->selectFile(current);
    connect(dialog, &QFileDialog::fileSelected, this, &TFColor::choosePicture);
    dialog->open();
}

void TFColor::choosePicture(const QString &file)
{
    // The chosen file is copied into PicPath and only its name is stored; an empty name returns
    // here with nothing changed.
    const QString name = settingsdialog::copyIntoFolder(file, m_context.core.paths().PicPath);
    if (name.isEmpty())
        return;
    m_eFace->setText(name);
    write(QStringLiteral("Face"), name);
    m_look.Face = name;
    m_look.FaceFile = m_context.core.paths().pictureFile(name);
    apply();
}

void TFColor::TrackBar1Change(int position)
{
    // Applied live to the board; it is stored on slider release and in done.
    m_look.AlphaBlendValue = position;
    apply();
}

void TFColor::sizeChange(QSize wanted)
{
    // The size the board actually took is shown and stored, not the size asked for.
    const QSize taken = m_board.applyStoredSize(wanted);
    m_label9->setText(QString::number(taken.width()));
    m_label10->setText(QString::number(taken.height()));
    write(QStringLiteral("Width"), QString::number(taken.width()));
    write(QStringLiteral("Height"), QString::number(taken.height()));
}

void TFColor::done(int result)
{
    // Stored on every close, even when the slider never moved.
    write(QStringLiteral("AlphaBlendValue"), QString::number(m_look.AlphaBlendValue));
    // The board is rebuilt only if its size differs from the size at the last show; m_shownSize
    // then follows, so the next close does not rebuild again.
    if (m_board.boardSize() != m_shownSize && m_rebuildBoard)
        m_rebuildBoard();
    m_shownSize = m_board.boardSize();
    QDialog::done(result);
    // Applied after any rebuild so that the rebuilt board carries the chosen look.
    m_board.SetAllObjColor(m_look);
}
