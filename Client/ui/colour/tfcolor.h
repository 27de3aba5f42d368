#pragma once

#include "boardappearance.h"
#include "dialogsupport.h"

#include <QDialog>
#include <QSize>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class BoardLook;

// The colour and font dialog: the board's five text colours, its font and colour, background
// picture, opacity and size. Every accepted change is applied to the board and stored at once.
class TFColor : public QDialog
{
    Q_OBJECT
public:
    TFColor(DialogContext context, BoardLook &board, std::function<void()> rebuildBoard, QWidget *parent = nullptr);

    // The colour buttons' rule for button 0..4 once a colour was chosen; false when refused.
    bool chooseColour(int button, const QColor &colour);
    // The font dialog's answer (a null colour: cancelled); the dd skin is rewritten either way.
    void chooseFont(const std::optional<QFont> &font, const QColor &colour);
    void choosePicture(const QString &file);
    void TrackBar1Change(int position);
    void sizeChange(QSize wanted);
    QLabel *previewLabel(int n) const;
    QSlider *slider(int n) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void loadTexts();
    void openColourDialog(int button);
    void openFontDialog();
    void openPictureDialog();
    void apply();
    void write(const QString &name, const QString &value);

    DialogContext m_context;
    BoardLook &m_board;
    std::function<void()> m_rebuildBoard;
    BoardAppearance m_look;
    QSize m_shownSize;
    std::array<QLabel *, 7> m_labels{};
    std::array<QPushButton *, 7> m_buttons{};
    QLineEdit *m_eFace;
    QLabel *m_label8;
    QLabel *m_label11;
    QLabel *m_label12;
    QLabel *m_label9;
    QLabel *m_label10;
    QSlider *m_trackBars[3];
    QPushButton *m_close;
};
