#include "userpresence.h"

#include "gbk.h"
#include "listtext.h"
#include "texts.h"

namespace {

QString cutBytes(const QString &text, int maxBytes)
{
    // Cut by bytes, but never inside a double-byte character: this text is shown, not sent.
    const QByteArray bytes = gbk::encode(text);
    return bytes.size() <= maxBytes ? text : gbk::decode(bytes.left(gbk::wholeCharPrefix(bytes, maxBytes)));
}

int stateImage(const QString &state, int base)
{
    const auto is = [&](int n) { return state.compare(texts::text(base, n), Qt::CaseInsensitive) == 0; };
    if (is(75))
        return 7;
    if (is(76) || is(79) || is(81))
        return 9;
    return 8;
}

} // namespace

UserPresence UpdateListViewStates(const Employee &user, int languageBase)
{
    const QString name = user.Name.text();
    const QString state = user.State.text();
    const QString job = util::GetJobName(user.ToolTips.text());
    UserPresence presence;
    const bool offline = state.compare(texts::text(languageBase, 73), Qt::CaseInsensitive) == 0
        || state == texts::text(languageBase, 74);
    if (offline) {
        presence.image = 6;
        presence.text = cutBytes(name + u'(', 41) + job + u')';
        return presence;
    }
    presence.online = true;
    presence.image = stateImage(state, languageBase);
    if (presence.image == 7)
        presence.text = cutBytes(name + u'(', 41) + job + u')';
    else
        presence.text = cutBytes(cutBytes(name + u'(', 41) + state, 61) + u')';
    return presence;
}
