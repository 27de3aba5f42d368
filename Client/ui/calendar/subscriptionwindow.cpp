/*
 * Builds the subscription window and redraws it from CalendarSubscription's state each time the
 * subscription emits changed. The address field, the copy button and the QR code carry content
 * only in the Shown state, while regenerate is enabled in the Shown, Hidden and Failed states. The
 * window changes the subscription only through regenerate; the copy button puts the address on the
 * clipboard.
 */
#include "subscriptionwindow.h"

#include "qrimage.h"
#include "texts.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int kCaptionText = 493;
constexpr int kAddressText = 590;
constexpr int kCopyText = 591;
constexpr int kRegenerateText = 592;
constexpr int kCopiedText = 599;
constexpr int kQrScale = 4;
constexpr int kQrSide = 45 * kQrScale; // room for the codes an address of this length needs
} // namespace

SubscriptionWindow::SubscriptionWindow(int languageBase, CalendarSubscription &subscription, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_languageBase(languageBase)
    , m_subscription(subscription)
    , m_address(new QLineEdit)
    , m_copy(new QPushButton(text(kCopyText)))
    , m_regenerate(new QPushButton(text(kRegenerateText)))
    , m_qr(new QLabel)
    , m_note(new QLabel)
{
    // Any '…' in the caption text is dropped from the window title.
    setWindowTitle(text(kCaptionText).remove(u'…'));
    m_address->setReadOnly(true);
    m_address->setMinimumWidth(420);
    m_qr->setFixedSize(kQrSide, kQrSide);
    m_qr->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);

    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(m_address, 1);
    addressRow->addWidget(m_copy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_regenerate);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text(kAddressText)));
    layout->addLayout(addressRow);
    layout->addWidget(m_qr, 0, Qt::AlignHCenter);
    layout->addWidget(m_note);
    layout->addLayout(buttons);

    connect(m_copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(m_subscription.address());
        // The button keeps the copied text until showState sets the copy text again.
        m_copy->setText(text(kCopiedText));
    });
    connect(m_regenerate, &QPushButton::clicked, this, [this] { m_subscription.regenerate(); });
    connect(&m_subscription, &CalendarSubscription::changed, this, &SubscriptionWindow::showState);
    // Called once here so the window opens showing the current state.
    showState();
}

QString SubscriptionWindow::text(int n) const
{
    return texts::text(m_languageBase, n);
}

void SubscriptionWindow::showState()
{
    using State = CalendarSubscription::State;
    const State state = m_subscription.state();
    const bool shown = state == State::Shown;
    m_address->setText(shown ? m_subscription.address() : QString());
    // Starting at 0 keeps the beginning of a long address in view.
    m_address->setCursorPosition(0);
    m_copy->setEnabled(shown);
    // Resetting the label undoes the copied text after any state change.
    m_copy->setText(text(kCopyText));
    m_regenerate->setEnabled(state == State::Shown || state == State::Hidden || state == State::Failed);
    const QImage code = shown ? qrImage(m_subscription.address(), kQrScale) : QImage();
    // A null image (text too long for a QR code) leaves the label empty; otherwise the code is
    // scaled to the label's fixed square size.
    m_qr->setPixmap(code.isNull() ? QPixmap() : QPixmap::fromImage(code.scaled(m_qr->size(), Qt::KeepAspectRatio)));
    m_qr->setVisible(shown);
    // noteText gives a text number, which is turned into this window's language.
    m_note->setText(text(m_subscription.noteText()));
}
