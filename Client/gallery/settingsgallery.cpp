// Pictures of the settings, account, colour and shared-file windows for scripts/screenshots.sh:
// a client of its own logs in with its remembered password, shares a file, then opens each
// window in turn and saves it as OUTDIR/<subject>-<lang>.png.
#include "clientcore.h"
#include "colourwindows.h"
#include "fileupload.h"
#include "filewindows.h"
#include "monthboard.h"
#include "settingswindows.h"
#include "shellcontext.h"
#include "shellcontroller.h"
#include "tfclient.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

struct Subject {
    QString name;
    shell::Window window;
    int page = -1;
    std::optional<shell::Window> from{}; // a window opened first, the subject over it; the picture shows both
};

class Gallery : public QObject
{
public:
    Gallery(ClientCore &core, shell::WindowOpeners &openers, QString out, QString lang, QStringList sharedFiles)
        : m_core(core)
        , m_openers(openers)
        , m_out(std::move(out))
        , m_lang(std::move(lang))
        , m_sharedFiles(std::move(sharedFiles))
    {
        using enum shell::Window;
        const char *pages[] = {"server", "proxy", "alerts", "startup", "style"};
        m_subjects.append({QStringLiteral("login"), TLoginForm});
        for (int i = 0; i < 5; ++i)
            m_subjects.append({QStringLiteral("settings-") + QString::fromLatin1(pages[i]), TSystemSetForm, i});
        m_subjects.append({QStringLiteral("account"), TChangeNameAndPasswordForm});
        m_subjects.append({QStringLiteral("about"), TAboutForm});
        m_subjects.append({QStringLiteral("user-detail"), TFUserDetail});
        m_subjects.append({QStringLiteral("colour"), TFColor});
        m_subjects.append({QStringLiteral("file-list"), TFFileList});
        m_subjects.append({QStringLiteral("file-upload"), TFFileUp});
        m_subjects.append({QStringLiteral("login-settings"), TSystemSetForm, 0, TLoginForm});
        m_subjects.append({QStringLiteral("file-list-upload"), TFFileUp, -1, TFFileList});
    }

    // Shares the files one after the other, then takes the pictures.
    void start()
    {
        if (m_sharedFiles.isEmpty() || !m_core.Me()) {
            QTimer::singleShot(1500, this, [this] { next(); });
            return;
        }
        const QString local = m_sharedFiles.takeFirst();
        const QString stored = files::storedFileName(QDateTime::currentDateTime());
        connect(
            &m_core, &ClientCore::transferFinished, this,
            [this, local, stored](bool ok) {
                if (ok) {
                    const files::UploadedFile file{local, stored, QFileInfo(local).size()};
                    const Employee *me = m_core.Me();
                    m_core.sendAddFile(files::buildFileRecord(files::Everybody, {}, {}, file,
                                                              QFileInfo(local).completeBaseName(), me->ID,
                                                              me->Name.text(), QDateTime::currentDateTime()));
                }
                QTimer::singleShot(300, this, [this] { start(); });
            },
            Qt::SingleShotConnection);
        m_core.uploadFile(local, stored);
    }

private:
    void next()
    {
        if (m_index >= m_subjects.size()) {
            QCoreApplication::quit();
            return;
        }
        const Subject &subject = m_subjects.at(m_index);
        const Employee *me = m_core.Me();
        QWidget *opener = subject.from ? m_openers.open(*subject.from) : nullptr;
        if (opener) {
            opener->adjustSize();
            opener->move(40, 40);
        }
        QWidget *window = m_openers.open(subject.window, me ? QVariant(me->ID) : QVariant(), opener);
        if (!window) {
            ++m_index;
            next();
            return;
        }
        if (auto *tabs = window->findChild<QTabWidget *>(); tabs && subject.page >= 0)
            tabs->setCurrentIndex(subject.page);
        if (!opener) {
            window->adjustSize();
            window->move(40, 40);
        }
        QTimer::singleShot(900, this, [this, window, opener, subject] {
            const QString path = m_out + u'/' + subject.name + u'-' + m_lang + QStringLiteral(".png");
            if (opener) {
                // The screen as the user sees it: which window lies over which.
                const QRect both = opener->frameGeometry().united(window->frameGeometry()).adjusted(-8, -8, 8, 8);
                window->screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height()).save(path);
            } else {
                window->grab().save(path);
            }
            std::printf("screenshots: %s\n", qPrintable(path));
            for (QWidget *shown : {window, opener}) {
                if (!shown)
                    continue;
                shown->hide();
                if (shown->testAttribute(Qt::WA_DeleteOnClose))
                    shown->deleteLater();
            }
            ++m_index;
            QTimer::singleShot(200, this, [this] { next(); });
        });
    }

    ClientCore &m_core;
    shell::WindowOpeners &m_openers;
    QString m_out;
    QString m_lang;
    QStringList m_sharedFiles;
    QList<Subject> m_subjects;
    int m_index = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vellum"));
    QCoreApplication::setApplicationName(QStringLiteral("Client"));
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: settingsgallery OUTDIR zh|en [FILE-TO-SHARE...]\n");
        return 2;
    }
    ClientCore core;
    board::MonthBoard model;
    shell::ShellController shell;
    TFClient board(model, shell.popFile());
    shell.setBoard(&board);
    BoardAppearance look;
    look.Font = QFont(QStringLiteral("Noto Sans CJK SC"), 9);
    // The board shows its picture as the program's board does.
    look.FaceFile = core.paths().pictureFile(look.Face);
    board.SetAllObjColor(look);
    board.resize(TFClient::kDesignSize);
    shell.openers().userFont = [&board] { return board.appearance().Font; };
    shell::ShellContext context(shell.openers(), core);
    context.board = &board;
    context.rebuildBoard = [&model] { model.setQueryDate(0); };
    settingsui::registerWindows(context);
    colourui::registerWindows(context);
    filesui::registerWindows(context);
    Gallery gallery(core, shell.openers(), args.at(1), args.at(2), args.mid(3));
    bool started = false;
    auto begin = [&] {
        if (!started) {
            started = true;
            gallery.start();
        }
    };
    QObject::connect(&core, &ClientCore::loggedIn, &app, [&] { QTimer::singleShot(1500, &app, begin); });
    QTimer::singleShot(15000, &app, begin);
    core.start();
    board.Language(core.language());
    shell.popFile().Language(core.language());
    return app.exec();
}
