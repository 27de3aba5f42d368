#!/usr/bin/python3
"""Reads a calendar feed or a synchronised folder with Python's icalendar and compares it with
the plans a test made.

  check_calendar.py feed URL EXPECTED.json     the feed, field by field; then a conditional request
  check_calendar.py folder DIR EXPECTED.json   the .ics files in a folder (an export), field by field
  check_calendar.py synced DIR EXPECTED.json   the same for a folder a sync program wrote: vdirsyncer's
                                               http storage gives every item its content's hash as UID
                                               and writes the lines its own way, so items are matched
                                               by summary and their lines are not measured

EXPECTED.json: a list of to-dos {uid, summary, description, due ("yyyy-mm-ddThh:mm:ss", local),
status, priority, organizer, attendee, categories}.
"""
import json
import os
import sys
import urllib.error
import urllib.request

import icalendar


def fail(message):
    sys.exit("check_calendar: " + message)


def check_lines(raw):
    for line in raw.split(b"\r\n"):
        if len(line) > 75:
            fail("a line of %d octets: %r" % (len(line), line[:40]))
        line.decode("utf-8")  # a split character would not decode


def todos_of(raw, own_lines=True):
    if own_lines:
        check_lines(raw)
    calendar = icalendar.Calendar.from_ical(raw)
    zones = [z for z in calendar.walk("VTIMEZONE")]
    todos = {}
    for todo in calendar.walk("VTODO"):
        if not zones:
            fail("a to-do without a VTIMEZONE")
        todos[str(todo["UID"])] = todo
    return todos


def text_of(value):
    return str(value)


def compare(todos, expected, by_summary=False):
    if by_summary:
        todos = {str(todo["SUMMARY"]): todo for todo in todos.values()}
        expected = [dict(e, uid=e["summary"]) for e in expected]
    if sorted(todos) != sorted(e["uid"] for e in expected):
        fail("UIDs %s, expected %s" % (sorted(todos), sorted(e["uid"] for e in expected)))
    for want in expected:
        todo = todos[want["uid"]]
        got = {
            "summary": text_of(todo.get("SUMMARY")),
            "description": text_of(todo.get("DESCRIPTION", "")),
            "due": todo.decoded("DUE").strftime("%Y-%m-%dT%H:%M:%S"),
            "status": text_of(todo.get("STATUS")),
            "priority": int(todo.get("PRIORITY")),
            "organizer": todo["ORGANIZER"].params.get("CN") if "ORGANIZER" in todo else None,
            "attendee": todo["ATTENDEE"].params.get("CN") if "ATTENDEE" in todo else None,
            "categories": [text_of(c) for c in todo["CATEGORIES"].cats] if "CATEGORIES" in todo else [],
        }
        if todo.decoded("DUE").tzinfo is None:
            fail("DUE without a time zone in " + want["uid"])
        if "LAST-MODIFIED" not in todo or "DTSTAMP" not in todo:
            fail("LAST-MODIFIED or DTSTAMP missing in " + want["uid"])
        for key, value in got.items():
            if value != want[key]:
                fail("%s of %s: %r, expected %r" % (key, want["uid"], value, want[key]))


def check_feed(url, expected):
    with urllib.request.urlopen(url, timeout=20) as answer:
        raw = answer.read()
        if not answer.headers.get("Content-Type", "").startswith("text/calendar"):
            fail("content type " + answer.headers.get("Content-Type", ""))
        etag = answer.headers.get("ETag")
        modified = answer.headers.get("Last-Modified")
    if not etag or not modified:
        fail("no ETag or Last-Modified")
    compare(todos_of(raw), expected)
    for header, value in (("If-None-Match", etag), ("If-Modified-Since", modified)):
        request = urllib.request.Request(url, headers={header: value})
        try:
            urllib.request.urlopen(request, timeout=20)
            fail("a conditional request (%s) got the whole feed again" % header)
        except urllib.error.HTTPError as error:
            if error.code != 304:
                fail("a conditional request (%s) got %d" % (header, error.code))


def check_folder(folder, expected, synced):
    todos = {}
    for name in os.listdir(folder):
        if name.endswith(".ics"):
            with open(os.path.join(folder, name), "rb") as item:
                todos.update(todos_of(item.read(), own_lines=not synced))
    compare(todos, expected, by_summary=synced)


def main():
    mode, where, expected_file = sys.argv[1:4]
    with open(expected_file, encoding="utf-8") as f:
        expected = json.load(f)
    if mode == "feed":
        check_feed(where, expected)
    elif mode in ("folder", "synced"):
        check_folder(where, expected, mode == "synced")
    else:
        fail("unknown mode " + mode)


if __name__ == "__main__":
    main()
