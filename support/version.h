// The program's version and revision texts, shown in its identification.
#pragma once

extern const char sw_version[];
extern const char sw_revision[];
