// The settings store: every configuration value of the system as a pair of
// texts, name and value, in one process-wide store. Besides plain names it
// knows overrides ("#" name, for eleven fixed names, hiding the plain
// setting from every read), settings that live only until the program ends
// (any other name beginning with "#"), and three kinds of per-target values
// of the current target configuration file: read-only ("#rocfg_" name),
// persistent (the configuration's path, "&cfg_" and name, every ':' turned
// into 'X'; saved to "qpk.ini") and volatile ("#cfg_" name).
//
// Texts returned by the readers are the stored values themselves: valid
// until that setting is changed or deleted, never freed by the caller. A
// missing setting reads as "", 0 or false. Readers move a one-entry cache,
// so reads of the same name in a row cost one text comparison.
#pragma once

struct ResEntry {
    char *name;  // never empty; no ':', line end, outer blank or leading '!'
    char *value; // may be empty, never holding a line end
};

// Builds the set of override names; called once before the first read of
// the settings files (the store calls it itself when that was forgotten).
void InitRes(void);

const char *GetRes(const char *name);
int GetIntRes(const char *name);   // "%d" of the value; 0 when none
long GetLongRes(const char *name); // "%ld" of the value; 0 when none
int GetBoolRes(const char *name);  // 1 for exactly "TRUE" or "true"
int ResHasValue(const char *name); // 1 when it exists, even empty
int ResChanges(void);              // 1 when a value was stored since the last read or write
const char *GetCpuName(void);
// "#radm" when that entry exists, else the volatile "radm".
const char *GetKsmFilename(void);

// Stores value under name. Nothing for a missing or empty name or a missing
// value. A name holding ':' raises a user error; so do names and values that
// a settings file could not give back as they are (a line end anywhere, a
// name beginning or ending with a blank or tab or beginning with '!'), and
// exhausted memory. Storing one of the eleven override names removes its
// override.
void SetRes(const char *name, const char *value);
void SetIntRes(const char *name, int value);
void SetLongRes(const char *name, long value);
void SetBoolRes(const char *name, int flag); // "TRUE" or "FALSE"
void SetCpuName(const char *value);
// Removes the entry of exactly that name (no override rule).
void DeleteRes(const char *name);
void DeleteAllRes(void);

// Per-target values; name is the plain name, such as "em_comm_baud". The
// read takes the first of "#rocfg_" name, the persistent key and "#cfg_"
// name that exists (existence, not a non-empty value, decides).
const char *GetTargetConfigRes(const char *name);
int GetTargetConfigIntRes(const char *name);
int GetTargetConfigBoolRes(const char *name);
// Drops the persistent value of the name, then stores "#cfg_" name.
void SetVolatileTargetConfigRes(const char *name, const char *value);
void SetBoolVolatileTargetConfigRes(const char *name, int flag);
void SetPersistentTargetConfigRes(const char *name, const char *value);
void SetPersistentTargetConfigIntRes(const char *name, int value);
void SetPersistentTargetConfigBoolRes(const char *name, int flag);
int PersistentTargetConfigResHasValue(const char *name);
void DeletePersistentTargetConfigRes(const char *name);
void DeleteVolatileTargetConfigRes(const char *name);
// Removes every entry whose name begins with "#cfg_".
void DeleteAllVolatileTargetConfigRes(void);

// For the settings files.
enum { RES_N_TARGET_CONFIG_NAMES = 19 };
extern const char *const res_target_config_names[RES_N_TARGET_CONFIG_NAMES];
void ResClearChanges(void);
// Calls visit on every entry in ascending strcmp order of the names until
// it returns 0; 1 when every entry was visited. visit must not change the
// store.
int ResWalk(int (*visit)(const ResEntry *entry, void *context), void *context);
// Number of entries.
int ResCount(void);
