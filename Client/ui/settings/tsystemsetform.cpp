/*
 * Provides the system settings dialog with five tabs (server, proxy, alerts, start-up, skins) and
 * OK, Cancel and About buttons. Each show reloads a SettingsForm from the stored settings into the
 * widgets. OK reads the widgets back, checks them, writes the autostart entry, saves, applies the
 * chosen skin and offers to reconnect if the connection changed. Picking a skin in the list
 * previews it at once, and Cancel puts back the stored skin. The static helpers apply the current
 * skin and re-save stored settings without showing the dialog.
 */
#include "tsystemsetform.h"

#include "autostart.h"
#include "clientcore.h"
#include "eventsound.h"
#include "pathfield.h"
#include "skinapply.h"
#include "skinlist.h"
#include "usercopy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The executable's base name serves as the autostart entry name.
QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

// "声音文件(*.wav)|*.wav" as a file dialog filter.
QString dialogFilter(const QString &text)
{
    // Splits at '|': "声音文件(*.wav)|*.wav" becomes "声音文件(*.wav) (*.wav)"; text without a '|' is
    // returned as its name alone.
    const QString name = text.section(u'|', 0, 0);
    const QString pattern = text.section(u'|', 1, 1);
    return pattern.isEmpty() ? name : name + QStringLiteral(" (") + pattern + u')';
}

} // namespace

TSystemSetForm::TSystemSetForm(DialogContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("SystemSetForm"));
    // The tab order must match the five text numbers in loadTexts.
    m_pages->addTab(buildServerPage(), QString());
    m_pages->addTab(buildProxyPage(), QString());
    m_pages->addTab(buildAlertPage(), QString());
    m_pages->addTab(buildStartPage(), QString());
    m_pages->addTab(buildSkinPage(), QString());
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_about = new QPushButton(this);
    m_about->setObjectName(QStringLiteral("BTAbout"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_about);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TSystemSetForm::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TSystemSetForm::cancelClick);
    connect(m_about, &QPushButton::clicked, this, &TSystemSetForm::aboutRequested);

    // The skin list: every skin folder, the current one chosen and applied again.
    const ClientPaths &paths = m_context.core.paths();
    // m_skins is created in buildSkinPage, so this must come after the pages are built.
    // applySkinClick applies the current skin again and rewrites it as current.
    m_skins->addItems(settingsdialog::skinNames(paths));
    m_skins->setCurrentText(settingsdialog::currentSkinName(paths));
    applySkinClick();
    // Choosing a skin only previews it; nothing is saved until OK or Apply.
    connect(m_skins, &QComboBox::textActivated, this,
            [this](const QString &name) { applySkinLook(settingsdialog::readSkin(m_context.core.paths(), name)); });
    loadTexts();
}

QWidget *TSystemSetForm::buildServerPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_host = new QLineEdit(page);
    m_host->setObjectName(QStringLiteral("EDHostName"));
    m_port = new QLineEdit(page);
    m_port->setObjectName(QStringLiteral("EDServerPort"));
    auto *hostLabel = new QLabel(page);
    auto *portLabel = new QLabel(page);
    m_labels << qMakePair(hostLabel, 606) << qMakePair(portLabel, 230);
    form->addRow(hostLabel, m_host);
    form->addRow(portLabel, m_port);
    return page;
}

QWidget *TSystemSetForm::buildProxyPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_proxyCategory = new QComboBox(page);
    m_proxyCategory->setObjectName(QStringLiteral("CBProxyCategory"));
    // Five empty entries whose index is the proxy category; loadTexts names them with texts 609 to
    // 613.
    for (int n = 0; n < 5; ++n)
        m_proxyCategory->addItem(QString());
    m_proxyAddress = new QLineEdit(page);
    m_proxyPort = new QLineEdit(page);
    m_proxyUser = new QLineEdit(page);
    m_proxyPassword = new QLineEdit(page);
    m_proxyPassword->setEchoMode(QLineEdit::Password);
    const int texts[] = {608, 614, 615, 189, 190};
    QWidget *fields[] = {m_proxyCategory, m_proxyAddress, m_proxyPort, m_proxyUser, m_proxyPassword};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(page);
        m_labels << qMakePair(label, texts[i]);
        form->addRow(label, fields[i]);
    }
    connect(m_proxyCategory, &QComboBox::activated, this, &TSystemSetForm::CBProxyCategoryChange);
    return page;
}

QWidget *TSystemSetForm::buildAlertPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_msgTime = new QSpinBox(page);
    m_msgTime->setObjectName(QStringLiteral("UDMsgTime"));
    m_msgTime->setRange(settingsdialog::kMsgTimeMin, settingsdialog::kMsgTimeMax);
    // Changed by its up-down buttons only.
    m_msgTime->findChild<QLineEdit *>()->setReadOnly(true);
    // Each change is passed on at once, before OK, as a live alert-time update.
    connect(m_msgTime, &QSpinBox::valueChanged, this, &TSystemSetForm::msgTimeChanged);
    m_sound = new PathField(page);
    m_sound->setObjectName(QStringLiteral("EDSound"));
    m_soundFolder = new QToolButton(page);
    m_soundFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_soundPlay = new QToolButton(page);
    m_soundPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    auto *soundRow = new QHBoxLayout;
    soundRow->addWidget(m_sound, 1);
    soundRow->addWidget(m_soundFolder);
    soundRow->addWidget(m_soundPlay);
    m_dontPlaySound = new QCheckBox(page);
    m_dontPlaySound->setObjectName(QStringLiteral("CBDontPlaySound"));
    auto *timeLabel = new QLabel(page);
    auto *soundLabel = new QLabel(page);
    m_labels << qMakePair(timeLabel, 621) << qMakePair(soundLabel, 622);
    form->addRow(timeLabel, m_msgTime);
    form->addRow(soundLabel, soundRow);
    form->addRow(QString(), m_dontPlaySound);
    connect(m_dontPlaySound, &QCheckBox::toggled, this, &TSystemSetForm::soundControlsFollow);
    connect(m_soundFolder, &QToolButton::clicked, this, &TSystemSetForm::chooseSound);
    connect(m_soundPlay, &QToolButton::clicked, this,
            [this] { util::PlayEventSound(m_context.core.paths().soundFile(m_sound->path())); });
    return page;
}

QWidget *TSystemSetForm::buildStartPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_autoStart = new QCheckBox(page);
    m_autoStart->setObjectName(QStringLiteral("CBAutoStart"));
    m_interval = new QLineEdit(page);
    m_interval->setObjectName(QStringLiteral("EDAutoConnectInterval"));
    m_dontAutoConnect = new QCheckBox(page);
    m_dontAutoConnect->setObjectName(QStringLiteral("CBDontAutoConnect"));
    auto *intervalLabel = new QLabel(page);
    m_labels << qMakePair(intervalLabel, 620);
    form->addRow(QString(), m_autoStart);
    form->addRow(intervalLabel, m_interval);
    form->addRow(QString(), m_dontAutoConnect);
    // The retry interval cannot be edited while automatic connection is off.
    connect(m_dontAutoConnect, &QCheckBox::toggled, m_interval, &QWidget::setDisabled);
    return page;
}

QWidget *TSystemSetForm::buildSkinPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *frame = new QGroupBox(page);
    frame->setObjectName(QStringLiteral("SkinFrame"));
    auto *form = new QFormLayout(frame);
    m_skins = new QComboBox(frame);
    m_skins->setObjectName(QStringLiteral("CBSkins"));
    // Editable, so a skin name can also be typed; applySkinClick ignores names that have no ini
    // file.
    m_skins->setEditable(true);
    m_applySkin = new QPushButton(frame);
    auto *label = new QLabel(frame);
    m_labels << qMakePair(label, 235);
    form->addRow(label, m_skins);
    form->addRow(QString(), m_applySkin);
    layout->addWidget(frame);
    layout->addStretch();
    connect(m_applySkin, &QPushButton::clicked, this, &TSystemSetForm::applySkinClick);
    return page;
}

void TSystemSetForm::loadTexts()
{
    setWindowTitle(m_context.text(193));
    const int pageTexts[] = {601, 602, 603, 604, 605};
    // Relies on having at most five pages, the size of pageTexts.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabText(i, m_context.text(pageTexts[i]));
    // The 16 pixels of extra width keep every tab title visible without scroll arrows.
    m_pages->setMinimumWidth(m_pages->tabBar()->sizeHint().width() + 16);
    for (const auto &[label, n] : m_labels)
        label->setText(m_context.text(n));
    for (int i = 0; i < m_proxyCategory->count(); ++i)
        m_proxyCategory->setItemText(i, m_context.text(609 + i));
    m_soundFolder->setToolTip(m_context.text(625));
    m_soundPlay->setToolTip(m_context.text(624));
    m_dontPlaySound->setText(m_context.text(618));
    m_autoStart->setText(m_context.text(617));
    m_dontAutoConnect->setText(m_context.text(619));
    findChild<QGroupBox *>(QStringLiteral("SkinFrame"))->setTitle(m_context.text(233));
    m_applySkin->setText(m_context.text(234));
    m_ok->setText(m_context.text(623));
    m_cancel->setText(m_context.text(91));
    m_about->setText(m_context.text(250));
}

void TSystemSetForm::showEvent(QShowEvent *event)
{
    // Each show reloads the stored values, so edits left after a Cancel are discarded.
    loadTexts();
    setForm(settingsdialog::loadSettingsForm(
        m_context.core.settings(), m_context.core.paths(),
        platform::hasAutostartEntry(programName(), QCoreApplication::applicationFilePath())));
    if (m_context.userFont)
        applyUserFont(this, m_context.userFont());
    QDialog::showEvent(event);
}

SettingsForm TSystemSetForm::form() const
{
    SettingsForm form;
    form.hostName = m_host->text();
    form.serverPort = m_port->text();
    form.proxyCategory = TProxyCategory(m_proxyCategory->currentIndex());
    form.proxyAddress = m_proxyAddress->text();
    form.proxyPort = m_proxyPort->text();
    form.proxyUsername = m_proxyUser->text();
    form.proxyPassword = m_proxyPassword->text();
    form.autoStart = m_autoStart->isChecked();
    form.soundFile = m_sound->path();
    form.dontPlaySound = m_dontPlaySound->isChecked();
    form.autoConnectInterval = m_interval->text();
    form.dontAutoConnect = m_dontAutoConnect->isChecked();
    form.msgTime = m_msgTime->value();
    return form;
}

void TSystemSetForm::setForm(const SettingsForm &form)
{
    m_host->setText(form.hostName);
    m_port->setText(form.serverPort);
    m_proxyCategory->setCurrentIndex(int(form.proxyCategory));
    // setCurrentIndex does not emit activated, so the field state is updated by hand. This also
    // overwrites the proxy port with the category default, which is why the stored port is set
    // after it.
    CBProxyCategoryChange();
    m_proxyAddress->setText(form.proxyAddress);
    m_proxyPort->setText(form.proxyPort);
    m_proxyUser->setText(form.proxyUsername);
    m_proxyPassword->setText(form.proxyPassword);
    m_autoStart->setChecked(form.autoStart);
    m_sound->setPath(form.soundFile);
    m_dontPlaySound->setChecked(form.dontPlaySound);
    // setChecked may not emit toggled if the state is unchanged, so the sound controls are synced
    // explicitly.
    soundControlsFollow();
    m_interval->setText(form.autoConnectInterval);
    m_dontAutoConnect->setChecked(form.dontAutoConnect);
    m_interval->setDisabled(form.dontAutoConnect);
    // Blocking signals keeps the load from emitting msgTimeChanged.
    const QSignalBlocker quiet(m_msgTime);
    m_msgTime->setValue(form.msgTime);
}

void TSystemSetForm::CBProxyCategoryChange()
{
    const auto category = TProxyCategory(m_proxyCategory->currentIndex());
    const bool enabled = settingsdialog::proxyFieldsEnabled(category);
    for (QWidget *field : {static_cast<QWidget *>(m_proxyAddress), static_cast<QWidget *>(m_proxyPort),
                           static_cast<QWidget *>(m_proxyUser), static_cast<QWidget *>(m_proxyPassword)}) {
        field->setEnabled(enabled);
        // Each field's label in the proxy page's form is enabled or disabled together with the
        // field.
        if (auto *form = qobject_cast<QFormLayout *>(m_proxyAddress->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(field))
                label->setEnabled(enabled);
    }
    // Every category change resets the proxy port to that category's default.
    m_proxyPort->setText(settingsdialog::proxyPortFor(category));
}

void TSystemSetForm::soundControlsFollow()
{
    const bool on = !m_dontPlaySound->isChecked();
    m_sound->setEnabled(on);
    m_soundFolder->setEnabled(on);
    m_soundPlay->setEnabled(on);
}

void TSystemSetForm::chooseSound()
{
    // The file dialog is non-modal and deletes itself on close; only an existing file can be
    // picked.
    auto *dialog = new QFileDialog(this, QString(), QString(), dialogFilter(m_context.text(236)));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        const QString folder = m_context.core.paths().SoundPath;
        // The picked file is copied into the sound folder. An empty name means the copy failed,
        // and the field keeps its old path.
        const QString name = settingsdialog::copyIntoFolder(file, folder);
        if (!name.isEmpty())
            m_sound->setPath(folder + u'/' + name);
    });
    dialog->open();
}

void TSystemSetForm::BitBtn1Click()
{
    const SettingsForm entered = form();
    // A nonzero result is a text number to show; nothing is saved then.
    if (const int problem = settingsdialog::checkSettingsForm(entered)) {
        showMessage(this, m_context, problem);
        return;
    }
    if (entered.autoStart) {
        const QString program = QCoreApplication::applicationFilePath();
        platform::writeAutostartEntry(programName(), m_context.text(8), program);
    } else {
        platform::removeAutostartEntry(programName());
    }
    ClientCore &core = m_context.core;
    // Compared before saving, because saving overwrites the values it compares against.
    const bool changed = settingsdialog::connectionChanged(entered, core.config(), core.settings());
    settingsdialog::saveSettingsForm(entered, core.settings(), core.config());
    emit msgTimeChanged(entered.msgTime);
    // Saving also applies the skin in the list and records it as current.
    applySkinClick();
    // Accept comes first; afterSave then shows its question over the parent.
    accept();
    afterSave(changed);
}

void TSystemSetForm::afterSave(bool connectionChanged)
{
    ClientCore &core = m_context.core;
    // Nothing more happens if the connection is unchanged or the client is idle.
    if (!connectionChanged || core.sessionState() == SessionState::Idle)
        return;
    // Logs out, then asks with text 136 whether to send the identity again using the new settings.
    core.ClientLogout();
    DialogContext context = m_context;
    showMessage(
        parentWidget(), context, 136, QMessageBox::Question, 113,
        [&core](QMessageBox::StandardButton answer) {
            if (answer == QMessageBox::Yes)
                core.SendIdentity();
        },
        QMessageBox::Yes | QMessageBox::No);
}

void TSystemSetForm::applySkinClick()
{
    const ClientPaths &paths = m_context.core.paths();
    const QString name = m_skins->currentText().trimmed();
    // A skin without an ini file is neither applied nor recorded as current.
    if (settingsdialog::skinIniPath(paths, name).isEmpty())
        return;
    applySkinLook(settingsdialog::readSkin(paths, name));
    settingsdialog::writeCurrentSkinName(paths, name);
}

void TSystemSetForm::cancelClick()
{
    // Undoes any preview from the skin list by re-applying the stored skin.
    applyCurrentSkin(m_context.core.paths());
    reject();
}

void TSystemSetForm::applyCurrentSkin(const ClientPaths &paths)
{
    const QString name = settingsdialog::currentSkinName(paths);
    if (!settingsdialog::skinIniPath(paths, name).isEmpty())
        applySkinLook(settingsdialog::readSkin(paths, name));
}

void TSystemSetForm::saveWithoutShowing(DialogContext &context, QWidget *parent)
{
    ClientCore &core = context.core;
    const SettingsForm stored = settingsdialog::loadSettingsForm(
        core.settings(), core.paths(),
        platform::hasAutostartEntry(programName(), QCoreApplication::applicationFilePath()));
    // Stored values that fail the check show the message over parent and are left unsaved.
    if (const int problem = settingsdialog::checkSettingsForm(stored)) {
        showMessage(parent, context, problem);
        return;
    }
    // Values that pass are written back to the settings and the session configuration.
    settingsdialog::saveSettingsForm(stored, core.settings(), core.config());
}
