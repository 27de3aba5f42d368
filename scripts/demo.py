#!/usr/bin/env python3
"""Makes the demo organisation: an SQLite database beside a copy of the shipped Server.ini.

Usage: demo.py FOLDER SCHEMA_SQL

Passwords are generated, stored as argon2id hashes (libsodium, as the server stores them) and
printed once; they are kept nowhere in the clear.
"""
import ctypes
import ctypes.util
import secrets
import sqlite3
import sys

DEPARTMENTS = [  # id, parent, name, order
    (1, 0, "总部", 1),
    (2, 1, "Sales", 2),
    (3, 1, "Engineering", 3),
    (4, 3, "Support", 4),
]
JOBS = [(1, "Director"), (2, "Manager"), (3, "Engineer"), (4, "Clerk")]
LEVELS = [(1, "Department"), (2, "Department and below"), (3, "Everybody")]
SEND_RIGHTS = [(0, "None"), (1, "Persons"), (3, "Everybody")]
USERS = [  # id, department, display name, login code, job, level, send right, board right
    (1, 1, "李伟", "liwei", 1, 3, 3, 3),
    (2, 2, "Anna Berg", "anna", 2, 2, 3, 3),
    (3, 2, "Tom Field", "tom", 4, 1, 1, 1),
    (4, 3, "Mei Chen", "mei", 2, 2, 3, 1),
    (5, 4, "Raj Patel", "raj", 3, 1, 1, 1),
]

# The server's settings for new hashes: two passes over 19 MiB.
OPS_LIMIT = 2
MEM_LIMIT = 19 * 1024 * 1024


def hasher():
    sodium = ctypes.CDLL(ctypes.util.find_library("sodium") or "libsodium.so.23")
    if sodium.sodium_init() < 0:
        sys.exit("demo: libsodium cannot be initialised")
    sodium.crypto_pwhash_argon2id_str.argtypes = [
        ctypes.c_char_p, ctypes.c_char_p, ctypes.c_ulonglong, ctypes.c_ulonglong, ctypes.c_size_t]

    def hash_password(password):
        out = ctypes.create_string_buffer(128)
        raw = password.encode("ascii")
        if sodium.crypto_pwhash_argon2id_str(out, raw, len(raw), OPS_LIMIT, MEM_LIMIT) != 0:
            sys.exit("demo: out of memory while hashing")
        return out.value.decode("ascii")

    return hash_password


def main():
    folder, schema = sys.argv[1], sys.argv[2]
    hash_password = hasher()
    db = sqlite3.connect(f"{folder}/Tarnly.db")
    with open(schema, encoding="utf-8") as script:
        db.executescript(script.read())
    db.executemany("INSERT INTO TDept (DeptID, PID, DeptName, OrderNumber, isDel) VALUES (?, ?, ?, ?, 0)", DEPARTMENTS)
    db.executemany("INSERT INTO TJob (JOBID, JOBName) VALUES (?, ?)", JOBS)
    db.executemany("INSERT INTO TLevel (LevelID, LevelName) VALUES (?, ?)", LEVELS)
    db.executemany("INSERT INTO TSend (SendID, SendName) VALUES (?, ?)", SEND_RIGHTS)
    print("Demo users (login code, password, name):")
    for position, (uid, dept, name, code, job, level, send, board) in enumerate(USERS, start=1):
        password = secrets.token_urlsafe(9)
        db.execute("INSERT INTO TUser (UserID, DeptID, UserName, UserCode, Psw, JobID, LevelID, SendID, BoardID, IsDel,"
                   " ThePosition, Lang) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 10000)",
                   (uid, dept, name, code, hash_password(password), job, level, send, board, position))
        print(f"  {code:8} {password}  {name}")
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
