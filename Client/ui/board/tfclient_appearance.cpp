/*
 * Applies a BoardAppearance to the board window and keeps its look in step with the tray menu's
 * toggles. SetAllObjColor stores the appearance, restyles the labels, cells and list through
 * applyCellColours, and reloads the background picture. paintEvent draws that picture under a
 * light grid, except in see-through mode, where it paints nothing and the platform is given a
 * region built from the visible texts, which stay clickable. The tray actions N3, N4, N13, N16 and
 * N77 mirror the translucent, see-through, full-screen and scroll-bar states. Whenever the
 * appearance is applied, the opacity is read back from N3.
 */
#include "tfclient.h"

#include "daycellview.h"
#include "monthboard.h"
#include "popfile.h"
#include "seethrough.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QRegion>

namespace {
QString colorCss(const QColor &c)
{
    // HexRgb gives #rrggbb with the alpha dropped, so colours in the style sheets are always
    // opaque.
    return c.name(QColor::HexRgb);
}
} // namespace

void TFClient::SetAllObjColor(const BoardAppearance &appearance)
{
    // Updates are held off while fonts and style sheets change one by one, and the single update()
    // at the end repaints once.
    setUpdatesEnabled(false);
    // Compared before m_appearance is overwritten, so fontChanged fires only when the font really
    // differs.
    const bool newFont = appearance.Font != m_appearance.Font;
    m_appearance = appearance;
    setFont(appearance.Font);
    if (newFont)
        emit fontChanged(appearance.Font);
    applyCellColours();
    // In see-through mode no picture is loaded, so backgroundColour falls back to FormColor; an
    // empty FaceFile also gives a null pixmap.
    m_picture = !m_transparent && !appearance.FaceFile.isEmpty() ? QPixmap(appearance.FaceFile) : QPixmap();
    // AlphaBlendValue 0..255 is mapped to an opacity: e.g. 191 gives 191/255 ≈ 0.75. With N3
    // unchecked the window stays fully opaque.
    setWindowOpacity(m_popFile.action(shell::TrayItem::N3)->isChecked() ? appearance.AlphaBlendValue / 255.0 : 1.0);
    setUpdatesEnabled(true);
    update();
}

QColor TFClient::backgroundColour() const
{
    if (m_picture.isNull())
        return m_appearance.FormColor;
    // Scaling the picture down to one smoothly filtered pixel averages it, giving one colour that
    // stands for the whole picture.
    return m_picture.toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

void TFClient::applyCellColours()
{
    const QString shadow = QStringLiteral("QLabel { color: %1; background: transparent; }");
    // Captions 0 and 6 are the weekend columns and get WeekColor; the other five get OtherColor.
    for (int i = 0; i < 7; ++i) {
        const bool weekend = i == 0 || i == 6;
        QFont f = m_appearance.Font;
        f.setBold(true);
        m_weekdays[i]->setFont(f);
        m_weekdays[i]->setStyleSheet(shadow.arg(colorCss(weekend ? m_appearance.WeekColor : m_appearance.OtherColor)));
    }
    for (DayCellView *cell : m_cells) {
        cell->setFont(m_appearance.Font);
        // The viewport is repainted so that the cell's contents pick up the new font.
        cell->viewport()->update();
    }
    const QString other = colorCss(m_appearance.OtherColor);
    for (QLabel *label : {m_lDate, m_lRong, m_Label2})
        label->setStyleSheet(shadow.arg(other));
    applyPanelFonts();
    for (QLabel *label : {m_lAdd, m_Label5, m_Label4, m_Label6}) {
        // %1 is used twice, so the text and the border share OtherColor; hovering only lightens
        // the background.
        label->setStyleSheet(
            QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 3px; margin: 2px; }"
                           "QLabel:hover { background: rgba(255,255,255,60); }")
                .arg(other));
    }
    m_stBoard->setFont(m_appearance.Font);
    m_stBoard->setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: %1; }"
                                            "QListWidget::item:selected { background: rgba(255,255,255,70); }")
                                 .arg(colorCss(m_appearance.OtherColor)));
    // Items already in the list get OtherColor as their own foreground too, so they match the
    // style sheet's colour.
    for (int i = 0; i < m_stBoard->count(); ++i)
        m_stBoard->item(i)->setForeground(m_appearance.OtherColor);
}

void TFClient::applyPanelFonts()
{
    QFont font = m_appearance.Font;
    font.setBold(true);
    // In the wide panel the bold font is 3 points larger: e.g. a 9-point font becomes 12 points.
    if (!m_compactPanel)
        font.setPointSizeF(font.pointSizeF() + 3);
    for (QLabel *label : {m_lDate, m_lAdd, m_Label5, m_Label4, m_Label6})
        label->setFont(font);
}

void TFClient::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_transparent) {
        // The window colour is see-through: only the texts remain.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        return;
    }
    p.fillRect(rect(), m_appearance.FormColor);
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
    // Thin lines between the cells keep the grid readable over any picture.
    p.setPen(QColor(255, 255, 255, 90));
    for (const QRect &cell : m_geometry.cells)
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    p.drawRect(m_geometry.infoPanel.adjusted(0, 0, -1, -1));
    p.drawRect(m_geometry.announcementPanel.adjusted(0, 0, -1, -1));
}

void TFClient::setTranslucent(bool on)
{
    // Only the check mark and the opacity change; the appearance itself is left as it is.
    m_popFile.action(shell::TrayItem::N3)->setChecked(on);
    setWindowOpacity(on ? m_appearance.AlphaBlendValue / 255.0 : 1.0);
}

void TFClient::setTransparentBackground(bool on)
{
    // The translucent state is saved first because the opacity is forced to 1.0 while the mode
    // changes; the last line restores it.
    const bool translucent = m_popFile.action(shell::TrayItem::N3)->isChecked();
    setWindowOpacity(1.0);
    m_popFile.action(shell::TrayItem::N4)->setChecked(on);
    m_transparent = on;
    // Re-applying the same appearance loads or drops the picture, since SetAllObjColor loads it
    // only outside see-through mode.
    SetAllObjColor(m_appearance);
    if (on)
        updateSeeThroughMask();
    else
        platform::setSeeThrough(this, QRegion());
    update();
    setTranslucent(translucent);
}

void TFClient::updateSeeThroughMask()
{
    // What stays clickable: the texts of the cells, the captions and the panels' labels.
    QRegion opaque;
    for (QLabel *label : m_weekdays)
        opaque += label->geometry();
    for (DayCellView *cell : m_cells) {
        if (!cell->isVisible())
            continue;
        // A cell with a first node counts one row plus one per plan (e.g. 3 plans give 4 rows); a
        // cell without one adds an empty rectangle.
        const int rows = cell->node(0) ? 1 + int(m_model.cell(cell->number()).plans.size()) : 0;
        // Each row is one font line plus 3 pixels, capped at the cell's height: with a 15-pixel
        // line, 4 rows give min(height, 72).
        const int h = cell->fontMetrics().height() + 3;
        opaque += QRect(cell->pos(), QSize(cell->width(), std::min(cell->height(), rows * h)));
    }
    opaque += m_hintPanel->geometry();
    opaque += m_panel8->geometry();
    opaque += m_Label2->geometry();
    platform::setSeeThrough(this, opaque);
}

void TFClient::setFullScreenCell(bool on)
{
    // Both N13 and N16 mirror this one state.
    m_fullScreen = on;
    m_popFile.action(shell::TrayItem::N13)->setChecked(on);
    m_popFile.action(shell::TrayItem::N16)->setChecked(on);
    // Without a chosen tree, only the flag and the check marks change.
    if (!m_theTree) {
        update();
        return;
    }
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(!on || child == m_theTree || child == m_Label2);
    if (m_theTree == m_stBoard) {
        if (on) {
            m_stBoard->setParent(this);
            // The list fills the window except for 20 pixels at the bottom.
            m_stBoard->setGeometry(rect().adjusted(0, 0, 0, -20));
            m_stBoard->show();
        } else {
            // Put back into m_panel8 and marked narrow before layOut places it.
            m_stBoard->setParent(m_panel8);
            m_stBoardNarrow = true;
            m_stBoard->show();
        }
    }
    if (!on) {
        m_Gauge->setVisible(false);
        m_hintPanel->show();
        // The gauge is hidden and the login-dependent state is restored from the tray's login
        // flag.
        setLoggedIn(m_popFile.isLoggedIn());
    }
    layOut();
    // Raised after layOut so the tree stays on top of its siblings.
    m_theTree->raise();
    update();
}

void TFClient::setScrollBars(bool on)
{
    m_scrollBars = on;
    m_popFile.action(shell::TrayItem::N77)->setChecked(on);
    for (DayCellView *cell : m_cells)
        cell->setScrollBarsShown(on);
    // While on, the list's bar appears only when needed; while off, it never appears.
    m_stBoard->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
