/*
 * Draws a frameless, always-on-top alert that never takes the focus, with a white-to-grey
 * gradient, an icon, a bold title cut to two lines and an underlined message. start places it in
 * its slot and runs a 30 ms timer whose ThreadFunc advances an AlertMotion and moves the window to
 * its top. A left-button release on the window or a label emits clicked.
 */
#include "msgform.h"

#include "texts.h"

#include <QMouseEvent>
#include <QPainter>

namespace shell {

namespace {
constexpr QRgb kStartColor = 0xFFFFFF;
constexpr QRgb kEndColor = 0xD2D2D2;
constexpr QRgb kFrameColor = 0x777777;

// Linear blend by integer division: from 255 to 210 over width 183, column 91 gives 233 and the
// last column 211, so the end value itself is not reached.
int channelAt(int start, int end, int x, int width)
{
    return start + x * (end - start) / width;
}

// The longest start of text, ended by "…", that fits the box when wrapped: a long title is
// visibly shortened instead of losing its last line.
QString fitted(const QString &text, const QFont &font, const QSize &box)
{
    // A measuring height of 10000 lets only the width wrap the text; the wrapped height decides.
    const QFontMetrics metrics(font);
    const auto fits = [&](const QString &candidate) {
        return metrics.boundingRect(QRect(QPoint(0, 0), QSize(box.width(), 10000)), Qt::TextWordWrap, candidate)
                   .height()
            <= box.height();
    };
    if (fits(text))
        return text;
    // One character plus the ellipsis is the shortest candidate; if none fits, only the ellipsis
    // is returned.
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString candidate = text.left(n).trimmed() + QChar(0x2026);
        if (fits(candidate))
            return candidate;
    }
    return QString(QChar(0x2026));
}
} // namespace

TMsgForm::TMsgForm(const QString &title, const QString &text, const QPixmap &icon, AlertTarget target, bool autoClose,
                   const QFont &font, int base)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_lblTitle(new QLabel(this))
    , m_lblMsg(new QLabel(this))
    , m_Image1(new QLabel(this))
    , m_target(target)
    , m_autoClose(autoClose)
{
    setObjectName(QStringLiteral("MsgForm"));
    // Closing deletes the form, whose destroyed signal frees its slot in Alerts.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(texts::text(base, 278));
    setFixedSize(kAlertSize);
    setFont(font);
    setCursor(Qt::PointingHandCursor);

    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(13);
    m_lblTitle->setFont(titleFont);
    // Two whole lines of the title's font, whatever its line spacing (CJK fonts need more than
    // their pixel size), above the message at 46.
    const int titleHeight = std::min(2 * QFontMetrics(titleFont).lineSpacing(), 38);
    m_lblTitle->setGeometry(48, 46 - titleHeight, 128, titleHeight);
    // Fitting reads the label size, so the geometry must be set first.
    m_lblTitle->setText(fitted(title, titleFont, m_lblTitle->size()));
    m_lblTitle->setToolTip(title);
    m_lblTitle->setWordWrap(true);
    m_lblTitle->setStyleSheet(QStringLiteral("color: #1f2d3d;"));

    QFont msgFont = font;
    msgFont.setUnderline(true);
    m_lblMsg->setFont(msgFont);
    m_lblMsg->setText(text);
    m_lblMsg->setWordWrap(true);
    m_lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblMsg->setGeometry(11, 46, 161, 75); // room for four lines: the alert of the day has them
    m_lblMsg->setStyleSheet(QStringLiteral("color: #0b4f9c;"));

    m_Image1->setPixmap(icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_Image1->setGeometry(10, 10, 32, 32);
    // Clicks on the labels reach eventFilter and count as a click on the alert.
    for (QLabel *label : {m_lblTitle, m_lblMsg, m_Image1})
        label->installEventFilter(this);

    m_timer.setInterval(kAlertStepMs);
    connect(&m_timer, &QTimer::timeout, this, &TMsgForm::ThreadFunc);
    DrawBk();
}

TMsgForm::~TMsgForm()
{
    m_timer.stop();
}

void TMsgForm::start(const QRect &workArea, int slot, int showMs)
{
    const QPoint at = AlertSlots::startPosition(workArea, size(), slot);
    move(at);
    // ThreadFunc does nothing until this motion exists.
    m_motion = std::make_unique<AlertMotion>(workArea, size(), at.y(), m_autoClose, showMs);
    show();
    raise();
    m_timer.start();
}

void TMsgForm::ThreadFunc()
{
    if (!m_motion)
        return;
    const bool moving = m_motion->step();
    if (m_motion->top() != y())
        move(x(), m_motion->top());
    if (moving)
        return;
    // Stops when step reports no more movement: a shown alert that stays, or a finished one that
    // is then closed.
    m_timer.stop();
    if (m_motion->shouldClose())
        close();
}

void TMsgForm::DrawBk()
{
    const int w = width();
    QImage bmp(size(), QImage::Format_RGB888);
    // Each column gets one colour, so the gradient runs left to right.
    for (int x = 0; x < w; ++x) {
        const QColor c(channelAt(qRed(kStartColor), qRed(kEndColor), x, w),
                       channelAt(qGreen(kStartColor), qGreen(kEndColor), x, w),
                       channelAt(qBlue(kStartColor), qBlue(kEndColor), x, w));
        for (int y = 0; y < height(); ++y)
            bmp.setPixelColor(x, y, c);
    }
    QPainter p(&bmp);
    p.setPen(QColor(Qt::white));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(QColor(kFrameColor));
    p.drawLine(0, height() - 1, w - 1, height() - 1);
    p.drawLine(w - 1, 0, w - 1, height() - 1);
    p.drawRect(QRect(QPoint(0, 0), size()).adjusted(0, 0, -1, -1));
    // Kept so paintEvent only copies it.
    m_Bmp = bmp;
    update();
}

void TMsgForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_Bmp);
}

void TMsgForm::resizeEvent(QResizeEvent *)
{
    DrawBk();
}

void TMsgForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(this);
}

bool TMsgForm::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit clicked(this);
        // Returning true consumes the release so it does not also reach the form's own handler;
        // other events go through.
        return true;
    }
    return false;
}

} // namespace shell
