// Pictures of the calendar subscription window for scripts/screenshots.sh: the address just made
// (calendar-subscription-<lang>.png) and one made in another session
// (calendar-subscription-hidden-<lang>.png), saved in OUTDIR. Usage: calendargallery OUTDIR zh|en
#include "calendarsubscription.h"
#include "subscriptionwindow.h"
#include "texts.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The application is built before the arguments are checked; with fewer than two arguments the
    // exit code is 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: calendargallery OUTDIR zh|en\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString lang = QString::fromLatin1(argv[2]);
    // Any language other than zh selects the English table.
    const int base = lang == QLatin1String("zh") ? texts::SimplifiedChinese : texts::English;

    // The send callback only reports success and sends nothing, so the answers are fed in by hand
    // below.
    CalendarSubscription made([](int) { return true; });
    made.setServerHost(QStringLiteral("plans.example.lan"));
    made.open(true);
    TCBCalendarToken answer{};
    // A full answer with port and token gives the "address just made" picture; the hidden one gets
    // only Result 1.
    answer.Result = 2;
    answer.Port = 12540;
    answer.Token.set(QStringLiteral("3f9c2a7e5b1d4c8a9e6f0b2d7a4c1e58"));
    made.answer(answer);
    CalendarSubscription hidden([](int) { return true; });
    hidden.open(true);
    answer = {};
    answer.Result = 1;
    hidden.answer(answer);

    SubscriptionWindow shown(base, made);
    SubscriptionWindow other(base, hidden);
    shown.show();
    other.show();
    // The grab waits 500 ms so both windows are laid out and painted first; the exit code is 0
    // only if both files were saved.
    QTimer::singleShot(500, &app, [&] {
        // The && skips the second save when the first one fails.
        const bool saved = shown.grab().save(out.filePath(QStringLiteral("calendar-subscription-%1.png").arg(lang)))
                           && other.grab().save(out.filePath(QStringLiteral("calendar-subscription-hidden-%1.png").arg(lang)));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
