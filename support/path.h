// File names and paths: file names built from a file type's extension,
// directory and file-name parts, path syntax checks, joining a directory with
// a relative path ("./" and "../" folded), absolute paths, and the directory
// a program was started from (found along "PATH" when need be).
//
// Every text returned here is a new heap text that the caller frees, except
// the saved program directory that relpath returns without a sub-path.
#pragma once

// Parts for decomppn.
enum { FN_DIR = 1, FN_FN = 2 };

// File types 0..40 index the extension table; these have a role of their own.
enum {
    FT_NOEXT = 9,    // the name loses its extension
    FT_TMPNAME = 11, // a temporary file name under /tmp
    FT_ABS = 39,
    FT_ELF = 40,
    FT_COUNT = 41
};

// Longest directory-name component, file-name component and extension.
int dn_maxlen(void);
int fn_maxlen(void);
int typ_maxlen(void);

// name with the extension of type (taken as 16 bits). With force 0 a name
// that has an extension, or names an existing readable file, is copied as it
// stands. Type 11 makes a new temporary name. Null for an invalid type.
char *buildfn(const char *name, int type, int force);
// The extension of type without its dot (not a copy; "" when invalid).
const char *qpk_filename_extension(int type);

// FN_DIR: the directory part of path ("/" for a file in the root, "" when
// path holds no '/'); FN_FN: what follows the last '/'. Null for other parts.
char *decomppn(int part, const char *path);

// 1 when every component of path holds 1 to 14 printable characters (no
// empty component); isdir also accepts "", "/", "." and "..".
int isfilenm(const char *path);
int isdir(const char *path);
// Character class of the path checker: 0 end, 1 '/', 2 '.', 4 printable,
// 5 any other byte.
int chartype(int c);
// Applies an action code of the path checker to its component-length
// counter; 1 while the counter is within limit.
int action(int code, int limit);

// dir joined with rel, "./" dropped and "../" folded into dir where it can
// be; rel's last component is kept as it stands. Null when out of memory.
char *catpath(const char *dir, const char *rel);
// catpath of the current directory (looked up once, at the first call) and
// path; null when the current directory cannot be had.
char *abspath(const char *path);
// Sets the saved program directory from program (or fallback when program is
// missing or empty): the name cut after its last '/', or the directory along
// "PATH" that holds an executable of that name (with its '/'), else "".
// Returns the saved directory itself, or catpath(saved directory, sub) as a
// new text when sub is given. Null when out of memory.
char *relpath(const char *program, const char *fallback, const char *sub);
