#!/bin/sh
# Runs the GUI's end-to-end tests with every qpk they start under valgrind
# memcheck, on the plain build (the one users run: AddressSanitizer cannot
# see a read of a widget freed inside the X libraries, which it does not
# instrument). The tests run in shards at once, each on an Xvfb of its own.
# Afterwards it prints every memory error valgrind reported and fails on
# any: invalid reads, writes and frees, mismatched frees, jumps, moves,
# uses and system-call arguments depending on uninitialised values, and a
# crash; and on blocks definitely lost (once qpk ends by itself: a test
# that kills it leaves no leak check). Every allocation's stack goes
# through our code, and the X libraries hand out blocks that the caller
# must free (a font from XLoadQueryFont): a leak counts as ours unless
# scripts/valgrind.supp shows it is a library's own, as it does for the
# errors. Each report is shown once, with the first of our frames, the
# number of times and the tests where it came.
#   valgrind_gui.sh [GTEST_FILTER]   the tests to run (default: the set below)
#   QPK_BUILD_DIR   the build directory (default: build), built first
#   QPK_JOBS        shards at once (default: the processor count, at most 8)
#   QPK_VALGRIND_FACTOR  how much longer every wait of the tests may take
#                   than without valgrind (default 10)
# The reports and the logs stay in <build>/valgrind.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/jobs.sh"
bdir=${QPK_BUILD_DIR:-$top/build}
case "$bdir" in /*) ;; *) bdir=$(pwd)/$bdir ;; esac
QPK_BUILD_DIR=$bdir "$top/scripts/build.sh" test_gui_e2e >/dev/null

# Which tests: the ones that hold under valgrind, chosen to cover the GUI's
# start and its ends, every main window and the dialogs. Under valgrind qpk
# is some 20 to 50 times slower, and the tests left out act faster than it
# can follow: they type or click again before the effect of the last input
# shows (keys typed into a field before it has the focus lose their first
# letters; a click on a menu entry that is still greyed while the command
# chosen before runs; a click on a page of a dialog that has not come up
# yet), so they fail there for want of a wait, not for what they check.
# SrcWinE2e.FollowsTheRunToABreakpoint... counts the breakpoint marker's
# pixels without waiting for them. Even the tests kept race so now and
# then when the machine is loaded: a test that fails is run once more, on
# its own, and the phase fails when it fails again.
# Five more lost their input that way in CI-like runs (a popup or dialog
# clicked before it took input, a step pressed while the last one ran):
# SrcWinE2e.TheSetupDialogFromThePopupTurnsLineNumbersOff,
# DataWinE2e.TheRightButtonsPopupMenuShowsTheAddresses,
# StackTraceRegE2e.TheRegisterWindowShowsThePcAndMarksWhatAStepChanged,
# KdiE2e.TheSampleKernelsTaskTable and
# Dialogs1E2e.AStartWithoutAConfigurationAsksForOneAndGoesOnWithTheChoice.
# Tried and left out for the same want of waits (their first run among
# the shards failed): RegWinE2e.AValueTypedIntoARegistersField... and
# ...ANewWindowOfAllRegisters..., LayoutE2e.TheMemoryWindowShowsItsLast...,
# LayoutKernelE2e.TheTasksWindowShowsItsLast..., CoverageE2e's three runs
# (DataCoverage..., ProfileData..., Calculate...), MemSetupFocusE2e.*,
# ModalCloseE2e's StartUpOptionsCloseBox and
# TargetIdentificationFromAboutCloseBox, and
# SrcWinE2e.APreferencesBackgroundColourRepaintsTheStopRow.
# GuiStart.TheWatchdogEndsAnUnattendedRunAsFailed gives a watchdog of 2 s,
# which expires before the command window maps; RunShBringsTheGuiUp... runs
# scripts/run.sh, whose qpk is not wrapped.
#   the start and the ends: GuiStart
#   the command window, the toolbar, the menus, the progress window,
#   the notes and boxes: CmdWinE2e, ToolbarE2e, Menus, ProbarE2e, NotifyE2e
#   the source window and its set-up: SrcWinE2e
#   the data window and its popup menu: DataWinE2e
#   the registers, the stack: StackTraceRegE2e
#   the memory window's cells: CellWinE2e
#   the graph window: GraphE2e; the terminal window: TerminalE2e
#   the kernel windows: KernelE2e; the analysis windows: AnalysisE2e
#   the connection and CPU dialogs on the test instrument: CommDialogsE2e,
#   CpuChoiceE2e
#   the dialogs: BpDlgE2e, CmdDlgsE2e, CmdDlgsPromptE2e, CoverageE2e,
#   Dialogs1E2e, Dialogs6E2e, RealInputE2e (I/O set-up), HelpE2e,
#   the register set-up (RegFmtE2e), the advanced breakpoint dialog's
#   refusal, the output log, the Target Identification dialog's close box
#   and Escape (ModalCloseE2e)
#   the layout of the source and memory windows: LayoutSourceE2e,
#   LayoutMemoryE2e
filter=
for t in \
    GuiStart.TheCommandWindowMapsWithinFiveSecondsWithTheMenuBar \
    GuiStart.FileExitEndsWithStatusZeroAndStoresTheDesktop \
    GuiStart.TheCommandWindowsCloseBoxQuitsAsExitDoes \
    GuiStart.AMovedCommandWindowReopensWhereItWasLeft \
    GuiStart.WithoutADisplayItSaysHowToStartAndExitsWithTwo \
    CmdWinE2e.TypedLinesRunInTurnAndTheirOutputShowsTheStopAtMain \
    CmdWinE2e.TheHistoryListShowsEachLineRun \
    CmdWinE2e.LinesTypedAheadRunEachAsEntered \
    CmdWinE2e.WithTheEditLineErasedTheNextLineIsTypedIntoAnEmptyOne \
    CmdWinE2e.TheTitleNamesTheModeAndTheCloseBoxEndsTheSessionKeepingThePlace \
    ToolbarE2e.TheBarShowsItsButtonsAndContinueIssuesC \
    Menus.TheSimulatorsOwnItemShowsUnderViewAndRuns \
    ProbarE2e.TheDownloadOfTheStartShowsItsWindowUntilItEnds \
    NotifyE2e.AnUnattendedRunPrintsTheMessageAndEndsAsFailed \
    SrcWinE2e.ThePositionBarsViewListSwitchesToTheDisassembly \
    StackTraceRegE2e.TheStackListsTheCallersAndADoubleClickRunsToOne \
    CellWinE2e.HideToolbarIsKeptAfterExit \
    GraphE2e.APlottedTableShowsItsLinesAndZoomsByTheToolbar \
    GraphE2e.ThePopupMenuOfTheRightButtonZoomsAndUnzooms \
    GraphE2e.F1OverThePictureAsksForTheGraphWindowsTopic \
    TerminalE2e.NewTerminalFromTheMenuEchoesTypedSequencesInReverse \
    TerminalE2e.SelectTerminalTiesAMarkedStreamToTheNewWindow \
    KernelE2e.OnTheDemoEachWindowShowsItsNotSupportedLine \
    KernelE2e.OnTheSampleKernelAClickOnTheProducersLineSelectsItsContext \
    AnalysisE2e.AWindowDefinedInTheDialogsIsRefreshedSavedAndListedAgain \
    BpDlgE2e.AnAddressTypedIntoTheCodeFaceBecomesABreakpointAndDisableTurnsItOff \
    BpDlgE2e.AnAddressTypedIntoTheDataFaceBecomesADataBreakpoint \
    CmdDlgsE2e.EntriesTheDemosTargetDoesNotOfferOpenNothing \
    CmdDlgsE2e.GoToAddressAndFindIssueTheirCommands \
    CmdDlgsE2e.GoToLineIssuesTheLineNumber \
    CmdDlgsE2e.PlaybackStoresTheFileItPlays \
    CmdDlgsE2e.TheAssertionsDialogMakesAnAssertion \
    CmdDlgsE2e.TheLogDialogStartsTheCommandLog \
    CmdDlgsE2e.TheMacroDialogDefinesAMacroThatTheCommandWindowRuns \
    CmdDlgsPromptE2e.TheValueTypedIntoThePromptIsTheInitialisationsValue \
    CoverageE2e.AFunctionChosenForProfilingIsListedInTheResults \
    CoverageE2e.TheUpdateIntervalTypedIsStoredOnOk \
    Dialogs1E2e.AMissingInstrumentLibraryEndsTheStartWithOneFatalBox \
    Dialogs1E2e.ANewSourceFolderFromStartUpOptionsIsStoredAfterExit \
    Dialogs1E2e.QuittingAsksWhatToSaveCancelStaysOkEndsAndStores \
    Dialogs1E2e.SaveOptionsFromFileSavesTheSettingsFileAtOnce \
    Dialogs1E2e.StartUpOptionsPicksAnotherConfigurationWithAClickAndOkStoresIt \
    Dialogs6E2e.BufferSizesAndTheTerminalSetUpStoreWhatWasTyped \
    Dialogs6E2e.TheAboutBoxLeadsToTheLoadStatisticsAndTheTargetIdentification \
    Dialogs6E2e.TheDownloadDialogIssuesDnmForTheChosenMemorySpace \
    Dialogs6E2e.TheHelpMenusLoadStatisticsOpensAndCloses \
    RealInputE2e.AStreamAddedInTheDialogIsReadByIosRead \
    CmdDlgsE2e.TheEvaluationWindowEvaluatesTheTypedExpression \
    CmdLineLongE2e.APasteOfHundredsOfKilobytesLeavesTheSessionWorkingAndTheSettingsStored \
    CmdWinE2e.CancellingTheCloseBoxsQuestionKeepsTheWindow \
    CmdWinE2e.ThePaneAndTheHistoryListAreFilledDownToTheirNewestLine \
    DataWinE2e.ADesktopSavedWithTheDataWindowOpenComesBackWorking \
    DataWinE2e.ClosingTheWindowUnderItsModifyDialogLeavesTheSessionWorking \
    DataWinE2e.TheViewMenusNewDataWindowLeavesTheCommandWindowWorking \
    Dialogs1E2e.AnInitialisationAddedInItsWindowIsSavedInTheConfigurationFile \
    FatalUnattendedE2e.WithAWatchdogTheRunEndsAtOnceWithTheFatalStatus \
    'CommDialogsE2e.*' \
    'CpuChoiceE2e.*' \
    HelpE2e.HelpInLoadProgramReachesTheBrowserWithItsTopic \
    GuiStart.AnOutputLogNamedWithAnAbsolutePathHoldsTheSession \
    CmdWinE2e.EscapeEmptiesTheEditLineAndAControlCharacterIsNotInserted \
    Menus.AfterANewMemoryWindowTheItemsThatNeedAnIdleInterpreterAreEnabled \
    BpAdvancedE2e.AnAdvancedDialogRefusesACountOfZero \
    RegFmtE2e.TheRegisterSetupMakesANamedSetThatTheSettingsKeep \
    LayoutSourceE2e.TheCodeLineMarkersFillTheirCell \
    LayoutMemoryE2e.AStoredRectangleKeepsItsWidth \
    'Dialogs/ModalCloseE2e.TakesTheDialogDownAsCancelAndTheSessionGoesOn/TargetIdentificationEscape' \
    'Dialogs/ModalCloseE2e.TakesTheDialogDownAsCancelAndTheSessionGoesOn/TargetIdentificationFromAboutEscape' \
    'Dialogs/ModalCloseE2e.TakesTheDialogDownAsCancelAndTheSessionGoesOn/TargetIdentificationCloseBox'; do
    filter=${filter:+$filter:}$t
done
filter=${1:-$filter}
shards=$jobs
[ "$shards" -le 8 ] || shards=8
factor=${QPK_VALGRIND_FACTOR:-10}

out="$bdir/valgrind"
rm -rf "$out"
mkdir -p "$out/logs"
# An Xvfb for each shard, on a display it finds free itself (-displayfd),
# reachable only on this machine, and never reset: a server that resets
# when its last client leaves refuses the next test's connection meanwhile.
xvfbs=
stop_all() {
    for pid in $xvfbs; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    xvfbs=
}
trap stop_all EXIT
trap 'exit 130' INT TERM
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -ac 3>"$out/xvfb.$1.fd" \
        >"$out/xvfb.$1.log" 2>&1 </dev/null &
    xvfbs="$xvfbs $!"
    tries=0
    until grep -q '[0-9]' "$out/xvfb.$1.fd" 2>/dev/null; do
        if ! kill -0 "$!" 2>/dev/null || [ "$tries" -gt 200 ]; then
            echo "valgrind_gui: Xvfb did not start" >&2
            cat "$out/xvfb.$1.log" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
    display=":$(tr -dc 0-9 <"$out/xvfb.$1.fd")"
}

# Xt's "synchronous" resource makes every X request go out at once, from
# the call that made it: a request carrying uninitialised bytes is then
# reported under the function that built it, not under whichever call
# flushed the buffer later, and only so can the suppressions tell the X
# libraries' own requests from ours.
printf '*synchronous: True\n' >"$out/sync.ad"
vg="env XENVIRONMENT=$out/sync.ad valgrind --tool=memcheck --track-origins=no --num-callers=30"
vg="$vg --default-suppressions=no --suppressions=$top/scripts/valgrind.supp"
vg="$vg --leak-check=full --show-leak-kinds=definite --log-file=$out/logs/vg.%p.log"

i=0
pids=
while [ "$i" -lt "$shards" ]; do
    start_xvfb "$i"
    (
        cd "$bdir"
        QPK_GUI_DISPLAY=$display QPK_BUILD_DIR=$bdir \
            QPK_E2E_WRAP=$vg QPK_E2E_TIME_FACTOR=$factor \
            GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
            ./test_gui_e2e --gtest_filter="$filter" >"$out/shard.$i.log" 2>&1
    ) &
    pids="$pids $!"
    i=$((i + 1))
done
failed_shards=
i=0
for pid in $pids; do
    wait "$pid" || failed_shards="$failed_shards $i"
    i=$((i + 1))
done
stop_all

status=0
again=
if [ -n "$failed_shards" ]; then
    for i in $failed_shards; do
        named=
        for t in $(sed -n 's/^\[  FAILED  \] \([^ ]*\) (.*/\1/p' "$out/shard.$i.log"); do
            again=${again:+$again:}$t
            named=1
        done
        if [ -z "$named" ]; then
            echo "valgrind_gui: shard $i failed without a failed test; its end:"
            tail -20 "$out/shard.$i.log"
            status=1
        fi
    done
fi
if [ -n "$again" ]; then
    echo "valgrind_gui: failed, run once more: $again"
    start_xvfb again
    (
        cd "$bdir"
        QPK_GUI_DISPLAY=$display QPK_BUILD_DIR=$bdir QPK_E2E_WRAP=$vg QPK_E2E_TIME_FACTOR=$factor \
            ./test_gui_e2e --gtest_filter="$again" >"$out/again.log" 2>&1
    ) || {
        echo "valgrind_gui: tests failed twice under valgrind:"
        grep -E '^\[  FAILED  \]|Failure$' "$out/again.log" | sort -u
        echo "(the whole output in $out/again.log and $out/shard.*.log)"
        status=1
    }
    stop_all
fi

# Which test started which qpk: the driver names each wrapped pid in the
# test's output. Our own sources' file names tell our frames from the
# libraries'.
cat "$out"/shard.*.log "$out"/again.log 2>/dev/null | awk '
    /^\[ RUN      \] / { test = $4 }
    /^gui_driver: wrapped qpk is pid / { print $6, test }' >"$out/pids"
(cd "$top" && git ls-files 2>/dev/null || find . -name build\* -prune -o -type f -print) |
    sed -n 's,.*/,,; /\.\(c\|cc\|cpp\|h\)$/p' | sort -u >"$out/sources"

# Each report is a block of a log up to its empty line; the errors above
# and the definite leaks count. A frame "(file:line)" of our sources is
# ours.
ls "$out"/logs | grep -q . || { echo "valgrind_gui: valgrind wrote no logs" >&2; exit 1; }
awk -v sources="$out/sources" -v pids="$out/pids" '
    BEGIN {
        while ((getline line <sources) > 0)
            ours[line] = 1
        while ((getline line <pids) > 0) {
            split(line, f, " ")
            test[f[1]] = f[2]
        }
        errors = "^(Invalid (read|write|free)|Mismatched free|Conditional jump or move depends on uninit|Use of uninitialised value|Syscall param .*uninitialised|Source and destination overlap|Argument .* has a fishy value|Process terminating with default action of signal (4|6|7|8|11) )"
    }
    FNR == 1 {
        flush()
        pid = FILENAME
        sub(/.*vg\./, "", pid)
        sub(/\.log$/, "", pid)
        who = test[pid]
    }
    /^==[0-9]+== Parent PID: / && who == "" { who = test[$4] }
    /^==[0-9]+== / {
        text = $0
        sub(/^==[0-9]+== /, "", text)
        if (text == "") { flush(); next }
        block = block "    " text "\n"
        if (head == "")
            head = text
        else if (first == "")
            first = text
        if (ourframe == "" && match(text, /\([^ ()]+:[0-9]+\)$/)) {
            at = substr(text, RSTART + 1, RLENGTH - 2)
            file = at
            sub(/:.*/, "", file)
            if (file in ours)
                ourframe = text
        }
    }
    function flush(   kind, key, frame) {
        if (head != "") {
            kind = ""
            if (head ~ errors)
                kind = "error"
            else if (head ~ /are definitely lost/)
                kind = "leak"
            if (kind != "") {
                # One entry per report and place; the tests where it came.
                if (kind == "leak") {
                    key = "definitely lost"
                } else {
                    key = head
                    sub(/ of size [0-9]+$/, "", key)
                }
                frame = ourframe == "" ? first : ourframe
                sub(/^(at|by) 0x[0-9A-Fa-f]+: /, "", frame)
                key = key " | " frame
                if (!(key in seen)) {
                    seen[key] = block
                    order[++n] = key
                }
                if (index(where[key], " " who " ") == 0)
                    where[key] = where[key] " " who " "
                count[key]++
            }
        }
        head = ""
        first = ""
        block = ""
        ourframe = ""
    }
    END {
        flush()
        for (i = 1; i <= n; i++) {
            key = order[i]
            print "valgrind_gui: " key
            print "  " count[key] " time(s), in:" where[key]
            printf "%s", seen[key]
            print ""
        }
        exit n > 0
    }' "$out"/logs/vg.*.log >"$out/reports.txt" || status=1
cat "$out/reports.txt"
if [ "$status" -eq 0 ]; then
    echo "valgrind_gui: no reports in $(ls "$out"/logs | wc -l) runs of qpk"
fi
exit $status
