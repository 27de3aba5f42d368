#!/usr/bin/env bash
# Pictures of the client as a user sees it: screenshots/<subject>-<zh|en>.png for the subjects
# board, alert, tray-menu, translucent, transparent, message-reader, send-message, picker-tree,
# picker-online, picker-group, history-viewer, plan-editor-publisher, plan-editor-assignee,
# plan-query, plan-query-results (with its calendar export), status-statistics,
# calendar-subscription and calendar-subscription-hidden. Runs its own X display (Xvfb) with a tray
# host (trayer) and a compositor (xcompmgr), a server on loopback with the demo organisation and
# plans of every state, and clients with settings folders of their own. Window issues add their
# subjects in take_subjects below.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=${SCREENSHOT_DIR:-$top/screenshots}
mkdir -p "$out"

BUILD_DIR=$build "$top/scripts/build.sh" -DTARNLY_TESTS=OFF

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- display, desktop, tray host, compositor ---
width=1280 height=800
Xvfb -displayfd 3 -screen 0 ${width}x${height}x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
xcompmgr -n 2>/dev/null &
pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 28 \
    --SetDockType true --transparent false --tint 0x303030 --expand false 2>/dev/null &
pids+=($!)

# --- server with the demo organisation and plans of this month ---
server=$work/server
mkdir -p "$server/FILES"
port=$(( 20000 + RANDOM % 20000 ))
sed -e "s/^ServerPort=.*/ServerPort=$port/" -e "s/^FtpPort=.*/FtpPort=$((port + 1))/" \
    "$top/resources/server/Server.ini" > "$server/Server.ini"
sed -i "/^\[UserInfo\]/a Password=$(od -An -N9 -tx1 /dev/urandom | tr -d ' \n')" "$server/Server.ini"
password=$(python3 "$top/scripts/demo.py" "$server" "$top/Server/db/sql/sqlite/schema.sql" | awk '$1 == "liwei" {print $2}')
python3 - "$server/Tarnly.db" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
today = datetime.date.today()
first = today.replace(day=1)
def cell(day):
    return (first.isoweekday() % 7) + day.day
plans = [  # day offset from today, hour, status, priority, title, from
    (0, 9, 0, 3, "季度报告初稿", "Anna Berg"), (0, 11, 1, 1, "客户回访 Client call", "Tom Field"),
    (0, 15, 2, 0, "周会纪要", "Mei Chen"), (0, 17, 0, 2, "Review budget", "Raj Patel"),
    (-3, 10, 2, 1, "Ship release 2.1", "Mei Chen"), (-2, 14, 1, 0, "培训资料", "Anna Berg"),
    (2, 9, 0, 2, "展会准备 Trade fair", "Tom Field"), (5, 16, 0, 1, "合同续签", "Raj Patel"),
    (-6, 10, 2, 0, "Inventory check", "Anna Berg"), (8, 13, 1, 3, "系统升级 Upgrade", "Mei Chen"),
]
for n, (offset, hour, status, priority, title, sender) in enumerate(plans, start=1):
    day = today + datetime.timedelta(days=offset)
    if day.month != today.month:
        continue
    begin = datetime.datetime(day.year, day.month, day.day, hour, 0).strftime("%Y-%m-%d %H:%M:%S")
    db.execute("INSERT INTO TPlan (ID, Title, Content, BeginDate, Status, ToID, ToName, TheYear, TheMonth, TheDay,"
               " priority, TheCell, length, FromID, FromName, TypeID) VALUES (?,?,?,?,?,1,'李伟',?,?,?,?,?,0,2,?,0)",
               (n, title, "", begin, status, day.year, day.month, day.day, priority, cell(day), sender))
now = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
for n, title in enumerate(["新版考勤制度 Attendance rules", "本周五消防演练", "Welcome Raj to Support"], start=1):
    db.execute("INSERT INTO TBoard (ID, FromID, FromName, WhoName, CreateDate, HintDate, typeid, Title, Content, toList)"
               " VALUES (?, 2, 'Anna Berg', '', ?, ?, 0, ?, '', '')", (n, now, now, title))
db.commit()
PY
"$build/Server/Server" --dir "$server" --headless >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done

# --- one client per subject and language ---
# prepare_client LANG [FormStore values...]: settings folders of its own, the demo user remembered.
prepare_client() {
    local lang=$1 home=$work/client-$1
    shift
    rm -rf "$home"
    mkdir -p "$home/config/Vellum" "$home/data" "$home/runtime"
    chmod 700 "$home/runtime"
    local base=10000
    [ "$lang" = en ] && base=20000
    printf '[Language]\nLType=%s\n' "$base" > "$home/config/Vellum/set.ini"
    {
        printf '[FormStore]\nTop=40\nLeft=20\nWidth=750\nHeight=575\n'
        for value in "$@"; do printf '%s\n' "$value"; done
    } > "$home/config/Vellum/Client.conf"
    chmod 600 "$home/config/Vellum/Client.conf"
    export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime
    printf '%s\n' "$password" | "$build/Client/Client" --prepare-login 127.0.0.1 "$port" liwei
}
# start_client LANG [FormStore values...]: a client of its own with the demo user logged in.
client_pid=
start_client() {
    prepare_client "$@"
    "$build/Client/Client" >"$work/client-$1/client.log" 2>&1 &
    client_pid=$!
    pids+=($client_pid)
    sleep 5
}
stop_client() {
    kill "$client_pid" 2>/dev/null || true
    wait "$client_pid" 2>/dev/null || true
}
shot() { # shot NAME GEOMETRY
    import -window root -crop "$2" +repage "$out/$1.png"
    echo "screenshots: $out/$1.png"
}

take_subjects() {
    local lang=$1
    start_client "$lang"
    shot "alert-$lang" 420x${height}+$((width - 420))+0
    sleep 4
    shot "board-$lang" 750x575+20+40
    xdotool mousemove $((width - 13)) 14 click 3
    sleep 1
    shot "tray-menu-$lang" 420x660+$((width - 420))+0
    xdotool key Escape
    stop_client

    start_client "$lang" AlphaBlend=1 AlphaBlendValue=170
    shot "translucent-$lang" 790x615+0+20
    stop_client

    start_client "$lang" TransparentColor=1
    shot "transparent-$lang" 790x615+0+20
    stop_client
}

# The settings, account, colour and shared-file windows: login, settings-<page>, account, about,
# user-detail, colour, file-list (after sharing two files) and file-upload; login-settings and
# file-list-upload show a window opened from another over its opener.
mkdir -p "$work/share"
printf 'Q3 plan\n' > "$work/share/季度计划.txt"
head -c 24576 /dev/urandom > "$work/share/Budget 2026.xlsx"
take_settings_subjects() {
    prepare_client "$1"
    "$build/Client/gallery/settingsgallery" "$out" "$1" "$work/share/季度计划.txt" "$work/share/Budget 2026.xlsx" \
        2>"$work/client-$1/gallery.log"
}

# The message windows: the reader opened from the tray, a reply with the recipient picker in its
# three views, and the history viewer opened from the reader.
window_shot() { # window_shot NAME TITLE-REGEX
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "$2" | tail -n 1) || true
    if [ -z "$id" ]; then
        echo "screenshots: no window '$2' for $1" >&2
        return 0
    fi
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.5
    import -window "$id" "$out/$1.png"
    echo "screenshots: $out/$1.png"
}
queue_messages() { # messages waiting for liwei, delivered at his next login
    python3 - "$server/Tarnly.db" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
now = datetime.datetime.now()
messages = [  # minutes ago, from, title, content, attachment (true name, stored name), plan
    (50, "Anna Berg", "季度报告 Quarterly report", "报告初稿已经写好，请在<b>周五</b>前审阅。\nThe draft is ready: please review it by <b>Friday</b>.",
     ("报告初稿.docx", "20260101090000123m"), 0),
    (20, "Mei Chen", "Release 2.1", "Release notes & checklist: see the attached list.", None, 0),
    (5, "系统", "新计划 New plan", "Tom Field 给您安排了计划：客户回访", None, 1),
]
for minutes, sender, title, content, attachment, plan in messages:
    when = (now - datetime.timedelta(minutes=minutes)).strftime("%Y-%m-%d %H:%M:%S")
    true_name, stored = attachment or ("", "")
    db.execute("INSERT INTO TMsg (toObj, fromObj, SendDate, type, Title, Content, truefilename, filename, isread,"
               " PlanID, LogID) VALUES (1, ?, ?, 1, ?, ?, ?, ?, 0, ?, 0)",
               (sender, when, title, content, true_name, stored, plan))
db.commit()
PY
}
take_message_subjects() {
    local lang=$1 reader=消息 send=消息发送 picker=选择用户 history=消息管理
    [ "$lang" = en ] && reader=Message send='Send Message' picker='Select Users' history='Message Manager'
    queue_messages
    start_client "$lang"
    xdotool mousemove $((width - 120 + 14)) $((height - 14)) click --repeat 2 --delay 100 1
    sleep 2
    xdotool key space
    sleep 0.5
    window_shot "message-reader-$lang" "^$reader\$"
    xdotool key alt+r
    sleep 1
    window_shot "send-message-$lang" "^$send\$"
    xdotool key shift+Tab space
    sleep 1
    xdotool key space asterisk
    sleep 0.5
    window_shot "picker-tree-$lang" "^$picker\$"
    xdotool key Tab Tab space
    sleep 0.5
    window_shot "picker-online-$lang" "^$picker\$"
    xdotool key Tab space
    sleep 0.5
    window_shot "picker-group-$lang" "^$picker\$"
    xdotool key Escape
    sleep 0.5
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$send\$" | tail -n 1)" 2>/dev/null || true
    xdotool key Escape
    sleep 0.5
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^$reader\$" | tail -n 1)" 2>/dev/null || true
    xdotool key alt+a
    sleep 1
    window_shot "history-viewer-$lang" "^$history\$"
    stop_client
}

# The plan windows: a plan liwei published (11) and one he was given (2), the plan query and its
# answer, and the status statistics.
take_plan_subjects() {
    python3 - "$server/Tarnly.db" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
day = datetime.date.today()
begin = datetime.datetime(day.year, day.month, day.day, 14, 30).strftime("%Y-%m-%d %H:%M:%S")
content = "请整理本季度的销售数据，周五前提交报告初稿。\nPlease collect this quarter's sales figures and send a first draft by Friday."
db.execute("INSERT OR REPLACE INTO TPlan (ID, Title, Content, TrueFileName, FileName, BeginDate, Status, ToID, ToName,"
           " TheYear, TheMonth, TheDay, priority, TheCell, length, FromID, FromName, TypeID, DoText, ReText, ReLength)"
           " VALUES (11, '季度销售报告 Sales report', ?, '销售数据.xlsx', '20260101090000123p', ?, 1, 2, 'anna', ?, ?, ?, 2,"
           " 0, ?, 1, 'liwei', 0, '数据已收齐，正在写。Figures collected, writing now.', '', 0)",
           (content, begin, day.year, day.month, day.day, len(content.encode("gbk"))))
call = "回访三家重点客户，记录意见。Call three key clients and note their feedback."
db.execute("UPDATE TPlan SET Content = ?, length = ?, DoText = ?, ReText = ? WHERE ID = 2",
           (call, len(call.encode("gbk")), "已联系两家。Two called.", "第三家请本周完成。Please finish the third this week."))
db.commit()
PY
    prepare_client "$1"
    "$build/Client/ui/plans/plansgallery" "$out" "$1" 11 2 2>"$work/client-$1/plansgallery.log"
}

# The announcement windows: announcement-editor, announcement-query and announcement-query-results.
take_announcement_subjects() {
    prepare_client "$1"
    "$build/Client/ui/announcements/announcementgallery" "$out" "$1" 2>"$work/client-$1/announcements.log" ||
        echo "screenshots: no announcement windows for $1" >&2
}

# The calendar subscription window: calendar-subscription and calendar-subscription-hidden.
take_calendar_subjects() {
    "$build/Client/ui/calendar/calendargallery" "$out" "$1" 2>"$work/calendar-$1.log" ||
        echo "screenshots: no calendar windows for $1" >&2
}

for lang in zh en; do
    take_subjects "$lang"
    take_message_subjects "$lang"
    take_plan_subjects "$lang"
    take_settings_subjects "$lang"
    take_announcement_subjects "$lang"
    take_calendar_subjects "$lang"
done
