# Sourced by the set-up of the cb_ cases: the program starts on the
# call-back tests' instrument library (its path in QPK_CBFAKE), which reads
# its behaviour from cbfake.cfg; the settings file left here must come out
# of a fatal start untouched (run_e2e.sh compares it with qpk.ini.before).
[ -n "${QPK_CBFAKE:-}" ] || { echo "QPK_CBFAKE names no instrument library" >&2; exit 1; }
printf 'debug_instrument_module: %s\n' "$QPK_CBFAKE" >cbfake.tcfg
printf 'em_comm_timeout: 9\n' >qpk.ini
cp qpk.ini qpk.ini.before
