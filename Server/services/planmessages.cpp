/*
 * Builds system messages from numbered texts in the recipient's language. systemMessage fills the
 * sender text, recipient and send time that both kinds share. notice titles the message with the
 * notice text and puts the plan's title and id in it; monthSummary adds a month title and five
 * counts.
 */
#include "planmessages.h"

#include "texts.h"
#include "wiredate.h"

#include <QStringList>

namespace planmessages {

namespace {

constexpr int kSystemSender = 329;
constexpr int kMonth = 20;
constexpr int kStatusReport = 281;
constexpr int kToDo = 28;
constexpr int kDoing = 29;
constexpr int kDone = 30;
constexpr int kStopped = 285;
constexpr int kTotal = 286;

TCBMsg systemMessage(int language, int toId, const QDateTime &now)
{
    TCBMsg message{};
    // The sender field holds a text rather than a user id, so it follows the language.
    message.FromObj.set(texts::text(language, kSystemSender));
    message.toObj = toId;
    message.SendDateTime = toWireDate(now);
    return message;
}

QString countText(int language, int textNumber, qint64 count)
{
    // Label text, a colon and the count, so a count of 3 ends in ":3".
    return texts::text(language, textNumber) + u':' + QString::number(count);
}

} // namespace

TCBMsg notice(int language, Notice title, int toId, const TCBPlan &plan, const QDateTime &now)
{
    TCBMsg message = systemMessage(language, toId, now);
    message.Title.set(texts::text(language, title));
    message.Content.assign(plan.Title);
    message.Planid = plan.id;
    return message;
}

TCBMsg monthSummary(int language, int userId, int month, const MonthCounts &counts, const QDateTime &now)
{
    TCBMsg message = systemMessage(language, userId, now);
    // Languages written with spaces join the title parts with a space and the counts with ", ";
    // others join them with nothing between.
    const bool spaced = texts::writtenWithSpaces(language);
    const QStringList title{QString::number(month), texts::text(language, kMonth),
                            texts::text(language, kStatusReport)};
    message.Title.set(title.join(spaced ? QStringLiteral(" ") : QString()));
    const QStringList content{countText(language, kToDo, counts.noDo), countText(language, kDoing, counts.doing),
                              countText(language, kDone, counts.done), countText(language, kStopped, counts.stop),
                              countText(language, kTotal, counts.all)};
    message.Content.set(content.join(spaced ? QStringLiteral(", ") : QString()));
    message.TypeID = -1;
    return message;
}

} // namespace planmessages
