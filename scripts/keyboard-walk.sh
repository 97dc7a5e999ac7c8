#!/bin/sh
# Walks the program on an X display with the keyboard alone, as a new user
# would: first start, a new company and its login, a small chart, a voucher of
# rows typed into the row grid (Enter, Down, Persian digits, F7, Ctrl+W), Esc
# with a cell open answered "خير", the browse page, and two report windows
# (the account review and the list of account titles), the trial balance by
# its level keys, a new voucher started and cancelled from inside a text box,
# an impossible date told when its box is left, the check window confirming,
# the company closed with its windows and the login's Enter, a sale on a
# temporary account, the temporary accounts closed (the profit row typed), the
# closing voucher, a backup followed by more keys, and the next year's opening
# voucher after a login into that year; an edit of the saved voucher (the
# amount lands in the debit), the chart's pages by Ctrl+Tab and a detail kind
# typed by keys. A screenshot of each
# step goes to $SHOTS. Not run by CI; needs Xvfb, xdotool, scrot and
# isql-fb (the chart is put in with SQL), and uses openbox when installed.
#
# usage: scripts/keyboard-walk.sh [display]      (default :17; SCREEN=1920x1080 for another screen size, 1366x768 unless told)
set -eu

DISPLAY_NUM=${1:-:17}
HERE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${PEL_BUILD_DIR:-$HERE/build}
PROGRAM=$BUILD/app/pelmaraan
SHOTS=${SHOTS:-/tmp/pel-walk-shots}
PAUSE=${PAUSE:-1}   # seconds after each step; raise it on a busy machine
WORK=$(mktemp -d /tmp/pel-walk.XXXXXX)

for tool in Xvfb xdotool scrot isql-fb; do
    command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x "$PROGRAM" ] || { echo "build the program first: $PROGRAM" >&2; exit 2; }
mkdir -p "$SHOTS"

PIDS=""
cleanup() { for p in $PIDS; do kill "$p" 2> /dev/null || true; done; }
trap cleanup EXIT INT TERM

Xvfb "$DISPLAY_NUM" -screen 0 "${SCREEN:-1366x768}x24" -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
PIDS="$PIDS $!"
sleep 2
export DISPLAY="$DISPLAY_NUM"
if command -v openbox > /dev/null; then
    openbox > "$WORK/openbox.log" 2>&1 &
    PIDS="$PIDS $!"
    sleep 1
fi

n=0
shot() { # shot NAME: wait, then the picture of the whole screen
    sleep "$PAUSE"
    n=$((n + 1))
    scrot -o "$SHOTS/$(printf %02d $n)-$1.png"
}
key() { xdotool key --delay 150 "$@"; sleep 0.4; }
typed() { # typed TEXT: one character at a time (Persian text needs the pauses)
    xdotool type --delay 200 "$1"
    sleep 0.4
}

# ---- first start: no company yet
(cd "$WORK" && PEL_WORK_DIR="$WORK" exec "$PROGRAM" > "$WORK/program.log" 2>&1) &
PIDS="$PIDS $!"
sleep 6
shot first-start

# ---- File > new company (Alt opens the menu bar; the second item)
key alt; key Down; key Down; key Return
shot new-company-window
key ctrl+a; typed "x"; key BackSpace      # the keyboard is in the name box
typed "پارس"; key Return                  # company name
key Return                                 # year as proposed
typed "123"; key Return                    # supervisor's password
key ctrl+a; typed "PARS"                   # file name
shot new-company-filled
key Tab; key Tab; key Return               # the create button
sleep 3
shot create-question
key Tab; key Return                        # "بلي"
sleep "${CREATE_WAIT:-15}"               # the company is made (longer on a busy machine)
shot company-made
DB="$WORK/Data/PARS.gdb"
# A small chart, while the login shows (the tables open at the login).
FIREBIRD=${FIREBIRD_ROOT:-$HOME/.local/share/pelmaraan/firebird} isql-fb -q -ch UTF8 -user SYSDBA "$DB" << 'SQL' > "$WORK/chart.log" 2>&1 || true
INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (11, 'دارایی جاری', 1);
INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1101, 11, 'صندوق', 'دائم');
INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1102, 11, 'بانک', 'دائم');
INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1101, 1, 'صندوق ریالی');
INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1102, 1, 'بانک ملت');
INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (3201, 11, 'سود و زیان', 'دائم');
INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (3201, 1, 'سود و زیان انباشته');
INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (61, 'سود و زیان', 2);
INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (6101, 61, 'فروش', 'موقت');
INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (6101, 1, 'فروش کالا');
INSERT INTO SAL_MALI (SAL, SDAT, EDAT) VALUES (1406, 14060101, 14061229);
COMMIT;
SQL
key Return                                 # the notice; the login follows
sleep 4
shot login
typed "123"; key F9                        # password, confirm
sleep 8
shot logged-in

# ---- Vouchers > accounting voucher, a new voucher
key alt; key Left; key Left; key Down; key Return
sleep 3
shot voucher-window
key ctrl+Insert
sleep 2
typed "خرید"; key Return; key Return; key Return   # description, group: the rows
shot new-voucher
row() { # row KCOD MCOD DESCRIPTION DEBIT CREDIT: Enter walks the visible cells
    typed "$1"; key Return
    typed "$2"; key Return
    key Return; key Return                 # sub-subsidiary, detail
    typed "$3"; key Return
    if [ -n "$4" ]; then typed "$4"; fi; key Return
    if [ -n "$5" ]; then typed "$5"; fi
}
row 1101 1 "نقد" 1500000 ""
key Down
row 1102 1 "بانک" "" 1000000
shot two-rows
key Down
typed "1102"; key Return                   # row 3
sleep 1; typed "۱"; sleep 1; key Return    # a Persian digit (xdotool maps it for the moment: time to settle)
key Return; key Return
typed "x"                                  # a description cell open...
key Escape                                 # ...and Esc
sleep 2
shot esc-question
key Return                                 # "خير": the window and its rows stay
shot stayed
key Return; key Return                     # on to the credit
key F7                                     # the rest balances the voucher
shot balanced
key ctrl+w                                 # save
sleep 3
shot saved

# ---- an edit of the saved voucher: the rows are entered at row 1's account
# code, so the usual Returns reach the debit and the amount lands there
key ctrl+e; sleep 1                        # the keyboard is in row 1's account code
shot edit-in-rows
key Return; key Return; key Return; key Return; key Return
typed "2500000"                            # row 1's debit, its description kept
shot edit-amount-typed
key Down; key Down                         # the balancing row
key Return                                 # its credit (F7 fills only an empty row)
typed "1500000"
key ctrl+w
sleep 3
shot edit-saved

# ---- the browse page: Up from the first row reaches the header; Shift+Tab
# goes back past the date to the page tabs, and Left is the next page
key ctrl+Home; key Up; key Up; key Up
sleep 1
key shift+Tab; key shift+Tab
sleep 1
key Left
sleep 2
shot browse-page

# ---- Definitions > the chart of accounts: its pages by Ctrl+Tab and back
key Escape; sleep 1
key alt; key Left; key Down; key Return
sleep 3
shot chart-window
key ctrl+Tab; sleep 1
shot chart-next-page
key ctrl+Tab; sleep 1
shot chart-third-page
key ctrl+shift+Tab; sleep 1
shot chart-page-back

# ---- Definitions > detail kinds: Ctrl+Insert, the name, Return to the code
key Escape; sleep 1
key alt; key Left; key Down; key Down; key Return
sleep 3
shot kinds-window
key ctrl+Insert; sleep 1
typed "مشتری"
shot kind-name-typed
key Return; typed "7"
shot kind-code-typed
key ctrl+w; sleep 2
shot kind-saved

# ---- Reports: the menu bar by Alt and the arrows; "گزارش" is the fourth
# menu. report N opens its Nth item.
report() {
    key Escape; sleep 1
    key alt; key Left; key Left; key Left; key Down
    i=1; while [ "$i" -lt "$1" ]; do key Down; i=$((i + 1)); done
    key Return
    sleep 3
}
report 6                                   # account review
key ctrl+3                                 # the general accounts' level
sleep 3
shot account-review
key Return                                 # the next level under the chosen line
sleep 3
shot account-review-drilled
key BackSpace                              # back one level
sleep 2
shot account-review-back
key Escape
report 8                                   # the list of account titles
key F9
sleep 3
shot title-list
key Escape

# ---- the trial balance: Ctrl+2 is the general accounts' level, F9 builds it
report 3
key ctrl+2
key F9
sleep 3
shot trial-balance-general
key shift+F10
shot trial-balance-popup
key Escape

# ---- the ledger window, on its vouchers page: every box and caption whole
report 1
sleep 2
shot ledger-window
key F9                                     # the book of the whole range
sleep 3
key shift+F10                              # the popup of the control with the keyboard
shot ledger-popup
key Escape

# ---- every report grid's popup opened by keys (Shift+F10): the summary
# turnover voucher, the trial balance, the balance sheet, the income
# statement and the comprehensive report, each built by F9 first
for r in 2 3 4 5 7; do
    report "$r"
    key F9
    sleep 4
    shot "report-$r-built"
    key shift+F10
    shot "report-$r-popup"
    key Escape
done

# ---- record keys from inside a text box, a date checked when it is left
key Escape; sleep 1
key alt; key Left; key Left; key Down; key Return
sleep 3
key ctrl+Insert                            # a new voucher from wherever the keyboard is
sleep 2
typed "فروش"
shot new-voucher-from-text-box
key shift+Tab                              # back to the date
key ctrl+a; typed "14051340"; key Tab      # no 13th month: told on leaving
sleep 2
shot impossible-date
key Return                                 # the message; the date box has the keyboard again
shot back-in-date
key ctrl+a; typed "14050901"
key ctrl+u                                 # cancel: the description is still there when asked
sleep 2
shot cancel-question
key Tab                                    # from "خير" to "بلي": the focus shows on the button
shot cancel-yes-focused
key Return
sleep 2
shot cancelled

# ---- check, confirm: the last confirmed date follows
key Escape; sleep 1
key alt; key Left; key Left; key Down; key Down; key Return
sleep 3
shot check-window
key ctrl+a; typed "14051229"
key Tab; key Tab; key Tab; key Tab; key Tab; key Tab; key Tab
shot check-button-focused                  # "كنترل اسناد" has the focus, and shows it
key Return
sleep 2
shot check-question                        # the date and the next word apart
key Tab; key Return                        # "بلي"
sleep 4
shot check-done
key Return
key F9                                     # confirm
sleep 2
shot confirm-question
key Tab; key Return                        # "بلي"
sleep 3
shot confirm-notice
key Return                                 # the notice
sleep 1
shot confirmed-last-date                   # the last confirmed date follows

# ---- the company closes with its windows; the login's Enter logs in again
key alt; key Down; key Return              # File > close the database
sleep 3
shot company-closed
key alt; key Down; key Return              # File > open a database: the login
sleep 4
typed "123"; key Return                    # Enter in the password box
sleep 8
shot logged-in-again

# ---- a sale on a temporary account, then the year end
key alt; key Left; key Left; key Down; key Return   # the voucher window
sleep 3
key ctrl+Insert
sleep 2
typed "فروش نقدی"; key Return; key Return; key Return
row 1101 1 "فروش" 800000 ""
key Down
row 6101 1 "فروش" "" ""
key F7
shot sale-typed
key ctrl+w
sleep 3
shot sale-saved
key Escape; sleep 1

yearend() { # yearend N: Documents > opening / closing submenu, its Nth item
    key alt; key Left; key Left; key Down; key Down; key Down
    key Left                               # the submenu opens to the left
    i=1; while [ "$i" -lt "$1" ]; do key Down; i=$((i + 1)); done
    shot "year-end-menu-$1"
    key Return
    sleep 3
}
yearend 2                                  # the temporary accounts closed
shot temporary-closing-window
key F9                                     # issue
sleep 4
shot temporary-closing-issued
key Return                                 # the notice: the voucher waits in the voucher window
sleep 2
shot temporary-closing-voucher
# the voucher comes forward with the keyboard in its rows
key ctrl+End; key Down                     # a last row: profit and loss takes the balance
typed "3201"; key Return
typed "1"; key Return
key F7
shot temporary-closing-completed
key ctrl+w
sleep 3
shot temporary-closing-saved
key Escape; sleep 1
yearend 3                                  # the closing voucher
shot closing-window
key F9
sleep 4
shot closing-issued
key Return
sleep 2
shot closing-voucher

# ---- the backup: File > backup, F9 writes it
key Escape; sleep 1
key alt; key Down; key Down; key Down       # close, management, backup (the arrows pass disabled items)
shot backup-menu
key Return
sleep 3
shot backup-window
key F9
sleep 8
shot backup-done
key Return
sleep 2
shot after-backup                          # the keyboard is back in the program
key alt; key Down                          # more keys: the File menu, not a second backup
shot file-menu-after-backup
key Escape; key Escape
sleep 1

# ---- the next year: logged into 1406 on its first day, the opening voucher
key alt; key Down; key Return              # File > close the database
sleep 3
key alt; key Down; key Return              # File > open a database: the login
sleep 4
typed "123"
key Tab; key Tab                           # to the year
key End
key Tab
key ctrl+a; typed "14060101"               # the working date
shot login-next-year
key F9
sleep 8
shot logged-in-next-year
yearend 1                                  # the opening voucher
shot opening-window
key F9
sleep 4
shot opening-issued
key Return
sleep 2
shot opening-voucher
echo "screenshots in $SHOTS; working folder $WORK"
